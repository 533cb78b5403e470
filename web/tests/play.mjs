// Level 1 played with real key events while the page records the run: the worm
// moves when steered, the record downloads as a wormrun script, the page's own
// replay of it ends on the very picture (display memory and colour table, byte for
// byte) that the run ended on, and wormrun, replaying it in a copy of the shipped
// data directory, ends on the same picture, colour table included. The menu's wave
// palette, whose random spans change every run, rounds values that lie exactly on
// a half step; the programs' own sine and arc tangent give the same bits in the
// browser as on the desktop, so these too come out the same.
//   node play.mjs SITE OUTPUT_DIR WORMRUN GAME_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {serve, open, firstPicture, programFile, downloadsTo, waitForFile, check, sleep,
        main} from './harness.mjs';

const [site, output, wormrun, game] = process.argv.slice(2);
const downloads = path.resolve(output, 'play-downloads');
fs.rmSync(downloads, {recursive: true, force: true});
fs.mkdirSync(downloads, {recursive: true});
const server = await serve(path.resolve(site), downloads);

// The field's pixels (left of the side panel) that differ between two pictures.
function fieldChanges(a, b) {
  let n = 0;
  for (let y = 0; y < 200; ++y)
    for (let x = 0; x < 250; ++x) if (a[y * 320 + x] !== b[y * 320 + x]) ++n;
  return n;
}

const display = (page) => page.evaluate(() => Array.from(Module.wormDisplay()));

await main(async (browser) => {
  const page = await open(browser, server.base + 'wormtest.html?record');
  await downloadsTo(page, downloads);
  await firstPicture(page);
  await sleep(2500);
  await page.keyboard.press('Enter');  // start game: level 1
  await sleep(6000);                   // the field revealed, the fruit shown
  const before = await display(page);
  await sleep(1000);
  const still = await display(page);
  await page.keyboard.press('ArrowUp');
  await sleep(800);
  const up = await display(page);
  await page.keyboard.press('ArrowLeft');
  await sleep(800);
  const left = await display(page);
  await page.screenshot({path: path.join(output, 'play-level1.png')});
  console.log(`field pixels changed: ${fieldChanges(before, still)} unsteered, ` +
              `${fieldChanges(still, up)} after Up, ${fieldChanges(up, left)} after Left`);
  check(fieldChanges(still, up) > 0 && fieldChanges(up, left) > 0, 'the worm did not move');
  await page.keyboard.press('Escape');  // quit the level
  await sleep(4000);
  await page.keyboard.press('Escape');  // leave the test player
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, {timeout: 15000});
  check(await page.evaluate(() => document.body.dataset.exit) === '0', 'the test player did not end with 0');
  check(/wormtest\.html/.test(page.url()), 'a recorded run left its page at the end');
  const pageEnd = await programFile(page, '/record/end.raw');
  check(pageEnd && pageEnd.length === 64768, 'the page wrote no picture at the end');
  await page.click('#download-record');
  const record = path.join(downloads, 'wormtest-run.txt');
  await waitForFile(record);
  const script = fs.readFileSync(record, 'utf8');
  check(/^seed \d+\n/.test(script) && /key Enter/.test(script) && /key Up/.test(script),
        'the record is not a script of the run:\n' + script);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'worm-play-'));
  try {
    fs.cpSync(path.join(game, 'zrvdata'), dir, {recursive: true});
    const end = path.join(dir, 'end.raw');
    const out = execFileSync(wormrun, ['wormtest', '--dir', dir, '--script', record,
                                       '--snap-at-exit', end], {encoding: 'utf8'});
    check(/exit 0 at/.test(out), 'the replay did not end as the run did: ' + out);
    const replayed = fs.readFileSync(end);
    // Kept for a look when they differ: the record and both pictures.
    fs.writeFileSync(path.join(output, 'play-page-end.raw'), pageEnd);
    fs.copyFileSync(end, path.join(output, 'play-replay-end.raw'));
    check(replayed.length === 64768, `wormrun's snapshot has ${replayed.length} bytes`);
    check(Buffer.compare(replayed.subarray(0, 64000), Buffer.from(pageEnd).subarray(0, 64000)) === 0,
          'wormrun\'s replay of the record ends on another picture than the page did');
    let dac = 0, first = '';
    for (let i = 64000; i < 64768; ++i) {
      if (replayed[i] !== pageEnd[i] && !dac++) {
        const entry = Math.floor((i - 64000) / 3);
        first = `; first entry ${entry} component ${(i - 64000) % 3}: ` +
                `${pageEnd[i]} in the page, ${replayed[i]} in wormrun`;
      }
    }
    console.log(`colour table components that differ from wormrun's: ${dac}`);
    check(dac === 0, `wormrun's replay of the record ends on another colour table: ` +
                     `${dac} components differ${first}`);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }

  // The page replays the record on the virtual clock, with the browser's own
  // arithmetic: the whole picture, colour table included, as the run ended.
  const again = await open(browser, server.base + 'wormtest.html?replay=fixtures/wormtest-run.txt');
  await again.waitForFunction(() => document.body.dataset.exit !== undefined, {timeout: 60000});
  check(await again.evaluate(() => document.body.dataset.exit) === '0',
        'the page\'s replay of the record did not end with 0');
  const replayEnd = await programFile(again, '/tmp/replay-end.raw');
  check(replayEnd && Buffer.compare(Buffer.from(replayEnd), Buffer.from(pageEnd)) === 0,
        'the page\'s replay of the record ends on another picture than the run did');
});
server.close();
