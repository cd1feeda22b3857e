// Circles, ellipses and arcs: the integer midpoint circle, a midpoint ellipse, and an angle test
// per point for arcs. Both curves are generated for one octant or quadrant and mirrored.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

#include "machine/screen.h"

namespace kovra::platform {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
// Radii beyond this only reach the screen along almost straight edges; holding them there keeps
// the point lists bounded.
constexpr double kLargestRadius = 1 << 20;
constexpr double kFarAway = 1 << 24;

struct CurvePoint {
  int a, b;  // a never decreases and b never increases along the list
};

struct Mirror {
  bool swap;  // swap a and b (the circle's other octant of each quadrant)
  int sx, sy;
};
constexpr Mirror kOctants[] = {{false, 1, 1}, {false, 1, -1}, {false, -1, 1}, {false, -1, -1},
                               {true, 1, 1},  {true, 1, -1},  {true, -1, 1},  {true, -1, -1}};
constexpr Mirror kQuadrants[] = {{false, 1, 1}, {false, 1, -1}, {false, -1, 1}, {false, -1, -1}};

int toPixel(double coordinate) {
  if (std::isnan(coordinate)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(coordinate, -kFarAway, kFarAway)));
}

// Angles of an arc's ends: the run-time takes their magnitude (a negative angle asked it for a
// radius line as well), and a full turn stays a full turn.
double arcAngle(double angle) {
  angle = std::fabs(angle);
  return angle > kFullTurn ? std::fmod(angle, kFullTurn) : angle;
}

// The integer midpoint circle, from the top (0, r) to the diagonal.
std::vector<CurvePoint> circleOctant(int r) {
  std::vector<CurvePoint> points(static_cast<size_t>(r * 0.7072) + 2);
  size_t n = 0;
  int x = 0, y = r, d = 1 - r;
  while (x <= y) {
    points[n++] = {x, y};
    // Written without a branch: whether y steps is as good as random along the curve.
    const int stepY = d >= 0;
    d += stepY ? 2 * (x - y) + 5 : 2 * x + 3;
    y -= stepY;
    ++x;
  }
  points.resize(n);
  return points;
}

// The midpoint ellipse, from the top (0, ry) to the right end (rx, 0), in two regions: first
// stepping x while the slope is shallow, then stepping y.
std::vector<CurvePoint> ellipseQuadrant(int rx, int ry) {
  std::vector<CurvePoint> points;
  if (ry == 0) {
    for (int x = 0; x <= rx; ++x) points.push_back({x, 0});
    return points;
  }
  const int64_t rx2 = int64_t(rx) * rx, ry2 = int64_t(ry) * ry;
  int x = 0, y = ry;
  int64_t dx = 0, dy = 2 * rx2 * y;
  // Decision values times 4, so the halves of the midpoint stay integers.
  int64_t d1 = 4 * ry2 - 4 * rx2 * ry + rx2;
  while (dx < dy) {
    points.push_back({x, y});
    ++x;
    dx += 2 * ry2;
    if (d1 < 0) {
      d1 += 4 * (dx + ry2);
    } else {
      --y;
      dy -= 2 * rx2;
      d1 += 4 * (dx - dy + ry2);
    }
  }
  int64_t d2 = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (int64_t(y) - 1) * (int64_t(y) - 1) -
               4 * rx2 * ry2;
  while (y >= 0) {
    points.push_back({x, y});
    --y;
    dy -= 2 * rx2;
    if (d2 > 0) {
      d2 += 4 * (rx2 - dy);
    } else {
      ++x;
      dx += 2 * ry2;
      d2 += 4 * (dx - dy + rx2);
    }
  }
  return points;
}

// Keeps the points of an arc: a point's angle is the a of (cx + rx cos a, cy - ry sin a), and the
// arc runs counter-clockwise from start to end (through angle 0 when start > end).
struct ArcTest {
  double start = 0, span = 0;
  int rx = 0, ry = 0;
  ArcTest() = default;
  ArcTest(double startAngle, double endAngle, int arcRx, int arcRy)
      : start(startAngle), span(sweep(startAngle, endAngle)), rx(arcRx), ry(arcRy) {}
  static double sweep(double from, double to) {
    return to >= from ? to - from : to - from + kFullTurn;
  }
  bool keeps(int dx, int dy) const {
    double angle = rx > 0 && ry > 0 ? std::atan2(-double(dy) * rx, double(dx) * ry)
                                    : std::atan2(-double(dy), double(dx));
    if (angle < 0) angle += kFullTurn;
    return sweep(start, angle) <= span;
  }
};

struct Canvas {
  uint8_t* pixels;
  int width, height;
};

// The indices [first, last) of a list where lo <= value(k) < hi, for a value that moves one way
// only along the list.
template <typename Value>
std::pair<size_t, size_t> rangeWithin(size_t count, Value value, int lo, int hi) {
  auto firstWhere = [count](auto pred) {  // pred holds for a prefix of the list
    size_t begin = 0, end = count;
    while (begin < end) {
      const size_t mid = begin + (end - begin) / 2;
      if (pred(mid)) {
        begin = mid + 1;
      } else {
        end = mid;
      }
    }
    return begin;
  };
  if (value(0) <= value(count - 1)) {
    return {firstWhere([&](size_t k) { return value(k) < lo; }),
            firstWhere([&](size_t k) { return value(k) < hi; })};
  }
  return {firstWhere([&](size_t k) { return value(k) >= hi; }),
          firstWhere([&](size_t k) { return value(k) >= lo; })};
}

// Points [begin, end) of a circle's octant in all eight octants at once, which keeps the stores
// of neighbouring points close together; every one of them must be on screen.
void plotEightWays(Canvas canvas, int cx, int cy, const std::vector<CurvePoint>& points,
                   size_t begin, size_t end, uint8_t colour) {
  const ptrdiff_t row = canvas.width;
  uint8_t* centre = canvas.pixels + static_cast<ptrdiff_t>(cy) * row + cx;
  for (size_t k = begin; k < end; ++k) {
    const ptrdiff_t a = points[k].a, b = points[k].b, aRows = a * row, bRows = b * row;
    centre[a + bRows] = colour;
    centre[-a + bRows] = colour;
    centre[a - bRows] = colour;
    centre[-a - bRows] = colour;
    centre[b + aRows] = colour;
    centre[-b + aRows] = colour;
    centre[b - aRows] = colour;
    centre[-b - aRows] = colour;
  }
}

// The on-screen part of one mirror image: points [first, last) of the list, each at pixel offset
// a * strideA + b * strideB from the centre.
struct MirrorRun {
  const Mirror* mirror;
  size_t first, last;
  ptrdiff_t strideA, strideB;
};

// Plots the points in each mirror image. Along the list both coordinates of a mirror image move
// one way only, so the on-screen points of an image form one run of the list: it is found by
// bisection, and the points are plotted without a test of their own.
void plotMirrored(Canvas canvas, int cx, int cy, const std::vector<CurvePoint>& points,
                  std::span<const Mirror> mirrors, uint8_t colour, const ArcTest* arc) {
  if (points.empty()) return;
  const size_t count = points.size();
  const ptrdiff_t row = canvas.width;
  MirrorRun runs[8];
  size_t runCount = 0;
  for (const Mirror& m : mirrors) {
    auto xOf = [&](size_t k) { return cx + m.sx * (m.swap ? points[k].b : points[k].a); };
    auto yOf = [&](size_t k) { return cy + m.sy * (m.swap ? points[k].a : points[k].b); };
    const auto [xFirst, xLast] = rangeWithin(count, xOf, 0, canvas.width);
    const auto [yFirst, yLast] = rangeWithin(count, yOf, 0, canvas.height);
    const size_t first = std::max(xFirst, yFirst), last = std::min(xLast, yLast);
    if (first >= last) continue;
    runs[runCount++] = {&m, first, last, m.swap ? m.sy * row : m.sx, m.swap ? m.sx : m.sy * row};
  }
  uint8_t* centre = canvas.pixels + static_cast<ptrdiff_t>(cy) * row + cx;
  // Where all eight octants of a circle are on screen they go in one pass; the rest of each run
  // follows on its own.
  size_t commonFirst = 0, commonLast = 0;  // stays empty unless all eight runs overlap
  if (!arc && runCount == 8) {
    commonLast = count;
    for (const MirrorRun& run : runs) {
      commonFirst = std::max(commonFirst, run.first);
      commonLast = std::min(commonLast, run.last);
    }
    if (commonFirst < commonLast) {
      plotEightWays(canvas, cx, cy, points, commonFirst, commonLast, colour);
    } else {
      commonFirst = commonLast = 0;
    }
  }
  for (const MirrorRun& run : std::span(runs, runCount)) {
    const Mirror& m = *run.mirror;
    if (!arc) {
      auto plotRange = [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k)
          centre[points[k].a * run.strideA + points[k].b * run.strideB] = colour;
      };
      plotRange(run.first, std::min(run.last, commonFirst));
      plotRange(std::max(run.first, commonLast), run.last);
      continue;
    }
    for (size_t k = run.first; k < run.last; ++k) {
      const int a = points[k].a, b = points[k].b;
      if (arc->keeps(m.sx * (m.swap ? b : a), m.sy * (m.swap ? a : b)))
        centre[a * run.strideA + b * run.strideB] = colour;
    }
  }
}

}  // namespace

void Screen::circle(double cx, double cy, double radius, int colour, double aspect) {
  drawEllipse(cx, cy, radius, colour, aspect, nullptr);
}

void Screen::arc(double cx, double cy, double radius, int colour, double start, double end,
                 double aspect) {
  const ArcRange range{arcAngle(start), arcAngle(end)};
  drawEllipse(cx, cy, radius, colour, aspect, &range);
}

void Screen::drawEllipse(double cx, double cy, double radius, int colour, double aspect,
                         const ArcRange* range) {
  if (!isGraphics() || !(radius >= 0)) return;
  // The aspect shrinks one radius: below 1 the vertical, above 1 the horizontal.
  aspect = std::fabs(aspect);
  double rx = radius, ry = radius;
  if (aspect < 1) {
    ry = radius * aspect;
  } else if (aspect > 1) {
    rx = radius / aspect;
  }
  const int irx = toPixel(std::min(rx, kLargestRadius)),
            iry = toPixel(std::min(ry, kLargestRadius));
  const int icx = toPixel(cx), icy = toPixel(cy);
  if (int64_t(icx) + irx < 0 || int64_t(icx) - irx >= geo_.width || int64_t(icy) + iry < 0 ||
      int64_t(icy) - iry >= geo_.height) {
    return;
  }

  const Canvas canvas{pixels_.writable(), geo_.width, geo_.height};
  const uint8_t c = static_cast<uint8_t>(colour & 15);
  const ArcTest arcTest = range ? ArcTest{range->start, range->end, irx, iry} : ArcTest{};
  const ArcTest* test = range ? &arcTest : nullptr;
  const bool inside =
      icx - irx >= 0 && icx + irx < geo_.width && icy - iry >= 0 && icy + iry < geo_.height;
  if (irx == iry && inside && !test) {
    const std::vector<CurvePoint> octant = circleOctant(irx);
    plotEightWays(canvas, icx, icy, octant, 0, octant.size(), c);
  } else if (irx == iry) {
    plotMirrored(canvas, icx, icy, circleOctant(irx), kOctants, c, test);
  } else {
    plotMirrored(canvas, icx, icy, ellipseQuadrant(irx, iry), kQuadrants, c, test);
  }
  markDirty(icx - irx, icy - iry, icx + irx, icy + iry);
}

}  // namespace kovra::platform
