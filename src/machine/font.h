// Bitmap fonts of the three screen modes, baked at build time from the fonts-pc TrueType files.
#pragma once

#include <cstdint>

namespace kovra::platform {

struct Font {
  int width;   // pixels per glyph row (8 or 9)
  int height;  // rows per glyph (16 or 14)
  // rows[code * height + y]: bit (width - 1 - x) set when pixel x of row y is lit.
  const uint16_t* rows;
  bool lit(int code, int x, int y) const {
    return (rows[code * height + y] >> (width - 1 - x)) & 1;
  }
};

const Font& fontVga9x16();  // text mode
const Font& fontVga8x16();  // 640x480
const Font& fontEga8x14();  // 640x350

}  // namespace kovra::platform
