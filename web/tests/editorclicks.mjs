// The editor's screens as a level maker clicks through them: picture positions of
// its buttons and tools, and the round that adds a level.
import {clickPicture} from './harness.mjs';

// A new level as a level maker adds one: "new", three walls of tile 3 at (10..12,
// 10), the start at (20, 20), the header's fruit (1 of 1) and length 3, "debug",
// and "save", which counts it. The caller waits for what the save keeps.
export async function addLevelWithTheMouse(page) {
  await clickPicture(page, 160, 35);                 // new
  await clickPicture(page, 160, 61, 'left', 600);    // edit
  await clickPicture(page, 307, 36);                 // tile 3 of the strip
  for (const x of [10, 11, 12]) await clickPicture(page, 5 * x + 2, 5 * 10 + 2);
  await clickPicture(page, 277, 90);                 // the "start" tool
  await clickPicture(page, 5 * 20 + 2, 5 * 20 + 2);  // start at 20,20
  await clickPicture(page, 285, 122, 'right', 600);  // right on "save": save and leave
  await clickPicture(page, 160, 87, 'left', 500);    // head edit
  await clickPicture(page, 195, 28 + 14 * 1);        // point.number 1
  await clickPicture(page, 195, 28 + 14 * 2);        // point.needed 1
  for (let i = 0; i < 3; ++i) await clickPicture(page, 195, 28 + 14 * 4);  // zor.length 3
  await clickPicture(page, 277, 32);                 // save
  await clickPicture(page, 310, 8, 'left', 500);     // leave
  await clickPicture(page, 160, 113);                // debug: passes
  await clickPicture(page, 160, 165);                // save: the count takes the new level
}
