// Clipped drawing: lines, boxes, flood fill, circles and arcs, checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "machine/screen.h"
#include "support/screen_pixels.h"

namespace kovra::platform {
namespace {

using kovra::testing::litPixels;
using kovra::testing::Pixel;
constexpr double kPi = std::numbers::pi;

// Gives each test a new 640 by 480 graphics screen. Tests that draw several figures call cls
// between them, because lit() reports everything drawn so far.
class Drawing : public ::testing::Test {
 protected:
  void SetUp() override { screen.setMode(ScreenMode::Vga640x480); }
  // Pixels come row by row from the top and left to right within a row, so expected lists are
  // written in that order whichever way the figure was drawn.
  std::vector<Pixel> lit() const { return litPixels(screen); }
  bool isLit(int x, int y) const { return screen.point(x, y) > 0; }
  Screen screen;
};

struct LineCase {
  double x0, y0, x1, y1;
  std::vector<Pixel> expected;
};

TEST_F(Drawing, LinesStepTheMajorAxisAndKeepTheirPixelsWhenClipped) {
  // Clipping must not shift the steps. From -4,0 to 4,4 the line is at y = 2 when it reaches x =
  // 0, and x = 1 gives 2.5, which rounds to 3, just as on the whole line.
  const LineCase cases[] = {
      {3, 4, 3, 4, {{3, 4}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},   // halves round down the screen
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},   // either direction
      {1, 0, 2, 3, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},           // steep: steps along y
      {-4, 0, 4, 4, {{0, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 4}}},  // clipped at the left edge
      {-10, -10, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {2.4, 1.6, 4.5, 1.5, {{2, 2}, {3, 2}, {4, 2}}},  // ends rounded, ties to even
      {638, 478, 645, 485, {{638, 478}, {639, 479}}},
      {-100, -1, 700, -1, {}},
      {640, 0, 640, 479, {}},
  };
  for (const LineCase& c : cases) {
    screen.cls();
    screen.line(c.x0, c.y0, c.x1, c.y1, 7);
    EXPECT_EQ(lit(), c.expected) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
  }
}

TEST_F(Drawing, LongClippedLinesCoverTheScreen) {
  // The far ends lie up to a thousand million pixels away, yet the visible part must have no gaps.
  screen.line(-1000, 240, 1e9, 240, 3);
  screen.line(320, -1e7, 320, 1e7, 3);
  int row = 0, column = 0;
  for (int x = 0; x < 640; ++x) row += isLit(x, 240);
  for (int y = 0; y < 480; ++y) column += isLit(320, y);
  EXPECT_EQ(row, 640);
  EXPECT_EQ(column, 480);
  screen.cls();
  screen.line(-100, -100, 740, 740, 3);  // the diagonal, corner to corner
  for (int i = 0; i < 480; ++i) ASSERT_TRUE(isLit(i, i)) << i;
  // With slope one the line enters at 0,0 and leaves at 479,479, one pixel to a row; the count
  // rules out strays beside it.
  EXPECT_EQ(lit().size(), 480u);
}

TEST_F(Drawing, BoxesIncludeBothCorners) {
  screen.box(20, 15, 10, 10, 5);  // corners in any order
  for (auto [x, y] :
       {Pixel{10, 10}, Pixel{20, 10}, Pixel{10, 15}, Pixel{20, 15}, Pixel{15, 10}, Pixel{10, 12}})
    EXPECT_TRUE(isLit(x, y)) << x << "," << y;
  EXPECT_FALSE(isLit(15, 12));
  // The box is 11 wide and 6 high: two full rows, and two columns of the 4 rows between them, so
  // corners count once.
  EXPECT_EQ(lit().size(), 2u * 11 + 2u * 4);

  screen.cls();
  screen.fillBox(30, 40, 32, 41, 5);
  EXPECT_EQ(lit(),
            (std::vector<Pixel>{{30, 40}, {31, 40}, {32, 40}, {30, 41}, {31, 41}, {32, 41}}));
  screen.cls();
  screen.fillBox(637, -3, 700, 1, 5);  // clipped
  EXPECT_EQ(lit(),
            (std::vector<Pixel>{{637, 0}, {638, 0}, {639, 0}, {637, 1}, {638, 1}, {639, 1}}));
}

TEST_F(Drawing, FloodFillStopsAtTheBorderColour) {
  screen.box(10, 10, 20, 20, 5);
  screen.pset(15, 15, 2);  // other colours inside are painted over
  screen.floodFill(12, 12, 5, 5);
  for (int y = 10; y <= 20; ++y)
    for (int x = 10; x <= 20; ++x) ASSERT_EQ(screen.point(x, y), 5) << x << "," << y;
  // Border and inside together are 11 by 11, so a larger count would mean the fill leaked out.
  EXPECT_EQ(lit().size(), 121u);
}

TEST_F(Drawing, FloodFillInAnotherColourKeepsTheBorder) {
  screen.box(10, 10, 20, 20, 5);
  screen.floodFill(15, 15, 3, 5);
  EXPECT_EQ(screen.point(10, 10), 5);
  EXPECT_EQ(screen.point(11, 11), 3);
  EXPECT_EQ(screen.point(19, 19), 3);
  EXPECT_EQ(screen.point(21, 21), 0);
}

TEST_F(Drawing, FloodFillFromABorderPixelDoesNothing) {
  screen.box(10, 10, 20, 20, 5);
  const std::vector<Pixel> before = lit();
  screen.floodFill(10, 15, 5, 5);
  // The starting pixel is black and the border colour is 0, so the start is itself a border pixel.
  screen.floodFill(15, 15, 0, 0);  // on a black screen with border 0
  EXPECT_EQ(lit(), before);
}

TEST_F(Drawing, FloodFillInsideACircleFillsTheDiscOnly) {
  screen.circle(100, 100, 12, 6);
  screen.floodFill(100, 100, 6, 6);
  EXPECT_TRUE(isLit(100, 100));
  // This offset is about 11.3 from the centre, inside the radius of 12; the next one, at about
  // 15.6, is outside.
  EXPECT_TRUE(isLit(108, 108));
  EXPECT_FALSE(isLit(111, 111));
  for (auto [x, y] : lit()) ASSERT_LE(std::hypot(x - 100, y - 100), 12.5) << x << "," << y;
}

TEST_F(Drawing, FloodFillOfTheWholeScreenIsBoundedByItsEdges) {
  // No pixel has the border colour yet, so only the screen's edges can stop the fill.
  screen.floodFill(320, 240, 4, 4);
  EXPECT_EQ(lit().size(), 640u * 480u);
}

// Walls scattered at random make runs of every length, open and closed in every direction: the
// fill must reach exactly the pixels a plain pixel-by-pixel search reaches.
TEST_F(Drawing, FloodFillReachesExactlyTheConnectedRegionAmongScatteredWalls) {
  // Painting in the border colour turns filled pixels into walls; painting in another colour
  // leaves them passable, so the fill must also end when it meets its own paint.
  for (const auto& [paint, border] : {std::pair{5, 5}, std::pair{3, 5}}) {
    screen.cls();
    // A fixed start gives the same walls in every run and for both colour pairs.
    uint32_t state = 12345;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        // Unsigned arithmetic wraps at 32 bits, and the top byte gives a roll of 0 to 255: 80 of
        // 256 values make a wall, 10 another colour, and the rest leave the pixel black.
        state = state * 1664525u + 1013904223u;
        const uint32_t roll = state >> 24;
        if (roll < 80)
          screen.pset(x, y, 5);
        else if (roll < 90)
          screen.pset(x, y, 2);  // other colours are not walls
      }
    // Keeps the start open; on a wall the fill would do nothing.
    screen.pset(320, 240, 0);
    std::vector<int> before(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) before[y * 640 + x] = screen.point(x, y);

    // The reference search goes to the four direct neighbours, so regions touching only at a
    // corner stay apart. A pixel is marked when it is pushed, which keeps it from being pushed
    // twice.
    std::vector<bool> reached(640 * 480);
    std::vector<Pixel> open{{320, 240}};
    reached[240 * 640 + 320] = true;
    while (!open.empty()) {
      const auto [x, y] = open.back();
      open.pop_back();
      for (const auto& [nx, ny] :
           {Pixel{x - 1, y}, Pixel{x + 1, y}, Pixel{x, y - 1}, Pixel{x, y + 1}}) {
        if (nx < 0 || nx >= 640 || ny < 0 || ny >= 480) continue;
        const int at = ny * 640 + nx;
        if (reached[at] || before[at] == border) continue;
        reached[at] = true;
        open.push_back({nx, ny});
      }
    }

    screen.floodFill(320, 240, paint, border);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const int at = y * 640 + x;
        // Checks both directions: reached pixels have the paint, and walls and cut-off pockets
        // keep their old colour.
        ASSERT_EQ(screen.point(x, y), reached[at] ? paint : before[at])
            << x << "," << y << " painting " << paint;
      }
  }
}

TEST_F(Drawing, CircleLiesOnItsRadius) {
  screen.circle(100, 100, 10, 4);
  for (auto [x, y] : {Pixel{110, 100}, Pixel{90, 100}, Pixel{100, 90}, Pixel{100, 110}})
    EXPECT_TRUE(isLit(x, y)) << x << "," << y;
  EXPECT_FALSE(isLit(100, 100));
  // Half a pixel is the most that rounding to the grid may move a point off the true circle.
  for (auto [x, y] : lit()) ASSERT_NEAR(std::hypot(x - 100, y - 100), 10, 0.5) << x << "," << y;

  screen.cls();
  screen.circle(50, 60, 0, 4);
  EXPECT_EQ(lit(), (std::vector<Pixel>{{50, 60}}));
}

TEST_F(Drawing, CircleClippedAtTheCornerKeepsItsOnScreenPoints) {
  screen.circle(0, 0, 10, 4);
  EXPECT_TRUE(isLit(10, 0));
  EXPECT_TRUE(isLit(0, 10));
  EXPECT_TRUE(isLit(7, 7));
  screen.cls();
  // The screen's corners are 400 from its centre, so a radius of 1000 passes outside all of them.
  screen.circle(320, 240, 1000, 4);  // surrounds the screen
  EXPECT_TRUE(lit().empty());
}

// A curve cut by the screen's edges keeps exactly the pixels it has where it is whole.
TEST_F(Drawing, ClippedCurvesKeepTheirOnScreenPixels) {
  struct Cut {
    int cx, cy;
    double radius, aspect;
  };
  const Cut cuts[] = {{30, 240, 50, 1}, {320, 10, 120, 1},  {600, 460, 90, 1},
                      {5, 5, 230, 1},   {30, 240, 50, 0.6}, {620, 200, 40, 1.8}};
  for (const Cut& cut : cuts) {
    Screen large;
    large.setMode(ScreenMode::Vga640x480);
    // The same curve, whole, around the middle of the screen, moved back to the cut's place.
    const int shiftX = 320 - cut.cx, shiftY = 240 - cut.cy;
    // The largest radius here, 230, spans rows 10 to 470 around the centre, so no curve is cut on
    // this screen.
    large.circle(320, 240, cut.radius, 4, cut.aspect);
    std::vector<Pixel> expected;
    for (auto [x, y] : litPixels(large)) {
      const int ox = x - shiftX, oy = y - shiftY;
      // For the centre at x = 30 the shift is 290: a pixel at 270 moves to -20 and is dropped, as
      // clipping must do.
      if (ox >= 0 && ox < 640 && oy >= 0 && oy < 480) expected.emplace_back(ox, oy);
    }
    // Compares y before x, to match the order of lit().
    std::sort(expected.begin(), expected.end(), [](Pixel p, Pixel q) {
      return std::tie(p.second, p.first) < std::tie(q.second, q.first);
    });
    screen.cls();
    screen.circle(cut.cx, cut.cy, cut.radius, 4, cut.aspect);
    EXPECT_EQ(lit(), expected) << cut.cx << "," << cut.cy << " r " << cut.radius;
  }
}

struct AspectCase {
  double aspect;
  int rx, ry;
};

// The longer radius stays 20: an aspect below 1 multiplies the vertical one, 20 * 0.5 = 10, and
// one above 1 divides the horizontal one, 20 / 2 = 10.
TEST_F(Drawing, AspectShrinksOneRadius) {
  for (const AspectCase& c :
       {AspectCase{0.5, 20, 10}, AspectCase{2, 10, 20}, AspectCase{0.75, 20, 15}}) {
    screen.cls();
    screen.circle(200, 200, 20, 4, c.aspect);
    for (auto [x, y] : {Pixel{200 + c.rx, 200}, Pixel{200 - c.rx, 200}, Pixel{200, 200 - c.ry},
                        Pixel{200, 200 + c.ry}})
      EXPECT_TRUE(isLit(x, y)) << c.aspect << ": " << x << "," << y;
    for (auto [x, y] : lit()) {
      // Dividing each offset by its own radius turns the ellipse into a unit circle; a tolerance
      // of 0.1 is one pixel on the shorter radius of 10.
      const double dx = double(x - 200) / c.rx, dy = double(y - 200) / c.ry;
      ASSERT_NEAR(std::hypot(dx, dy), 1.0, 0.1) << c.aspect << ": " << x << "," << y;
    }
  }
}

struct ArcCase {
  double start, end;
  bool (*onArc)(int dx, int dy);  // where every lit point must lie, y pointing down
  std::vector<Pixel> ends;        // offsets from the centre that must be lit
};

TEST_F(Drawing, ArcsKeepThePointsBetweenTheirAngles) {
  // Angles run anticlockwise from the right, so pi / 2 points up, where dy is negative. The third
  // case starts at a larger angle than it ends: it goes from the bottom through 0 to the top. In
  // the last one 2 * pi must still reach the rightmost point rather than collapse to the start.
  const ArcCase cases[] = {
      {0, kPi / 2, [](int dx, int dy) { return dx >= 0 && dy <= 0; }, {{20, 0}, {0, -20}}},
      {kPi / 2, kPi, [](int dx, int dy) { return dx <= 0 && dy <= 0; }, {{-20, 0}, {0, -20}}},
      {3 * kPi / 2, kPi / 2, [](int dx, int) { return dx >= 0; }, {{20, 0}, {0, -20}, {0, 20}}},
      {kPi, 2 * kPi, [](int, int dy) { return dy >= 0; }, {{-20, 0}, {20, 0}, {0, 20}}},
  };
  for (const ArcCase& c : cases) {
    screen.cls();
    screen.arc(100, 100, 20, 4, c.start, c.end);
    for (auto [dx, dy] : c.ends)
      EXPECT_TRUE(isLit(100 + dx, 100 + dy)) << c.start << ": " << dx << "," << dy;
    for (auto [x, y] : lit())
      ASSERT_TRUE(c.onArc(x - 100, y - 100)) << c.start << ": " << x << "," << y;
  }
}

TEST_F(Drawing, ArcWithAspectUsesTheEllipsesAngle) {
  screen.arc(448, 45, 20, 4, 0, kPi / 2, 2.5);  // rx 8, ry 20
  EXPECT_TRUE(isLit(456, 45));
  EXPECT_TRUE(isLit(448, 25));
  // The rest of the ellipse must stay dark: only the quarter right of and above the centre may be
  // lit.
  for (auto [x, y] : lit()) {
    ASSERT_GE(x, 448);
    ASSERT_LE(y, 45);
  }
}

// No mode is set here, so the screen is still in the text mode it starts in, and drawing calls
// must change neither characters nor pixels.
TEST(DrawingInTextMode, LeavesTheTextScreenAlone) {
  Screen screen;
  screen.print("hi", false);
  screen.fillBox(0, 0, 719, 399, 4);
  screen.line(0, 0, 719, 399, 4);
  screen.circle(100, 100, 50, 4);
  EXPECT_EQ(screen.readChar(1, 1), 'h');
  // The box covers the top row up to x = 719, so a fill that went through would show at this
  // pixel.
  EXPECT_EQ(screen.pixels()[719], 0);
}

}  // namespace
}  // namespace kovra::platform
