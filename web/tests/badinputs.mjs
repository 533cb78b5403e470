// What bad input gets: an import that is not a level set or not a level is
// refused with a message and changes nothing kept; storage refused or full is
// said on the page while the programs still run; a run-time error shows its
// report on the page, which stays usable; the reset asks first.
//   node badinputs.mjs SITE OUTPUT_DIR
import fs from 'node:fs';
import path from 'node:path';
import {createRequire} from 'node:module';
import {serve, open, firstPicture, clickPicture, programFile, check, sleep, main} from './harness.mjs';

const require = createRequire(import.meta.url);
const fflate = require('fflate');
const [site, output] = process.argv.slice(2);
const server = await serve(path.resolve(site));
const files = path.join(output, 'bad-inputs');
fs.rmSync(files, {recursive: true, force: true});
fs.mkdirSync(files, {recursive: true});

function level(world = 1) {
  const b = new Uint8Array(1908);
  b.set([world, 1, 1, 0, 3, 20, 20, 0]);
  return b;
}
function write(name, bytes) {
  const dir = fs.mkdtempSync(path.join(files, 'case-'));
  fs.writeFileSync(path.join(dir, name), bytes);
  return path.join(dir, name);
}

// Each import refused, with what its message must name.
const kRefused = [
  ['a level of the wrong size', () => write('zorlev.5', new Uint8Array(100)), /100 bytes/],
  ['a level whose world has no picture', () => write('zorlev.5', level(99)), /world 99/],
  ['a file that is no level', () => write('notes.txt', Buffer.from('hello')), /zorlev\.N/],
  ['a level past the next number', () => write('zorlev.200', level()), /next is zorlev/],
  ['a .zip that is none', () => write('set.zip', Buffer.from('PK no zip at all')), /not a \.zip/],
  ['a count of two bytes', () => write('set.zip', fflate.zipSync({'mapedit.dat': new Uint8Array([1, 1]),
                                                                  'zorlev.1': level()})), /two|2 bytes/],
  ['a set whose level has no world', () => write('set.zip', fflate.zipSync({'mapedit.dat': new Uint8Array([1]),
                                                                            'zorlev.1': level(0)})), /world 0/],
  ['a set short of a level', () => write('set.zip', fflate.zipSync({'mapedit.dat': new Uint8Array([2]),
                                                                    'zorlev.1': level()})), /zorlev\.2 is missing/],
];

const keptSet = (page) => page.evaluate(() => LevelStore.load().then((set) =>
  set ? JSON.stringify([...set].map(([k, v]) => [k, Array.from(v).join(',')]).sort()) : 'none'));

await main(async (browser) => {
  // A kept set to guard: the shipped one, kept.
  const first = await open(browser, server.base);
  await first.evaluate(() => LevelStore.shipped().then((s) => LevelStore.replace(s)));
  const before = await keptSet(first);
  check(before !== 'none', 'no set was kept');
  for (const [what, make, says] of kRefused) {
    await first.evaluate(() => { delete document.body.dataset.message; });
    await (await first.$('#import')).uploadFile(make());
    await first.waitForFunction(() => document.body.dataset.message, {timeout: 10000});
    const text = await first.evaluate(() => document.getElementById('message').textContent);
    check(await first.evaluate(() => document.body.dataset.message) === 'warning' && says.test(text),
          `${what}: the page said "${text}"`);
    check(/Nothing of your levels was changed/.test(text), `${what}: "${text}"`);
    check(await keptSet(first) === before, `${what}: the kept set changed`);
  }

  // A set whose count names a level that is not there: the editor stops with its
  // run-time error, the page shows the report and its links still work.
  await first.evaluate(() => LevelStore.shipped().then((s) => {
    s.set('mapedit.dat', new Uint8Array([s.get('mapedit.dat')[0] + 5]));
    return LevelStore.replace(s);
  }));
  const broken = await open(browser, server.base + 'mapedit.html');
  await broken.waitForFunction(() => document.body.dataset.exit !== undefined, {timeout: 20000});
  const report = await broken.evaluate(() => document.getElementById('report-text').textContent);
  check(await broken.evaluate(() => document.body.dataset.exit) === '2' && /Runtime error 2 at zorlev\./.test(report),
        'the editor did not stop with error 2 shown: ' + report);
  check(await broken.evaluate(() => !document.getElementById('report').hidden), 'the report is hidden');
  await broken.screenshot({path: path.join(output, 'bad-runtime-error.png')});
  await broken.click('#report a[href="./"]');
  await broken.waitForFunction(() => document.getElementById('reset') !== null);

  // The reset asks; refused, nothing changes; granted, the shipped set is back.
  const brokenSet = await keptSet(broken);
  broken.once('dialog', (d) => d.dismiss());
  await broken.click('#reset');
  await sleep(500);
  check(await keptSet(broken) === brokenSet, 'a refused reset changed the set');
  broken.once('dialog', (d) => d.accept());
  await broken.click('#reset');
  await broken.waitForFunction(() => document.body.dataset.message === 'info', {timeout: 10000});
  check(await keptSet(broken) === 'none', 'the reset kept the old set');
  await broken.close();
  await first.close();

  // Storage refused (as in a private window): the page says so, the editor runs.
  const refused = await browser.newPage();
  await refused.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('refused', 'SecurityError'); }});
  });
  await refused.goto(server.base + 'mapedit.html');
  await firstPicture(refused);
  await sleep(1500);
  const notes = await refused.evaluate(() => document.getElementById('notes').textContent);
  check(/refuses to keep the levels/.test(notes) && /this session only/.test(notes), `notes: "${notes}"`);
  check(await refused.evaluate(() => document.body.dataset.exit === undefined), 'the editor did not run');
  check((await programFile(refused, '/game/zrvdata/mapedit.dat')).length === 1, 'no level count in place');
  // The note can be put away, and the keyboard goes back to the program.
  await refused.screenshot({path: path.join(output, 'bad-refused-note.png')});
  const shown = await refused.evaluate(() => document.querySelectorAll('#notes p').length);
  await refused.click('#notes button.dismiss');
  check(await refused.evaluate((n) => document.querySelectorAll('#notes p').length === n - 1 &&
                                      document.activeElement === document.getElementById('canvas'), shown),
        'the note was put away and the canvas has the keyboard');
  await refused.screenshot({path: path.join(output, 'bad-refused-note-put-away.png')});
  await refused.close();

  // Storage full: a save the browser does not keep is said, and the editor goes on.
  const full = await browser.newPage();
  await full.evaluateOnNewDocument(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function(value, key) {
      if (window.storageFull) throw new DOMException('the quota is used up', 'QuotaExceededError');
      return put.call(this, value, key);
    };
  });
  await full.goto(server.base + 'mapedit.html');
  await firstPicture(full);
  await sleep(800);
  await full.evaluate(() => { window.storageFull = true; });
  await clickPicture(full, 160, 35);                 // new
  await clickPicture(full, 160, 61, 'left', 600);    // edit
  await clickPicture(full, 285, 122, 'right', 600);  // save and leave
  await full.waitForFunction(() => /did not keep/.test(document.getElementById('notes').textContent),
                             {timeout: 10000});
  await full.screenshot({path: path.join(output, 'bad-storage-full.png')});
  check(await full.evaluate(() => document.body.dataset.exit === undefined), 'the editor stopped');
  await full.close();
});
server.close();
