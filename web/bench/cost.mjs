// What the browser build costs, beside the native window on the same machine (a
// benchmark run by hand, not a test): the CPU of all of chromium's processes and
// of the native program while the test player idles on its menu, while it plays
// level 1, while it waits for a key on its help screen, and while the editor rests
// on its first screen; the time to the first
// picture after the page starts loading, the bytes the game's page downloads (as
// served, and gzip-compressed), and the accuracy of the page's delays.
//   node web/bench/cost.mjs SITE GAME [BEFORE_SITE]   (DISPLAY: an X server)
// e.g. node web/bench/cost.mjs build/web/site build/release/game
// With BEFORE_SITE (another build of the site) both sites are measured in the
// same run, one after the other for each figure, so they share the machine's load.
// Where the CPU goes is shown per process kind (browser, renderer, GPU/display
// compositor, utility) and per busy thread, and what the page does per second:
// presentations, canvas puts, timers, messages to itself, animation frames and
// the renderer's main-thread task time; and what a page that does nothing but as
// many timers and presentations costs (the browser's floor for that phase).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import {spawn, execFileSync} from 'node:child_process';
import {serve, launch, sleep} from '../tests/harness.mjs';

const [site, game, beforeSite] = process.argv.slice(2);
if (!site || !game) {
  console.error('usage: node web/bench/cost.mjs SITE GAME [BEFORE_SITE]');
  process.exit(2);
}
const kSettleSeconds = 4, kMeasureSeconds = 10;
// From the menu to its help screen, which waits for a key.
const kToHelp = ['ArrowDown', 'ArrowDown', 'Enter'];
const ticks = 100;  // clock ticks a second (sysconf(_SC_CLK_TCK) on Linux)

function statFields(file) {
  const stat = fs.readFileSync(file, 'utf8');
  return {comm: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')),
          f: stat.slice(stat.lastIndexOf(')') + 2).split(' ')};
}

// The process and every process below it.
function tree(root) {
  const parents = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      parents.set(Number(d), Number(statFields(`/proc/${d}/stat`).f[1]));
    } catch (e) { /* gone */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; ++i)
    for (const [pid, ppid] of parents) if (ppid === all[i]) all.push(pid);
  return all;
}

function kindOf(pid, root) {
  if (pid === root) return 'browser';
  try {
    const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
    const m = /--type=([a-z-]+)/.exec(cmd);
    if (!m) return 'other';
    if (m[1] === 'utility') {
      const s = /--utility-sub-type=([a-zA-Z.]+)/.exec(cmd);
      return 'utility' + (s ? ' ' + s[1].split('.').pop() : '');
    }
    return m[1];
  } catch (e) {
    return 'gone';
  }
}

// Seconds of CPU per thread of the tree, keyed by process kind and thread name.
function sample(root) {
  const threads = new Map();
  let total = 0;
  for (const pid of tree(root)) {
    const kind = kindOf(pid, root);
    let tids = [];
    try { tids = fs.readdirSync(`/proc/${pid}/task`); } catch (e) { continue; }
    for (const tid of tids) {
      try {
        const {comm, f} = statFields(`/proc/${pid}/task/${tid}/stat`);
        const s = (Number(f[11]) + Number(f[12])) / ticks;
        const key = `${kind}/${comm}`;
        threads.set(`${pid}:${tid}`, {key, kind, s});
        total += s;
      } catch (e) { /* gone */ }
    }
  }
  return {threads, total};
}

// The CPU of root's tree over seconds, as a percentage of one core: in total, per
// process kind and per thread name (threads that ended meanwhile are not counted).
async function cpuOver(root, seconds, during = async () => {}) {
  const from = sample(root), t0 = Date.now();
  const extra = await Promise.all([during(), sleep(seconds * 1000)]);
  const to = sample(root), wall = (Date.now() - t0) / 1000;
  const kinds = new Map(), names = new Map();
  for (const [id, t] of to.threads) {
    const d = t.s - (from.threads.get(id)?.s ?? 0);
    kinds.set(t.kind, (kinds.get(t.kind) ?? 0) + d);
    names.set(t.key, (names.get(t.key) ?? 0) + d);
  }
  const pct = (m) => new Map([...m].map(([k, v]) => [k, v / wall * 100]).sort((a, b) => b[1] - a[1]));
  return {total: (to.total - from.total) / wall * 100, kinds: pct(kinds), threads: pct(names),
          wall, extra: extra[0]};
}

// Counts what the page does, from before its first script.
function countPageWork() {
  const c = window.__cost = {timers: 0, messages: 0, frames: 0, puts: 0, draws: 0, presented: 0};
  const wrap = (obj, name, key) => {
    const f = obj[name];
    obj[name] = function() { ++c[key]; return f.apply(this, arguments); };
  };
  wrap(window, 'setTimeout', 'timers');
  wrap(window, 'requestAnimationFrame', 'frames');
  wrap(MessagePort.prototype, 'postMessage', 'messages');
  wrap(CanvasRenderingContext2D.prototype, 'putImageData', 'puts');
  wrap(CanvasRenderingContext2D.prototype, 'drawImage', 'draws');
  window.addEventListener('DOMContentLoaded', () => {
    const watch = setInterval(() => {
      if (!window.Module || !Module.wormPresented) return;
      clearInterval(watch);
      const f = Module.wormPresented;
      Module.wormPresented = function() { ++c.presented; return f.apply(this, arguments); };
    }, 0);
  });
}

async function pageCounts(page, cdp) {
  const counts = await page.evaluate(() => Object.assign({}, window.__cost));
  const {metrics} = await cdp.send('Performance.getMetrics');
  for (const m of metrics)
    if (m.name === 'TaskDuration' || m.name === 'ScriptDuration') counts[m.name] = m.value;
  return counts;
}

// A phase of a page: the CPU of the browser over kMeasureSeconds and what the
// page did per second meanwhile.
async function browserPhase(root, page, cdp) {
  const before = await pageCounts(page, cdp);
  const cpu = await cpuOver(root, kMeasureSeconds);
  const after = await pageCounts(page, cdp);
  const rates = {};
  for (const k of Object.keys(after)) rates[k] = (after[k] - (before[k] ?? 0)) / cpu.wall;
  return {...cpu, rates};
}

async function openProgram(dir, program) {
  const server = await serve(path.resolve(dir));
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 750});  // a 960 x 720 picture, as the window's
  await page.evaluateOnNewDocument(countPageWork);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  await page.goto(server.base + program + '.html');
  await page.waitForFunction(() => document.body.dataset.presented, {timeout: 20000});
  const first = Number(await page.evaluate(() => document.body.dataset.presented));
  const close = async () => {
    await browser.close();
    fs.rmSync(browser.profile, {recursive: true, force: true});
    server.close();
  };
  return {root: browser.process().pid, page, cdp, first, served: server.served, close};
}

async function browserFigures(dir) {
  const t = await openProgram(dir, 'wormtest');
  await sleep(kSettleSeconds * 1000);
  const menu = await browserPhase(t.root, t.page, t.cdp);
  await t.page.keyboard.press('Enter');
  await sleep(6000);
  const play = await browserPhase(t.root, t.page, t.cdp);
  await t.close();
  const h = await openProgram(dir, 'wormtest');
  await sleep(kSettleSeconds * 1000);
  for (const key of kToHelp) {
    await h.page.keyboard.press(key);
    await sleep(300);
  }
  await sleep(kSettleSeconds * 1000);
  const help = await browserPhase(h.root, h.page, h.cdp);
  await h.close();
  const e = await openProgram(dir, 'mapedit');
  await sleep(kSettleSeconds * 1000);
  const editor = await browserPhase(e.root, e.page, e.cdp);
  await e.close();
  // The game's page: what a player of wormgame downloads.
  const g = await openProgram(dir, 'wormgame');
  let raw = 0, gz = 0;
  for (const f of g.served) {
    const body = fs.readFileSync(f);
    raw += body.length;
    gz += zlib.gzipSync(body, {level: 9}).length;
  }
  const files = g.served.length;
  await g.close();
  return {first: t.first, menu, play, help, editor, raw, gz, files};
}

// Chromium's own floor for a phase: a page that does nothing but set as many
// timers a second and make as many presentations (a small put into a canvas of
// the same size, as the program's page makes it) costs this much.
function floorPage(timers, presentations) {
  const period = timers > 0 ? 1000 / timers : 1000 / presentations;
  const share = timers > 0 ? presentations / timers : 1;
  return `<!doctype html><body style="margin:0;background:#000"><canvas id="c" width="960"
    height="720"></canvas><script>
    const ctx = document.getElementById('c').getContext('2d', {alpha: false, desynchronized: true});
    const image = new ImageData(960, 720);
    let credit = 0, n = 0, next = performance.now();
    function tick() {
      credit += ${share};
      if (credit >= 1) {
        credit -= 1;
        image.data.fill(++n & 255, 0, 4096);
        ctx.putImageData(image, 0, 0, 0, 0, 64, 16);
      }
      next += ${period};
      setTimeout(tick, Math.max(0, next - performance.now()));
    }
    if (${timers + presentations} > 0) tick();
  </script></body>`;
}

async function floorFigure(rates) {
  const browser = await launch();
  const page = await browser.newPage();
  await page.setViewport({width: 960, height: 750});
  await page.setContent(floorPage(Math.round(rates.timers), Math.round(rates.presented)));
  await sleep(kSettleSeconds * 1000);
  const cpu = await cpuOver(browser.process().pid, kMeasureSeconds);
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true});
  return cpu.total;
}

async function nativeFigures() {
  // A copy of the data directory: the editor writes its files where it runs.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'worm-cost-'));
  fs.cpSync(path.join(game, 'zrvdata'), copy, {recursive: true});
  const run = async (program, phases) => {
    const child = spawn('./' + program, ['--window', '960x720'], {cwd: copy, stdio: 'ignore'});
    const out = [];
    try {
      await sleep(kSettleSeconds * 1000);
      for (const phase of phases) {
        if (phase.before) phase.before(program);
        out.push(await cpuOver(child.pid, kMeasureSeconds));
      }
    } finally {
      child.kill();
    }
    return out;
  };
  const keys = (...names) => (program) => {
    for (const name of names) {
      execFileSync('xdotool', ['search', '--sync', '--name', `^${program}$`, 'windowfocus',
                               '--sync', 'key', name]);
      execFileSync('sleep', ['0.3']);
    }
    execFileSync('sleep', ['6']);
  };
  const [menu, play] = await run('wormtest', [{}, {before: keys('Return')}]);
  const [help] = await run('wormtest', [{before: keys('Down', 'Down', 'Return')}]);
  const [editor] = await run('mapedit', [{}]);
  fs.rmSync(copy, {recursive: true, force: true});
  return {menu, play, help, editor};
}

// 200 delays of 96 ms in the page (web/bench/delays.cpp), as bench/platform's.
async function delayFigures(dir) {
  const server = await serve(path.resolve(dir, '..', 'bench'));
  const browser = await launch();
  const page = await browser.newPage();
  let line = '';
  page.on('console', (m) => { if (/^delays:/.test(m.text())) line = m.text(); });
  await page.goto(server.base + 'delays.html');
  await page.waitForFunction(() => document.body.dataset.exit !== undefined, {timeout: 60000});
  await browser.close();
  fs.rmSync(browser.profile, {recursive: true, force: true});
  server.close();
  return line.replace(/^delays: /, '');
}

const sites = beforeSite ? [['before', beforeSite], ['after', site]] : [['site', site]];
const load = () => os.loadavg()[0].toFixed(1);
const loads = [load()];
const results = new Map(sites.map(([name]) => [name, {}]));
for (const [name, dir] of sites) results.get(name).delays = await delayFigures(dir);
loads.push(load());
for (const [name, dir] of sites) Object.assign(results.get(name), await browserFigures(dir));
loads.push(load());
const native = await nativeFigures();
loads.push(load());
const phases = ['menu', 'play', 'help', 'editor'];
const floors = {};
for (const phase of phases) floors[phase] = await floorFigure(results.get(sites.at(-1)[0])[phase].rates);
loads.push(load());

const pct = (v) => v.toFixed(1) + ' %';
const top = (m, n) => [...m].filter(([, v]) => v >= 0.05).slice(0, n)
                           .map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ');
const per = (r) => Object.entries(r).map(([k, v]) => `${k} ${v.toFixed(k.endsWith('Duration') ? 3 : 0)}`).join(', ');
console.log('CPU of one core, 960 x 720 picture:');
for (const [phase, what] of [['menu', 'the test player idle on its menu'],
                             ['play', 'playing level 1'],
                             ['help', 'the test player waiting for a key on its help screen'],
                             ['editor', 'the editor at rest on its first screen']]) {
  console.log(`  ${what}: native window ${pct(native[phase].total)}`);
  for (const [name] of sites) {
    const b = results.get(name)[phase];
    console.log(`    ${name}: browser ${pct(b.total)} (${(b.total / native[phase].total).toFixed(1)} x the window)`);
    console.log(`      per process: ${top(b.kinds, 8)}`);
    console.log(`      busiest threads: ${top(b.threads, 6)}`);
    console.log(`      a second: ${per(b.rates)} (durations in s/s)`);
  }
  const r = results.get(sites.at(-1)[0])[phase].rates;
  console.log(`    a page that only sets ${r.timers.toFixed(0)} timers and presents ${r.presented.toFixed(0)} ` +
              `times a second: ${pct(floors[phase])}`);
}
for (const [name] of sites) {
  const r = results.get(name);
  console.log(`${name}: delays ${r.delays}; first picture ${r.first.toFixed(0)} ms after the page ` +
              `started loading; the game's page downloads ${r.files} files, ${(r.raw / 1024).toFixed(0)} KiB, ` +
              `${(r.gz / 1024).toFixed(0)} KiB gzip-compressed`);
}
console.log(`one-minute load average at the start of each stage: ${loads.join(', ')}`);
