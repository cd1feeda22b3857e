// Shared by the page's browser tests: the built site on a static server of its own (a free
// port), Debian's chromium driven by playwright-core, the canvas read back as RGBA, and the
// headless host's run of the same keys for the reference screens, files and sounds.
import {spawnSync} from 'node:child_process';
import {mkdtempSync, readFileSync, readdirSync, writeFileSync, rmSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {after, before} from 'node:test';
import {extname, join, normalize, resolve} from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// Serves `site` on 127.0.0.1 at a port the system picks; resolves to {url, close}.
export function serve(site) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(site, path === '/' ? 'index.html' : path);
    if (!file.startsWith(site)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = readFileSync(file);
      response.writeHead(200, {'Content-Type': types[extname(file)] || 'application/octet-stream'});
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  return new Promise(resolve => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise(done => server.close(done)),
    }));
  });
}

export const chromiumPath = process.env.KOVRA_CHROMIUM || '/usr/bin/chromium';

const browserOptions = {
  executablePath: chromiumPath,
  headless: true,
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
};

// Chromium with a fresh profile of playwright's.
export async function launch() {
  const {chromium} = await import('playwright-core');
  return chromium.launch(browserOptions);
}

// The page served and Chromium launched for the tests of one file, both closed after them:
// `server` and `browser` are there from the first test on; the folders put in `folders` are
// removed at the end.
export function pageSession(site) {
  const session = {folders: []};
  before(async () => {
    session.server = await serve(site);
    session.browser = await launch();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
    session.folders.forEach(removeFolder);
  });
  return session;
}

// Chromium on the (fresh) profile folder `profile`, which finds its processes.
export async function launchPersistent(profile) {
  const {chromium} = await import('playwright-core');
  return chromium.launchPersistentContext(profile, browserOptions);
}

// A page with every console error and uncaught exception collected in `errors`. The page's time
// stands still but when the test lets it run (`advance`), so the program's emulated time follows
// the test's steps exactly, however busy the machine is.
export async function openPage(context, url) {
  const page = await context.newPage();
  page.errors = [];
  page.on('console', message => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', error => page.errors.push(String(error)));
  const start = Date.parse('2026-01-01T00:00:00Z');
  await page.clock.install({time: start});
  await page.clock.pauseAt(start + 1000);
  await page.goto(url);
  await page.waitForFunction(() => window.kovraPage?.started);
  return page;
}

// Lets the page's time run on by `ms` milliseconds.
export async function advance(page, ms) {
  await page.clock.runFor(ms);
}

// The canvas's pixels: {width, height, data (RGBA, as a Buffer)}.
export async function canvasPixels(page) {
  const {width, height, base64} = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return {width: canvas.width, height: canvas.height, base64: btoa(text)};
  });
  return {width, height, data: Buffer.from(base64, 'base64')};
}

export async function readPng(file) {
  const {PNG} = (await import('pngjs')).default;
  const png = PNG.sync.read(readFileSync(file));
  return {width: png.width, height: png.height, data: png.data};
}

// How many pixels differ (every pixel when the sizes differ).
export function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return Math.max(a.width * a.height, 1);
  let count = 0;
  for (let i = 0; i < a.data.length; i += 4) {
    if (a.data[i] !== b.data[i] || a.data[i + 1] !== b.data[i + 1] ||
        a.data[i + 2] !== b.data[i + 2]) {
      ++count;
    }
  }
  return count;
}

// Lets the page run until the canvas shows `expected` exactly; returns the last count of
// differing pixels (0 when it matched) once it did or `seconds` of page time ran out.
export async function awaitPicture(page, expected, seconds = 30) {
  let differing;
  for (let waited = 0; waited <= seconds * 1000; waited += 100) {
    differing = differingPixels(await canvasPixels(page), expected);
    if (differing === 0) return 0;
    await advance(page, 100);
  }
  return differing;
}

// Runs the native program headless on `script` in a fresh folder; returns the folder, holding
// what the script's shots wrote, the program's files and sound.log.
export function headlessRun(kovra, script, clock,
                            folder = mkdtempSync(join(tmpdir(), 'kovra-web-reference-'))) {
  writeFileSync(join(folder, 'script.txt'), script);
  const run = spawnSync(resolve(kovra), ['--headless', '--script', 'script.txt', '--clock', clock,
                                '--sound-log', 'sound.log'],
                        {cwd: folder, encoding: 'utf8', timeout: 120000});
  if (run.status !== 0) {
    throw new Error(`headless run failed (${run.status ?? run.error}): ${run.stderr}`);
  }
  return folder;
}

export function applicationFiles(folder) {
  return readdirSync(folder).filter(name => /\.app$/i.test(name)).sort();
}

export function removeFolder(folder) {
  rmSync(folder, {recursive: true, force: true});
}

// The program and the page these tests need: KOVRA_BINARY (the native program, for the headless
// references) and KOVRA_SITE (the built page). A missing piece skips the test (status 77).
export function requirements() {
  const kovra = process.env.KOVRA_BINARY, site = process.env.KOVRA_SITE;
  const missing = [];
  if (!kovra) missing.push('KOVRA_BINARY');
  try {
    readFileSync(join(site || '', 'kovra.wasm'));
  } catch {
    missing.push(`the built page (${site}/kovra.wasm; ./run.sh test builds it)`);
  }
  try {
    readFileSync(chromiumPath);
  } catch {
    missing.push(chromiumPath);
  }
  try {
    readFileSync(new URL('node_modules/playwright-core/package.json', import.meta.url));
  } catch {
    missing.push('playwright-core (npm ci in tests/hosts/web)');
  }
  if (missing.length) {
    console.log('skipped: missing ' + missing.join(', '));
    process.exit(77);
  }
  return {kovra, site};
}

// The same picture but for the palette: every colour of one maps to a single colour of the other
// (the forms pulse their colours, so two moments of one screen differ only so).
// `ignore` is a rectangle {x, y, w, h} left out (the editor's blinking cursor).
export function samePictureUpToPalette(a, b, ignore = {x: 0, y: 0, w: 0, h: 0}) {
  if (a.width !== b.width || a.height !== b.height) return false;
  const ignored = i => {
    const x = (i / 4) % a.width, y = Math.floor(i / 4 / a.width);
    return x >= ignore.x && x < ignore.x + ignore.w && y >= ignore.y && y < ignore.y + ignore.h;
  };
  const oneWay = (x, y) => {
    const map = new Map();
    for (let i = 0; i < x.data.length; i += 4) {
      if (ignored(i)) continue;
      const from = x.data.readUInt32BE(i) >>> 8, to = y.data.readUInt32BE(i) >>> 8;
      const seen = map.get(from);
      if (seen === undefined) {
        map.set(from, to);
      } else if (seen !== to) {
        return false;
      }
    }
    return true;
  };
  return oneWay(a, b) || oneWay(b, a);
}

// Keys and clicks as a visitor gives them, with the page's time running between them so the
// program takes each in turn. Key names are playwright's ('Enter', 'ArrowDown', 'a').
export async function press(page, ...keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await advance(page, 150);
  }
}

// Each character as its key, with Shift held where a US keyboard needs it, as the headless
// host's `type` does. A character that no US key types (an accented letter) arrives as a
// keyboard that has it sends it: a key-down naming the character.
export async function type(page, text) {
  for (const character of text) {
    if (character > '~') {
      await page.evaluate(key => {
        for (const type of ['keydown', 'keyup']) {
          window.dispatchEvent(new KeyboardEvent(type, {key, code: 'Quote', cancelable: true}));
        }
      }, character);
      await advance(page, 150);
      continue;
    }
    const shifted = /[A-Z~!@#$%^&*()_+{}|:"<>?]/.test(character);
    await press(page, character === ' ' ? 'Space' : shifted ? 'Shift+' + character : character);
  }
}

// The middle of the screen pixel (x, y) of the 640 x 480 picture, in page coordinates.
async function pagePoint(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480];
}

export async function pointAt(page, x, y) {
  await page.mouse.move(...await pagePoint(page, x, y));
  await advance(page, 150);
}

export async function click(page, x, y, button = 'left') {
  await pointAt(page, x, y);
  await page.mouse.down({button});
  await advance(page, 50);
  await page.mouse.up({button});
  await advance(page, 150);
}

// The names of the page's file list once it shows `count` of them (or after some seconds).
export async function awaitFileList(page, count) {
  const links = page.locator('#files a');
  for (let i = 0; i < 100 && await links.count() < count; ++i) {
    await advance(page, 100);
    await page.waitForTimeout(20);
  }
  return links.allTextContents();
}

// Lets the page run until it has written its files back to the browser's storage.
export async function awaitFilesKept(page) {
  for (let i = 0; i < 100 && await page.evaluate(() => window.kovraPage.filesBusy()); ++i) {
    await advance(page, 100);
    await page.waitForTimeout(20);
  }
}
