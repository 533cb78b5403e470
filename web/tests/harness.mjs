// What every browser test uses: the site served on 127.0.0.1 (and the test's own
// files under /fixtures/), Debian's chromium headless with a fresh profile, and
// looks at a program page's canvas.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const kChromium = process.env.WORM_CHROMIUM || '/usr/bin/chromium';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.json': 'application/json', '.wasm': 'application/wasm', '.txt': 'text/plain',
};

// Serves root (and fixtures at /fixtures/) on 127.0.0.1 at a free port; counts the
// bytes it sends.
export async function serve(root, fixtures) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let base = root, rel = decodeURIComponent(url.pathname);
    if (fixtures && rel.startsWith('/fixtures/')) {
      base = fixtures;
      rel = rel.slice('/fixtures'.length);
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(base, path.normalize(rel));
    if (!file.startsWith(base) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    server.bytesSent += body.length;
    server.served.push(file);
    res.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
                        'Cache-Control': 'no-store'});
    res.end(body);
  });
  server.bytesSent = 0;
  server.served = [];
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.base = `http://127.0.0.1:${server.address().port}/`;
  return server;
}

// The flags that keep chromium from reaching out of this machine.
export function chromiumFlags(profile) {
  const flags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--disable-background-timer-throttling',
                 '--disable-renderer-backgrounding', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return flags;
}

export function freshProfile() {
  return fs.mkdtempSync(path.join(os.tmpdir(), 'worm-chromium-'));
}

// A browser with a fresh profile (or the one given, to see what it kept).
export async function launch(profile = freshProfile()) {
  if (!fs.existsSync(kChromium)) throw new Error(`no browser at ${kChromium}`);
  const browser = await puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: chromiumFlags(profile),
    ignoreDefaultArgs: ['--headless'],
    defaultViewport: {width: 1000, height: 780},
  });
  browser.profile = profile;
  return browser;
}

// Opens a page of the site, failing the test on any error the page reports.
export async function open(browser, url, viewport) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(String(e)));
  page.on('console', (m) => { if (process.env.WORM_WEB_VERBOSE) console.log('page:', m.text()); });
  await page.goto(url);
  return page;
}

// Waits until the page's first picture is in the canvas.
export async function firstPicture(page, timeout = 20000) {
  await page.waitForFunction(() => document.body.dataset.presented || document.body.dataset.exit,
                             {timeout});
}

// The canvas as RGBA bytes (a Buffer), with its size.
export async function canvasPixels(page) {
  const {width, height, data} = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return {width: c.width, height: c.height, data: btoa(s)};
  });
  return {width, height, data: Buffer.from(data, 'base64')};
}

// The distinct colours of a canvas.
export function colourCount(pixels) {
  const seen = new Set();
  const v = new Uint32Array(pixels.data.buffer, pixels.data.byteOffset, pixels.data.length / 4);
  for (let i = 0; i < v.length; i += 7) seen.add(v[i]);
  return seen.size;
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

export function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

// Runs body(browser) with a fresh browser, closing it however body ends, and
// reports the outcome as the test's exit code.
export async function main(body) {
  let browser;
  try {
    browser = await launch();
    await body(browser);
    console.log('passed');
  } catch (e) {
    console.error('FAILED:', e && e.stack || e);
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
    if (browser) fs.rmSync(browser.profile, {recursive: true, force: true});
  }
}

// Where the middle of picture pixel (x, y) of the 320 x 200 picture lies on the page.
export async function picturePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return {x: r.left + (2 * x + 1) * r.width / 640, y: r.top + (2 * y + 1) * r.height / 400};
}

// A click of a real mouse on picture pixel (x, y): 'left' or 'right'.
export async function clickPicture(page, x, y, button = 'left', thenMs = 250) {
  const p = await picturePoint(page, x, y);
  await page.mouse.move(p.x, p.y, {steps: 2});
  await sleep(60);
  await page.mouse.down({button});
  await sleep(60);
  await page.mouse.up({button});
  await sleep(thenMs);
}

// The bytes of a file the running program's directory holds (null when none).
export async function programFile(page, path) {
  const bytes = await page.evaluate((p) => {
    try { return Array.from(Module.FS.readFile(p)); } catch (e) { return null; }
  }, path);
  return bytes && Uint8Array.from(bytes);
}

// Saves the page's downloads to dir.
export async function downloadsTo(page, dir) {
  fs.mkdirSync(dir, {recursive: true});
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: dir});
}

export async function waitForFile(file, timeout = 10000) {
  const until = Date.now() + timeout;
  while (!fs.existsSync(file)) {
    if (Date.now() > until) throw new Error(`${file} did not arrive`);
    await sleep(50);
  }
  await sleep(200);
}
