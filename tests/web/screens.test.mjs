// The page shows the disclaimer and the menu screen exactly as the headless host draws them for
// the same key and clock, read back from the canvas pixel for pixel, with no console error.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {join} from 'node:path';
import * as web from './harness.mjs';

const {kovra, site} = web.requirements();
const clock = '2026-03-04T05:06:00';
const references = [];
let server, browser;

before(async () => {
  server = await web.serve(site);
  browser = await web.launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
  references.forEach(web.removeFolder);
});

function reference(script) {
  const folder = web.headlessRun(kovra, script, clock);
  references.push(folder);
  return folder;
}

test('disclaimer and menu screen match the headless host pixel for pixel', async () => {
  const page = await web.openPage(await browser.newContext(), `${server.url}?clock=${clock}`);
  const disclaimer = await web.readPng(join(reference('shot disclaimer.png\n'), 'disclaimer.png'));
  assert.equal(await web.awaitPicture(page, disclaimer), 0, 'pixels differing on the disclaimer');

  await page.keyboard.press('Space');
  await web.advance(page, 100);
  // The backdrop's figures follow the time of day, so the headless run takes the key at the
  // emulated moment the page's program took it.
  const [keyTaken] = await page.evaluate(() => window.kovraPage.keyTimes);
  const wait = (keyTaken - 0.001).toFixed(3);
  const menu = await web.readPng(join(reference(`wait ${wait}\nkey Space\nshot menu.png\n`), 'menu.png'));
  assert.equal(await web.awaitPicture(page, menu, 60), 0, 'pixels differing on the menu screen');
  assert.deepEqual(page.errors, []);
});
