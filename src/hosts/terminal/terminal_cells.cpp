#include "hosts/terminal/terminal_cells.h"

#include <algorithm>
#include <array>
#include <utility>

#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

constexpr char32_t kFullBlock = U'\u2588';

constexpr std::array<char32_t, 16> kQuadrantGlyphs = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
};

bool isBlankCode(int code) {
  return code == 0 || code == 32 || code == 255;
}

const uint8_t* cellPixels(const Screen& screen, int row, int col) {
  const ModeGeometry& g = screen.geometry();
  return screen.pixels() + size_t((row - 1) * g.cellH) * size_t(g.width) +
         size_t((col - 1) * g.cellW);
}

// A graphics cell reads as a character whatever colours its lit pixels have (a panel in two
// shades reads as the full block); it shows as one only when they all have the same colour.
bool inOneColour(const Screen& screen, int row, int col) {
  const ModeGeometry& g = screen.geometry();
  const uint8_t* pixels = cellPixels(screen, row, col);
  uint8_t ink = 0;
  for (int y = 0; y < g.cellH; ++y) {
    for (int x = 0; x < g.cellW; ++x) {
      const uint8_t colour = pixels[y * g.width + x];
      if (colour == 0) continue;
      if (ink == 0) ink = colour;
      if (colour != ink) return false;
    }
  }
  return true;
}

// Colours that cannot be seen are made equal, so that cells which look alike compare equal.
CellLook normalised(CellLook look) {
  if (look.glyph == U' ') look.fg = look.bg;
  if (look.glyph == kFullBlock) look.bg = look.fg;
  return look;
}

CellLook characterCell(const Screen& screen, int row, int col, int code) {
  if (isBlankCode(code)) {
    const uint8_t bg = screen.isGraphics() ? 0 : cellPixels(screen, row, col)[0];
    return {U' ', bg, bg, false};
  }
  CellLook look{cp437ToUnicode(uint8_t(code)), uint8_t(screen.cellForeground(row, col) & 15), 0,
                false};
  if (!screen.isGraphics()) {
    // Text mode: the background is whatever the glyph leaves unlit.
    const ModeGeometry& g = screen.geometry();
    const uint8_t* pixels = cellPixels(screen, row, col);
    look.bg = look.fg;
    for (int y = 0; y < g.cellH && look.bg == look.fg; ++y) {
      for (int x = 0; x < g.cellW; ++x) {
        if (pixels[y * g.width + x] != look.fg) {
          look.bg = pixels[y * g.width + x];
          break;
        }
      }
    }
  }
  return normalised(look);
}

// The cell's most common colour is its background; the most common of the others is drawn in the
// quadrants where it (with any third colour) covers enough of the quadrant to be seen.
// The half (or blank, or full block) closest to a quadrant pattern: fewest quadrants changed,
// then the least ink moved; ink that was seen never vanishes altogether.
int nearestHalf(int pattern, const std::array<double, 4>& shares) {
  static constexpr std::array<int, 6> kHalves = {0, 15, 3, 12, 5, 10};
  int best = pattern;
  std::pair<int, double> bestCost{1 << 30, 0};
  for (const int half : kHalves) {
    if (half == 0 && pattern != 0) continue;
    double moved = 0;
    for (size_t q = 0; q < 4; ++q) moved += (half >> q & 1) ? 1 - shares[q] : shares[q];
    const std::pair<int, double> cost{__builtin_popcount(unsigned(half ^ pattern)), moved};
    if (cost < bestCost) {
      bestCost = cost;
      best = half;
    }
  }
  return best;
}

CellLook blockCell(const Screen& screen, int row, int col, BlockSet blocks) {
  const ModeGeometry& g = screen.geometry();
  const uint8_t* pixels = cellPixels(screen, row, col);
  const int halfW = g.cellW / 2, halfH = g.cellH / 2;
  std::array<std::array<int, 16>, 4> counts{};
  for (int y = 0; y < g.cellH; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(g.width);
    std::array<int, 16>& left = counts[y >= halfH ? 2 : 0];
    std::array<int, 16>& right = counts[y >= halfH ? 3 : 1];
    for (int x = 0; x < halfW; ++x) ++left[row[x] & 15];
    for (int x = halfW; x < g.cellW; ++x) ++right[row[x] & 15];
  }
  const int lowerH = g.cellH - halfH, rightW = g.cellW - halfW;
  const std::array<int, 4> sizes = {halfW * halfH, rightW * halfH, halfW * lowerH, rightW * lowerH};
  std::array<int, 16> totals{};
  for (size_t c = 0; c < 16; ++c)
    totals[c] = counts[0][c] + counts[1][c] + counts[2][c] + counts[3][c];
  int bg = 0;
  for (int c = 1; c < 16; ++c) {
    if (totals[size_t(c)] > totals[size_t(bg)]) bg = c;
  }
  int ink = bg == 0 ? 1 : 0;
  for (int c = 0; c < 16; ++c) {
    if (c != bg && totals[size_t(c)] > totals[size_t(ink)]) ink = c;
  }

  // Quadrants in which the pixels other than the background reach a share of at least
  // 1 / divisor (strictly more than that share when `strict`).
  auto patternFor = [&](int divisor, bool strict) {
    int pattern = 0;
    for (size_t q = 0; q < 4; ++q) {
      const int others = (sizes[q] - counts[q][size_t(bg)]) * divisor;
      if (strict ? others > sizes[q] : others >= sizes[q]) pattern |= 1 << q;
    }
    return pattern;
  };
  int pattern = patternFor(kInkShareDivisor, false);
  // Ink everywhere says nothing about the shape: let each quadrant's majority decide instead.
  if (pattern == 15) pattern = patternFor(2, true);
  if (blocks == BlockSet::Halves) {
    std::array<double, 4> shares{};
    for (size_t q = 0; q < 4; ++q) {
      shares[q] = double(sizes[q] - counts[q][size_t(bg)]) / double(std::max(1, sizes[q]));
    }
    pattern = nearestHalf(pattern, shares);
  }

  CellLook look{quadrantGlyph(pattern), uint8_t(ink), uint8_t(bg), true};
  // One form of each pair of complements, the one with the top left quadrant in the background.
  if (pattern & 1) look = {quadrantGlyph(pattern ^ 15), uint8_t(bg), uint8_t(ink), true};
  return normalised(look);
}

}  // namespace

char32_t quadrantGlyph(int pattern) {
  return kQuadrantGlyphs[size_t(pattern & 15)];
}

int quadrantPattern(char32_t glyph) {
  for (int p = 0; p < 16; ++p) {
    if (kQuadrantGlyphs[size_t(p)] == glyph) return p;
  }
  return -1;
}

CellLook lookOfCell(const Screen& screen, int row, int col, BlockSet blocks) {
  const int code = screen.matchChar(row, col);
  if (code >= 0 && (!screen.isGraphics() || inOneColour(screen, row, col))) {
    return characterCell(screen, row, col, code);
  }
  return blockCell(screen, row, col, blocks);
}

}  // namespace kovra::platform
