/*
 * Runs one beat after another until WaitOutBeat reports an ending key, then returns to a cleared
 * 80x25 text screen.
 */
#include "heart/heart_monitor.h"

#include "heart/monitor.h"

namespace kovra {

void HeartMonitor(platform::Machine& pc) {
  heart::Monitor monitor(pc);
  monitor.step = heart::CalibratedStep(pc);
  heart::DrawMonitorScreen(monitor);
  monitor.rate = heart::kRestingRate;
  monitor.beatCounter = 1;
  heart::PrintDate(monitor);
  do {
    heart::StartBeat(monitor);
  } while (heart::WaitOutBeat(monitor));
  pc.screen().setMode(platform::ScreenMode::Text80x25);
  pc.screen().cls();
}

}  // namespace kovra
