// The emulated PC every host shares: screen, keyboard, mouse, speaker, clock, random numbers and
// files. The program calls only this; the host behind it presents, delivers input and keeps time.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "machine/clock.h"
#include "machine/files.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/mouse.h"
#include "machine/random.h"
#include "machine/screen.h"
#include "machine/speaker.h"

namespace kovra::platform {

struct MachineOptions {
  CivilTime start = {};     // the time of day when the machine starts
  bool mouseDriver = true;  // false: --no-mouse
  std::filesystem::path directory = std::filesystem::current_path();
};

class Machine {
 public:
  // Each poll, mouse read and clock reading costs this much emulated time; it paces busy loops
  // the same way on every host.
  static constexpr int64_t kPollCostMicros = 1000;

  Machine(Host& host, const MachineOptions& options);

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  const Keyboard& keyboard() const { return keyboard_; }
  Mouse& mouse() { return mouse_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Speaker& speaker() { return speaker_; }
  RandomGenerator& random() { return random_; }
  FileSystem& files() { return files_; }
  Host& host() { return host_; }

  // --- what the program calls ---------------------------------------------------------------
  std::string inkey();  // INKEY$: "", one character, or character 0 and the scan code
  uint8_t keyboardFlags() const { return keyboard_.flags(); }
  void setKeyboardFlags(uint8_t value) { keyboard_.setFlags(value); }

  int mouseReset() { return mouse_.reset(); }
  void mouseShow() { mouse_.show(); }
  void mouseHide() { mouse_.hide(); }
  MouseState mouseState();

  double timer();  // seconds since midnight, in whole ticks
  std::string dateText();
  std::string timeText();
  double monotonicSeconds();  // for waits and timeouts; never wraps

  // SOUND: frequency in Hz for a duration in clock ticks (fractions allowed).
  void sound(double frequency, double ticks);
  // PLAY: a music-macro string.
  void play(std::string_view macro);

  double rnd() { return random_.next(); }
  void randomize(double seed) { random_.seed(seed); }

  // Tells the user what a file action did, outside the emulated screen (see Host::notice).
  void notice(const std::string& text) { host_.notice(text); }

  // Lets emulated time run to `untilSeconds` (elapsed), syncing with the host on the way.
  void waitUntil(double untilSeconds);

  // The program's promise, while it waits in a loop of polls, that nothing it does shows before
  // it takes input or the elapsed clock passes this moment (kUntilInput: input alone ends it). A
  // host may sleep through such a wait instead of keeping pace with it poll by poll. Set by
  // QuietWait; a key read, or a mouse that reads otherwise than when it was set, ends it.
  static constexpr int64_t kUntilInput = std::numeric_limits<int64_t>::max();
  std::optional<int64_t> quietUntilMicros() const { return quietUntil_; }
  void setQuietUntil(std::optional<int64_t> untilMicros);

 private:
  void tick(SyncReason reason);

  Host& host_;
  Screen screen_;
  Keyboard keyboard_;
  Mouse mouse_;
  Clock clock_;
  Speaker speaker_;
  RandomGenerator random_;
  FileSystem files_;
  std::optional<int64_t> quietUntil_;
  MouseState quietMouse_;  // as the mouse read when the quiet wait began
};

// While it lives, the program promises a quiet wait (Machine::quietUntilMicros) until
// `untilMicros` of elapsed emulated time.
class QuietWait {
 public:
  QuietWait(Machine& machine, int64_t untilMicros)
      : machine_(machine), before_(machine.quietUntilMicros()) {
    machine.setQuietUntil(untilMicros);
  }
  ~QuietWait() { machine_.setQuietUntil(before_); }
  QuietWait(const QuietWait&) = delete;
  QuietWait& operator=(const QuietWait&) = delete;

 private:
  Machine& machine_;
  std::optional<int64_t> before_;
};

}  // namespace kovra::platform
