// What the browser build costs, beside the native window on the same machine (a
// benchmark run by hand, not a test): the CPU of all of chromium's processes and
// of the native program while the test player idles on its menu and while it
// plays level 1, the time to the first picture after the page starts loading,
// the bytes the game's page downloads (as served, and gzip-compressed), and the
// accuracy of the page's delays.
//   node web/bench/cost.mjs build/web/site build/release/game   (DISPLAY: an X server)
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {spawn, execFileSync} from 'node:child_process';
import {serve, launch, sleep} from '../tests/harness.mjs';

const [site, game] = process.argv.slice(2);
const kIdleSeconds = 10, kPlaySeconds = 10;
const ticks = 100;  // clock ticks a second (sysconf(_SC_CLK_TCK) on Linux)

function cpuOf(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(f[11]) + Number(f[12])) / ticks;
  } catch (e) {
    return 0;
  }
}

// The process and every process below it.
function tree(root) {
  const parents = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parents.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch (e) { /* gone */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; ++i)
    for (const [pid, ppid] of parents) if (ppid === all[i]) all.push(pid);
  return all;
}

const treeCpu = (root) => tree(root).reduce((sum, pid) => sum + cpuOf(pid), 0);

async function percentOver(root, seconds) {
  const from = treeCpu(root), t0 = Date.now();
  await sleep(seconds * 1000);
  return (treeCpu(root) - from) / ((Date.now() - t0) / 1000) * 100;
}

async function browserFigures() {
  const server = await serve(path.resolve(site));
  const browser = await launch();
  const root = browser.process().pid;
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 750});  // a 960 x 720 picture, as the window's
  await page.goto(server.base + 'wormtest.html');
  await page.waitForFunction(() => document.body.dataset.presented, {timeout: 20000});
  const first = Number(await page.evaluate(() => document.body.dataset.presented));
  const served = server.served.slice();
  await sleep(4000);
  const idle = await percentOver(root, kIdleSeconds);
  await page.keyboard.press('Enter');
  await sleep(6000);
  const play = await percentOver(root, kPlaySeconds);
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true});
  server.close();
  // The game's page: what a player of wormgame downloads.
  const server2 = await serve(path.resolve(site));
  const b2 = await launch();
  const p2 = await b2.newPage();
  await p2.goto(server2.base + 'wormgame.html');
  await p2.waitForFunction(() => document.body.dataset.presented, {timeout: 20000});
  let raw = 0, gz = 0;
  for (const f of server2.served) {
    const body = fs.readFileSync(f);
    raw += body.length;
    gz += zlib.gzipSync(body, {level: 9}).length;
  }
  await b2.close();
  fs.rmSync(b2.profile, {recursive: true, force: true});
  server2.close();
  return {first, idle, play, raw, gz, files: server2.served.length, testFiles: served.length};
}

async function nativeFigures() {
  const dir = path.join(game, 'zrvdata');
  const child = spawn('./wormtest', ['--window', '960x720'], {cwd: dir, stdio: 'ignore'});
  await sleep(4000);
  const idle = await percentOver(child.pid, kIdleSeconds);
  execFileSync('xdotool', ['search', '--sync', '--name', '^wormtest$', 'windowfocus', '--sync',
                           'key', 'Return']);
  await sleep(6000);
  const play = await percentOver(child.pid, kPlaySeconds);
  child.kill();
  return {idle, play};
}

// 200 delays of 96 ms in the page (web/bench/delays.cpp), as bench/platform's.
async function delayFigures() {
  const server = await serve(path.resolve(site, '..', 'bench'));
  const browser = await launch();
  const page = await browser.newPage();
  let line = '';
  page.on('console', (m) => { if (/^delays:/.test(m.text())) line = m.text(); });
  await page.goto(server.base + 'delays.html');
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, {timeout: 60000});
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true});
  server.close();
  return line;
}

const delays = await delayFigures();
const web = await browserFigures();
const native = await nativeFigures();
const pct = (v) => v.toFixed(1) + ' %';
console.log('wormtest, 960 x 720 picture, CPU of one core:');
console.log(`  idle on the menu: browser (all of chromium's processes) ${pct(web.idle)}, native window ${pct(native.idle)}`);
console.log(`  playing level 1:  browser ${pct(web.play)}, native window ${pct(native.play)}, ` +
            `ratio ${(web.play / native.play).toFixed(2)}`);
console.log(`in the browser, ${delays}`);
console.log(`first picture ${web.first.toFixed(0)} ms after the page started loading`);
console.log(`the game's page downloads ${web.files} files, ${(web.raw / 1024).toFixed(0)} KiB, ` +
            `${(web.gz / 1024).toFixed(0)} KiB gzip-compressed`);
