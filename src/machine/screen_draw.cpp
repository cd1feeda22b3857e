// Clipped drawing in the graphics modes: points, lines, boxes and flood fill. Text mode has no
// pixels of its own to draw on, so these do nothing there.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "machine/screen.h"

namespace kovra::platform {
namespace {

// Coordinates far outside the screen are held to a range where the line arithmetic cannot
// overflow; such a point is off screen either way.
constexpr double kFarAway = 1 << 24;

int64_t toPixel(double coordinate) {
  if (std::isnan(coordinate)) return 0;
  return static_cast<int64_t>(std::nearbyint(std::clamp(coordinate, -kFarAway, kFarAway)));
}

int64_t floorDiv(int64_t num, int64_t den) {  // den > 0
  const int64_t q = num / den;
  return (num % den != 0 && num < 0) ? q - 1 : q;
}

uint8_t attributeOf(int colour) {
  return static_cast<uint8_t>(colour & 15);
}

// First index in [from, to) whose byte is not `value`, or `to`; eight bytes at a time, as a
// filled row is mostly one long run.
int skipRun(const uint8_t* row, int from, int to, uint8_t value) {
  const uint64_t pattern = 0x0101010101010101ull * value;
  for (; from + 8 <= to; from += 8) {
    uint64_t word;
    std::memcpy(&word, row + from, 8);
    if (const uint64_t differs = word ^ pattern) {
      const int byte = std::endian::native == std::endian::little ? std::countr_zero(differs) / 8
                                                                  : std::countl_zero(differs) / 8;
      return from + byte;
    }
  }
  while (from < to && row[from] == value) ++from;
  return from;
}

// First index in [from, to) whose byte is `value`, or `to`.
int findByte(const uint8_t* row, int from, int to, uint8_t value) {
  const void* hit = std::memchr(row + from, value, static_cast<size_t>(to - from));
  return hit ? static_cast<int>(static_cast<const uint8_t*>(hit) - row) : to;
}

// Sets every byte of the 4-connected region of non-`wall` bytes around (x, y) in a plane of
// width x height bytes to `wall`, one horizontal run at a time, telling `painted` each run.
template <typename Painted>
void fillRegion(uint8_t* plane, int width, int height, int x, int y, uint8_t wall,
                Painted painted) {
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    const auto [seedX, seedY] = seeds.back();
    seeds.pop_back();
    uint8_t* row = plane + static_cast<size_t>(seedY) * width;
    if (row[seedX] == wall) continue;
    const void* wallOnLeft = memrchr(row, wall, static_cast<size_t>(seedX));
    const int left =
        wallOnLeft ? static_cast<int>(static_cast<const uint8_t*>(wallOnLeft) - row) + 1 : 0;
    const int right = findByte(row, seedX, width, wall) - 1;
    std::memset(row + left, wall, static_cast<size_t>(right - left + 1));
    painted(seedY, left, right);
    // One seed per open run in the rows above and below the run.
    for (const int next : {seedY - 1, seedY + 1}) {
      if (next < 0 || next >= height) continue;
      const uint8_t* nextRow = plane + static_cast<size_t>(next) * width;
      for (int at = skipRun(nextRow, left, right + 1, wall); at <= right;
           at = skipRun(nextRow, findByte(nextRow, at, right + 1, wall), right + 1, wall)) {
        seeds.emplace_back(at, next);
      }
    }
  }
}

// Steps a line along its major axis, one pixel per step, rounding the minor axis half up. The
// major axis is first clipped to [0, majorLimit) and then narrowed to where the minor axis is
// within [0, minorLimit), so the pixels drawn are exactly the on-screen pixels of the whole line.
// plot(major, minor) gets only on-screen points; returns the drawn major range (empty: lo > hi).
template <typename Plot>
std::pair<int64_t, int64_t> stepLine(int64_t a0, int64_t b0, int64_t a1, int64_t b1,
                                     int64_t majorLimit, int64_t minorLimit, Plot plot) {
  if (a0 > a1) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  const int64_t da = a1 - a0, db = b1 - b0;  // da > 0, |db| <= da
  int64_t lo = std::max<int64_t>(a0, 0), hi = std::min<int64_t>(a1, majorLimit - 1);
  if (db != 0) {
    // The minor coordinate b(a) = b0 + (a - a0) db / da reaches [-0.5, minorLimit - 0.5) here;
    // one pixel of slack either way, the exact test below settles the ends.
    const double t0 = (-0.5 - b0) / db, t1 = (minorLimit - 0.5 - b0) / db;
    const double aEnter = a0 + std::min(t0, t1) * da, aLeave = a0 + std::max(t0, t1) * da;
    lo = std::max<int64_t>(lo, static_cast<int64_t>(std::floor(std::max(aEnter, -kFarAway))) - 1);
    hi = std::min<int64_t>(hi, static_cast<int64_t>(std::ceil(std::min(aLeave, kFarAway))) + 1);
  }
  if (lo > hi) return {1, 0};
  // b = b0 + floor((2 (a - a0) db + da) / (2 da)), kept as quotient and remainder.
  const int64_t den = 2 * da;
  int64_t num = 2 * (lo - a0) * db + da;
  int64_t b = b0 + floorDiv(num, den);
  int64_t rem = num - floorDiv(num, den) * den;
  int64_t first = hi + 1, last = lo - 1;
  for (int64_t a = lo; a <= hi; ++a) {
    if (b >= 0 && b < minorLimit) {
      plot(static_cast<int>(a), static_cast<int>(b));
      first = std::min(first, a);
      last = a;
    }
    rem += 2 * db;
    if (rem >= den) {
      rem -= den;
      ++b;
    } else if (rem < 0) {
      rem += den;
      --b;
    }
  }
  return {first, last};
}

}  // namespace

void Screen::pset(int x, int y, int colour) {
  if (!isGraphics() || x < 0 || y < 0 || x >= geo_.width || y >= geo_.height) return;
  // A point that already has the colour changes nothing, and marks nothing: the heart monitor's
  // trace sets the same pixel at several passes before it moves on.
  uint8_t& pixel = pixelRow(y)[x];
  const uint8_t attribute = attributeOf(colour);
  if (pixel == attribute) return;
  pixel = attribute;
  markDirty(x, y, x, y);
}

int Screen::point(int x, int y) const {
  if (!isGraphics() || x < 0 || y < 0 || x >= geo_.width || y >= geo_.height) return -1;
  return pixels_.bytes()[static_cast<size_t>(y) * geo_.width + x];
}

void Screen::fillRowSpan(int y, int x0, int x1, uint8_t colour) {
  if (x0 > x1) std::swap(x0, x1);
  if (y < 0 || y >= geo_.height || x1 < 0 || x0 >= geo_.width) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, geo_.width - 1);
  std::memset(pixelRow(y) + x0, colour, x1 - x0 + 1);
  markDirty(x0, y, x1, y);
}

void Screen::fillColumnSpan(int x, int y0, int y1, uint8_t colour) {
  if (y0 > y1) std::swap(y0, y1);
  if (x < 0 || x >= geo_.width || y1 < 0 || y0 >= geo_.height) return;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, geo_.height - 1);
  for (int y = y0; y <= y1; ++y) pixelRow(y)[x] = colour;
  markDirty(x, y0, x, y1);
}

void Screen::line(double fx0, double fy0, double fx1, double fy1, int colour) {
  if (!isGraphics()) return;
  const int64_t x0 = toPixel(fx0), y0 = toPixel(fy0), x1 = toPixel(fx1), y1 = toPixel(fy1);
  const uint8_t c = attributeOf(colour);
  if (y0 == y1) {
    fillRowSpan(static_cast<int>(y0), static_cast<int>(x0), static_cast<int>(x1), c);
    return;
  }
  if (x0 == x1) {
    fillColumnSpan(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(y1), c);
    return;
  }
  const int width = geo_.width;
  uint8_t* pixels = pixels_.writable();
  if (std::abs(x1 - x0) >= std::abs(y1 - y0)) {
    int minY = geo_.height, maxY = -1;
    auto [first, last] = stepLine(x0, y0, x1, y1, geo_.width, geo_.height, [&](int x, int y) {
      pixels[static_cast<size_t>(y) * width + x] = c;
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    });
    if (first <= last) markDirty(static_cast<int>(first), minY, static_cast<int>(last), maxY);
  } else {
    int minX = geo_.width, maxX = -1;
    auto [first, last] = stepLine(y0, x0, y1, x1, geo_.height, geo_.width, [&](int y, int x) {
      pixels[static_cast<size_t>(y) * width + x] = c;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    });
    if (first <= last) markDirty(minX, static_cast<int>(first), maxX, static_cast<int>(last));
  }
}

void Screen::box(int x0, int y0, int x1, int y1, int colour) {
  if (!isGraphics()) return;
  const uint8_t c = attributeOf(colour);
  fillRowSpan(y0, x0, x1, c);
  fillRowSpan(y1, x0, x1, c);
  fillColumnSpan(x0, y0, y1, c);
  fillColumnSpan(x1, y0, y1, c);
}

void Screen::fillBox(int x0, int y0, int x1, int y1, int colour) {
  if (!isGraphics()) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, geo_.width - 1);
  y1 = std::min(y1, geo_.height - 1);
  if (x0 > x1 || y0 > y1) return;
  const uint8_t c = attributeOf(colour);
  const size_t span = x1 - x0 + 1;
  if (x0 == 0 && x1 == geo_.width - 1) {
    std::memset(pixelRow(y0), c, span * (y1 - y0 + 1));  // whole rows are contiguous
  } else {
    for (int y = y0; y <= y1; ++y) std::memset(pixelRow(y) + x0, c, span);
  }
  markDirty(x0, y0, x1, y1);
}

void Screen::floodFill(int x, int y, int paint, int border) {
  if (!isGraphics() || point(x, y) < 0) return;
  const uint8_t paintColour = attributeOf(paint), borderColour = attributeOf(border);
  if (pixelRow(y)[x] == borderColour) return;

  int minX = x, maxX = x, minY = y, maxY = y;
  auto grow = [&](int row, int left, int right) {
    minX = std::min(minX, left);
    maxX = std::max(maxX, right);
    minY = std::min(minY, row);
    maxY = std::max(maxY, row);
  };
  const int width = geo_.width, height = geo_.height;
  if (paintColour == borderColour) {
    // Painted pixels become border pixels, so the screen itself remembers where the fill has been.
    fillRegion(pixels_.writable(), width, height, x, y, borderColour, grow);
  } else {
    // Otherwise a plane of walls (the border pixels) records where the fill has been.
    std::vector<uint8_t> walls(pixels_.size());
    std::transform(pixels_.bytes(), pixels_.bytes() + pixels_.size(), walls.begin(),
                   [borderColour](uint8_t pixel) { return pixel == borderColour; });
    fillRegion(walls.data(), width, height, x, y, 1, [&](int row, int left, int right) {
      std::memset(pixelRow(row) + left, paintColour, right - left + 1);
      grow(row, left, right);
    });
  }
  markDirty(minX, minY, maxX, maxY);
}

}  // namespace kovra::platform
