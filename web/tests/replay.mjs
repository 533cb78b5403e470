// A scripted run in the page, on the virtual clock as wormrun keeps it, ends on a
// canvas equal byte for byte to wormrun's snapshot of the same script. The canvas
// is 1600 x 1200, five canvas columns and six rows a picture pixel, where sharp
// scaling repeats every pixel exactly: so this pins the canvas, the colour table
// and the scaling. The page's own snapshot at the end (display memory and the whole
// colour table, also the entries no pixel shows) equals wormrun's byte for byte.
//   node replay.mjs SITE OUTPUT_DIR WORMRUN GAME_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {execFileSync} from 'node:child_process';
import {fileURLToPath} from 'node:url';
import {serve, open, canvasPixels, programFile, check, main} from './harness.mjs';

const [site, output, wormrun, game] = process.argv.slice(2);
const fixtures = path.join(path.dirname(fileURLToPath(import.meta.url)), 'fixtures');
fs.mkdirSync(output, {recursive: true});

// wormrun's picture at the end of script, in a copy of the data directory.
function reference(program, script) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'worm-replay-'));
  fs.cpSync(path.join(game, 'zrvdata'), path.join(dir, 'zrvdata'), {recursive: true});
  fs.cpSync(path.join(game, 'levels'), path.join(dir, 'levels'), {recursive: true});
  const raw = path.join(dir, 'end.raw');
  const where = program === 'wormgame' ? dir : path.join(dir, 'zrvdata');
  execFileSync(wormrun, [program, '--dir', where, '--script', path.join(fixtures, script),
                         '--snap-at-exit', raw], {stdio: ['ignore', 'inherit', 'inherit']});
  const bytes = fs.readFileSync(raw);
  fs.rmSync(dir, {recursive: true, force: true});
  return bytes;
}

const server = await serve(path.resolve(site), fixtures);
await main(async (browser) => {
  for (const [program, script] of [['wormtest', 'wormtest-level1.txt'],
                                   ['wormgame', 'wormgame-briefing.txt']]) {
    const raw = reference(program, script);
    check(raw.length === 64768, `wormrun's snapshot has ${raw.length} bytes`);
    const page = await browser.newPage();
    await page.setViewport({width: 1700, height: 1300});
    await page.evaluateOnNewDocument(() => {
      document.addEventListener('DOMContentLoaded', () => {
        const s = document.createElement('style');
        s.textContent = '#frame { flex: none; width: 1600px; height: 1200px; }';
        document.head.appendChild(s);
      });
    });
    await page.goto(`${server.base}${program}.html?replay=fixtures/${script}`);
    await page.waitForFunction(() => document.body.dataset.exit !== undefined, {timeout: 60000});
    const exit = await page.evaluate(() => document.body.dataset.exit);
    check(exit === '0', `${program}: the replay ended with ${exit}`);
    const snap = await programFile(page, '/tmp/replay-end.raw');
    check(snap && snap.length === 64768, `${program}: the page wrote no snapshot at the end`);
    let entries = 0;
    for (let i = 64000; i < 64768; ++i) if (snap[i] !== raw[i]) ++entries;
    check(Buffer.compare(Buffer.from(snap).subarray(0, 64000), raw.subarray(0, 64000)) === 0,
          `${program}: the page's display memory differs from wormrun's`);
    check(entries === 0, `${program}: ${entries} colour table components differ from wormrun's`);
    const got = await canvasPixels(page);
    check(got.width === 1600 && got.height === 1200,
          `${program}: the canvas is ${got.width} x ${got.height}, not 1600 x 1200`);
    const widen = (c) => (c << 2) | (c >> 4);
    let differing = 0, first = '';
    for (let y = 0; y < 1200; ++y) {
      for (let x = 0; x < 1600; ++x) {
        const index = raw[Math.floor(y / 6) * 320 + Math.floor(x / 5)];
        const at = (y * 1600 + x) * 4;
        for (let c = 0; c < 4; ++c) {
          const want = c === 3 ? 255 : widen(raw[64000 + index * 3 + c]);
          if (got.data[at + c] !== want) {
            if (!differing++) first = `pixel ${x},${y} byte ${c}: ${got.data[at + c]}, not ${want}`;
          }
        }
      }
    }
    await page.screenshot({path: path.join(output, `replay-${program}.png`)});
    check(differing === 0, `${program}: ${differing} canvas bytes differ from wormrun's; ${first}`);
    await page.close();
  }
});
server.close();
