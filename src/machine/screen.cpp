// Screen modes and the palette of the emulated VGA adapter.
#include "machine/screen.h"

#include <algorithm>
#include <cstring>

#include "machine/cell_hash.h"

namespace kovra::platform {
namespace {

// The standard 16 colours of the CGA/VGA text palette, which the 640x480 mode also starts with.
constexpr std::array<Rgb6, 16> kStandardColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},  //
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},  //
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},  //
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},  //
}};

// The EGA's own default map from attribute to one of its 64 colours.
constexpr std::array<uint8_t, 16> kEgaDefaultMap = {0,  1,  2,  3,  4,  5,  20, 7,
                                                    56, 57, 58, 59, 60, 61, 62, 63};

// EGA colour bits: 0-2 blue, green, red at two thirds; 3-5 blue, green, red at one third.
Rgb6 egaColour(uint32_t index) {
  auto level = [index](int strongBit, int weakBit) {
    return static_cast<uint8_t>(((index >> strongBit) & 1) * 42 + ((index >> weakBit) & 1) * 21);
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// DOS leaves the console grey on black; graphics modes start drawing in the brightest attribute.
constexpr int kTextForeground = 7;
constexpr int kGraphicsForeground = 15;
constexpr uint8_t kBlankCode = 32;

}  // namespace

ModeGeometry geometryOf(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Vga640x480:
      return {640, 480, 80, 30, 8, 16};
    case ScreenMode::Ega640x350:
      return {640, 350, 80, 25, 8, 14};
    case ScreenMode::Text80x25:
      break;
  }
  return {720, 400, 80, 25, 9, 16};
}

void DirtyRect::add(int ax0, int ay0, int ax1, int ay1) {
  if (ax1 < ax0 || ay1 < ay0) return;
  if (empty()) {
    *this = {ax0, ay0, ax1, ay1};
    return;
  }
  x0 = std::min(x0, ax0);
  y0 = std::min(y0, ay0);
  x1 = std::max(x1, ax1);
  y1 = std::max(y1, ay1);
}

void DirtyCells::add(int row0, int col0, int row1, int col1) {
  if (row1 < row0 || col1 < col0) return;
  // The bits of columns col0..col1 in each of the two words of a row.
  auto span = [col0, col1](int word) -> uint64_t {
    const int first = std::max(col0 - word * 64, 0), last = std::min(col1 - word * 64, 63);
    if (last < first) return 0;
    const uint64_t upToLast = last == 63 ? ~0ull : (1ull << (last + 1)) - 1;
    return upToLast & ~((1ull << first) - 1);
  };
  const uint64_t low = span(0), high = span(1);
  for (int row = row0; row <= row1; ++row) {
    bits_[size_t(row)][0] |= low;
    bits_[size_t(row)][1] |= high;
    rows_ |= 1u << row;
  }
}

void DirtyCells::clear() {
  for (uint32_t rows = rows_; rows != 0; rows &= rows - 1) {
    bits_[size_t(__builtin_ctz(rows))] = {};
  }
  rows_ = 0;
}

// The framebuffers hold the largest mode from the start: a mode switch never holds two.
Screen::Screen() {
  setMode(ScreenMode::Text80x25);
  // Power-on state, not a switch the host has to notice.
  modeVersion_ = 0;
  paletteVersion_ = 0;
}

void Screen::setMode(ScreenMode mode) {
  mode_ = mode;
  geo_ = geometryOf(mode);
  pixels_.clearTo(static_cast<size_t>(geo_.width) * geo_.height);
  backdropColours_.assign(size_t(geo_.cols) * size_t(geo_.rows), 0);
  backdropHashes_.assign(backdropColours_.size(), 0);
  focusFirst_ = focusLast_ = 0;
  fg_ = isGraphics() ? kGraphicsForeground : kTextForeground;
  bg_ = 0;
  if (isGraphics()) {
    textCodes_.clear();
    textAttrs_.clear();
  } else {
    textCodes_.assign(geo_.cols * geo_.rows, kBlankCode);
    textAttrs_.assign(geo_.cols * geo_.rows, static_cast<uint8_t>(fg_));
  }
  glyphStamps_.assign(size_t(geo_.cols) * size_t(geo_.rows), 0);
  viewTop_ = 1;
  viewBottom_ = geo_.rows;
  row_ = col_ = 1;
  pendingWrap_ = false;
  resetPalette();
  clearDirty();
  markDirty(0, 0, geo_.width - 1, geo_.height - 1);
  stampBlanks(1, geo_.rows, fg_, 0);
  ++modeVersion_;
}

void Screen::markBackdrop() {
  for (int row = 1; row <= geo_.rows; ++row) {
    for (int col = 1; col <= geo_.cols; ++col) {
      const size_t cell = size_t(cellIndex(row, col));
      const uint8_t first = *cellPixels(row, col);
      const bool uniform = cellIsAll(row, col, first);
      backdropColours_[cell] = uniform ? first : kHashedBackdrop;
      backdropHashes_[cell] = uniform ? 0 : cellPixelHash(row, col);
    }
  }
  ++backdropVersion_;
}

void Screen::markRowsBackdrop(int topRow, int bottomRow, uint8_t colour) {
  const int first = cellIndex(topRow, 1), last = cellIndex(bottomRow, geo_.cols) + 1;
  std::fill(backdropColours_.begin() + first, backdropColours_.begin() + last, colour);
}

// A word of eight pixels at a time: a clear, blank cell is looked at in sixteen steps.
bool Screen::cellIsAll(int row, int col, uint8_t colour) const {
  const uint8_t* pixels = cellPixels(row, col);
  const uint64_t eight = colour * 0x0101010101010101ull;
  for (int y = 0; y < geo_.cellH; ++y, pixels += geo_.width) {
    int x = 0;
    for (; x + 8 <= geo_.cellW; x += 8) {
      uint64_t word;
      std::memcpy(&word, pixels + x, sizeof word);
      if (word != eight) return false;
    }
    for (; x < geo_.cellW; ++x) {
      if (pixels[x] != colour) return false;
    }
  }
  return true;
}

uint64_t Screen::cellPixelHash(int row, int col) const {
  return hashCellPixels(cellPixels(row, col), size_t(geo_.width), geo_.cellW, geo_.cellH);
}

bool Screen::showsBackdrop(int row, int col) const {
  const size_t cell = size_t(cellIndex(row, col));
  const uint8_t colour = backdropColours_[cell];
  if (colour != kHashedBackdrop) {
    // A cell that still shows the glyph it was painted with shows what its glyph does.
    if (const uint32_t stamp = glyphStamps_[cell]) return stampedColour(stamp) == colour;
    return cellIsAll(row, col, colour);
  }
  return cellPixelHash(row, col) == backdropHashes_[cell];
}

void Screen::setFocusRows(int first, int last) {
  const bool valid = first >= 1 && first <= last && last <= geo_.rows;
  focusFirst_ = valid ? first : 0;
  focusLast_ = valid ? last : 0;
}

void Screen::resetPalette() {
  if (mode_ == ScreenMode::Ega640x350) {
    for (int i = 0; i < 16; ++i) palette_[i] = egaColour(kEgaDefaultMap[i]);
  } else {
    palette_ = kStandardColours;
  }
  ++paletteVersion_;
}

void Screen::setPalette(int attribute, uint32_t value) {
  if (attribute < 0 || attribute > 15) return;
  if (mode_ == ScreenMode::Vga640x480) {
    palette_[attribute] = {static_cast<uint8_t>(value & 63),
                           static_cast<uint8_t>((value >> 8) & 63),
                           static_cast<uint8_t>((value >> 16) & 63)};
  } else {
    // The EGA and the text mode choose among the 64 EGA colours.
    palette_[attribute] = egaColour(value & 63);
  }
  ++paletteVersion_;
}

void Screen::markDirty(int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, geo_.width - 1);
  y1 = std::min(y1, geo_.height - 1);
  if (x1 < x0 || y1 < y0) return;
  dirty_.add(x0, y0, x1, y1);
  const int row0 = y0 / geo_.cellH, col0 = x0 / geo_.cellW;
  const int row1 = std::min(y1 / geo_.cellH, geo_.rows - 1);
  const int col1 = std::min(x1 / geo_.cellW, geo_.cols - 1);
  dirtyCells_.add(row0, col0, row1, col1);
  for (int row = row0; row <= row1; ++row) {
    const auto first = glyphStamps_.begin() + row * geo_.cols;
    std::fill(first + col0, first + col1 + 1, 0u);
  }
}

}  // namespace kovra::platform
