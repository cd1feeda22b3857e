// Text output: cursor, colours, the text viewport with its scrolling, and painting characters
// into the framebuffer.
#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/font.h"
#include "machine/screen.h"

namespace kovra::platform {
namespace {

// Copying a word to memory puts its lowest byte at the lowest address, which is the leftmost
// pixel; the other byte order would mirror each group of eight pixels.
static_assert(std::endian::native == std::endian::little, "glyph rows are written as 64-bit words");

constexpr uint8_t kBlankCode = 32;
// Multiplying this by a colour repeats it in all eight bytes: colour 7 gives 0x0707070707070707.
constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// For each 8-pixel glyph row, a mask with 0xFF in the bytes of its lit pixels (leftmost pixel in
// the lowest byte), so a row of a cell is written with one store.
constexpr std::array<uint64_t, 256> makeRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a row is its leftmost pixel, so 0x81 lights bytes 0 and 7 and gives
      // 0xFF000000000000FF.
      if ((bits >> (7 - x)) & 1) masks[bits] |= 0xFFull << (8 * x);
    }
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kRowMasks = makeRowMasks();

const Font& graphicsFont(ScreenMode mode) {
  return mode == ScreenMode::Ega640x350 ? fontEga8x14() : fontVga8x16();
}

// Per code, what its glyph lights: no pixel, every pixel, or some.
enum class GlyphFill : uint8_t { None, Every, Some };
using GlyphFills = std::array<GlyphFill, 256>;

GlyphFills fillsOf(const Font& font, int width) {
  // Keeps only the bits inside the cell: width 9 gives 0x1FF, width 8 gives 0xFF.
  const unsigned every = (1u << width) - 1;
  GlyphFills fills;
  for (int code = 0; code < 256; ++code) {
    const uint16_t* rows = font.rows + code * font.height;
    const unsigned first = rows[0] & every;
    const bool same = std::all_of(rows, rows + font.height,
                                  [&](uint16_t bits) { return (bits & every) == first; });
    fills[size_t(code)] = !same ? GlyphFill::Some : first ? GlyphFill::Every : GlyphFill::None;
  }
  return fills;
}

const GlyphFills& glyphFills(ScreenMode mode) {
  static const GlyphFills kText = fillsOf(fontVga9x16(), 9);
  static const GlyphFills kVga = fillsOf(fontVga8x16(), 8);
  static const GlyphFills kEga = fillsOf(fontEga8x14(), 8);
  return mode == ScreenMode::Text80x25 ? kText : mode == ScreenMode::Ega640x350 ? kEga : kVga;
}

}  // namespace

void Screen::locate(int row, int col) {
  // The limit is the whole screen, not the viewport, so the cursor may be placed on a row outside
  // the scrolling area.
  row_ = std::clamp(row, 1, geo_.rows);
  col_ = std::clamp(col, 1, geo_.cols);
  pendingWrap_ = false;
}

void Screen::setColor(int foreground) {
  fg_ = foreground & 15;
}

void Screen::setColor(int foreground, int background) {
  fg_ = foreground & 15;
  // Graphics modes have no text background: cells always paint the rest in attribute 0.
  if (!isGraphics()) bg_ = background & 7;
}

void Screen::print(std::string_view text, bool lineEnd) {
  for (char ch : text) printChar(static_cast<uint8_t>(ch));
  // The bool parameter hides the method of the same name, hence the explicit this.
  if (lineEnd) this->lineEnd();
}

void Screen::printChar(uint8_t code) {
  // A wrap left over from the last column is carried out here, before painting. On an 80-column
  // screen the 80th character therefore scrolls nothing; the 81st moves to the next row first.
  if (pendingWrap_) {
    pendingWrap_ = false;
    col_ = 1;
    advanceRow();
  }
  if (isGraphics()) {
    paintGlyph(row_, col_, code, fg_, 0);
  } else {
    const int cell = cellIndex(row_, col_);
    textCodes_[cell] = code;
    textAttrs_[cell] = static_cast<uint8_t>(fg_ | (bg_ << 4));
    renderTextCell(row_, col_);
  }
  // The last column keeps the cursor until the next character needs the room.
  if (col_ < geo_.cols) {
    ++col_;
  } else {
    pendingWrap_ = true;
  }
}

void Screen::lineEnd() {
  // Dropping the pending wrap makes a line that exactly fills the row advance one row at its end,
  // not two.
  pendingWrap_ = false;
  col_ = 1;
  advanceRow();
}

void Screen::advanceRow() {
  if (row_ < viewBottom_) {
    ++row_;
  } else {
    // At or below the viewport's bottom row the contents move up instead, and the cursor is put on
    // that bottom row.
    scrollViewport();
    row_ = viewBottom_;
  }
}

void Screen::cls() {
  clearTextRows(viewTop_, viewBottom_);
  focusFirst_ = focusLast_ = 0;
  row_ = viewTop_;
  col_ = 1;
  pendingWrap_ = false;
}

void Screen::setViewport(int topRow, int bottomRow) {
  // An invalid range is ignored as a whole: the old viewport and the cursor stay as they were.
  if (topRow < 1 || bottomRow > geo_.rows || topRow > bottomRow) return;
  viewTop_ = topRow;
  viewBottom_ = bottomRow;
  row_ = topRow;
  col_ = 1;
  pendingWrap_ = false;
}

void Screen::resetViewport() {
  setViewport(1, geo_.rows);
}

void Screen::clearTextRows(int topRow, int bottomRow) {
  const int y0 = (topRow - 1) * geo_.cellH;
  const int y1 = bottomRow * geo_.cellH;  // exclusive
  uint8_t fill = 0;
  if (!isGraphics()) {
    // Text mode clears to blanks in the current colours, which shows the background.
    const uint8_t attr = static_cast<uint8_t>(fg_ | (bg_ << 4));
    // Here last is the final cell itself, so the fills below add one to get their exclusive end.
    const int first = cellIndex(topRow, 1), last = cellIndex(bottomRow, geo_.cols);
    std::fill(textCodes_.begin() + first, textCodes_.begin() + last + 1, kBlankCode);
    std::fill(textAttrs_.begin() + first, textAttrs_.begin() + last + 1, attr);
    fill = static_cast<uint8_t>(bg_);
  }
  const size_t first = static_cast<size_t>(y0) * geo_.width;
  const size_t count = static_cast<size_t>(y1 - y0) * geo_.width;
  pixels_.fill(first, count, fill);
  markRowsBackdrop(topRow, bottomRow, fill);
  markDirty(0, y0, geo_.width - 1, y1 - 1);
  // The fill above already looks like blanks in these colours, so recording them as such lets
  // paintGlyph skip a blank printed later in the same colours.
  stampBlanks(topRow, bottomRow, fg_, fill);
}

// Moves every viewport row but the top one up by one cell height, then clears the bottom row. A
// viewport of one row has nothing to move and is only cleared.
void Screen::scrollViewport() {
  if (viewBottom_ > viewTop_) {
    const int y0 = (viewTop_ - 1) * geo_.cellH;
    const int y1 = (viewBottom_ - 1) * geo_.cellH;  // where the last row starts
    // Source and destination overlap whenever more than one row moves, so this must be memmove
    // rather than memcpy.
    std::memmove(pixelRow(y0), pixelRow(y0 + geo_.cellH),
                 static_cast<size_t>(y1 - y0) * geo_.width);
    if (!isGraphics()) {
      const int first = cellIndex(viewTop_, 1), last = cellIndex(viewBottom_, 1);
      // The source runs from the second viewport row through the bottom one. Copying forwards is
      // right for the overlap because the destination starts before the source.
      std::copy(textCodes_.begin() + first + geo_.cols, textCodes_.begin() + last + geo_.cols,
                textCodes_.begin() + first);
      std::copy(textAttrs_.begin() + first + geo_.cols, textAttrs_.begin() + last + geo_.cols,
                textAttrs_.begin() + first);
    }
    markDirty(0, y0, geo_.width - 1, y1 - 1);
  }
  clearTextRows(viewBottom_, viewBottom_);
}

void Screen::renderTextCell(int row, int col) {
  const int cell = cellIndex(row, col);
  const uint8_t attr = textAttrs_[cell];
  // The attribute holds the foreground in its low four bits and the background in the next three:
  // 0x1E is foreground 14 on background 1.
  paintGlyph(row, col, textCodes_[cell], attr & 15, (attr >> 4) & 7);
}

// Updates only the record of what the cells show and writes no pixels, so the caller must have
// filled the rows with the background already.
void Screen::stampBlanks(int topRow, int bottomRow, int fg, int bg) {
  std::fill(glyphStamps_.begin() + cellIndex(topRow, 1),
            glyphStamps_.begin() + cellIndex(bottomRow, geo_.cols) + 1,
            stampOf(kBlankCode, fg, bg));
}

int Screen::stampedColour(uint32_t stamp) const {
  const int code = int(stamp & 0xFF), fg = int(stamp >> 8 & 0xFF), bg = int(stamp >> 16 & 0xFF);
  // With equal colours the glyph's shape cannot be seen, so the font need not be consulted.
  if (fg == bg) return fg;
  switch (glyphFills(mode_)[size_t(code)]) {
    case GlyphFill::None:
      return bg;
    case GlyphFill::Every:
      return fg;
    case GlyphFill::Some:
      break;
  }
  return -1;
}

void Screen::paintGlyph(int row, int col, uint8_t code, int fg, int bg) {
  const uint32_t stamp = stampOf(code, fg, bg);
  const size_t cell = size_t(row - 1) * size_t(geo_.cols) + size_t(col - 1);
  // A cell that already shows this glyph in these colours is neither repainted nor marked dirty.
  // This relies on the stamps matching the pixels: code that draws over a cell by other means must
  // not leave its old stamp standing.
  if (glyphStamps_[cell] == stamp) return;
  const int x0 = (col - 1) * geo_.cellW, y0 = (row - 1) * geo_.cellH;
  if (isGraphics()) {
    const Font& font = graphicsFont(mode_);
    const uint64_t fgBytes = kEveryByte * static_cast<uint8_t>(fg);
    const uint64_t bgBytes = kEveryByte * static_cast<uint8_t>(bg);
    for (int y = 0; y < font.height; ++y) {
      const uint64_t lit = kRowMasks[font.rows[code * font.height + y] & 0xFF];
      // Takes the foreground where the mask is 0xFF and the background elsewhere, so the cell's
      // old contents are fully replaced.
      const uint64_t bytes = (fgBytes & lit) | (bgBytes & ~lit);
      std::memcpy(pixelRow(y0 + y) + x0, &bytes, sizeof bytes);
    }
  } else {
    // Nine pixels a row: the first eight in one store, then the ninth column on its own.
    const Font& font = fontVga9x16();
    const uint64_t fgBytes = kEveryByte * static_cast<uint8_t>(fg);
    const uint64_t bgBytes = kEveryByte * static_cast<uint8_t>(bg);
    for (int y = 0; y < font.height; ++y) {
      const unsigned bits = font.rows[code * font.height + y];
      // Bit 8 is the leftmost of the nine pixels. Shifting by one leaves the first eight for the
      // mask table, and bit 0 decides the ninth.
      const uint64_t lit = kRowMasks[(bits >> 1) & 0xFF];
      const uint64_t bytes = (fgBytes & lit) | (bgBytes & ~lit);
      uint8_t* out = pixelRow(y0 + y) + x0;
      // Nine-pixel cells mostly start at addresses that are not multiples of eight; memcpy is
      // valid at any alignment, where a store through a 64-bit pointer would not be.
      std::memcpy(out, &bytes, sizeof bytes);
      out[8] = static_cast<uint8_t>(bits & 1 ? fg : bg);
    }
  }
  // Both corners are inclusive, hence the minus one: column 2 of nine-pixel cells spans x 9 to 17.
  markDirty(x0, y0, x0 + geo_.cellW - 1, y0 + geo_.cellH - 1);
  glyphStamps_[cell] = stamp;
}

}  // namespace kovra::platform
