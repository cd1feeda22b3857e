// Figures of the page in headless Chromium: the gzip size of the built site, the time from
// loading the page to the disclaimer on the canvas, and the CPU of all of Chromium's processes
// while the program waits on the menu screen (in real time; no fake clock here).
//   node bench/web_page.mjs <site folder> <native kovra> [seconds, default 20]
// Prints: page_gzip_kb N load_to_disclaimer_ms N cpu_percent N
import {readFileSync, readdirSync, mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';
import * as web from '../tests/web/harness.mjs';

const [site, kovra, secondsText = '20'] = process.argv.slice(2);
const seconds = Number(secondsText);
const clock = '2026-03-04T05:06:00';
const clockTicksPerSecond = 100;  // of /proc/PID/stat: USER_HZ, 100 on Linux

function pageGzipKb() {
  let bytes = 0;
  for (const name of readdirSync(site)) bytes += gzipSync(readFileSync(join(site, name)), {level: 9}).length;
  return bytes / 1024;
}

// Clock ticks of user and system time of a process tree, from /proc.
function treeTicks(root) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    } catch {
      // the process ended meanwhile
    }
  }
  let total = 0;
  const pending = [root];
  while (pending.length) {
    const pid = pending.pop();
    total += ticks.get(pid) || 0;
    pending.push(...(children.get(pid) || []));
  }
  return total;
}

function browserPid(profile) {
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const line = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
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
  const start = Date.now();
  await page.goto(`${server.url}?clock=${clock}&mute`);
  while (web.differingPixels(await web.canvasPixels(page), disclaimer) !== 0) {
    if (Date.now() - start > 60000) throw new Error('the disclaimer did not show');
    await page.waitForTimeout(5);
  }
  const loadMs = Date.now() - start;
  await page.keyboard.press('Space');
  await page.waitForTimeout(5000);  // past the menu's backdrop drawing
  const pid = browserPid(profile);
  const before = treeTicks(pid);
  await new Promise(done => setTimeout(done, seconds * 1000));
  const cpu = 100 * (treeTicks(pid) - before) / clockTicksPerSecond / seconds;
  console.log(`page_gzip_kb ${pageGzipKb().toFixed(1)} load_to_disclaimer_ms ${loadMs} ` +
              `cpu_percent ${cpu.toFixed(2)}`);
} finally {
  await context.close();
  await server.close();
  rmSync(profile, {recursive: true, force: true});
}
