// How one text cell of the emulated screen looks in a terminal: a cell whose pixels read as a
// character, drawn in one colour, is that character in its colours; any other cell becomes the
// half or quadrant block element, with two of its colours, that comes closest to its pixels.
#pragma once

#include <cstdint>

#include "machine/screen.h"

namespace kovra::platform {

// In palette attributes, so that a palette change needs no second look at the pixels.
struct CellLook {
  char32_t glyph = U' ';  // what the terminal shows (a code page 437 character or a block element)
  uint8_t fg = 0, bg = 0;
  // The glyph is a block approximation: it may be shown as its complement with the colours
  // swapped, which looks the same.
  bool block = false;
  bool operator==(const CellLook&) const = default;
};

// The block element of a quadrant pattern: bit 0 top left, 1 top right, 2 bottom left, 3 bottom
// right (0 is a blank, 15 the full block).
char32_t quadrantGlyph(int pattern);
// The pattern of a block element, or -1 for any other character.
int quadrantPattern(char32_t glyph);

// A quadrant shows the cell's second colour when at least this share of its pixels differ from
// the first: a one-pixel line through a quadrant stays visible.
constexpr int kInkShareDivisor = 8;

// Which block elements a cell that is no character may become: all sixteen quadrant patterns
// (Unicode), or the halves and the full block that code page 437 has.
enum class BlockSet { Quadrants, Halves };

// Row and column are 1-based.
CellLook lookOfCell(const Screen& screen, int row, int col, BlockSet blocks = BlockSet::Quadrants);

}  // namespace kovra::platform
