// Keeps the emulated clock in step with real time for the hosts that run in real time: never
// slower than real time, and ahead of it only in short bursts.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace kovra::platform {

class RealTimePace {
 public:
  // Real time may run this far ahead before the emulated clock is moved up to it.
  static constexpr int64_t kMaxLagMicros = 100'000;
  // Emulated time may run this far ahead of real time before the host sleeps: the program's busy
  // loops then run in short bursts and the process wakes some fifty times a second.
  static constexpr int64_t kMaxLeadMicros = 20'000;

  // How far emulated time is ahead of real time now (`realMicros` from any monotonic source),
  // after moving a lagging clock up.
  int64_t lead(Clock& clock, int64_t realMicros) {
    if (!realBase_) realBase_ = realMicros - clock.elapsedMicros();
    const int64_t real = realMicros - *realBase_;
    if (real - clock.elapsedMicros() > kMaxLagMicros) clock.setElapsedMicros(real);
    return clock.elapsedMicros() - real;
  }
  // The host should sleep until real time has caught up.
  bool mustWait(Clock& clock, int64_t realMicros) {
    return lead(clock, realMicros) >= kMaxLeadMicros;
  }

 private:
  std::optional<int64_t> realBase_;  // real time when the emulated clock stood at 0
};

}  // namespace kovra::platform
