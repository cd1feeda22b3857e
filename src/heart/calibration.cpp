#include "heart/monitor.h"

namespace kovra::heart {

namespace {
constexpr double kCalibrationSeconds = 0.1;
constexpr float kPixelsPerCalibration = 29.36f;
}  // namespace

float CalibratedStep(platform::Machine& pc) {
  // Count the clock readings that fit into a tenth of a second: the faster the machine, the
  // smaller the trace's step, so that the trace keeps its pace on screen.
  const double start = pc.monotonicSeconds();
  int passes = 0;
  do {
    ++passes;
  } while (pc.monotonicSeconds() <= start + kCalibrationSeconds);
  return kPixelsPerCalibration / float(passes);
}

}  // namespace kovra::heart
