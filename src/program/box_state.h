// The about box drawer's position, width and mode; kept for the run.
#pragma once

namespace kovra {

struct BoxState {
  float row = 0;    // text row of the next box line
  float left = 0;   // column of the left edge
  float right = 0;  // right - left is the inner width
  int mode = 0;     // kBoxBorders | kBoxCentred or kBoxRightAligned; neither: left-aligned
};

constexpr int kBoxBorders = 1;
constexpr int kBoxCentred = 2;
constexpr int kBoxRightAligned = 4;

}  // namespace kovra
