// When the page presents: a screen that waits for a key (with no timer) is drawn
// again when its frame changes size, and a hidden page presents nothing until it
// is shown again, then shows what the program drew meanwhile.
//   node presentation.mjs SITE OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import {serve, open, firstPicture, canvasPixels, colourCount, check, sleep, main} from './harness.mjs';

const [site, output] = process.argv.slice(2);
fs.mkdirSync(output, {recursive: true});
const server = await serve(path.resolve(site));

// Counts the page's presentations in window.presentations.
async function countPresentations(page) {
  await page.waitForFunction(() => window.Module && Module.wormPresented);
  await page.evaluate(() => {
    window.presentations = 0;
    const shown = Module.wormPresented;
    Module.wormPresented = function() {
      ++window.presentations;
      return shown.apply(this, arguments);
    };
  });
}
const presentations = (page) => page.evaluate(() => window.presentations);

await main(async (browser) => {
  const page = await open(browser, server.base + 'wormtest.html', {width: 1000, height: 780});
  await firstPicture(page);
  await countPresentations(page);
  await sleep(1500);

  // The menu moves its selectors: it presents many times a second, but nothing
  // while the page is hidden (another tab in front).
  const moving = await presentations(page);
  await sleep(1000);
  check(await presentations(page) - moving >= 5, 'the menu presented less than 5 times a second');
  const other = await browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, {timeout: 5000});
  await sleep(200);
  const hidden = await presentations(page);
  await sleep(1000);
  check(await presentations(page) === hidden,
        `a hidden page presented ${await presentations(page) - hidden} times`);
  await page.bringToFront();
  await page.waitForFunction(() => !document.hidden, {timeout: 5000});
  await sleep(300);
  check(await presentations(page) > hidden, 'the page presented nothing once shown again');
  await other.close();

  // The help screen waits for a key. A new frame size draws it again at once.
  for (const key of ['ArrowDown', 'ArrowDown', 'Enter']) {
    await page.keyboard.press(key);
    await sleep(300);
  }
  await sleep(1500);
  const before = await canvasPixels(page);
  check(colourCount(before) >= 4, `the help screen shows ${colourCount(before)} colours`);
  const resting = await presentations(page);
  await sleep(500);
  check(await presentations(page) === resting, 'the help screen presented while it waited');
  await page.setViewport({width: 700, height: 580});
  await page.waitForFunction((w) => document.getElementById('canvas').width !== w, {timeout: 5000},
                             before.width);
  await sleep(300);
  const after = await canvasPixels(page);
  check(after.height * 4 === after.width * 3 && after.width < before.width,
        `after the resize the canvas is ${after.width} x ${after.height}`);
  // Cleared by its new size, the canvas shows one colour until it is drawn again.
  check(colourCount(after) >= 4, `after the resize the help screen shows ${colourCount(after)} colours`);
  await page.screenshot({path: path.join(output, 'presentation-resized.png')});
  check(page.errors.length === 0, page.errors.join('; '));
  await page.close();
});
server.close();
