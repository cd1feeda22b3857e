// Reading characters back from the screen. Text mode keeps its cells; in graphics modes a cell's
// pixels are matched against the font, as the run-time did for SCREEN(row, col).
#include <cstring>
#include <unordered_map>

#include "machine/font.h"
#include "machine/screen.h"

namespace kovra::platform {
namespace {

constexpr int kBlankCode = 32;

// A cell's pixels as bits, one byte per row of an 8-pixel-wide cell (up to 16 rows).
struct CellBits {
  uint64_t top = 0, bottom = 0;
  bool operator==(const CellBits&) const = default;
  bool blank() const { return (top | bottom) == 0; }
};

struct CellBitsHash {
  size_t operator()(const CellBits& bits) const {
    uint64_t h = bits.top * 0x9E3779B97F4A7C15ull;
    h ^= (bits.bottom + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2)) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

void placeRow(CellBits& bits, int y, uint64_t row) {
  if (y < 8) {
    bits.top |= row << (8 * y);
  } else {
    bits.bottom |= row << (8 * (y - 8));
  }
}

using GlyphIndex = std::unordered_map<CellBits, uint8_t, CellBitsHash>;

GlyphIndex buildGlyphIndex(const Font& font) {
  GlyphIndex index;
  index.reserve(512);
  for (int code = 0; code < 256; ++code) {
    CellBits bits;
    for (int y = 0; y < font.height; ++y)
      placeRow(bits, y, font.rows[code * font.height + y] & 0xFF);
    index.emplace(bits, static_cast<uint8_t>(code));  // the first code with a pattern keeps it
  }
  return index;
}

const GlyphIndex& glyphIndexFor(ScreenMode mode) {
  static const GlyphIndex kVga = buildGlyphIndex(fontVga8x16());
  static const GlyphIndex kEga = buildGlyphIndex(fontEga8x14());
  return mode == ScreenMode::Ega640x350 ? kEga : kVga;
}

// One bit per pixel of an 8-pixel row, set where the pixel is not attribute 0; pixel 0 lands in
// bit 7, as the font stores it.
uint64_t litBits(const uint8_t* pixels) {
  uint64_t word;
  std::memcpy(&word, pixels, sizeof word);
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t nonZero = (((word & kLow7) + kLow7) | word) & ~kLow7;  // bit 7 of each byte
  // Gather the eight high bits into the top byte, byte i to bit 7 - i.
  return ((nonZero >> 7) * 0x8040201008040201ull) >> 56;
}

CellBits cellBits(const uint8_t* pixels, const ModeGeometry& geo, int row, int col) {
  CellBits bits;
  const uint8_t* cell =
      pixels + static_cast<size_t>((row - 1) * geo.cellH) * geo.width + (col - 1) * geo.cellW;
  for (int y = 0; y < geo.cellH; ++y) placeRow(bits, y, litBits(cell + y * geo.width));
  return bits;
}

bool isBlankCode(int code) {
  return code == 0 || code == 32 || code == 255;
}

}  // namespace

int Screen::matchChar(int row, int col) const {
  if (row < 1 || row > geo_.rows || col < 1 || col > geo_.cols) return -1;
  if (!isGraphics()) return textCodes_[cellIndex(row, col)];
  const CellBits bits = cellBits(pixels(), geo_, row, col);
  if (bits.blank()) return kBlankCode;
  const GlyphIndex& index = glyphIndexFor(mode_);
  auto found = index.find(bits);
  return found == index.end() ? -1 : found->second;
}

int Screen::readChar(int row, int col) const {
  const int code = matchChar(row, col);
  return code < 0 ? kBlankCode : code;
}

int Screen::textCell(int row, int col) const {
  if (isGraphics() || row < 1 || row > geo_.rows || col < 1 || col > geo_.cols) return -1;
  const int cell = cellIndex(row, col);
  return textCodes_[cell] | textAttrs_[cell] << 8;
}

int Screen::cellForeground(int row, int col) const {
  if (row < 1 || row > geo_.rows || col < 1 || col > geo_.cols) return -1;
  if (!isGraphics()) {
    const int cell = cellIndex(row, col);
    return isBlankCode(textCodes_[cell]) ? -1 : textAttrs_[cell] & 15;
  }
  const uint8_t* cell = cellPixels(row, col);
  for (int y = 0; y < geo_.cellH; ++y) {
    for (int x = 0; x < geo_.cellW; ++x) {
      if (cell[y * geo_.width + x] != 0) return cell[y * geo_.width + x];
    }
  }
  return -1;
}

}  // namespace kovra::platform
