// Each program's page starts its program at once and shows its first screen;
// Alt+Enter and the page's button switch full screen.
//   node firstscreens.mjs SITE OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import {serve, open, firstPicture, canvasPixels, colourCount, check, sleep, main} from './harness.mjs';

const [site, output] = process.argv.slice(2);
fs.mkdirSync(output, {recursive: true});
const server = await serve(path.resolve(site));
await main(async (browser) => {
  for (const program of ['wormgame', 'wormtest', 'mapedit']) {
    const page = await open(browser, server.base + program + '.html');
    await firstPicture(page);
    // The first screens fade in: look once they stand.
    await sleep(1500);
    const exit = await page.evaluate(() => document.body.dataset.exit);
    check(exit === undefined, `${program} ended at once (exit ${exit})`);
    const pixels = await canvasPixels(page);
    check(pixels.width > 0 && pixels.height * 4 === pixels.width * 3,
          `${program}: the canvas is ${pixels.width} x ${pixels.height}, not 4:3`);
    const colours = colourCount(pixels);
    check(colours >= 8, `${program}: its first screen shows ${colours} colours`);
    await page.screenshot({path: path.join(output, `first-${program}.png`)});
    // Full screen from Alt+Enter, and back; and from the page's button.
    const fullScreen = () => page.evaluate(() => document.fullscreenElement ? document.fullscreenElement.id : '');
    await page.keyboard.down('AltLeft');
    await page.keyboard.press('Enter');
    await page.keyboard.up('AltLeft');
    await sleep(700);
    check(await fullScreen() === 'frame', `${program}: Alt+Enter gave no full screen`);
    await page.keyboard.down('AltLeft');
    await page.keyboard.press('Enter');
    await page.keyboard.up('AltLeft');
    await sleep(700);
    check(await fullScreen() === '', `${program}: Alt+Enter again kept full screen`);
    await page.click('#fullscreen');
    await sleep(700);
    check(await fullScreen() === 'frame', `${program}: the button gave no full screen`);
    check(page.errors.length === 0, `${program}: ${page.errors.join('; ')}`);
    await page.close();
  }
});
server.close();
