#include "hosts/window/sdl_host.h"

#include <SDL.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "hosts/common/notice_line.h"
#include "hosts/common/pc_keys.h"
#include "hosts/common/png_writer.h"
#include "hosts/headless/session_recorder.h"
#include "hosts/window/display_connection.h"
#include "machine/machine.h"
#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

uint8_t heldBitsOf(uint16_t mod) {
  uint8_t held = 0;
  if (mod & KMOD_LSHIFT) held |= keyflags::kLeftShift;
  if (mod & KMOD_RSHIFT) held |= keyflags::kRightShift;
  if (mod & KMOD_CTRL) held |= keyflags::kCtrl;
  if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) held |= keyflags::kAlt;  // AltGr types, as Shift
  return held;
}

// Without Num Lock the keypad is the cursor block.
SDL_Keycode keypadAsCursor(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8:
      return SDLK_UP;
    case SDLK_KP_2:
      return SDLK_DOWN;
    case SDLK_KP_4:
      return SDLK_LEFT;
    case SDLK_KP_6:
      return SDLK_RIGHT;
    case SDLK_KP_7:
      return SDLK_HOME;
    case SDLK_KP_1:
      return SDLK_END;
    case SDLK_KP_9:
      return SDLK_PAGEUP;
    case SDLK_KP_3:
      return SDLK_PAGEDOWN;
    case SDLK_KP_0:
      return SDLK_INSERT;
    case SDLK_KP_PERIOD:
      return SDLK_DELETE;
    default:
      return sym;
  }
}

std::optional<uint8_t> cursorBlockCode(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP:
      return scan::kUp;
    case SDLK_DOWN:
      return scan::kDown;
    case SDLK_LEFT:
      return scan::kLeft;
    case SDLK_RIGHT:
      return scan::kRight;
    case SDLK_HOME:
      return scan::kHome;
    case SDLK_END:
      return scan::kEnd;
    case SDLK_PAGEUP:
      return scan::kPgUp;
    case SDLK_PAGEDOWN:
      return scan::kPgDn;
    case SDLK_INSERT:
      return scan::kIns;
    case SDLK_DELETE:
      return scan::kDel;
    default:
      return std::nullopt;
  }
}

std::optional<uint8_t> functionKeyCode(SDL_Keycode sym, bool shift, bool ctrl, bool alt) {
  if (sym == SDLK_F11) return scan::kF11;
  if (sym == SDLK_F12) return scan::kF12;
  if (sym < SDLK_F1 || sym > SDLK_F10) return std::nullopt;
  const int n = int(sym - SDLK_F1);
  if (alt) return uint8_t(scan::kAltF1 + n);
  if (ctrl) return uint8_t(scan::kCtrlF1 + n);
  if (shift) return uint8_t(scan::kShiftF1 + n);
  return uint8_t(scan::kF1 + n);
}

// The BIOS key a key-down gives, for the keys that do not arrive as text.
std::optional<KeyPress> translateKey(SDL_Keycode sym, uint8_t held) {
  const bool shift = held & keyflags::kShiftBits, ctrl = held & keyflags::kCtrl,
             alt = held & keyflags::kAlt;
  if (auto code = functionKeyCode(sym, shift, ctrl, alt)) return KeyPress::extended(*code, held);
  if (auto code = cursorBlockCode(sym)) return KeyPress::extended(*code, held);
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyPress::character(ctrl ? 10 : 13, held);
    case SDLK_ESCAPE:
      return KeyPress::character(27, held);
    case SDLK_BACKSPACE:
      return KeyPress::character(8, held);
    case SDLK_TAB:
      return shift ? KeyPress::extended(scan::kShiftTab, held) : KeyPress::character(9, held);
    default:
      break;
  }
  if (sym >= SDLK_a && sym <= SDLK_z) {
    if (alt) return KeyPress::extended(altLetterCode(char(sym)), held);
    if (ctrl) return KeyPress::character(uint8_t(sym - SDLK_a + 1), held);
  }
  return std::nullopt;
}

// Tries only the display systems the environment names, so that a machine without any does not
// end up with an invisible window or with messages of display libraries that found nothing.
void chooseVideoDriver(const SdlLibrary& sdl) {
  if (std::getenv("SDL_VIDEODRIVER")) return;  // the user's choice
  const bool x11 = std::getenv("DISPLAY"), wayland = std::getenv("WAYLAND_DISPLAY");
  sdl.setHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland"
                                    : x11          ? "x11"
                                    : wayland      ? "wayland"
                                                   : "kmsdrm");
}

bool isOffscreenDriver(const char* name) {
  return !name || std::string_view(name) == "offscreen" || std::string_view(name) == "dummy";
}

int64_t microsFromCounter(uint64_t counter, uint64_t frequency) {
  return int64_t(counter / frequency * 1'000'000 + counter % frequency * 1'000'000 / frequency);
}

SdlLibrary loadedOrNoDisplay() {
  std::string error;
  std::optional<SdlLibrary> sdl = loadSdlLibrary(error);
  if (!sdl) throw NoDisplay(error);
  return *sdl;
}

}  // namespace

SdlHost::SdlHost(const WindowOptions& options)
    : sdl_(loadedOrNoDisplay()), recorder_(options.recorder) {
  chooseVideoDriver(sdl_);
  // SDL would turn SIGINT and SIGTERM into a closed window; they are the host's own.
  sdl_.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl_.init(SDL_INIT_VIDEO) != 0) throw NoDisplay(sdl_.getError());
  if (!std::getenv("SDL_VIDEODRIVER") && isOffscreenDriver(sdl_.getCurrentVideoDriver())) {
    sdl_.quit();
    throw NoDisplay("no display found");
  }
  // The picture is drawn into the window's own surface; no GPU renderer is loaded for it, which
  // keeps the process small and a one-cell change cheap to show.
  sdl_.setHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");

  int width = kDefaultWidth, height = kDefaultHeight;
  SDL_Rect usable;
  if (sdl_.getDisplayUsableBounds(0, &usable) == 0 && (usable.w < width || usable.h < height)) {
    height = std::max(240, std::min(usable.h * 9 / 10, usable.w * 3 / 4));
    width = height * 4 / 3;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = sdl_.createWindow(titleWithNotice("").c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_ || !sdl_.getWindowSurface(window_)) {
    const std::string reason = sdl_.getError();
    if (window_) sdl_.destroyWindow(window_);
    sdl_.quit();
    throw NoDisplay(reason);
  }
  sdl_.setWindowMinimumSize(window_, 320, 240);

  SDL_DisplayMode mode;
  if (sdl_.getCurrentDisplayMode(std::max(0, sdl_.getWindowDisplayIndex(window_)), &mode) == 0 &&
      mode.refresh_rate > 0) {
    pacing_.setFrameMicros(1'000'000 / mode.refresh_rate);
  }
  sdl_.startTextInput();
  display_.emplace(sdl_, window_);
  if (!options.mute && !audio_.open()) logNotice(stderr, kNoSoundDevice);
}

SdlHost::~SdlHost() {
  audio_.close();
  display_.reset();
  sdl_.destroyWindow(window_);
  sdl_.quit();
}

int64_t SdlHost::realMicros() const {
  return microsFromCounter(sdl_.getPerformanceCounter(), sdl_.getPerformanceFrequency());
}

// Called at every poll, so it does next to nothing unless input is due for a look, the program
// must wait for real time, or a frame is due.
void SdlHost::sync(Machine& machine, SyncReason /*reason*/) {
  if (pacing_.inputLookDue(realMicros())) lookForEvents(machine);
  pacing_.keepPace(machine, *this);
  updateCursor(machine);
  pacing_.presentIfDue(machine, *this);
  lastSyncSeconds_ = machine.clock().elapsedSeconds();
  if (endSignals_.noted() && !hangUpThrown_) {
    hangUpThrown_ = true;
    throw hangUpBySignal(endSignals_.noted());
  }
  if (closeRequested_ && !closeThrown_) {
    closeThrown_ = true;
    if (recorder_) recorder_->closed(machine);
    throw HostClosed{};
  }
}

// --- events --------------------------------------------------------------------------------

// Through SDL only when the display has sent something, and now and then besides: SDL's look
// also keeps the screensaver off and takes what an input method sends by other ways.
void SdlHost::lookForEvents(Machine& machine) {
  if (sdlLookDue() || display_->hasEvents()) pumpEvents(machine);
}

bool SdlHost::sdlLookDue() const {
  return realMicros() - lastPumpMicros_ >= kSdlLookMicros;
}

// One look at the display connection, then what it brought: polling event by event would look
// again for every event.
void SdlHost::pumpEvents(Machine& machine) {
  lastPumpMicros_ = realMicros();
  sdl_.pumpEvents();
  display_->noteTalked();  // SDL may have asked the display for more once it read everything
  SDL_Event event;
  while (sdl_.peepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handleEvent(event, machine);
  }
  machine.keyboard().setHeld(heldBitsOf(uint16_t(sdl_.getModState())));
}

void SdlHost::handleEvent(const SDL_Event& event, Machine& machine) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        picture_.invalidate();
      }
      break;
    case SDL_KEYDOWN:
      noteInput();
      onKeyDown(event.key, machine);
      break;
    case SDL_KEYUP:
      machine.keyboard().setHeld(heldBitsOf(event.key.keysym.mod));
      break;
    case SDL_TEXTINPUT:
      noteInput();
      onTextInput(event.text.text, machine);
      break;
    case SDL_MOUSEMOTION:
      onMouse(event.motion.x, event.motion.y, machine);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int bit = event.button.button == SDL_BUTTON_LEFT    ? 1
                      : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                                : 0;
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttons_.press(bit);
      } else {
        buttons_.release(bit);
      }
      onMouse(event.button.x, event.button.y, machine);
      break;
    }
    default:
      break;
  }
}

void SdlHost::onKeyDown(const SDL_KeyboardEvent& key, Machine& machine) {
  suppressText_ = false;
  const uint16_t mod = key.keysym.mod;
  const uint8_t held = heldBitsOf(mod);
  machine.keyboard().setHeld(held);
  textHeld_ = held;
  SDL_Keycode sym = key.keysym.sym;
  if (!(mod & KMOD_NUM)) sym = keypadAsCursor(sym);
  const bool combination = held & (keyflags::kCtrl | keyflags::kAlt);
  if (combination) suppressText_ = true;
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (held & keyflags::kAlt)) {
    if (!key.repeat) toggleFullscreen();
    return;
  }
  if (auto press = translateKey(sym, held)) pressKey(machine, *press);
}

// A key that found room in the BIOS buffer is one the program gets, and one a recording keeps.
void SdlHost::pressKey(Machine& machine, const KeyPress& press) {
  if (machine.keyboard().press(press) && recorder_) recorder_->key(machine, press);
}

void SdlHost::setMouse(Machine& machine, const MouseState& state) {
  machine.mouse().setState(state);
  if (recorder_) recorder_->mouse(machine, state);
}

void SdlHost::onTextInput(const char* utf8, Machine& machine) {
  if (suppressText_) {
    suppressText_ = false;
    return;
  }
  // The text of a key-down follows it: it was typed with that key's Shift state, whatever is
  // held by the time the events are read.
  const uint8_t held = textHeld_;
  for (char32_t ch : decodeUtf8(utf8)) {
    const auto code = unicodeToCp437(ch);
    if (code && *code >= 32 && *code != 127) {
      pressKey(machine, KeyPress::character(*code, held));
    }
  }
}

void SdlHost::onMouse(int windowX, int windowY, Machine& machine) {
  int windowW = 0, windowH = 0;
  sdl_.getWindowSize(window_, &windowW, &windowH);
  const PictureArea area = pictureAreaOf(windowW, windowH);
  const ModeGeometry& g = machine.screen().geometry();
  if (area.w <= 0 || area.h <= 0) return;
  const int x = int(std::floor(double(windowX - area.x) * g.width / area.w));
  const int y = int(std::floor(double(windowY - area.y) * g.height / area.h));
  noteInput();
  mouseUnread_ = true;
  setMouse(machine,
           {buttons_.buttons(), std::clamp(x, 0, g.width - 1), std::clamp(y, 0, g.height - 1)});
}

void SdlHost::mouseRead(Machine& machine, const MouseState& returned) {
  mouseUnread_ = false;
  if (!buttons_.seen(returned.buttons)) return;
  MouseState now = machine.mouse().rawState();
  now.buttons = buttons_.buttons();
  setMouse(machine, now);
}

void SdlHost::updateCursor(Machine& machine) {
  const bool visible = machine.mouse().visible();
  if (cursorShown_ == visible) return;
  display_->noteTalked();
  sdl_.showCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  cursorShown_ = visible;
}

void SdlHost::toggleFullscreen() {
  const bool full = sdl_.getWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  display_->noteTalked();
  sdl_.setWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  picture_.invalidate();
}

// --- time ----------------------------------------------------------------------------------

void SdlHost::noteInput() {
  inputArrived_ = true;
  pacing_.noteInput();
}

// Sleeps until the display has something for the window or the time has passed. An X11
// connection is watched directly: SDL's own wait looks through its queues and the connection
// several times on every wake, which costs more than all the rest of a waiting frame.
void SdlHost::waitForInput(Machine& machine, int64_t micros) {
  inputArrived_ = false;
  if (display_->fd() < 0) {
    SDL_Event event;
    if (sdl_.waitEventTimeout(&event, int(std::max<int64_t>(1, micros / 1000)))) {
      handleEvent(event, machine);
      pumpEvents(machine);
    }
    return;
  }
  // What came in while a reply or a write was awaited is taken first: the connection would not
  // wake the wait for it. The look also sends what waits to go out, so the display is not
  // waiting on us either.
  if (sdlLookDue() || display_->hasReadEvents()) pumpEvents(machine);
  if (inputArrived_ || closeRequested_) return;
  // To the microsecond: a wait cut short to whole milliseconds would wake once more before the
  // frame it waits for.
  pollfd connection{display_->fd(), POLLIN, 0};
  const int64_t waitMicros = std::max<int64_t>(1, micros);
  const timespec timeout{time_t(waitMicros / 1'000'000), long(waitMicros % 1'000'000 * 1000)};
  if (ppoll(&connection, 1, &timeout, nullptr) != 0) pumpEvents(machine);
}

bool SdlHost::inputWaiting(const Machine& machine) const {
  return mouseUnread_ || !machine.keyboard().empty();
}

bool SdlHost::mustStop() const {
  return closeRequested_ || endSignals_.noted();
}

// --- picture -------------------------------------------------------------------------------

bool SdlHost::frameWanted(Machine& machine) {
  return picture_.pending(machine.screen());
}

void SdlHost::present(Machine& machine) {
  pacing_.present(machine, *this);
}

// Shows only the window rectangles that look different; a frame that looks as the last one did
// is not shown at all.
bool SdlHost::showFrame(Machine& machine) {
  display_->noteTalked();  // a resized window's new surface is made with the display
  SDL_Surface* surface = sdl_.getWindowSurface(window_);
  const auto update = picture_.draw(machine.screen(), surface);
  if (!update) return false;
  if (update->everything) {
    sdl_.updateWindowSurface(window_);
    return true;
  }
  // A small change goes straight to the display; SDL would wait for the display to answer.
  if (display_->show(surface, update->rects)) return true;
  rects_.clear();
  for (const auto& r : update->rects) rects_.push_back({r.x, r.y, r.w, r.h});
  sdl_.updateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
  return true;
}

void SdlHost::notice(const std::string& text) {
  display_->noteTalked();
  sdl_.setWindowTitle(window_, titleWithNotice(text).c_str());
  logNotice(stderr, text);
}

// --- sound ---------------------------------------------------------------------------------

void SdlHost::tone(const ToneEvent& event) {
  pacing_.noteSound();
  audio_.play(event, lastSyncSeconds_);
}

}  // namespace kovra::platform
