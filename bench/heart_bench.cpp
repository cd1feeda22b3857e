// The heart monitor's waiting loop: one pass with all its drawing (heart, time of day, trace),
// ended by a waiting key so that exactly one pass runs; and the pass that wraps the trace and
// clears the band.
#include <benchmark/benchmark.h>

#include "heart/monitor.h"
#include "hosts/headless/null_host.h"
#include "machine/machine.h"
#include "program/program.h"

namespace kovra {
namespace {

struct MonitorProgram {
  MonitorProgram() : machine(host, platform::MachineOptions{}), program(machine), monitor(machine) {
    monitor.step = heart::CalibratedStep(machine);
    heart::DrawMonitorScreen(monitor);
    heart::PrintDate(monitor);
    heart::StartBeat(monitor);
    monitor.period = 1e9;  // the beat never ends here; the key ends the pass
  }
  platform::NullHost host;
  platform::Machine machine;
  Program program;
  heart::Monitor monitor;
};

void BM_WaitingLoopPass(benchmark::State& state) {
  MonitorProgram rig;
  for (auto _ : state) {
    rig.machine.keyboard().press(platform::KeyPress::character('x'));
    rig.monitor.halfBeat = false;  // the heart is redrawn in every measured pass
    rig.monitor.beatStart = rig.monitor.now() - 1;
    rig.monitor.period = 1.5;
    if (rig.monitor.traceX > 600) rig.monitor.traceX = 0;
    benchmark::DoNotOptimize(heart::WaitOutBeat(rig.monitor));
  }
}
BENCHMARK(BM_WaitingLoopPass)->Unit(benchmark::kMicrosecond);

void BM_WaitingLoopPassAtTheRightEdge(benchmark::State& state) {
  MonitorProgram rig;
  for (auto _ : state) {
    rig.machine.keyboard().press(platform::KeyPress::character('x'));
    rig.monitor.traceX = 639;
    benchmark::DoNotOptimize(heart::WaitOutBeat(rig.monitor));
  }
}
BENCHMARK(BM_WaitingLoopPassAtTheRightEdge)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovra
