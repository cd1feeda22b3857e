// What the input reader keeps between calls: the pulsing colour and the last name it returned.
#pragma once

#include <string>

namespace kovra {

struct InputReaderState {
  int pulseLevel = 0;  // 1..8 once running
  int pulseStep = 0;   // +1 or -1; 0 until the first call
  // Monotonic seconds of the last pulse step; far in the past, so the first pulse comes at once.
  double lastPulseTime = -1e9;
  std::string lastResult;  // the name the previous call returned
};

}  // namespace kovra
