#include "heart/heart_monitor.h"

#include "heart/monitor.h"
#include "shell/program.h"

namespace kovra {

void HeartMonitor(Program& program) {
  heart::Monitor monitor(program);
  monitor.step = heart::CalibratedStep(program.pc);
  heart::DrawMonitorScreen(monitor);
  monitor.rate = heart::kRestingRate;
  monitor.beatCounter = 1;
  heart::PrintDate(monitor);
  do {
    heart::StartBeat(monitor);
  } while (heart::WaitOutBeat(monitor));
  program.pc.screen().setMode(platform::ScreenMode::Text80x25);
  program.pc.screen().cls();
}

}  // namespace kovra
