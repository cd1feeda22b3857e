// The tones the page schedules on Web Audio are those of the headless host's sound log for the
// same keys: key clicks, the Backspace and Enter sounds, a hidden tune and the ESC warble.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import * as web from './harness.mjs';

const {kovra, site} = web.requirements();
const clock = '2026-03-04T05:06:00';
let reference;

const session = web.pageSession(site);

// On the menu: Key MUSIC (key clicks on), then the Coder form.
const menuKeys = ['ArrowDown', 'ArrowDown', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'Enter',
                  'ArrowUp', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'Enter'];

// A tone or pause the same as the sound log's, to the log's precision (hundredths of a hertz,
// lengths to four decimals).
const same = ([f1, d1], [f2, d2]) => Math.abs(f1 - f2) < 0.0051 && Math.abs(d1 - d2) < 0.000051;

test('Web Audio plays the tones of the headless sound log', async () => {
  const page = await web.openPage(await session.browser.newContext(),
                                  `${session.server.url}?clock=${clock}`);
  await web.advance(page, 1000);
  await web.press(page, 'Space', ...menuKeys);
  await web.advance(page, 4000);
  await web.press(page, 'a', 'b', 'Backspace', 'Enter', 'Control+g');
  await web.advance(page, 3000);
  await web.press(page, 'Escape');
  await web.advance(page, 1000);
  await web.press(page, 'Escape');
  await web.advance(page, 1000);

  // The random key clicks follow the backdrop's seeds, so the headless run takes the first key
  // at the emulated moment the page's program took it.
  const [firstKey] = await page.evaluate(() => window.kovraPage.keyTimes);
  reference = web.headlessRun(kovra, `wait ${(firstKey - 0.001).toFixed(3)}
key Space
key Down Down Right Right Right Enter Up Left Left Left Enter
wait 0.5
key a b Backspace Enter Ctrl+G
wait 3
key Esc
wait 1
key Esc
`, clock);
  session.folders.push(reference);
  const logged = readFileSync(join(reference, 'sound.log'), 'utf8').trim().split('\n')
                     .map(line => line.split(' ').slice(1).map(Number));
  const played = (await page.evaluate(() => window.kovraPage.player.sounds))
                     .map(({frequency, duration}) => [frequency, duration]);
  assert.ok(logged.length > 300, `only ${logged.length} sounds in the headless log`);
  const first = logged.findIndex((sound, i) => !played[i] || !same(played[i], sound));
  assert.equal(first, -1, `sound ${first}: played ${played[first]}, logged ${logged[first]}`);
  assert.equal(played.length, logged.length);
  assert.deepEqual(page.errors, []);
});

test('?mute and the Mute button silence the speaker', async () => {
  const page = await web.openPage(await session.browser.newContext(),
                                  `${session.server.url}?clock=${clock}&mute`);
  const sounds = () => page.evaluate(() => window.kovraPage.player.sounds.length);
  await web.advance(page, 1000);
  await web.press(page, 'Space', ...menuKeys);
  await web.advance(page, 4000);
  await web.press(page, 'a');
  assert.equal(await sounds(), 0, 'a key click played in spite of ?mute');
  await page.locator('#mute').click();
  await web.press(page, 'b');
  assert.equal(await sounds(), 1, 'no key click once Mute was switched off');
  await page.locator('#mute').click();
  await web.press(page, 'c');
  assert.equal(await sounds(), 1, 'a key click played after Mute was switched on');
  assert.deepEqual(page.errors, []);
});
