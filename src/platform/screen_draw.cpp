// Clipped drawing in the graphics modes: points, lines, boxes and flood fill. Text mode has no
// pixels of its own to draw on, so these do nothing there.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "screen.h"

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
  pixelRow(y)[x] = attributeOf(colour);
  markDirty(x, y, x, y);
}

int Screen::point(int x, int y) const {
  if (!isGraphics() || x < 0 || y < 0 || x >= geo_.width || y >= geo_.height) return -1;
  return pixels_[static_cast<size_t>(y) * geo_.width + x];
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
  uint8_t* pixels = pixels_.data();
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

  // Painting in another colour than the border leaves filled pixels fillable, so those runs
  // also remember where the fill has been.
  std::vector<uint8_t> done;
  if (paintColour != borderColour) done.assign(pixels_.size(), 0);
  const int width = geo_.width;
  auto fillable = [&](int px, int py) {
    const size_t at = static_cast<size_t>(py) * width + px;
    return pixels_[at] != borderColour && (done.empty() || !done[at]);
  };

  int minX = x, maxX = x, minY = y, maxY = y;
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!fillable(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && fillable(left - 1, sy)) --left;
    while (right < width - 1 && fillable(right + 1, sy)) ++right;
    std::memset(pixelRow(sy) + left, paintColour, right - left + 1);
    if (!done.empty())
      std::memset(done.data() + static_cast<size_t>(sy) * width + left, 1, right - left + 1);
    minX = std::min(minX, left);
    maxX = std::max(maxX, right);
    minY = std::min(minY, sy);
    maxY = std::max(maxY, sy);
    // One seed per fillable run in the rows above and below the span.
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= geo_.height) continue;
      bool inRun = false;
      for (int nx = left; nx <= right; ++nx) {
        const bool open = fillable(nx, ny);
        if (open && !inRun) seeds.emplace_back(nx, ny);
        inRun = open;
      }
    }
  }
  markDirty(minX, minY, maxX, maxY);
}

}  // namespace kovra::platform
