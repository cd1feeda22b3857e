// The visitor's files on the page as on DOS and as the browser keeps them: a name that differs
// from a kept one only in case is the same file and is refused; a thousand files added at once
// are listed in seconds; and when the browser's storage is full (a small quota set through the
// DevTools protocol) the page never says "Added" or "saved" for what it could not keep, says so,
// and still offers the file for download.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as web from './harness.mjs';

const {site} = web.requirements();
const clock = '2026-03-04T05:06:00';

const session = web.pageSession(site);

const file = (name, text) => ({name, mimeType: 'application/octet-stream',
                               buffer: Buffer.from(text)});

async function awaitMessage(page, pattern) {
  const message = page.locator('#message');
  for (let i = 0; i < 200 && !pattern.test(await message.textContent()); ++i) {
    await web.advance(page, 100);
    await page.waitForTimeout(20);
  }
  return message.textContent();
}

test('names differing only in case are one file; a thousand files are listed at once', async () => {
  const page = await web.openPage(await session.browser.newContext(),
                                  `${session.server.url}?clock=${clock}`);
  await page.setInputFiles('#add', [file('HTML.APP', 'first')]);
  assert.match(await awaitMessage(page, /^Added/), /^Added HTML\.APP\.$/);
  await page.setInputFiles('#add', [file('html.APP', 'second')]);
  assert.match(await awaitMessage(page, /^Not added/), /html\.APP \(a file of that name is already kept\)/);
  assert.deepEqual(await web.awaitFileList(page, 1), ['HTML.APP']);

  const many = Array.from({length: 1000}, (_, i) => file(`F${String(i).padStart(4, '0')}.APP`,
                                                         `file ${i}`));
  const started = Date.now();
  await page.setInputFiles('#add', many);
  await awaitMessage(page, /^Added F0000/);
  const seconds = (Date.now() - started) / 1000;
  const listed = await page.locator('#files a').count();
  console.log(`# 1,000 files added, kept and listed in ${seconds.toFixed(2)} s`);
  assert.equal(listed, 1001);
  assert.ok(seconds < 10, `1,000 files took ${seconds} s`);
  assert.deepEqual(page.errors, []);
});

test('with the storage full the page says so and keeps the file offered', async () => {
  const context = await session.browser.newContext({acceptDownloads: true});
  const page = await web.openPage(context, `${session.server.url}?clock=${clock}`);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.overrideQuotaForOrigin',
                 {origin: new URL(session.server.url).origin, quotaSize: 200 * 1024});
  const big = Buffer.alloc(1 << 20, 'x');
  await page.setInputFiles('#add', [{name: 'BIG.APP', mimeType: 'application/octet-stream',
                                     buffer: big}]);
  const said = await awaitMessage(page, /^(Added|Could not)/);
  assert.doesNotMatch(said, /Added/);
  assert.match(said, /Could not keep BIG\.APP in this browser \(the browser's storage for this page is full\)/);
  const item = page.locator('#files li');
  assert.match(await item.textContent(), /BIG\.APP not kept in this browser: download it/);
  const [download] = await Promise.all([page.waitForEvent('download'),
                                        page.locator('#files a').click()]);
  const {readFileSync} = await import('node:fs');
  assert.ok(readFileSync(await download.path()).equals(big), 'the download differs');
  assert.deepEqual(page.errors, []);
});
