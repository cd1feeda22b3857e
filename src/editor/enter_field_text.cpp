/*
 * Reads one field from the keyboard and mouse while an animation runs at the cursor. An inner loop
 * polls until a key arrives or the mouse ends the entry, drawing a frame when one is due; the
 * outer loop then applies the key to the text and the screen. The spinner covers the cursor's
 * cell, so the character beneath is kept in program.animation and printed back on leaving. The
 * lock bits of the keyboard flags serve as running lights, so the flags are saved on entry and
 * restored on every return.
 */
#include "editor/enter_field_text.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "editor/key_sounds.h"
#include "forms/form_line.h"
#include "program/program.h"

namespace kovra {

namespace {

namespace keyflags = platform::keyflags;

constexpr char kBackspace = 8, kTab = 9, kLineFeed = 10, kEnter = 13, kCtrlG = 7, kCtrlZ = 26;
// The length is given because the code starts with a zero byte, where a plain C string would end.
constexpr std::string_view kUpKey{"\0H", 2};
constexpr std::string_view kDownKey{"\0P", 2};
// Compared with whole ticks: at the PC's 18.2 ticks a second, two ticks (0.110 s) are too few and
// three (0.165 s) bring the next frame.
constexpr double kFramePeriod = 0.15;

// The four spinner characters: vertical bar, slash, horizontal bar, backslash (code page 437).
constexpr char kSpinner[] = {'\xB3', '/', '\xC4', '\\'};

bool isKey(const std::string& key, char code) {
  return key.size() == 1 && key[0] == code;
}

// Seconds in whole timer ticks, as the time of day steps, but never wrapping at midnight.
double frameClock(Program& program) {
  return std::floor(program.pc.monotonicSeconds() / platform::kTickSeconds) *
         platform::kTickSeconds;
}

// Other keys are silent here; a typed character clicks only once EnterFieldText has accepted it.
void playKeySound(platform::Machine& pc, const std::string& key) {
  if (isKey(key, 27)) {
    PlayEscWarble(pc);
  } else if (isKey(key, kBackspace)) {
    PlayBackspaceClick(pc);
  } else if (isKey(key, kTab) || isKey(key, kEnter)) {
    PlayEnterSweep(pc);
  }
}

// Lower case, or upper case while a Shift key is down: Caps Lock has no say in typed letters.
void applyLetterCase(std::string& key, uint8_t flags) {
  const bool shifted = (flags & keyflags::kShiftBits) != 0;
  for (char& c : key) {
    if (shifted && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (!shifted && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
}

// The first typed character replaces the whole field: the cells after it become dots.
void blankField(Program& program) {
  // Dots go from the second cell on, and the cursor returns to the first, where the caller prints
  // the character. A width of 10 gives 9 dots, a width of 1 none.
  const Records& records = program.records;
  const int kind = program.CurrentKind;
  const auto& layout = records.FieldLayout[kind][records.CurrentField[kind]];
  auto& screen = program.pc.screen();
  screen.locate(layout[1] + 1, layout[2] + 2);
  if (layout[3] > 1) screen.print(std::string(size_t(layout[3] - 1), kPlaceholderDot), false);
  screen.locate(layout[1] + 1, layout[2] + 1);
}

// Characters that are typed into the field. A line feed would split the field across two lines
// of the saved file, so it is not typed; every other single character is.
bool isTypable(const std::string& key) {
  return key.size() == 1 && key[0] != kEnter && key[0] != kBackspace && key[0] != kLineFeed;
}

// Steps a bouncing level: past 8 it turns back at 7, below 1 it turns up at 2.
void bounce(int& level, int& step) {
  // The equality tests need a step of 1 or -1. Each end level shows once per turn: 7, 8, 7 and 2,
  // 1, 2.
  level += step;
  if (level == 9) {
    level = 7;
    step = -1;
  } else if (level == 0) {
    level = 2;
    step = 1;
  }
}

// Only the three lock bits are replaced; the Shift bits pass through, as applyLetterCase needs
// them.
uint8_t lightsFor(int position, uint8_t flags) {
  flags &= uint8_t(~(keyflags::kNumLock | keyflags::kCapsLock | keyflags::kScrollLock));
  if (position == 1) flags |= keyflags::kNumLock;
  if (position == 2) flags |= keyflags::kCapsLock;
  if (position == 3) flags |= keyflags::kScrollLock;
  return flags;
}

// Red is in the low byte, then green, then blue: rgb(1, 0, 20) is 1 + 65536 * 20 = 1310721.
uint32_t rgb(int red, int green, int blue) {
  return uint32_t(red) + 256u * uint32_t(green) + 65536u * uint32_t(blue);
}

}  // namespace

void AnimateCursor(platform::Machine& pc, AnimationState& state, bool pulsePalette) {
  auto& screen = pc.screen();
  if (!state.started) {
    state.started = true;
    state.cursorLevel = 1;
    state.cursorStep = 1;
    state.lightStep = 1;
    state.spinnerStep = 1;
  }
  // Printing the spinner moves the cursor, so its place is kept here and set again at the end.
  state.row = screen.cursorRow();
  state.column = screen.cursorCol();

  state.spinnerPhase += state.spinnerStep;
  if (state.spinnerPhase == 5) state.spinnerPhase = 1;

  // The lit position runs 1, 2, 3, 2, 1, 2 and so on, turning without showing an end twice.
  state.lightPosition += state.lightStep;
  if (state.lightPosition == 4) {
    state.lightPosition = 2;
    state.lightStep = -1;
  } else if (state.lightPosition == 0) {
    state.lightPosition = 2;
    state.lightStep = 1;
  }
  pc.setKeyboardFlags(lightsFor(state.lightPosition, pc.keyboardFlags()));

  bounce(state.cursorLevel, state.cursorStep);
  const int v = state.cursorLevel;
  screen.setPalette(15, rgb(v, 0, 4 * v + 16));
  screen.setColor(v);

  // The cursor level changes by one each frame, so it is even on every other frame and the text
  // level moves at half its pace.
  if (v % 2 == 0) bounce(state.textLevel, state.textStep);
  if (pulsePalette) {
    const int g = state.textLevel;
    screen.setPalette(9, rgb(2 * g + 31, 2 * g + 31, 0));
    screen.setPalette(10, rgb(4 * g + 16, 4 * g + 16, 0));
  }

  const int phase = state.spinnerPhase >= 1 && state.spinnerPhase <= 4 ? state.spinnerPhase : 1;
  screen.print(std::string_view(&kSpinner[phase - 1], 1), false);
  screen.setColor(10);
  screen.locate(state.row, state.column);
}

std::string EnterFieldText(Program& program, const std::string& initialText, bool firstEntry,
                           int width, std::string* typedSoFar) {
  auto& pc = program.pc;
  auto& screen = pc.screen();
  const uint8_t savedFlags = pc.keyboardFlags();
  pc.setKeyboardFlags(0);

  std::string ownText;
  // With typedSoFar given, this is the caller's own string: each keystroke shows there at once,
  // and so do the end marks.
  std::string& typed = typedSoFar ? *typedSoFar : ownText;
  typed.clear();
  double lastFrame = frameClock(program);

  pc.mouseHide();
  program.animation.savedCursorChar = screen.readChar(screen.cursorRow(), screen.cursorCol());
  pc.mouseShow();
  // The initial text is only shown, never added to typed, so Enter pressed at once returns an
  // empty string.
  screen.print(initialText, false);

  // Every way out but a full field puts back what the cursor cell showed and the lock states.
  auto finish = [&]() {
    screen.print(std::string(1, char(program.animation.savedCursorChar)), false);
    pc.setKeyboardFlags(savedFlags);
    return typed;
  };

  std::string key;
  while (!isKey(key, kEnter)) {
    key.clear();
    while (key.empty()) {
      key = pc.inkey();
      if (program.KeyClick) playKeySound(program.pc, key);
      // Done after the key sound and before the loop's test, so Tab ends the entry just as Enter
      // does.
      if (isKey(key, kTab)) key = std::string(1, kEnter);
      if (isKey(key, kCtrlG)) {
        key.clear();
        PlayCtrlGTune(program.pc);
      }
      if (isKey(key, kCtrlZ)) {
        key.clear();
        PlayCtrlZTune(program.pc);
      }
      const platform::MouseState mouse = pc.mouseState();
      // A right click returns the text with no end mark, as Enter does.
      if (mouse.buttons == 2) return finish();
      if (key == kUpKey) {
        typed += kEntryEsc;
        typed += 'U';
        return finish();
      }
      if (key == kDownKey) key = std::string(1, kEnter);
      if (isKey(key, kEntryEsc)) {
        typed += kEntryEsc;
        typed += 'Q';
        return finish();
      }
      if (mouse.buttons == 1) {
        typed += kEntryClick;
        // Waits for the release, so that the same press is not taken for a second click by the
        // next reader of the mouse.
        while (pc.mouseState().buttons != 0) {
        }
        return finish();
      }
      const double now = frameClock(program);
      if (now - lastFrame > kFramePeriod) {
        AnimateCursor(program.pc, program.animation, firstEntry);
        lastFrame = now;
      }
    }

    // Must follow the arrow key tests: without Shift, the letter in "\0H" would become a small h
    // and no longer match kUpKey.
    applyLetterCase(key, pc.keyboardFlags());

    if (isTypable(key) && int(typed.size()) < width) {
      typed += key;
      if (program.KeyClick) PlayTypedClick(program.pc);
      // This also happens again when the entry was erased to nothing and a new first character is
      // typed.
      if (typed.size() == 1 && firstEntry) blankField(program);
      screen.print(key, false);
      // Taken before the next frame draws the spinner over this cell.
      program.animation.savedCursorChar = screen.readChar(screen.cursorRow(), screen.cursorCol());
    }

    if (isKey(key, kBackspace)) {
      if (typed.empty()) {
        typed = {kEntryEsc, 'U'};
        return finish();
      }
      DotLeft(program.pc.screen());
      screen.print("\xFA\xFA", false);
      DotLeft(program.pc.screen());
      DotLeft(program.pc.screen());
      typed.pop_back();
    }

    // A full field ends the entry without Enter: with width 3, the third character returns. No
    // frame has been drawn in the new cursor cell yet, so there is nothing to put back.
    if (int(typed.size()) == width) {
      pc.setKeyboardFlags(savedFlags);
      return typed;
    }
  }
  return finish();
}

}  // namespace kovra
