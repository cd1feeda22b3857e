// Small probes of the emulated screen for tests: which pixels are lit and what a text row reads.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "machine/screen.h"

namespace kovra::testing {

using Pixel = std::pair<int, int>;  // x, y

// Every pixel that is not attribute 0, in row-major order.
inline std::vector<Pixel> litPixels(const platform::Screen& screen) {
  std::vector<Pixel> lit;
  const auto& geo = screen.geometry();
  for (int y = 0; y < geo.height; ++y) {
    for (int x = 0; x < geo.width; ++x) {
      if (screen.pixels()[y * geo.width + x] != 0) lit.emplace_back(x, y);
    }
  }
  return lit;
}

// The characters of one text row as code page 437 bytes, read back from the screen.
inline std::string rowText(const platform::Screen& screen, int row) {
  std::string text;
  for (int col = 1; col <= screen.geometry().cols; ++col) {
    text += static_cast<char>(screen.readChar(row, col));
  }
  return text;
}

}  // namespace kovra::testing
