// The page on a phone (Chromium's touch and viewport emulation, upright and on its side): a tap
// passes the disclaimer, one tap on a button starts it, the phone's keyboard types into a form
// with its capitals, the row of PC keys gives Enter and Esc, a long press is the right button,
// Save by a tap writes the file and the status line names it. With a mouse, one click on a
// button the pointer was not on starts it. Every test ends with no console error.
import assert from 'node:assert/strict';
import {mkdtempSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import * as web from './harness.mjs';

const {kovra, site} = web.requirements();
const clock = '2026-03-04T05:06:00';
// Button centres on the 640 x 480 menu screen (four columns from x = 80, rows 80 pixels high).
const coder = [144, 200], save = [400, 120], navigation = [272, 360];

const session = web.pageSession(site);

async function referencePicture(script, shot) {
  const folder = web.headlessRun(kovra, script, clock);
  session.folders.push(folder);
  return web.readPng(join(folder, shot));
}

// Where screen pixel (x, y) of the 640 x 480 picture is on the page.
async function pagePoint(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 480];
}

// A tap; resolves to how long (page time, ms) it took until `done()` held, up to `limit`.
async function tap(page, x, y, done = async () => true, limit = 3000) {
  await page.touchscreen.tap(...await pagePoint(page, x, y));
  for (let waited = 0; waited <= limit; waited += 10) {
    if (await done()) return waited;
    await web.advance(page, 10);
  }
  return Infinity;
}

// A finger held on (x, y) for `ms` of page time, then lifted.
async function longPress(page, x, y, ms) {
  const [px, py] = await pagePoint(page, x, y);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: px, y: py}]});
  await web.advance(page, ms);
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await web.advance(page, 300);
}

const shotsFolder = process.env.KOVRA_WEB_SHOTS ||
                    mkdtempSync(join(tmpdir(), 'kovra-phone-shots-'));

for (const [name, viewport] of [['portrait', {width: 390, height: 844}],
                                ['landscape', {width: 844, height: 390}]]) {
  test(`a phone held ${name}: taps, the phone's keyboard, the key row, a long press, Save`,
       async () => {
    const context = await session.browser.newContext({viewport, deviceScaleFactor: 2,
                                                      isMobile: true, hasTouch: true});
    const page = await web.openPage(context, `${session.server.url}?clock=${clock}`);
    await web.advance(page, 1000);
    assert.equal(await page.locator('#keys').isVisible(), true, 'no key row on a phone');

    const box = await page.locator('#screen').boundingBox();
    if (name === 'portrait') {
      assert.ok(box.width >= 0.95 * viewport.width, `the screen is ${box.width} pixels wide`);
    } else {
      assert.ok(box.height >= 0.95 * viewport.height, `the screen is ${box.height} pixels high`);
    }
    for (const control of ['#fullscreen', '#mute', '#add', '#keys [data-key="Escape"]']) {
      await page.locator(control).scrollIntoViewIfNeeded();
      assert.ok(await page.locator(control).isVisible(), `${control} cannot be reached`);
    }
    await page.evaluate(() => window.scrollTo(0, 0));

    const pointerShown = async () =>
      await page.locator('#screen').evaluate(c => c.style.cursor) === 'default';
    const passed = await tap(page, 320, 200, pointerShown, 10000);  // a tap there is a key
    assert.ok(passed < Infinity, 'the tap did not pass the disclaimer');
    await web.advance(page, 4000);

    const form = await referencePicture('key Space\nkey Down Enter\nwait 0.5\nshot form.png\n',
                                        'form.png');
    const cursor = {x: 72, y: 64, w: 8, h: 16};  // on the Handle field, row 5 column 10
    const opened = await tap(page, ...coder, async () =>
      web.samePictureUpToPalette(await web.canvasPixels(page), form, cursor));
    assert.ok(opened < Infinity, 'one tap on Coder did not open its form');
    await web.advance(page, 500);
    await page.screenshot({path: join(shotsFolder, `${name}-form.png`)});

    assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
    await page.keyboard.insertText('Zed');  // as a phone's keyboard gives text
    await web.advance(page, 500);
    await page.screenshot({path: join(shotsFolder, `${name}-typed.png`)});
    await page.tap('#keys [data-key="Enter"]');
    await web.advance(page, 300);
    await page.tap('#keys [data-key="Escape"]');
    await web.advance(page, 4000);

    const help = await referencePicture(
        `key Space\nmouse ${navigation.join(' ')}\nclick ${navigation.join(' ')} right\n` +
        'shot help.png\n', 'help.png');
    await longPress(page, ...navigation, 700);
    assert.equal(await web.awaitPicture(page, help, 5), 0, 'the long press showed no item help');
    await tap(page, 320, 240);  // leaves the help
    await web.advance(page, 4000);

    const status = page.locator('#status');
    const saved = await tap(page, ...save, async () => /^saved /.test(await status.textContent()));
    assert.ok(saved < Infinity, 'Save by a tap said nothing: ' + await status.textContent());
    const said = await status.textContent();
    assert.match(said, /^saved \d{8}\.APP\b/);
    const file = said.split(' ')[1];
    const bytes = await page.evaluate(path => [...FS.readFile(path)], '/kovra/' + file);
    assert.ok(Buffer.from(bytes).includes('\r\nZed\r\n'), 'Zed is not in the saved file');
    await page.screenshot({path: join(shotsFolder, `${name}-saved.png`)});
    console.log(`# ${name}: from the tap to its action, in page ms: disclaimer passed ${passed}, ` +
                `Coder form drawn ${opened}, "saved" said ${saved}; screenshots in ${shotsFolder}`);
    assert.deepEqual(page.errors, []);
    await context.close();
  });
}

test('with a mouse, one click on a button the pointer was not on starts it', async () => {
  const context = await session.browser.newContext();
  const page = await web.openPage(context, `${session.server.url}?clock=${clock}`);
  const help = await referencePicture(
      `key Space\nmouse ${navigation.join(' ')}\nclick ${navigation.join(' ')}\nwait 1\n` +
      'shot navigation.png\n', 'navigation.png');
  await web.advance(page, 1000);
  await web.press(page, 'Space');
  await web.advance(page, 4000);
  await page.mouse.click(...await pagePoint(page, ...navigation));  // no rest before the press
  assert.equal(await web.awaitPicture(page, help, 10), 0, 'the click did not start Navigation');
  assert.deepEqual(page.errors, []);
  await context.close();
});
