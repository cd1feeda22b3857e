#include "menu/backdrop.h"

#include <cmath>

#include "machine/machine.h"

namespace kovra {

namespace {

enum Shape { kShiftedSquares = 0, kNestedSquares = 1, kDiscs = 2, kCircleTrail = -1 };

// The grey shade 1, 2, .., 8, 7, .., 1, 2, .. of the ring and band styles.
class ShadeCycle {
 public:
  int next() {
    shade_ += step_;
    if (shade_ == 9) {
      shade_ = 7;
      step_ = -1;
    } else if (shade_ == 0) {
      shade_ = 2;
      step_ = +1;
    }
    return shade_;
  }

 private:
  int shade_ = 0, step_ = +1;
};

int randomBelow(platform::Machine& pc, int limit) {
  return int(std::floor(pc.rnd() * limit));
}

// One figure of n shapes at a random place; each figure seeds the generator from the time of day
// first, so the figures of one clock tick repeat each other.
void drawFigure(platform::Machine& pc, int style) {
  pc.randomize(pc.timer());
  const int n = randomBelow(pc, 8) + 1;
  const int y = randomBelow(pc, 480);
  const int x = randomBelow(pc, 640);
  const int shape = style == -2 ? randomBelow(pc, 4) - 1 : style;

  platform::Screen& screen = pc.screen();
  for (int k = n; k >= 1; --k) {
    switch (shape) {
      case kNestedSquares:
        screen.box(x - n + k, y - n + k, x + n - k, y + n - k, k);
        break;
      case kDiscs: {
        const double cx = x - k / 2.0, cy = y - k / 2.0;
        const int shade = n - k + 1;
        screen.circle(cx, cy, k, shade);
        screen.floodFill(int(std::nearbyint(cx)), int(std::nearbyint(cy)), shade, shade);
        break;
      }
      case kShiftedSquares:
        screen.box(x - n + k, y - n + k, x + n + k, y + n + k, k);
        break;
      case kCircleTrail:
        screen.circle(x + k, y + k, n, n - k + 1);
        break;
    }
  }
}

void drawRandomFigures(platform::Machine& pc, int style, double seconds) {
  // Elapsed time comes from the monotonic clock: the time of day wraps at midnight, and a
  // start just before it would otherwise never see the seconds pass.
  const double start = pc.monotonicSeconds();
  while (pc.monotonicSeconds() - start <= seconds) drawFigure(pc, style);
}

void drawRings(platform::Screen& screen) {
  ShadeCycle shade;
  for (int radius = 0; radius <= 380; ++radius) screen.circle(320, 240, radius, shade.next());
}

void drawBands(platform::Screen& screen) {
  ShadeCycle shade;
  for (int y = 0; y <= 480; ++y) screen.line(0, y, 640, y, shade.next());
}

}  // namespace

void DrawBackdrop(platform::Machine& pc, MenuScreenVars& vars, double figureSeconds) {
  int& style = vars.backdropStyle;
  style += 1;
  if (style == 5) style = -2;

  if (style < 3) {
    drawRandomFigures(pc, style, figureSeconds);
  } else if (style == 3) {
    drawRings(pc.screen());
  } else {
    drawBands(pc.screen());
  }
}

}  // namespace kovra
