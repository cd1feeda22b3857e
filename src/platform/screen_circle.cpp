// Circles, ellipses and arcs: the integer midpoint circle, a midpoint ellipse, and an angle test
// per point for arcs. Both curves are generated for one octant or quadrant and mirrored.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "screen.h"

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
constexpr Mirror kOctants[] = {{false, 1, 1},  {false, 1, -1},  {false, -1, 1},  {false, -1, -1},
                               {true, 1, 1},   {true, 1, -1},   {true, -1, 1},   {true, -1, -1}};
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
  std::vector<CurvePoint> points;
  points.reserve(static_cast<size_t>(r * 0.7072) + 2);
  int x = 0, y = r, d = 1 - r;
  while (x <= y) {
    points.push_back({x, y});
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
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
  static double sweep(double from, double to) { return to >= from ? to - from : to - from + kFullTurn; }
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
  bool inside(int x, int y) const {
    return static_cast<unsigned>(x) < static_cast<unsigned>(width) &&
           static_cast<unsigned>(y) < static_cast<unsigned>(height);
  }
  void put(int x, int y, uint8_t colour) { pixels[static_cast<size_t>(y) * width + x] = colour; }
};

// Plots the points in each mirror image. Along the list both coordinates of a mirror image move
// one way only, so its two ends bound it: an image wholly on screen needs no per-point test and
// one wholly off screen is skipped.
void plotMirrored(Canvas canvas, int cx, int cy, const std::vector<CurvePoint>& points,
                  std::span<const Mirror> mirrors, uint8_t colour, const ArcTest* arc) {
  if (points.empty()) return;
  for (const Mirror& m : mirrors) {
    auto xOf = [&](const CurvePoint& p) { return cx + m.sx * (m.swap ? p.b : p.a); };
    auto yOf = [&](const CurvePoint& p) { return cy + m.sy * (m.swap ? p.a : p.b); };
    const int xa = xOf(points.front()), xb = xOf(points.back());
    const int ya = yOf(points.front()), yb = yOf(points.back());
    const int left = std::min(xa, xb), right = std::max(xa, xb);
    const int top = std::min(ya, yb), bottom = std::max(ya, yb);
    if (right < 0 || left >= canvas.width || bottom < 0 || top >= canvas.height) continue;
    if (!arc && canvas.inside(left, top) && canvas.inside(right, bottom)) {
      for (const CurvePoint& p : points) canvas.put(xOf(p), yOf(p), colour);
      continue;
    }
    for (const CurvePoint& p : points) {
      const int x = xOf(p), y = yOf(p);
      if (canvas.inside(x, y) && (!arc || arc->keeps(x - cx, y - cy))) canvas.put(x, y, colour);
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
  const int irx = toPixel(std::min(rx, kLargestRadius)), iry = toPixel(std::min(ry, kLargestRadius));
  const int icx = toPixel(cx), icy = toPixel(cy);
  if (int64_t(icx) + irx < 0 || int64_t(icx) - irx >= geo_.width || int64_t(icy) + iry < 0 ||
      int64_t(icy) - iry >= geo_.height) {
    return;
  }

  const Canvas canvas{pixels_.data(), geo_.width, geo_.height};
  const uint8_t c = static_cast<uint8_t>(colour & 15);
  const ArcTest arcTest = range ? ArcTest{range->start, range->end, irx, iry} : ArcTest{};
  const ArcTest* test = range ? &arcTest : nullptr;
  if (irx == iry) {
    plotMirrored(canvas, icx, icy, circleOctant(irx), kOctants, c, test);
  } else {
    plotMirrored(canvas, icx, icy, ellipseQuadrant(irx, iry), kQuadrants, c, test);
  }
  markDirty(icx - irx, icy - iry, icx + irx, icy + iry);
}

}  // namespace kovra::platform
