// Drawing the help screens: each item's help page, the paged help texts and the about box. A key
// waits in the buffer, so each page closes at its first poll; the figures are per page.
#include <benchmark/benchmark.h>

#include "help/about_box.h"
#include "help/help_pages.h"
#include "help/item_help.h"
#include "hosts/headless/null_host.h"
#include "machine/machine.h"
#include "menu/menu_table.h"
#include "program/program.h"

namespace kovra {
namespace {

struct MenuProgram {
  MenuProgram() : machine(host, platform::MachineOptions{}), program(machine) {
    LoadMenuTable(program.pc.screen(), program.menu);
    machine.screen().setMode(platform::ScreenMode::Vga640x480);
  }
  void pressKeys(int count) {
    for (int i = 0; i < count; ++i) machine.keyboard().press(platform::KeyPress::character('x'));
  }
  platform::NullHost host;
  platform::Machine machine;
  Program program;
};

// Every button of the menu: (menu, item) pairs in table order.
constexpr int kItems[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6},
                             {2, 7}, {2, 8}, {3, 1}, {3, 2}, {4, 1}, {4, 2}, {4, 3}, {4, 4}};

void BM_ItemHelpPage(benchmark::State& state) {
  MenuProgram rig;
  const auto& item = kItems[state.range(0)];
  for (auto _ : state) {
    rig.pressKeys(1);
    ItemHelp(rig.program.pc, rig.program.menu, item[0], item[1]);
  }
  state.SetLabel(rig.program.menu.MenuCommand[item[0]][item[1]]);
}
BENCHMARK(BM_ItemHelpPage)->DenseRange(0, std::size(kItems) - 1)->Unit(benchmark::kMicrosecond);

template <void (*Show)(platform::Machine&), int Pages>
void BM_HelpPages(benchmark::State& state) {
  MenuProgram rig;
  for (auto _ : state) {
    rig.pressKeys(Pages);
    Show(rig.machine);
  }
  // One iteration shows every page: the time per page is the figure to compare.
  state.counters["per_page"] =
      benchmark::Counter(double(state.iterations()) * Pages,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HelpPages<NavigationHelp, 2>)
    ->Name("BM_NavigationHelp")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpPages<EnteringDataHelp, 3>)
    ->Name("BM_EnteringDataHelp")
    ->Unit(benchmark::kMicrosecond);

void BM_AboutBox(benchmark::State& state) {
  MenuProgram rig;
  for (auto _ : state) {
    rig.pressKeys(1);
    AboutBox(rig.program.pc, rig.program.boxState);
  }
}
BENCHMARK(BM_AboutBox)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovra
