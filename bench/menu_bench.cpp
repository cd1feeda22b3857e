// Drawing costs of the menu screen: a full redraw per backdrop style, the lights-only refresh of
// an entry after an option command, and the label refresh between events.
#include <benchmark/benchmark.h>

#include "hosts/headless/null_host.h"
#include "machine/clock.h"
#include "machine/machine.h"
#include "menu/menu_screen.h"
#include "menu/menu_table.h"
#include "program/program.h"

namespace {

using namespace kovra;

struct MenuBench {
  MenuBench() : machine(host, options()), program(machine) {
    machine.mouseReset();
    LoadMenuTable(program.pc.screen(), program.menu);
    program.menuScreen.HighlightColumn = program.menuScreen.HighlightRow = 1;
  }
  static platform::MachineOptions options() {
    platform::MachineOptions o;
    o.start = {1995, 2, 26, 12, 0, 0};
    return o;
  }
  platform::NullHost host;
  platform::Machine machine;
  Program program;
};

// The style counter value whose next step is `style`.
int CounterBefore(int style) {
  return style == -2 ? 4 : style - 1;
}

// Everything a full redraw draws; the random-figure styles draw for one clock tick instead of
// three seconds (about 27 figures).
void BM_FullRedraw(benchmark::State& state) {
  MenuBench bench;
  const int style = int(state.range(0));
  for (auto _ : state) {
    bench.program.menuScreen.backdropStyle = CounterBefore(style);
    DrawMenuScreen(bench.program, platform::kTickSeconds);
    DrawMenuLights(bench.program);
    benchmark::DoNotOptimize(bench.machine.screen().pixels());
  }
  state.SetLabel("style " + std::to_string(style));
}
BENCHMARK(BM_FullRedraw)->DenseRange(-2, 4)->Unit(benchmark::kMicrosecond);

void BM_LightsRefresh(benchmark::State& state) {
  MenuBench bench;
  DrawMenuScreen(bench.program, 0);
  for (auto _ : state) {
    bench.program.AppliedFor ^= 5;
    DrawMenuLights(bench.program);
    benchmark::DoNotOptimize(bench.machine.screen().pixels());
  }
}
BENCHMARK(BM_LightsRefresh)->Unit(benchmark::kMicrosecond);

void BM_LabelRefresh(benchmark::State& state) {
  MenuBench bench;
  DrawMenuScreen(bench.program, 0);
  for (auto _ : state) {
    bench.program.menuScreen.HighlightColumn = bench.program.menuScreen.HighlightColumn % 4 + 1;
    DrawMenuLabels(bench.program);
    benchmark::DoNotOptimize(bench.machine.screen().pixels());
  }
}
BENCHMARK(BM_LabelRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
