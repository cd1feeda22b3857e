// Runs the heart monitor on a recording host with keys pressed at given emulated times, and
// lets a test look at the screen at every keyboard poll.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "program/program.h"
#include "support/recording_host.h"

namespace kovra::testing {

class MonitorRig {
 public:
  explicit MonitorRig(const platform::CivilTime& start = {1995, 2, 26, 12, 0, 0});

  // The key arrives at the first keyboard poll at or after `seconds` of emulated time.
  void pressAt(double seconds, const std::string& key);
  // Runs HeartMonitor; presses Escape at `leaveAt` if it is still running. Returns the emulated
  // time at which it returned, or -1 when it did not return within 30 seconds after `leaveAt`.
  double run(double leaveAt);

  // Beeps of the beats (one clock tick) and the short tones of the flatline.
  std::vector<platform::ToneEvent> beeps() const;
  std::vector<platform::ToneEvent> flatlineTones() const;
  // `length` characters of the screen from (row, col), as code page 437.
  std::string text(int row, int col, int length) const;
  double now() const { return machine.clock().elapsedSeconds(); }
  platform::Screen& screen() { return machine.screen(); }
  // Whether the last tone recorded is the beep of a beat that began since the previous poll.
  bool beatJustStarted();

  RecordingHost host;
  platform::Machine machine;
  Program program;
  std::function<void(MonitorRig&)> onPoll;  // at every keyboard poll, before keys are pressed

 private:
  struct TimedKey {
    double at;
    std::string key;
  };
  std::vector<TimedKey> keys_;
  size_t beepsSeen_ = 0;
};

}  // namespace kovra::testing
