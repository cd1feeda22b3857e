#include "heart/monitor.h"

namespace kovra::heart {

namespace {
constexpr double kToneHz = 1000, kToneTicks = 0.1;
constexpr float kFlatAdvance = 0.6f;  // per tone, whatever the machine's pace
}  // namespace

void RunFlatline(Monitor& monitor) {
  monitor.beatCounter = kRestingRate;
  monitor.rate = kRestingRate;
  monitor.flatline = false;
  // The interrupted beat's length now counts from here, so the next beat follows at once.
  monitor.beatStart = monitor.now();
  // Back-to-back short tones make one continuous tone while the trace runs flat.
  while (!(monitor.now() > monitor.beatStart + kFlatlineSeconds)) {
    monitor.pc.sound(kToneHz, kToneTicks);
    AdvanceTrace(monitor, kFlatAdvance);
  }
}

}  // namespace kovra::heart
