#include "input/input_event.h"

#include <cmath>
#include <optional>

#include "heart/heart_monitor.h"
#include "program/program.h"

namespace kovra {

namespace {

constexpr int kPulseAttributeFileList = 9, kPulseAttributeExit = 11;

platform::MouseState waitForButtonsUp(platform::Machine& pc) {
  platform::MouseState mouse = pc.mouseState();
  while (mouse.buttons != 0) mouse = pc.mouseState();
  return mouse;
}

// Navigation names by the last character of the key string: an extended key's code, or a plain
// character that happens to equal one (so ";" is HELP and capital P is D).
const char* navigationName(char last) {
  switch (last) {
    case ';':
      return "HELP";
    case 'H':
      return "U";
    case 'P':
      return "D";
    case 'K':
      return "L";
    case 'M':
      return "R";
    case 'G':
      return "HOME";
    case 'O':
      return "END";
    case 'I':
      return "PGU";
    case 'Q':
      return "PGD";
    default:
      return nullptr;
  }
}

// "More than `limit` seconds from `since` to `now`", immune to the rounding of the subtraction
// (the clock counts whole microseconds, so a difference of exactly the limit is not more).
bool moreThan(double now, double since, double limit) {
  return now - since > limit + 1e-9;
}

// The first moment of elapsed time that is more than kIdleSeconds after `start`.
int64_t idleEndMicros(double start) {
  return int64_t(std::floor((start + kIdleSeconds) * 1e6)) + 1;
}

char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// One step of the level 1, 2, .., 8, 7, .., 1, 2, .. and the colour it gives.
void stepPulse(Program& program, Pulse mode, double now) {
  InputReaderState& pulse = program.inputReader;
  pulse.lastPulseTime = now;
  pulse.pulseLevel += pulse.pulseStep;
  if (pulse.pulseLevel == 9) {
    pulse.pulseLevel = 7;
    pulse.pulseStep = -1;
  } else if (pulse.pulseLevel == 0) {
    pulse.pulseLevel = 2;
    pulse.pulseStep = +1;
  }
  const uint32_t level = uint32_t(pulse.pulseLevel);
  if (mode == Pulse::FileList) {
    const uint32_t yellow = 2 * level + 31;
    program.pc.screen().setPalette(kPulseAttributeFileList, yellow + 256 * yellow);
  } else if (mode == Pulse::ExitSign) {
    program.pc.screen().setPalette(kPulseAttributeExit, 6 * level);
  }
}

}  // namespace

std::string KeyNameOf(const std::string& key, const std::string& mouseName) {
  std::string name = mouseName;
  if (key == "*") name = "ALL";
  if (key == " ") name = "+";
  if (key == "\r") name = "S";
  if (key == "\x1b") name = "Q";
  if (key.size() == 1 && name.empty()) name = std::string(":") + upperCase(key[0]);
  if (!key.empty()) {
    if (const char* navigation = navigationName(key.back())) name = navigation;
  }
  return name;
}

std::string ReadInputEvent(Program& program, Pulse pulse) {
  platform::Machine& pc = program.pc;
  InputReaderState& state = program.inputReader;

  // Idle time and pulse pace come from the monotonic clock, so that neither stops at midnight.
  const double start = pc.monotonicSeconds();
  if (state.pulseStep == 0) state.pulseStep = +1;
  const platform::MouseState startMouse = pc.mouseState();
  waitForButtonsUp(pc);

  std::string key, mouseName;
  // Without a pulse nothing shows until input comes or the idle minute is up.
  std::optional<platform::QuietWait> quiet;
  if (pulse == Pulse::None) quiet.emplace(pc, idleEndMicros(start));
  while (key.empty() && mouseName.empty()) {
    key = pc.inkey();
    const platform::MouseState mouse = pc.mouseState();
    const double now = pc.monotonicSeconds();
    if (moreThan(now, start, kIdleSeconds)) {
      pc.mouseHide();
      HeartMonitor(pc);
      program.MenuScreenState = MenuRedraw::AfterMonitor;
      return state.lastResult;
    }
    if (mouse.buttons == 2) mouseName = "RBUTTON";
    if (mouse.buttons == 1) mouseName = "LBUTTON";
    if (mouse.x != startMouse.x || mouse.y != startMouse.y) mouseName = "MOUSE";
    if (pulse != Pulse::None && moreThan(now, state.lastPulseTime, kPulseSeconds))
      stepPulse(program, pulse, now);
  }

  std::string name = KeyNameOf(key, mouseName);
  state.lastResult = name;
  waitForButtonsUp(pc);
  return name;
}

}  // namespace kovra
