// A new visitor's journey: fill in the Coder form by keyboard (an accented letter too) and the
// Artist form by mouse, save, download the .APP (the same bytes as the headless host writes for
// the same keys), leave and start again; after a reload add a file with the file picker and one
// by dropping it on the page, and Open lists all three and loads the saved one.
import assert from 'node:assert/strict';
import {readFileSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import * as web from './harness.mjs';

const {kovra, site} = web.requirements();
const clock = '2026-03-04T05:06:00';
let reference;

// Screen positions of the 640 x 480 picture: text cell (row, column) has its centre at
// x = 8 column - 4, y = 16 row - 8.
const coderLang = [60, 232], artistButton = [509, 92], artistVga = [132, 232];

const firstScript = `shot disclaimer.png
key Space
key Down Enter
wait 0.5
type Zoë Coder
key Enter
type Ann Smith
key Enter
click ${coderLang.join(' ')}
wait 0.3
type C and asm
key Enter
key Esc
mouse ${artistButton.join(' ')}
click ${artistButton.join(' ')}
wait 0.5
type 1 Main St
key Enter
click ${artistVga.join(' ')}
wait 0.3
type Yes
key Enter
key Esc
key Left Enter
wait 0.5
key Esc
`;
const secondScript = `key Space
key Right Enter
wait 1.5
shot open.png
key Enter
key Left Down Enter
wait 0.5
shot coder.png
key Esc
key Esc
`;
const addedFile = join(import.meta.dirname, '../../data/coder_artist.app');

const session = web.pageSession(site);
before(() => {
  reference = web.headlessRun(kovra, firstScript, clock);
  session.folders.push(reference);
});

async function firstVisit(page) {
  await web.advance(page, 1000);
  await web.press(page, 'Space', 'ArrowDown', 'Enter');
  await web.advance(page, 4000);
  await web.type(page, "Zoë Coder");  // ë: code page 437 byte 89h
  await web.press(page, 'Enter');
  await web.type(page, 'Ann Smith');
  await web.press(page, 'Enter');
  await web.click(page, ...coderLang);
  await web.advance(page, 300);
  await web.type(page, 'C and asm');
  await web.press(page, 'Enter', 'Escape');
  await web.advance(page, 4000);
  await web.click(page, ...artistButton);
  await web.advance(page, 500);
  await web.type(page, '1 Main St');
  await web.press(page, 'Enter');
  await web.click(page, ...artistVga);
  await web.advance(page, 300);
  await web.type(page, 'Yes');
  await web.press(page, 'Enter', 'Escape');
  await web.advance(page, 4000);
  await web.press(page, 'ArrowLeft', 'Enter');
  await web.advance(page, 1000);
  await web.press(page, 'Escape');
  await web.advance(page, 1000);
}

test('fill, save, download, reload, add a file and open', async () => {
  const context = await session.browser.newContext({acceptDownloads: true});
  let page = await web.openPage(context, `${session.server.url}?clock=${clock}`);
  await firstVisit(page);

  const [name] = web.applicationFiles(reference);
  const link = page.locator('#files a');
  assert.deepEqual(await web.awaitFileList(page, 1), [name]);
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  assert.equal(download.suggestedFilename(), name);
  assert.deepEqual(readFileSync(await download.path()), readFileSync(join(reference, name)));
  assert.equal(await page.locator('#screen').evaluate(canvas => canvas.style.cursor), 'none',
               'the exit notice hides the mouse pointer');
  await page.locator('#restart').click();
  const disclaimer = await web.readPng(join(reference, 'disclaimer.png'));
  assert.equal(await web.awaitPicture(page, disclaimer, 5), 0, '"Start again" shows no disclaimer');
  await web.awaitFilesKept(page);
  assert.deepEqual(page.errors, []);
  await page.close();

  page = await web.openPage(context, `${session.server.url}?clock=${clock}`);
  await page.setInputFiles('#add', {name: '12345678.APP', mimeType: 'application/octet-stream',
                                    buffer: readFileSync(addedFile)});
  await dropFile(page, 'DROPPED.APP', readFileSync(addedFile));
  assert.deepEqual(await web.awaitFileList(page, 3), [name, '12345678.APP', 'DROPPED.APP'],
                   await page.locator('#message').textContent());

  // The headless host opens the same two files.
  writeFileSync(join(reference, '12345678.APP'), readFileSync(addedFile));
  writeFileSync(join(reference, 'DROPPED.APP'), readFileSync(addedFile));
  web.headlessRun(kovra, secondScript, clock, reference);
  await web.advance(page, 1000);
  await web.press(page, 'Space', 'ArrowRight', 'Enter');
  const open = await web.readPng(join(reference, 'open.png'));
  assert.equal(await web.awaitPicture(page, open, 20), 0, 'pixels differing on the file list');
  await web.press(page, 'Enter', 'ArrowLeft', 'ArrowDown', 'Enter');
  await web.advance(page, 4000);
  const coder = await web.readPng(join(reference, 'coder.png'));
  const cursor = {x: 72, y: 64, w: 8, h: 16};  // on the Handle field, row 5 column 10
  assert.ok(web.samePictureUpToPalette(await web.canvasPixels(page), coder, cursor),
            'the opened Coder form differs from the headless one');
  assert.deepEqual(page.errors, []);
});

// Drops a file on the page as a file manager would.
async function dropFile(page, name, bytes) {
  const transfer = await page.evaluateHandle(({name, data}) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], name));
    return transfer;
  }, {name, data: [...bytes]});
  await page.dispatchEvent('#display', 'drop', {dataTransfer: transfer});
}
