#include <algorithm>
#include <string>

#include "heart/monitor.h"

namespace kovra::heart {

bool WaitOutBeat(Monitor& monitor) {
  for (;;) {
    // Each test reads the clock on its own; the readings are part of what paces a pass.
    if (monitor.now() > monitor.beatStart + monitor.period) return true;
    if (monitor.now() > monitor.beatStart + monitor.period / 2 && !monitor.halfBeat) {
      DrawHeart(monitor, kHeartHalfBeat);
      monitor.halfBeat = true;
    }
    PrintTimeOfDay(monitor);
    AdvanceTrace(monitor, monitor.step);

    std::string key = monitor.pc.inkey();
    // "+" and "-" act on the rate at once; the beat length and the display follow next beat.
    if (key == "+") {
      monitor.rate += kRateChange;
      key.clear();
    } else if (key == "-") {
      monitor.rate = std::max(kLowestRate, monitor.rate - kRateChange);
      key.clear();
    }
    if (!key.empty() && key != " ") return false;
    if (key == " " || monitor.flatline) RunFlatline(monitor);
  }
}

}  // namespace kovra::heart
