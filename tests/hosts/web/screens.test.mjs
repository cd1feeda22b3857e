// The page shows the disclaimer and the menu screen exactly as the headless host draws them for
// the same key and clock, read back from the canvas pixel for pixel, with no console error.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import {join} from 'node:path';
import * as web from './harness.mjs';

const {kovra, site} = web.requirements();
const clock = '2026-03-04T05:06:00';

const session = web.pageSession(site);

function reference(script) {
  const folder = web.headlessRun(kovra, script, clock);
  session.folders.push(folder);
  return folder;
}

test('disclaimer and menu screen match the headless host pixel for pixel', async () => {
  const page = await web.openPage(await session.browser.newContext(),
                                  `${session.server.url}?clock=${clock}`);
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
  assert.equal(await pointer(page), 'default', 'the menu shows the mouse pointer');
  assert.deepEqual(page.errors, []);
});

const pointer = page => page.locator('#screen').evaluate(canvas => canvas.style.cursor);

// Leaves the disclaimer, waits `menuMs` on the menu and right-clicks the New button; returns the
// headless host's picture of the item help that follows.
async function rightClickNew(page, menuMs) {
  const newButton = [130, 95];
  const help = await web.readPng(join(reference(
      `key Space\nmouse ${newButton.join(' ')}\nclick ${newButton.join(' ')} right\nshot help.png\n`),
      'help.png'));
  await web.advance(page, 1000);
  await web.press(page, 'Space');
  await web.advance(page, menuMs);
  await web.click(page, ...newButton, 'right');
  return help;
}

test('the right button asks for the item help, and the browser keeps its menus and keys', async () => {
  const page = await web.openPage(await session.browser.newContext(),
                                  `${session.server.url}?clock=${clock}`);
  const help = await rightClickNew(page, 4000);
  assert.equal(await web.awaitPicture(page, help), 0, 'pixels differing on the item help');
  assert.equal(await pointer(page), 'none', 'the text screen hides the mouse pointer');

  // What the browser would do with these (a context menu, its help, moving the focus, going
  // back, reloading) does not happen; the keys go to the program.
  const prevented = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const menu = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
    canvas.dispatchEvent(menu);
    const keys = ['F1', 'Tab', 'Backspace', 'F5'].map(key => {
      const down = new KeyboardEvent('keydown', {key, code: key, bubbles: true, cancelable: true});
      window.dispatchEvent(down);
      return down.defaultPrevented;
    });
    return [menu.defaultPrevented, ...keys];
  });
  assert.deepEqual(prevented, [true, true, true, true, true]);
  assert.deepEqual(page.errors, []);
});

// A page that has waited a while sleeps a second at a time; what the visitor does still ends the
// sleep and is answered at once, and the heart monitor still comes after a minute, a rest late
// at the most.
test('after a long wait on the menu a click is answered at once, and a minute brings the monitor', async () => {
  const page = await web.openPage(await session.browser.newContext(),
                                  `${session.server.url}?clock=${clock}`);
  const help = await rightClickNew(page, 20000);
  await web.advance(page, 100);
  assert.equal(web.differingPixels(await web.canvasPixels(page), help), 0,
               'the item help 0.3 s after the click');

  await web.press(page, 'Space');  // back to the menu
  await web.advance(page, 5000);
  const menu = await web.canvasPixels(page);
  await web.advance(page, 55000);
  assert.equal(web.differingPixels(await web.canvasPixels(page), menu), 0, 'the menu at 60 s');
  // A minute from the end of the menu's backdrop drawing, and up to a rest later.
  await web.advance(page, 5000);
  assert.ok(web.differingPixels(await web.canvasPixels(page), menu) > 100000,
            'the heart monitor by 65 s');
  assert.deepEqual(page.errors, []);
});

test('the picture fills the largest 4:3 area of the window', async () => {
  const page = await web.openPage(await session.browser.newContext(), session.server.url);
  for (const [width, height] of [[1200, 700], [700, 900], [1900, 600]]) {
    await page.setViewportSize({width, height});
    await web.advance(page, 100);
    const area = await page.locator('#display').boundingBox();
    const picture = await page.locator('#screen').boundingBox();
    assert.ok(Math.abs(picture.width * 3 - picture.height * 4) <= 4, `not 4:3 at ${width}x${height}`);
    assert.ok(Math.abs(Math.min(area.width, area.height * 4 / 3) - picture.width) <= 2,
              `${picture.width}x${picture.height} does not fill ${area.width}x${area.height}`);
  }
  assert.deepEqual(page.errors, []);
});

// Closing the page: whether the browser asks first ('beforeunload'; the question is dismissed, so
// the page stays) or the page just closes.
async function closeAsks(page) {
  const asked = page.waitForEvent('dialog').then(async dialog => {
    await dialog.dismiss();
    return {asked: dialog.type() === 'beforeunload', closed: false};
  }, () => new Promise(() => {}));  // the page closed instead
  const closed = page.waitForEvent('close').then(() => ({asked: false, closed: true}),
                                                 () => new Promise(() => {}));  // it asked
  await page.close({runBeforeUnload: true});
  return Promise.race([asked, closed]);
}

test('leaving the page asks first once keys were typed, and not after the exit notice', async () => {
  const context = await session.browser.newContext();
  assert.deepEqual(await closeAsks(await web.openPage(context, session.server.url)),
                   {asked: false, closed: true}, 'a page that took no key asks nothing');

  const page = await web.openPage(context, `${session.server.url}?clock=${clock}`);
  await web.advance(page, 1000);
  await web.press(page, 'Space');
  await web.advance(page, 4000);
  assert.deepEqual(await closeAsks(page), {asked: true, closed: false}, 'typed keys ask first');

  await web.press(page, 'Escape');  // Exit on the menu: the exit notice
  await web.advance(page, 2000);
  assert.deepEqual(await closeAsks(page), {asked: false, closed: true}, 'after the exit notice');
});

// What is fullscreen now, once the browser has settled the last request (the page's own time
// stands still, so this looks from the test's side).
async function fullscreenElement(page, wanted) {
  let id;
  for (let tries = 0; tries < 50; ++tries) {
    id = await page.evaluate(() => document.fullscreenElement?.id ?? null);
    if (id === wanted) break;
    await new Promise(resolve => setTimeout(resolve, 100));
  }
  return id;
}

test('the Fullscreen button and Alt+Enter take the screen in and out of fullscreen', async () => {
  const page = await web.openPage(await session.browser.newContext(), session.server.url);
  await web.advance(page, 500);
  await page.locator('#fullscreen').click();
  assert.equal(await fullscreenElement(page, 'display'), 'display', 'the button');
  await page.keyboard.press('Alt+Enter');
  assert.equal(await fullscreenElement(page, null), null, 'Alt+Enter leaves fullscreen');
  await page.keyboard.press('Alt+Enter');
  assert.equal(await fullscreenElement(page, 'display'), 'display', 'Alt+Enter enters it');
  assert.deepEqual(page.errors, []);
});
