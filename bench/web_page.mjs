// Figures of the page in headless Chromium: the gzip size of the built site, the time from
// loading the page to the disclaimer on the canvas, and the CPU while the program waits on the
// menu screen (in real time; no fake clock here): of the page's renderer process, where the
// program runs, as the window host's figure is of its own process, and of all of Chromium's
// processes (its browser and GPU processes are to it what the X server is to the window).
//   [SETTLE=seconds on the disclaimer, default 40] node bench/web_page.mjs <site folder>
//     <native kovra> [seconds, default 20]
// Prints: page_gzip_kb N load_to_disclaimer_ms N cpu_percent N chromium_cpu_percent N
import {readFileSync, readdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import * as web from '../tests/hosts/web/harness.mjs';

const [site, kovra, secondsText = '20'] = process.argv.slice(2);
const seconds = Number(secondsText);
const settleSeconds = Number(process.env.SETTLE || 40);
const clock = '2026-03-04T05:06:00';

function pageGzipKb() {
  let bytes = 0;
  for (const name of readdirSync(site)) bytes += gzipSync(readFileSync(join(site, name)), {level: 9}).length;
  return bytes / 1024;
}

// The CPU time in nanoseconds of each of its threads' run (/proc/PID/task/*/schedstat: far finer
// than /proc/PID/stat's 10 ms ticks).
function cpuNs(pid) {
  let ns = 0;
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      try {
        ns += Number(readFileSync(`/proc/${pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
      } catch {
        // the thread ended meanwhile
      }
    }
  } catch {
    // the process ended meanwhile
  }
  return ns;
}

// The CPU time of Chromium's process tree from `root`, all of it, and each renderer's (where
// pages run).
function chromiumNs(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  const total = {all: 0, renderers: new Map()};
  const pending = [root];
  while (pending.length) {
    const pid = pending.pop();
    const ns = cpuNs(pid);
    total.all += ns;
    if (commandLine(pid).includes('--type=renderer')) total.renderers.set(pid, ns);
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

// Seconds of CPU a process has used as /proc/PID/stat counts it, in ticks of 10 ms.
function statSeconds(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return (Number(fields[11]) + Number(fields[12])) / 100;
  } catch {
    return Infinity;
  }
}

// The page's renderer among Chromium's: the one whose CPU time so far is what Chromium itself
// reports as the page's process time. The others (the first blank tab's, a spare) hold garbage
// collections and other housekeeping of Chromium's own.
async function pageRenderer(total, devTools) {
  const {metrics} = await devTools.send('Performance.getMetrics');
  const processTime = metrics.find(metric => metric.name === 'ProcessTime').value;
  const distance = pid => Math.abs(statSeconds(pid) - processTime);
  return [...total.renderers.keys()].reduce((a, b) => (distance(b) < distance(a) ? b : a));
}

// {all, page} as percent of a core over `seconds`, after `settle` seconds.
async function cpuPercentOver(root, settle, devTools) {
  const sleep = s => new Promise(done => setTimeout(done, s * 1000));
  await sleep(settle);
  const before = chromiumNs(root);
  const page = await pageRenderer(before, devTools);
  await sleep(seconds);
  const after = chromiumNs(root);
  const percent = ns => (100 * ns / 1e9 / seconds).toFixed(3);
  return {all: percent(after.all - before.all),
          page: percent((after.renderers.get(page) ?? 0) - before.renderers.get(page))};
}

// Chromium rewrites its processes' command lines as one line, so arguments are split on spaces
// too.
function commandLine(pid) {
  try {
    return readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  } catch {
    return [];
  }
}

function browserPid(profile) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const line = commandLine(entry);
      if (line.includes(`--user-data-dir=${profile}`) && !line.some(a => a.startsWith('--type='))) {
        return Number(entry);
      }
    } catch {
      // the process ended meanwhile
    }
  }
  throw new Error('no Chromium process found');
}

const reference = web.headlessRun(kovra, 'shot disclaimer.png\n', clock);
const disclaimer = await web.readPng(join(reference, 'disclaimer.png'));
web.removeFolder(reference);
const server = await web.serve(site);
const profile = mkdtempSync(join(tmpdir(), 'kovra-bench-profile-'));
const context = await web.launchPersistent(profile);
try {
  const page = context.pages()[0] || await context.newPage();
  const pid = browserPid(profile);
  const start = Date.now();
  await page.goto(`${server.url}?clock=${clock}&mute`);
  while (web.differingPixels(await web.canvasPixels(page), disclaimer) !== 0) {
    if (Date.now() - start > 60000) throw new Error('the disclaimer did not show');
    await page.waitForTimeout(5);
  }
  const loadMs = Date.now() - start;
  // Chromium does work of its own some 30 s after it loads any page, an empty one too (a garbage
  // collection, by its threads): that passes on the disclaimer, which waits as the menu does.
  await page.waitForTimeout(settleSeconds * 1000);
  await page.keyboard.press('Space');
  const devTools = await context.newCDPSession(page);
  await devTools.send('Performance.enable');
  const menu = await cpuPercentOver(pid, 5, devTools);  // past the menu's backdrop drawing
  console.log(`page_gzip_kb ${pageGzipKb().toFixed(1)} load_to_disclaimer_ms ${loadMs} ` +
              `cpu_percent ${menu.page} chromium_cpu_percent ${menu.all}`);
} finally {
  await context.close();
  await server.close();
  rmSync(profile, {recursive: true, force: true});
}
