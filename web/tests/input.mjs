// The player's input in the page as in the window: a game controller (a stand-in
// for the browser's Gamepad API, put into the page before it loads) moves the
// menu's selector and starts a level, its stick holds and lets go at the
// window's thresholds, and unplugging it lets go of what it held; the Pause key
// freezes the picture and the program's clock until the next key, which the
// program does not get; and a key map saved on the first page takes effect in a
// program's page (as focus-pause does), and the line the settings parser
// refuses is shown on both pages.
//
// What reached the program is read from the run's record (?record): every
// keystroke the page handed over, stamped with the program's clock.
//   node input.mjs SITE OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import {serve, firstPicture, canvasPixels, colourCount, programFile, check, sleep, main} from './harness.mjs';

const [site, output] = process.argv.slice(2);
fs.mkdirSync(output, {recursive: true});
const server = await serve(path.resolve(site));

// A controller of the standard layout under the page's control: __padSet
// changes its buttons and axes, __padPlug plugs it in or out and tells the page.
function fakeGamepad() {
  const pad = {
    index: 0, id: 'test controller', connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})),
    axes: [0, 0, 0, 0],
  };
  let plugged = false;
  Object.defineProperty(navigator, 'getGamepads', {
    value: () => [plugged ? pad : null, null, null, null], configurable: true,
  });
  window.__padSet = (button, down, axis, value) => {
    if (button !== null) pad.buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
    if (axis !== null) pad.axes[axis] = value;
    pad.timestamp += 1;
  };
  window.__padPlug = (on) => {
    plugged = on;
    pad.connected = on;
    const e = new Event(on ? 'gamepadconnected' : 'gamepaddisconnected');
    e.gamepad = pad;
    window.dispatchEvent(e);
  };
}

async function openPage(browser, url, before) {
  const page = await browser.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (before) await page.evaluateOnNewDocument(before);
  await page.goto(url);
  return page;
}

// The keystrokes of the record so far: {t, key}.
async function recorded(page) {
  const bytes = await programFile(page, '/record/run.txt');
  check(bytes, 'the page has no record');
  return new TextDecoder().decode(bytes).split('\n')
      .map((line) => /^(\d+) key (\S+)$/.exec(line))
      .filter((m) => m)
      .map((m) => ({t: Number(m[1]), key: m[2]}));
}

// The keystrokes that came after the first `from` of them.
async function since(page, from) { return (await recorded(page)).slice(from); }
const names = (keys) => keys.map((k) => k.key).join(' ');

const display = (page) => page.evaluate(() => Array.from(Module.wormDisplay()));
function changed(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) ++n;
  return n;
}
// The menu's selector pulses and nothing else on the menu moves: the middle row
// of what changes over half a second is the selected item's.
async function selectorRow(page) {
  let first = 200, last = -1;
  let prev = await display(page);
  for (let i = 0; i < 5; ++i) {
    await sleep(100);
    const now = await display(page);
    for (let j = 0; j < now.length; ++j) {
      if (now[j] === prev[j]) continue;
      first = Math.min(first, Math.floor(j / 320));
      last = Math.max(last, Math.floor(j / 320));
    }
    prev = now;
  }
  check(last >= 0, 'no selector pulses on the menu');
  return (first + last) / 2;
}
// The menu's items lie 28 rows apart; the pulse's rows vary by a few.
const sameItem = (a, b) => Math.abs(a - b) < 8;
const nextItem = (a, b) => Math.abs(b - a - 28) < 8;

const pad = (page, button, down) => page.evaluate((b, d) => window.__padSet(b, d, null, 0), button, down);
const stick = (page, axis, value) => page.evaluate((a, v) => window.__padSet(null, false, a, v), axis, value);
async function tap(page, button) {
  await pad(page, button, true);
  await sleep(120);
  await pad(page, button, false);
  await sleep(300);
}
// Standard button numbers.
const A = 0, B = 1, X = 2, Back = 8, Start = 9, DpadUp = 12, DpadDown = 13, DpadLeft = 14;

async function controllers(browser) {
  const page = await openPage(browser, server.base + 'wormtest.html?record', fakeGamepad);
  await firstPicture(page);
  await sleep(2500);
  await page.evaluate(() => window.__padPlug(true));
  await sleep(200);
  const menu = await display(page);
  const top = await selectorRow(page);

  // The d-pad moves the selector and back; A starts level 1.
  let n = (await recorded(page)).length;
  await tap(page, DpadDown);
  const moved = await selectorRow(page);
  await tap(page, DpadUp);
  const back = await selectorRow(page);
  check(nextItem(top, moved), `the d-pad did not move the selector down (row ${top} to ${moved})`);
  check(sameItem(top, back), `the d-pad did not move the selector back (row ${moved} to ${back})`);
  check(names(await since(page, n)) === 'Down Up', `the d-pad typed ${names(await since(page, n))}`);
  n = (await recorded(page)).length;
  await tap(page, A);
  await sleep(3000);
  check(names(await since(page, n)) === 'Enter', `A typed ${names(await since(page, n))}`);
  check(changed(menu, await display(page)) > 20000, 'A did not start the level');
  await page.screenshot({path: path.join(output, 'input-pad-play.png')});

  // The stick: nothing between the thresholds from rest, a press from half its
  // travel, held (repeating) down to three tenths, let go below.
  const phases = [
    {y: 0.45, ms: 700, keys: 0, why: 'the stick between the thresholds from rest'},
    {y: 0.5, ms: 250, keys: 1, why: 'the stick at half its travel'},
    {y: 0.31, ms: 900, keys: 3, why: "the stick held above three tenths (repeating at least 3 times)"},
    {y: 0.29, ms: 800, keys: 0, why: 'the stick below three tenths'},
  ];
  for (const p of phases) {
    n = (await recorded(page)).length;
    await stick(page, 1, p.y);
    await sleep(p.ms);
    const got = await since(page, n);
    const downs = got.filter((k) => k.key === 'Down').length;
    const ok = p.keys === 3 ? downs >= 3 : downs === p.keys;
    check(ok && got.length === downs, `${p.why}: typed ${names(got) || 'nothing'}`);
  }
  await stick(page, 1, 0);

  // X and Start: Space and Enter (a level skip, refused without points).
  n = (await recorded(page)).length;
  await tap(page, X);
  await tap(page, Start);
  check(names(await since(page, n)) === 'Space Enter', `X and Start typed ${names(await since(page, n))}`);

  // Unplugged while it holds Left: the repeat stops.
  await pad(page, DpadLeft, true);
  await sleep(900);
  await page.evaluate(() => window.__padPlug(false));
  await sleep(100);
  n = (await recorded(page)).length;
  await sleep(800);
  check((await recorded(page)).length === n, 'the repeat went on after the controller was unplugged');
  await pad(page, DpadLeft, false);

  // Plugged in again: B quits the level, Back leaves the program.
  await page.evaluate(() => window.__padPlug(true));
  await sleep(200);
  n = (await recorded(page)).length;
  await tap(page, B);
  await sleep(4000);
  await tap(page, Back);
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, {timeout: 15000});
  check(await page.evaluate(() => document.body.dataset.exit) === '0', 'Back did not leave the program');
  check(names(await since(page, n)) === 'Esc Esc', `B and Back typed ${names(await since(page, n))}`);
  check(page.errors.length === 0, page.errors.join('; '));
  await page.close();
}

async function pause(browser) {
  const page = await openPage(browser, server.base + 'wormtest.html?record');
  await firstPicture(page);
  await sleep(2500);
  await page.keyboard.press('Enter');
  await sleep(6000);  // level 1 under way
  await page.keyboard.press('ArrowUp');
  await sleep(500);
  const n = (await recorded(page)).length;
  await page.keyboard.press('Pause');
  await sleep(100);
  const frozen = await display(page);
  await sleep(1500);
  check(changed(frozen, await display(page)) === 0, 'the picture went on during the pause');
  // A page that changes size meanwhile shows the frozen picture at its new size.
  await page.setViewport({width: 820, height: 700});
  await sleep(300);
  await page.setViewport({width: 900, height: 640});
  await sleep(500);
  const resized = await canvasPixels(page);
  check(resized.width <= 900 && resized.height <= 640 && colourCount(resized) >= 4,
        `resized during the pause, the page shows ${resized.width} x ${resized.height} pixels of ` +
        `${colourCount(resized)} colours`);
  await page.keyboard.press('ArrowDown');  // ends the pause, unseen
  await sleep(500);
  await page.keyboard.press('ArrowLeft');
  await sleep(800);
  check(changed(frozen, await display(page)) > 0, 'the program did not go on after the pause');
  const keys = await recorded(page);
  const after = keys.slice(n);
  check(names(after) === 'Left', `after the pause the program got ${names(after)}`);
  // Up at the last keystroke before the pause, Left 2.9 s later by the page's
  // clock, of which 1.6 s frozen.
  const gap = after[0].t - keys[n - 1].t;
  check(gap > 1000 && gap < 1900, `the program's clock ran ${gap} ms from Up to Left`);
  check(page.errors.length === 0, page.errors.join('; '));
  await page.close();
}

const kFault = '/home/web_user/.config/zorvik/settings.conf:4: bad scaling \'smooth\' ' +
               '(sharp or nearest); the line is ignored';

// The first page's message once its text has been checked.
async function checkedMessage(first) {
  await first.waitForFunction(() => document.body.dataset.settingsChecked ===
                                    document.getElementById('settings-text').value);
  return first.evaluate(() => document.getElementById('settings-message').textContent);
}

async function settings(browser) {
  const first = await openPage(browser, server.base);
  await first.waitForSelector('#settings-text');
  await first.click('#settings-text');
  await first.keyboard.type('# WASD\nkey W = Up\nkey S = Down\nscaling = smooth\nfocus-pause = yes\n');
  await first.click('#save-settings');
  const said = await checkedMessage(first);
  check(said.includes('Saved') && said.includes(kFault),
        `saving does not show the line the parser refused: "${said}"`);

  const page = await openPage(browser, server.base + 'wormtest.html?record');
  await firstPicture(page);
  await sleep(2500);
  const top = await selectorRow(page);
  await page.keyboard.press('KeyS');
  await sleep(300);
  const moved = await selectorRow(page);
  await page.keyboard.press('KeyW');
  await sleep(300);
  const back = await selectorRow(page);
  check(nextItem(top, moved) && sameItem(top, back),
        `S and W did not move the selector down and up (rows ${top}, ${moved}, ${back})`);
  check(names(await recorded(page)) === 'Down Up', `S and W typed ${names(await recorded(page))}`);
  // focus-pause: the page losing the keyboard freezes the pulsing selector, and
  // it pulses again when the page has the keyboard back.
  await page.evaluate(() => window.dispatchEvent(new Event('blur')));
  await sleep(100);
  const away = await display(page);
  await sleep(600);
  check(changed(away, await display(page)) === 0, 'the program ran on while the page lacked the keyboard');
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  await sleep(600);
  check(changed(away, await display(page)) > 0, 'the program stayed frozen with the keyboard back');
  const notes = await page.evaluate(() => document.getElementById('notes').textContent);
  check(notes.includes(kFault), `the page shows no fault for line 4: "${notes}"`);
  await page.close();

  // The first page keeps the text, and says again what the programs ignore.
  await first.reload();
  await first.waitForSelector('#settings-text');
  const shown = await checkedMessage(first);
  check(shown.includes(kFault) && !shown.includes('Saved'), `after a reload the page says "${shown}"`);
  const text = await first.evaluate(() => document.getElementById('settings-text').value);
  check(text.startsWith('# WASD\nkey W = Up'), `the first page lost the text: "${text}"`);
  // A text every line of which reads shows no fault.
  await first.evaluate(() => { document.getElementById('settings-text').value = 'key W = Up\n'; });
  await first.click('#save-settings');
  const clean = await checkedMessage(first);
  check(clean === 'Saved: each program reads them when it starts.', `a good text reads "${clean}"`);
  check(first.errors.length === 0, first.errors.join('; '));
  await first.close();
}

await main(async (browser) => {
  for (const [name, part] of [['controllers', controllers], ['pause', pause], ['settings', settings]]) {
    console.log(name);
    await part(browser);
  }
});
server.close();
