/*
 * Runs HeartMonitor on the recording host and reports what it did. At a keyboard poll the handler
 * set by run calls onPoll first and then presses the queued keys that are due, so a test sees the
 * screen before those keys act. The tone queries sort the host's recorded tones by length alone.
 */
#include "heart/monitor_rig.h"

#include <algorithm>
#include <cmath>

#include "heart/heart_monitor.h"
#include "machine/clock.h"

namespace kovra::testing {

namespace {

platform::MachineOptions OptionsStartingAt(const platform::CivilTime& start) {
  platform::MachineOptions options;
  options.start = start;
  return options;
}

bool IsBeatBeep(const platform::ToneEvent& tone) {
  return std::fabs(tone.duration - platform::kTickSeconds) < 1e-4;
}

struct MonitorDidNotReturn {};

}  // namespace

MonitorRig::MonitorRig(const platform::CivilTime& start)
    : machine(host, OptionsStartingAt(start)), program(machine) {}

void MonitorRig::pressAt(double seconds, const std::string& key) {
  keys_.push_back({seconds, key});
  // Keys queued for the same second keep the order they were added in, and run needs ascending
  // times to walk the list with one index.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const TimedKey& a, const TimedKey& b) { return a.at < b.at; });
}

bool MonitorRig::beatJustStarted() {
  const size_t count = beeps().size();
  const bool started = count > beepsSeen_;
  // The count moves on with each call, so a second call in the same poll returns false.
  beepsSeen_ = count;
  return started;
}

double MonitorRig::run(double leaveAt) {
  pressAt(leaveAt, std::string(1, '\x1B'));
  size_t next = 0;
  host.onSync = [&](platform::Machine& m, platform::SyncReason reason) {
    if (reason != platform::SyncReason::KeyboardPoll) return;
    if (onPoll) onPoll(*this);
    const double t = m.clock().elapsedSeconds();
    while (next < keys_.size() && keys_[next].at <= t) {
      const std::string& key = keys_[next++].key;
      // A two-character string is an extended key whose code is the second character; otherwise
      // the first character is sent.
      m.keyboard().press(key.size() == 2 ? platform::KeyPress::extended(uint8_t(key[1]))
                                         : platform::KeyPress::character(uint8_t(key[0])));
    }
    // Throwing unwinds a monitor that keeps polling: with leaveAt 10, that is past 40 emulated
    // seconds.
    if (t > leaveAt + 30) throw MonitorDidNotReturn{};
  };
  try {
    HeartMonitor(program.pc);
  } catch (const MonitorDidNotReturn&) {
    // The handler refers to locals of this call, so it must be gone before they are.
    host.onSync = nullptr;
    return -1;
  }
  host.onSync = nullptr;
  return now();
}

std::vector<platform::ToneEvent> MonitorRig::beeps() const {
  std::vector<platform::ToneEvent> found;
  std::copy_if(host.tones.begin(), host.tones.end(), std::back_inserter(found), IsBeatBeep);
  return found;
}

std::vector<platform::ToneEvent> MonitorRig::flatlineTones() const {
  std::vector<platform::ToneEvent> found;
  std::copy_if(host.tones.begin(), host.tones.end(), std::back_inserter(found),
               [](const platform::ToneEvent& tone) { return !IsBeatBeep(tone); });
  return found;
}

std::string MonitorRig::text(int row, int col, int length) const {
  std::string found;
  for (int c = col; c < col + length; ++c) found += char(machine.screen().readChar(row, c));
  return found;
}

}  // namespace kovra::testing
