/*
 * Runs the emulated machine in a browser page. Browser events reach the host through callbacks
 * that have no machine at hand, so they only update the host's own state and end any sleep;
 * deliverInput later carries that state into the machine, from sync or after a sleep. The pacing
 * loop drives the rest by calling back into this host for the clock, the waiting and the frames. A
 * frame turns the changed part of the screen into RGBA and lets the page copy it to the canvas.
 */
#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "hosts/common/png_writer.h"
#include "hosts/web/web_keys.h"
#include "machine/machine.h"
#include "machine/visible_text.h"

namespace kovra::platform {

namespace {

// A CSS selector for Emscripten's event calls; it must name the same element that
// kovra_show_picture finds by its id.
constexpr char kCanvas[] = "#screen";

// The page (web/page.js) owns the canvas element, the audio player and the restart button.
// clang-format off
EM_JS(void, kovra_show_picture,
      (const uint32_t* rgba, int width, int height, int x, int y, int w, int h), {
  const canvas = document.getElementById('screen');
  if (canvas.width != width || canvas.height != height) {
    // Setting a canvas size erases the canvas even when the value is the same, so it is done only
    // on a real change.
    canvas.width = width;
    canvas.height = height;
  }
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0, x, y, w, h);
});
EM_JS(void, kovra_show_pointer, (int shown), {
  Module.kovraPage.showPointer(shown != 0);
});
EM_JS(void, kovra_play_tone, (double frequency, double duration, double delay), {
  Module.kovraPage.tone(frequency, duration, delay);
});
// The emulated time at which keys reached the BIOS buffer, for the page's record of input.
EM_JS(void, kovra_keys_arrived, (double elapsedSeconds), {
  Module.kovraPage.keysArrived(elapsedSeconds);
});
// Sleeps up to `ms` milliseconds, or until kovra_wake: input ends the sleep at once.
EM_JS(void, kovra_sleep, (int ms), {
  Asyncify.handleSleep(wakeUp => {
    let timer;
    const done = () => {
      if (Module.kovraWake !== done) return;
      Module.kovraWake = null;
      clearTimeout(timer);
      wakeUp();
    };
    Module.kovraWake = done;
    timer = setTimeout(done, ms);
  });
});
// Called from an event callback: the sleep ends once the event has been handled.
EM_JS(void, kovra_wake, (), {
  const wake = Module.kovraWake;
  if (wake) Promise.resolve().then(wake);
});
EM_JS(void, kovra_notice, (const char* text), {
  Module.kovraPage.notice(UTF8ToString(text));
});
EM_JS(void, kovra_offer_restart, (), {
  Module.kovraPage.offerRestart();
});
EM_JS(int, kovra_restart_requested, (), {
  return Module.kovraPage.takeRestart() ? 1 : 0;
});
// clang-format on

int64_t nowMicros() {
  return int64_t(emscripten_get_now() * 1000.0);
}

// The pointer is the one listen registered, so it must be a live WebHost for as long as the
// callbacks are set.
WebHost& hostOf(void* userData) {
  return *static_cast<WebHost*>(userData);
}

// A true result makes Emscripten call preventDefault, which keeps the browser from acting on the
// key itself.
EM_BOOL keyDown(int, const EmscriptenKeyboardEvent* event, void* host) {
  return hostOf(host).onKeyDown(*event);
}
EM_BOOL keyUp(int, const EmscriptenKeyboardEvent* event, void* host) {
  hostOf(host).onKeyUp(*event);
  return EM_FALSE;
}
EM_BOOL blur(int, const EmscriptenFocusEvent*, void* host) {
  hostOf(host).onBlur();
  return EM_FALSE;
}

// The DOM numbers the buttons 0 left, 1 middle, 2 right. Any but left and right give 0, which
// leaves the held buttons as they are.
int buttonBit(unsigned short button) {
  return button == 0 ? 1 : button == 2 ? 2 : 0;
}

void moveTo(const EmscriptenMouseEvent& event, WebHost& host) {
  double width = 0, height = 0;
  // Event positions are in CSS pixels, while the canvas's own width is the mode's, so only a
  // fraction fits both: 320 on a canvas shown 1280 wide is 0.25, which is x 160 in a 640-pixel
  // mode.
  emscripten_get_element_css_size(kCanvas, &width, &height);
  if (width > 0 && height > 0) host.onMouse(double(event.targetX) / width, event.targetY / height);
}
EM_BOOL mouseMove(int, const EmscriptenMouseEvent* event, void* host) {
  moveTo(*event, hostOf(host));
  return EM_FALSE;
}
EM_BOOL mouseDown(int, const EmscriptenMouseEvent* event, void* host) {
  // Moved first, so that the button goes down where the click was even if no move event came
  // before it.
  moveTo(*event, hostOf(host));
  hostOf(host).onButton(buttonBit(event->button), true);
  return EM_TRUE;
}
// On the window, so a button let go outside the canvas is released all the same.
EM_BOOL mouseUp(int, const EmscriptenMouseEvent* event, void* host) {
  // The position stays the last one on the canvas: this event's coordinates are relative to the
  // window.
  hostOf(host).onButton(buttonBit(event->button), false);
  return EM_FALSE;
}

// A null host removes the callbacks, because Emscripten takes a null function as a request to stop
// listening.
void listen(WebHost* host) {
  const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(window, host, EM_TRUE, host ? keyDown : nullptr);
  emscripten_set_keyup_callback(window, host, EM_TRUE, host ? keyUp : nullptr);
  emscripten_set_blur_callback(window, host, EM_TRUE, host ? blur : nullptr);
  emscripten_set_mousemove_callback(kCanvas, host, EM_TRUE, host ? mouseMove : nullptr);
  emscripten_set_mousedown_callback(kCanvas, host, EM_TRUE, host ? mouseDown : nullptr);
  emscripten_set_mouseup_callback(window, host, EM_TRUE, host ? mouseUp : nullptr);
}

// WebAssembly is little-endian, so red in the lowest byte gives the R, G, B, A byte order
// ImageData expects. Red 255, green 128, blue 0 becomes 0xFF0080FF; the top byte makes the pixel
// opaque.
uint32_t canvasColour(Rgb6 c) {
  return uint32_t(dacTo8Bit(c.r)) | uint32_t(dacTo8Bit(c.g)) << 8 | uint32_t(dacTo8Bit(c.b)) << 16 |
         0xFF000000u;
}

}  // namespace

WebHost::WebHost() {
  listen(this);
}

WebHost::~WebHost() {
  // The browser holds a raw pointer to this host, so the callbacks must go before it does.
  listen(nullptr);
}

// --- input ---------------------------------------------------------------------------------

uint8_t WebHost::heldBits() const {
  uint8_t held = 0;
  if (leftShift_) held |= keyflags::kLeftShift;
  if (rightShift_) held |= keyflags::kRightShift;
  if (ctrl_) held |= keyflags::kCtrl;
  if (alt_) held |= keyflags::kAlt;
  return held;
}

bool WebHost::onKeyDown(const EmscriptenKeyboardEvent& event) {
  const std::string_view code = event.code;
  if (code == "ShiftLeft") leftShift_ = true;
  if (code == "ShiftRight") rightShift_ = true;
  // The event's flag does not tell the side but is right about whether Shift is held at all, so it
  // clears a Shift whose key-up never came.
  if (!event.shiftKey) leftShift_ = rightShift_ = false;
  // The page's own keys (its key row, the phone's keyboard) say Shift only in the key itself.
  if (event.shiftKey && !rightShift_) leftShift_ = true;
  ctrl_ = event.ctrlKey;
  alt_ = event.altKey;
  const WebKeyDown down{event.key, code, bool(event.ctrlKey), bool(event.altKey)};
  // Needs the modifiers brought up to date above. The press is made with the bits held now, not
  // those held when it is delivered.
  const auto press = translateWebKey(down, heldBits());
  if (press) {
    keys_.push_back(*press);
    kovra_wake();
  }
  return keptFromBrowser(down, press.has_value());
}

void WebHost::onKeyUp(const EmscriptenKeyboardEvent& event) {
  const std::string_view code = event.code;
  // With both Shifts down, letting one go leaves shiftKey true and clears that side only.
  if (code == "ShiftLeft" || !event.shiftKey) leftShift_ = false;
  if (code == "ShiftRight" || !event.shiftKey) rightShift_ = false;
  ctrl_ = event.ctrlKey;
  alt_ = event.altKey;
}

// Keys let go while the page had no focus never report it.
void WebHost::onBlur() {
  leftShift_ = rightShift_ = ctrl_ = alt_ = false;
}

void WebHost::onMouse(double fractionX, double fractionY) {
  mouseX_ = std::clamp(fractionX, 0.0, 1.0);
  mouseY_ = std::clamp(fractionY, 0.0, 1.0);
  reportPointer();
}

void WebHost::onButton(int bits, bool down) {
  buttons_ = down ? buttons_ | bits : buttons_ & ~bits;
  reportPointer();
}

void WebHost::reportPointer() {
  // The far edge, fraction 1.0, would give 640 in a 640-pixel mode, so it is held to 639. The size
  // is the one noted at the last delivery.
  const int x = std::min(int(std::floor(mouseX_ * screenWidth_)), screenWidth_ - 1);
  const int y = std::min(int(std::floor(mouseY_ * screenHeight_)), screenHeight_ - 1);
  pointer_.report({buttons_, x, y});
  pointerReported_ = true;
  kovra_wake();
}

// A tap, or a click whose move the program has not seen yet, still starts what it is on.
void WebHost::feedPointer(Machine& machine) {
  // Nothing is set unless a state is due at this emulated time; until then the mouse keeps what it
  // had.
  if (const auto state = pointer_.due(machine.clock().elapsedMicros())) {
    machine.mouse().setState(*state);
  }
}

void WebHost::deliverInput(Machine& machine) {
  if (!keys_.empty()) kovra_keys_arrived(machine.clock().elapsedSeconds());
  while (!keys_.empty()) {
    machine.keyboard().press(keys_.front());
    keys_.pop_front();
  }
  machine.keyboard().setHeld(heldBits());
  // Kept for the callbacks, which turn fractions into the mode's pixels before the next delivery.
  screenWidth_ = machine.screen().geometry().width;
  screenHeight_ = machine.screen().geometry().height;
  // Cleared even if pointer_ still holds a state back; inputWaiting asks pointer_ about that
  // separately.
  pointerReported_ = false;
  feedPointer(machine);
}

void WebHost::mouseRead(Machine& machine, const MouseState& /*returned*/) {
  // Noted before feeding, so that the question of what is due already counts this read.
  pointer_.noteRead(machine.clock().elapsedMicros());
  feedPointer(machine);
}

void WebHost::updatePointer(Machine& machine) {
  const bool visible = machine.mouse().visible();
  // Before the first call pointerShown_ is empty and equals neither value, so the page is told
  // once in any case.
  if (pointerShown_ == visible) return;
  kovra_show_pointer(visible);
  pointerShown_ = visible;
}

void WebHost::notice(const std::string& text) {
  kovra_notice(visibleText(text).c_str());
}

// --- time ----------------------------------------------------------------------------------

// Emulated time that ran ahead waits for real time by giving the browser its turn: frames are
// shown meanwhile, and input ends the wait so that the program answers it at once.
void WebHost::sync(Machine& machine, SyncReason reason) {
  if (reason == SyncReason::KeyboardPoll) pointer_.noteKeyboardPoll();
  deliverInput(machine);
  // May sleep through waitForInput, which delivers input again, so the pointer and the frame are
  // looked at afterwards.
  pacing_.keepPace(machine, *this);
  updatePointer(machine);
  pacing_.presentIfDue(machine, *this);
}

int64_t WebHost::realMicros() const {
  return nowMicros();
}

void WebHost::waitForInput(Machine& machine, int64_t micros) {
  // Rounded down to whole milliseconds but at least 1: 16666 microseconds sleep 16 ms, 400 sleep 1
  // ms.
  kovra_sleep(int(std::max<int64_t>(1, micros / 1000)));
  if (!inputQueued()) return;
  pacing_.noteInput();
  deliverInput(machine);
}

bool WebHost::inputQueued() const {
  return !keys_.empty() || pointerReported_;
}

bool WebHost::inputWaiting(const Machine& machine) const {
  // Wider than inputQueued: it also counts input already delivered that the program has not taken
  // yet.
  return inputQueued() || !machine.keyboard().empty() || pointer_.waiting();
}

void WebHost::awaitRestart() {
  // The loop must sleep between its looks, since the page can handle a click only while the
  // browser has its turn.
  kovra_offer_restart();
  while (!kovra_restart_requested()) emscripten_sleep(100);
}

// --- picture -------------------------------------------------------------------------------

bool WebHost::frameWanted(Machine& machine) {
  const Screen& screen = machine.screen();
  return !screen.dirty().empty() || shownMode_ != screen.modeVersion() ||
         shownPaletteVersion_ != screen.paletteVersion();
}

void WebHost::present(Machine& machine) {
  updatePointer(machine);  // the program's last word on it too, when it ends
  pacing_.present(machine, *this);
}

bool WebHost::showFrame(Machine& machine) {
  Screen& screen = machine.screen();
  const ModeGeometry& g = screen.geometry();
  // Must be compared before shownMode_ is updated below. Both versions start at ~0, so that the
  // first frame is drawn whole.
  bool everything = shownMode_ != screen.modeVersion();
  if (shownPaletteVersion_ != screen.paletteVersion()) {
    for (int a = 0; a < 16; ++a) {
      const uint32_t colour = canvasColour(screen.paletteEntry(a));
      // A new palette version alone forces nothing; a colour that really differs does, since
      // pixels anywhere may use it.
      if (colour != colours_[a]) everything = true;
      colours_[a] = colour;
    }
  }
  shownMode_ = screen.modeVersion();
  shownPaletteVersion_ = screen.paletteVersion();
  // The corners are inclusive, hence the -1. The rectangle is copied before clearDirty, so later
  // drawing gathers in a fresh one.
  DirtyRect rect = everything ? DirtyRect{0, 0, g.width - 1, g.height - 1} : screen.dirty();
  screen.clearDirty();
  rect.x0 = std::max(rect.x0, 0);
  rect.y0 = std::max(rect.y0, 0);
  rect.x1 = std::min(rect.x1, g.width - 1);
  rect.y1 = std::min(rect.y1, g.height - 1);
  if (rect.empty()) return false;
  rgba_.resize(size_t(g.width) * size_t(g.height));
  const uint8_t* pixels = screen.pixels();
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const size_t row = size_t(y) * size_t(g.width);
    // The mask keeps the index within the 16 colours. Pixels outside the rectangle may be stale
    // here, as the page copies none of them.
    for (int x = rect.x0; x <= rect.x1; ++x) rgba_[row + x] = colours_[pixels[row + x] & 15];
  }
  // Inclusive corners become sizes: columns 8 to 15 are 8 wide.
  kovra_show_picture(rgba_.data(), g.width, g.height, rect.x0, rect.y0, rect.x1 - rect.x0 + 1,
                     rect.y1 - rect.y0 + 1);
  return true;
}

// --- sound ---------------------------------------------------------------------------------

// The page's player starts each tone when real time reaches the emulated time it is for.
void WebHost::tone(const ToneEvent& event) {
  pacing_.noteSound();
  const int64_t now = nowMicros();
  // Real time elapsed at the last look plus what has passed since. If that look stood at 12.40 s
  // and was 30 ms ago, it is 12.43 s now, and a tone for 12.50 s is delayed by 0.07 s; one already
  // late starts at once.
  const double realSeconds =
      double(pacing_.realElapsedAtLookMicros() + now - pacing_.realAtLookMicros()) / 1e6;
  kovra_play_tone(event.frequency, event.duration, std::max(0.0, event.start - realSeconds));
}

}  // namespace kovra::platform
