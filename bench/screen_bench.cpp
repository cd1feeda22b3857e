// The screen's hot paths: what the menu backdrop and panels draw on every full redraw, printing
// and reading text back.
#include <benchmark/benchmark.h>

#include <string>

#include "machine/screen.h"

namespace kovra::platform {
namespace {

// The backdrop's shade: 1..8 and back down, as the menu screen steps it.
struct Shade {
  int value = 0, step = 1;
  // Steps first and then returns, so a new Shade gives 1. The turning points are not repeated:
  // after 8 the value reaches 9 and becomes 7, and after 1 it reaches 0 and becomes 2, a cycle of
  // 14 shades.
  int next() {
    value += step;
    if (value == 9) {
      value = 7;
      step = -1;
    } else if (value == 0) {
      value = 2;
      step = 1;
    }
    return value;
  }
};

Screen vgaScreen() {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  return screen;
}

void BM_ConcentricCircles(benchmark::State& state) {
  Screen screen = vgaScreen();
  for (auto _ : state) {
    // A new Shade for each picture makes every iteration draw the same colours.
    Shade shade;
    // Radii above 240 pass the top and bottom edges, so the cost of partly visible circles is
    // included.
    for (int r = 0; r <= 380; ++r) screen.circle(320, 240, r, shade.next());
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_ConcentricCircles)->Unit(benchmark::kMicrosecond);

void BM_FullWidthLines(benchmark::State& state) {
  Screen screen = vgaScreen();
  for (auto _ : state) {
    Shade shade;
    // Pixels end at column 639 and row 479, so each line runs one past the right edge and the last
    // one lies wholly below the screen.
    for (int y = 0; y <= 480; ++y) screen.line(0, y, 640, y, shade.next());
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_FullWidthLines)->Unit(benchmark::kMicrosecond);

void BM_RaisedTitlePanel(benchmark::State& state) {
  Screen screen = vgaScreen();
  for (auto _ : state) {
    // Boxes go from back to front, each one pixel further up and left, so a thin edge of each
    // earlier box stays visible at the right and bottom. The first spans 7,7 to 640,57 in colour
    // 1, the last 0,0 to 633,50 in colour 8.
    for (int k = 8; k >= 1; --k) screen.fillBox(k - 1, k - 1, 633 + k - 1, 50 + k - 1, 9 - k);
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_RaisedTitlePanel)->Unit(benchmark::kMicrosecond);

void BM_FullScreenFillBox(benchmark::State& state) {
  Screen screen = vgaScreen();
  for (auto _ : state) {
    screen.fillBox(0, 0, 640, 480, 15);
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_FullScreenFillBox)->Unit(benchmark::kMicrosecond);

void BM_PrintRow(benchmark::State& state) {
  Screen screen = vgaScreen();
  const std::string row(80, 'W');
  for (auto _ : state) {
    // Eighty characters fill the whole row, so the cursor must be put back before each print.
    screen.locate(10, 1);
    screen.print(row, false);
    benchmark::DoNotOptimize(screen.pixels());
  }
}
BENCHMARK(BM_PrintRow)->Unit(benchmark::kMicrosecond);

void BM_ReadBackFullScreen(benchmark::State& state) {
  Screen screen = vgaScreen();
  // Stops at 2399 of the 2400 cells, so printing never fills the bottom right cell.
  for (int i = 0; i < 80 * 30 - 1; ++i) screen.printChar(static_cast<uint8_t>(i % 256));
  for (auto _ : state) {
    int sum = 0;
    for (int row = 1; row <= 30; ++row)
      for (int col = 1; col <= 80; ++col) sum += screen.readChar(row, col);
    // Using the sum keeps the compiler from dropping the reads.
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ReadBackFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kovra::platform
