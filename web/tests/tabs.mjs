// Two tabs of one browser profile keeping levels at once: saves of the same level
// and of different ones interleaved, levels added by a tab that has not seen the
// other's, a save while the other tab reloads, an import and a reset on the first
// page while an editor runs, and storage full or refused in one of two tabs. After
// each, every kept level is whole and the last finished save of it, and the count
// names only levels that are there: after a reload of the editor and in the test
// player.
//   node tabs.mjs SITE OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {serve, firstPicture, clickPicture, programFile, check, sleep, main} from './harness.mjs';
import {addLevelWithTheMouse} from './editorclicks.mjs';

const require = createRequire(import.meta.url);
const fflate = require('fflate');
const [site, output] = process.argv.slice(2);
const server = await serve(path.resolve(site));
const kData = '/game/zrvdata/';
const kLevelSize = 1908;
const files = path.join(output, 'tabs');
fs.rmSync(files, {recursive: true, force: true});
fs.mkdirSync(files, {recursive: true});

// A level told apart from others by mark: world 1, the start at 20,20, walls in
// column 1 down to row mark.
function level(mark) {
  const b = new Uint8Array(kLevelSize);
  b.set([1, 1, 1, 0, 3, 20, 20, 0]);
  for (let y = 1; y <= mark; ++y) b[8 + y - 1] = 3;
  return b;
}
const count = (n) => new Uint8Array([n]);

// A page of the site in a window of its own: a browser draws only the front tab
// of a window, and every program here must run at once.
let windows = 0, session = null;
async function openWindow(browser, url) {
  const mark = `about:blank#window-${++windows}`;
  if (!session) session = await (await browser.pages())[0].createCDPSession();
  await session.send('Target.createTarget', {url: mark, newWindow: true});
  const page = await (await browser.waitForTarget((t) => t.url() === mark)).page();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  if (url) await page.goto(url);
  return page;
}

function same(a, b) {
  return a && b && a.length === b.length && a.every((v, i) => v === b[i]);
}

// Waits for the page's kept and refused saves to reach n together.
async function settled(page, n) {
  await page.waitForFunction(
      (k) => Number(document.body.dataset.kept || 0) + Number(document.body.dataset.unkept || 0) >= k,
      {timeout: 10000}, n);
}
const outcomes = (page) => page.evaluate(
    () => Number(document.body.dataset.kept || 0) + Number(document.body.dataset.unkept || 0));

// A save as the program makes one (a temporary file beside the file, renamed over
// it), waited for until the page has kept it or said it did not.
async function save(page, name, bytes) {
  const before = await outcomes(page);
  await page.evaluate((name, data) => {
    const temp = `/game/zrvdata/.${name}.tabs`;
    Module.FS.writeFile(temp, Uint8Array.from(data));
    Module.FS.rename(temp, '/game/zrvdata/' + name);
  }, name, Array.from(bytes));
  await settled(page, before + 1);
}

// The editor's own edit of its current level: a wall of tile 3 at cell x,y, then
// "save and leave".
async function editCurrent(page, x, y) {
  const before = await outcomes(page);
  await clickPicture(page, 160, 61, 'left', 600);    // edit
  await clickPicture(page, 307, 36);                 // tile 3 of the strip
  await clickPicture(page, 5 * x + 2, 5 * y + 2);
  await clickPicture(page, 285, 122, 'right', 600);  // right on "save": save and leave
  await settled(page, before + 1);
}

// The editor's own new level, added with the mouse; its three kept files.
async function addLevel(page) {
  const before = await outcomes(page);
  await addLevelWithTheMouse(page);
  await settled(page, before + 3);
}

const asMap = (entries) => new Map(entries.map(([k, v]) => [k, Uint8Array.from(v)]));
const keptSet = async (page) => {
  const e = await page.evaluate(() => LevelStore.load().then((s) => s && [...s].map(([k, v]) => [k, Array.from(v)])));
  return e && asMap(e);
};
const shippedSet = async (page) => asMap(await page.evaluate(
    () => LevelStore.shipped().then((s) => [...s].map(([k, v]) => [k, Array.from(v)]))));
// The editor's files in a running program's directory.
const programSet = async (page) => asMap(await page.evaluate(() => Module.FS.readdir('/game/zrvdata')
    .filter((n) => LevelStore.isEditorFile(n))
    .map((n) => [n, Array.from(Module.FS.readFile('/game/zrvdata/' + n))])));

// What is wrong with set against expected (null: nothing): a count that names a
// level not there, a level not whole, a file other than expected.
function fault(set, expected) {
  const c = set.get('mapedit.dat');
  if (!c || c.length !== 1) return 'no one-byte count';
  for (let n = 1; n <= c[0]; ++n) {
    const l = set.get('zorlev.' + n);
    if (!l || l.length !== kLevelSize) return `the count ${c[0]} names zorlev.${n}, which is not whole`;
  }
  for (const [name, bytes] of expected)
    if (!same(set.get(name), bytes)) return `${name} is not the last finished save of it`;
  return null;
}

// The editor started afresh, and the test player, find expected.
async function checkReopened(browser, expected, what) {
  for (const program of ['mapedit', 'wormtest']) {
    const page = await openWindow(browser, server.base + program + '.html');
    await firstPicture(page);
    const f = fault(await programSet(page), expected);
    check(!f, `${what}: ${program} after a reload: ${f}`);
    check(await page.evaluate(() => document.body.dataset.exit === undefined), `${what}: ${program} ended`);
    check(page.errors.length === 0, `${what}: ${program}: ${page.errors.join('; ')}`);
    await page.close();
  }
}

async function editor(browser) {
  const page = await openWindow(browser, server.base + 'mapedit.html');
  await firstPicture(page);
  await sleep(800);  // the level list takes the mouse
  return page;
}

function write(name, bytes) {
  const dir = fs.mkdtempSync(path.join(files, 'import-'));
  fs.writeFileSync(path.join(dir, name), bytes);
  return path.join(dir, name);
}

async function importOnFirstPage(first, file) {
  await first.evaluate(() => { delete document.body.dataset.message; });
  await (await first.$('#import')).uploadFile(file);
  await first.waitForFunction(() => document.body.dataset.message, {timeout: 10000});
  check(await first.evaluate(() => document.body.dataset.message) === 'info',
        'the import was refused: ' + await first.evaluate(() => document.getElementById('message').textContent));
}

await main(async (browser) => {
  // Two editors starting at once on a fresh profile, the first saving as soon as
  // it runs: the other's start keeps the shipped set only if none is kept.
  const [a, b] = await Promise.all([editor(browser), editor(browser)]);
  const shipped = await shippedSet(a);
  const n = shipped.get('mapedit.dat')[0];
  check(n >= 5, `the shipped set has ${n} levels, the cases below need 5`);
  const expected = new Map();
  await save(a, 'zorlev.1', level(1));
  expected.set('zorlev.1', level(1));
  check(!fault(await keptSet(a), expected), 'a start put the shipped set over a save');
  await b.waitForFunction(() => document.body.dataset.changedElsewhere, {timeout: 10000});

  // Interleaved saves: the same level by A, B, A again; different levels by each.
  for (const [page, name, mark] of [[a, 'zorlev.2', 2], [b, 'zorlev.2', 3], [a, 'zorlev.2', 4],
                                    [a, 'zorlev.3', 5], [b, 'zorlev.4', 6]]) {
    await save(page, name, level(mark));
    expected.set(name, level(mark));
    const f = fault(await keptSet(a), expected);
    check(!f, `after ${page === a ? 'A' : 'B'} saved ${name}: ${f}`);
  }

  // Both edit the current level in the editor itself: B's later save wins whole,
  // without A's wall.
  const current = 'zorlev.' + n;
  await editCurrent(a, 10, 10);
  await editCurrent(b, 12, 12);
  const ofB = await programFile(b, kData + current);
  check(!same(ofB, await programFile(a, kData + current)), 'the two edits made the same level');
  expected.set(current, ofB);
  check(!fault(await keptSet(a), expected), `the editors' own saves: ${fault(await keptSet(a), expected)}`);

  // Added levels, each level before its count as the editor saves them: A adds
  // two, then B, which has seen neither, adds one in the editor itself. B's level
  // is the last save of its number; A's second stays counted.
  await save(a, `zorlev.${n + 1}`, level(7));
  await save(a, 'mapedit.dat', count(n + 1));
  await save(a, `zorlev.${n + 2}`, level(8));
  await save(a, 'mapedit.dat', count(n + 2));
  await addLevel(b);
  const added = await programFile(b, kData + `zorlev.${n + 1}`);
  check(same(await programFile(b, kData + 'mapedit.dat'), count(n + 1)), 'B did not add a level');
  check(!same(added, level(7)), 'B\'s level is A\'s');
  expected.set(`zorlev.${n + 1}`, added).set(`zorlev.${n + 2}`, level(8)).set('mapedit.dat', count(n + 2));
  check(!fault(await keptSet(a), expected), `levels added in two tabs: ${fault(await keptSet(a), expected)}`);

  // A saves one level over and over while B reloads: B starts with one of those
  // saves whole, and after one more reload with the last.
  const reloaded = b.reload();
  const versions = [expected.get('zorlev.5') || shipped.get('zorlev.5')];
  for (let mark = 10; mark < 18; ++mark) {
    await save(a, 'zorlev.5', level(mark));
    versions.push(level(mark));
  }
  await reloaded;
  await firstPicture(b);
  const seen = (await programSet(b)).get('zorlev.5');
  check(versions.some((v) => same(v, seen)), 'B started with a zorlev.5 that no save made');
  expected.set('zorlev.5', versions[versions.length - 1]);
  await checkReopened(browser, expected, 'two tabs');
  await b.close();

  // The first page changes the set while A runs. A single level imported, then A
  // saves another: both are kept.
  const first = await openWindow(browser, server.base);
  await first.waitForFunction(() => document.body.dataset.levels !== undefined);
  await importOnFirstPage(first, write('zorlev.2', level(20)));
  await save(a, 'zorlev.3', level(21));
  expected.set('zorlev.2', level(20)).set('zorlev.3', level(21));
  check(!fault(await keptSet(a), expected), `an import beside an editor: ${fault(await keptSet(a), expected)}`);

  // A set of two levels imported whole; then A, which counts n + 2, adds n + 3:
  // the count is kept with the levels it names that the import removed, as A has
  // them, and the levels A did not save are the imported ones.
  await importOnFirstPage(first, write('set.zip', fflate.zipSync({
    'mapedit.dat': count(2), 'zorlev.1': level(22), 'zorlev.2': level(23)})));
  await save(a, `zorlev.${n + 3}`, level(24));
  await save(a, 'mapedit.dat', count(n + 3));
  const ofA = await programSet(a);
  expected.clear();
  for (let l = 3; l <= n + 2; ++l) expected.set('zorlev.' + l, ofA.get('zorlev.' + l));
  expected.set('zorlev.1', level(22)).set('zorlev.2', level(23)).set(`zorlev.${n + 3}`, level(24))
      .set('mapedit.dat', count(n + 3));
  check(!fault(await keptSet(a), expected), `a whole import beside an editor: ${fault(await keptSet(a), expected)}`);
  await checkReopened(browser, expected, 'imports');

  // A reset, then A saves a level: the shipped set with A's save is kept.
  first.once('dialog', (d) => d.accept());
  await first.click('#reset');
  await first.waitForFunction(() => document.body.dataset.message === 'info', {timeout: 10000});
  await save(a, 'zorlev.2', level(25));
  expected.clear();
  for (const [name, bytes] of shipped) expected.set(name, bytes);
  expected.set('zorlev.2', level(25));
  const afterReset = await keptSet(a);
  check(afterReset && !fault(afterReset, expected), 'a save after a reset was not kept with the shipped set');
  check(afterReset.size === shipped.size, `after a reset the kept set has ${afterReset.size} files`);
  await checkReopened(browser, expected, 'a reset');
  await first.close();

  // Storage full in tab F beside A: F's level and its count are refused together,
  // each said on F's page; A's saves are kept; the count stays whole.
  const full = await openWindow(browser);
  await full.evaluateOnNewDocument(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(value, key) {
      // Full for a level; the one byte of a count would still fit.
      if (window.storageFull && value.byteLength > 1)
        throw new DOMException('the quota is used up', 'QuotaExceededError');
      return put.call(this, value, key);
    };
  });
  await full.goto(server.base + 'mapedit.html');
  await firstPicture(full);
  await full.evaluate(() => { window.storageFull = true; });
  await save(full, `zorlev.${n + 1}`, level(26));
  await save(full, 'mapedit.dat', count(n + 1));
  await save(a, 'zorlev.4', level(27));
  expected.set('zorlev.4', level(27));
  const notes = await full.evaluate(() => document.getElementById('notes').textContent);
  check(/did not keep zorlev\./.test(notes) && /did not keep mapedit\.dat/.test(notes), `F's notes: "${notes}"`);
  check(!fault(await keptSet(a), expected), `storage full in one tab: ${fault(await keptSet(a), expected)}`);
  check(await full.evaluate(() => document.body.dataset.exit === undefined), 'F stopped');
  await full.close();

  // Storage refused in tab R beside A: R says so and saves for its session; A's
  // saves are kept, R's are not.
  const refused = await openWindow(browser);
  await refused.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }});
  });
  await refused.goto(server.base + 'mapedit.html');
  await firstPicture(refused);
  await refused.evaluate(() => {
    Module.FS.writeFile('/game/zrvdata/.zorlev.3.tabs', new Uint8Array(1908));
    Module.FS.rename('/game/zrvdata/.zorlev.3.tabs', '/game/zrvdata/zorlev.3');
  });
  await save(a, 'zorlev.5', level(28));
  expected.set('zorlev.5', level(28));
  const said = await refused.evaluate(() => document.getElementById('notes').textContent);
  check(/refuses to keep the levels/.test(said) && /this session only/.test(said), `R's notes: "${said}"`);
  check(!fault(await keptSet(a), expected), `storage refused in one tab: ${fault(await keptSet(a), expected)}`);
  check(await refused.evaluate(() => document.body.dataset.exit === undefined), 'R stopped');
  await refused.close();
  await checkReopened(browser, expected, 'storage full or refused');
  check(a.errors.length === 0, `A: ${a.errors.join('; ')}`);
  await a.close();
});
server.close();
