// The level maker's round, with real mouse and key events: a new level made in the
// editor, checked and committed; the page reloaded and the level found kept; the
// test player playing it; the set exported as a .zip and imported into a fresh
// browser profile, where the editor finds the level again.
//   node levels.mjs SITE OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {serve, open, launch, firstPicture, programFile, downloadsTo, waitForFile,
        check, sleep, main} from './harness.mjs';
import {addLevelWithTheMouse} from './editorclicks.mjs';

const require = createRequire(import.meta.url);
const fflate = require('fflate');
const [site, output] = process.argv.slice(2);
const server = await serve(path.resolve(site));
const kData = '/game/zrvdata/';

// The level the clicks below make: world 1, one fruit at a time, one needed, no
// growth, length 3, the start at 20,20, and a wall of three cells in row 10.
function expectedLevel() {
  const bytes = new Uint8Array(1908);
  bytes.set([1, 1, 1, 0, 3, 20, 20, 0]);
  for (const x of [10, 11, 12]) bytes[8 + (x - 1) * 38 + (10 - 1)] = 3;
  return bytes;
}

function same(a, b) {
  return a && b && a.length === b.length && a.every((v, i) => v === b[i]);
}

async function kept(page, n) {
  await page.waitForFunction((k) => Number(document.body.dataset.kept || 0) >= k, {timeout: 10000}, n);
}

await main(async (browser) => {
  const editor = await open(browser, server.base + 'mapedit.html');
  await firstPicture(editor);
  await sleep(800);
  const count = (await programFile(editor, kData + 'mapedit.dat'))[0];
  const level = count + 1;
  await addLevelWithTheMouse(editor);
  await kept(editor, 3);
  await editor.screenshot({path: path.join(output, 'levels-saved.png')});
  check(same(await programFile(editor, kData + 'zorlev.' + level), expectedLevel()),
        `zorlev.${level} is not the level the clicks made`);
  check((await programFile(editor, kData + 'mapedit.dat'))[0] === level, 'the count did not grow');

  // A key ends the editor, and the page goes back to the first page.
  await editor.keyboard.press('q');
  await editor.waitForFunction(() => !/mapedit/.test(location.pathname), {timeout: 10000});

  // Reloaded: the editor finds the level kept.
  await editor.goto(server.base + 'mapedit.html');
  await firstPicture(editor);
  check(same(await programFile(editor, kData + 'zorlev.' + level), expectedLevel()),
        `after a reload the editor does not find zorlev.${level}`);
  check((await programFile(editor, kData + 'mapedit.dat'))[0] === level, 'after a reload the count is old');
  await editor.close();

  // The test player plays it: options, the level up to the new one, back, start.
  const player = await open(browser, server.base + 'wormtest.html');
  await firstPicture(player);
  await player.evaluate(() => {
    const open = Module.FS.open;
    window.opened = [];
    Module.FS.open = function(p) {
      window.opened.push(String(p));
      return open.apply(this, arguments);
    };
  });
  await sleep(2500);
  await player.keyboard.press('ArrowDown');
  await sleep(100);
  await player.keyboard.press('Enter');
  await sleep(2500);
  for (let n = 1; n < level; ++n) {
    await player.keyboard.press('ArrowRight');
    await sleep(30);
  }
  await player.keyboard.press('Enter');
  await sleep(2500);
  await player.keyboard.press('ArrowUp');
  await sleep(100);
  await player.keyboard.press('Enter');
  await player.waitForFunction((name) => window.opened.some((p) => p.endsWith(name)),
                               {timeout: 15000}, 'zorlev.' + level);
  await sleep(3000);
  await player.screenshot({path: path.join(output, 'levels-played.png')});
  check(await player.evaluate(() => document.body.dataset.exit === undefined),
        'the test player ended playing the new level');
  await player.close();

  // Export from the first page.
  const downloads = path.join(output, 'downloads');
  fs.rmSync(downloads, {recursive: true, force: true});
  const first = await open(browser, server.base);
  await downloadsTo(first, downloads);
  await first.waitForFunction(() => document.body.dataset.levels !== undefined);
  check(await first.evaluate(() => document.body.dataset.levels) === String(level),
        'the first page does not count the new level');
  await first.click('#export');
  const zipPath = path.join(downloads, 'zorvik-levels.zip');
  await waitForFile(zipPath);
  const entries = fflate.unzipSync(fs.readFileSync(zipPath));
  check(same(entries['zorlev.' + level], expectedLevel()), 'the export lacks the new level');
  check(entries['mapedit.dat'] && entries['mapedit.dat'][0] === level, 'the export\'s count is wrong');
  check(Object.keys(entries).length === level + 1, `the export holds ${Object.keys(entries).length} files`);
  await first.close();

  // Imported into a fresh profile: the editor there has the level.
  const other = await launch();
  try {
    const page = await open(other, server.base);
    await page.waitForFunction(() => document.body.dataset.levels !== undefined);
    check(await page.evaluate(() => document.body.dataset.levels) === String(count),
          'a fresh profile does not start from the shipped set');
    const input = await page.$('#import');
    await input.uploadFile(zipPath);
    await page.waitForFunction(() => document.body.dataset.message, {timeout: 10000});
    check(await page.evaluate(() => document.body.dataset.message) === 'info',
          'the import was refused: ' + await page.evaluate(() => document.getElementById('message').textContent));
    await page.goto(server.base + 'mapedit.html');
    await firstPicture(page);
    check(same(await programFile(page, kData + 'zorlev.' + level), expectedLevel()),
          'the imported set lacks the new level');
    check((await programFile(page, kData + 'mapedit.dat'))[0] === level, 'the imported count is wrong');
  } finally {
    await other.close();
    fs.rmSync(other.profile, {recursive: true, force: true});
  }
});
server.close();
