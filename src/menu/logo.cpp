#include "menu/logo.h"

#include <numbers>

#include "machine/screen.h"

namespace kovra {

namespace {

constexpr int kInk = 15;
constexpr int kTop = 3, kBottom = 43;
constexpr int kStroke = 5;  // horizontal thickness of the slanted strokes
constexpr double kPi = std::numbers::pi;

// A stroke of `width` lines side by side, each shifted one pixel to the right.
void drawStroke(platform::Screen& screen, int x0, int y0, int x1, int y1, int width = kStroke) {
  for (int i = 0; i < width; ++i) screen.line(x0 + i, y0, x1 + i, y1, kInk);
}

void drawStem(platform::Screen& screen, int left) {
  drawStroke(screen, left, kTop, left, kBottom, 4);
}

void letterK(platform::Screen& screen) {
  drawStem(screen, 180);
  drawStroke(screen, 184, 26, 198, kTop);     // upper arm
  drawStroke(screen, 188, 18, 199, kBottom);  // leg, leaving the arm half way
}

// The small o: a ring between two circles, filled.
void letterO(platform::Screen& screen) {
  constexpr int kCx = 216, kCy = 33;
  screen.circle(kCx, kCy, 10, kInk);
  screen.circle(kCx, kCy, 6, kInk);
  screen.floodFill(kCx, kCy - 8, kInk, kInk);
}

void letterV(platform::Screen& screen) {
  drawStroke(screen, 229, kTop, 238, kBottom);
  drawStroke(screen, 248, kTop, 238, kBottom);
}

// R: a stem, a bowl outlined by two half-ellipses joined to the stem by bars, and a leg.
void letterR(platform::Screen& screen) {
  constexpr int kStem = 255, kBowlX = 266, kBowlY = 14;
  constexpr int kOuter = 11, kInner = 7;
  drawStem(screen, kStem);
  screen.arc(kBowlX, kBowlY, kOuter, kInk, 3 * kPi / 2, kPi / 2);
  screen.arc(kBowlX, kBowlY, kInner, kInk, 3 * kPi / 2, kPi / 2);
  for (int y : {kBowlY - kOuter, kBowlY - kInner, kBowlY + kInner, kBowlY + kOuter}) {
    screen.line(kStem + 4, y, kBowlX + 1, y, kInk);
  }
  screen.floodFill(kStem + 7, kBowlY - kOuter + 2, kInk, kInk);
  drawStroke(screen, 263, kBowlY + kOuter, 272, kBottom);
}

void letterA(platform::Screen& screen) {
  drawStroke(screen, 280, kBottom, 288, kTop);
  drawStroke(screen, 289, kTop, 297, kBottom);
  for (int y = 28; y <= 31; ++y) screen.line(284, y, 296, y, kInk);  // cross bar
}

}  // namespace

void DrawLogo(platform::Screen& screen) {
  letterK(screen);
  letterO(screen);
  letterV(screen);
  letterR(screen);
  letterA(screen);
}

}  // namespace kovra
