/*
 * Runs the menu screen on scripted key and mouse input and checks both the choice it returns and
 * the pixels and characters it leaves on the emulated screen. MenuRun loads the menu table and
 * fixes the backdrop; choose() runs the screen once, after which pixel() and text() read the
 * result. Options that the lights show must be set before choose(), since they are read while
 * drawing. The backdrop tests call DrawBackdrop directly and set the graphics mode themselves
 * first.
 */
#include "menu/menu_screen.h"

#include <gtest/gtest.h>

#include "menu/backdrop.h"
#include "menu/menu_table.h"
#include "support/menu_test_program.h"

namespace kovra {
namespace {

// A program with the menu table loaded, whose next full redraw draws the ring backdrop (no
// three seconds of random figures).
struct MenuRun : testing::MenuTestProgram {
  explicit MenuRun(const std::string& script) : MenuTestProgram(script) {
    LoadMenuTable(program.pc.screen(), program.menu);
    // The counter holds the style of the last redraw; the next one steps it from 2 to 3, the
    // rings, and a further one to 4, the bands.
    program.menuScreen.backdropStyle = 2;
  }
  // Runs the menu screen until it returns and copies the choice out, so a later run does not
  // change it. Input that is left in the script serves the next call.
  std::array<int, 4> choose() {
    MenuScreen(program);
    return program.MenuChoice;
  }
  int pixel(int x, int y) { return screen().point(x, y); }
  std::string text(int row, int col, int length) {
    std::string s;
    for (int c = col; c < col + length; ++c) s += char(screen().readChar(row, c));
    return s;
  }
};

// The shade of ring r and band y: 1, 2, .., 8, 7, .., 1, 2, ...
int Shade(int step) {
  // The shades repeat every 14 steps: step 7 gives 8, step 8 gives 7, step 13 gives 2 and step 14
  // is back at 1.
  const int phase = step % 14;
  return phase < 8 ? phase + 1 : 15 - phase;
}

using Choice = std::array<int, 4>;

// Element 1 of the choice is the menu and element 2 its entry, counted from 1 and both 0 for the
// Exit sign; help puts -1 in element 3. Buttons run row by row, four to a row, and menu 2 begins
// at button 4, so two Downs from button 1 reach button 9, entry 6 of menu 2.
struct ScriptCase {
  const char* script;
  Choice choice;  // elements 1..3
};

// gtest prints a failing parameter with this operator. It finds it by argument-dependent lookup,
// so it must stay in the namespace of ScriptCase.
std::ostream& operator<<(std::ostream& out, const ScriptCase& c) {
  return out << c.script;
}

// The menu screen run on a script fills MenuChoice as the case says.
class MenuChoice : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(MenuChoice, IsFilled) {
  MenuRun run(GetParam().script);
  EXPECT_EQ(run.choose(), GetParam().choice);
}

// Cursor keys move the highlight with wrap-around; Enter chooses the highlighted button.
INSTANTIATE_TEST_SUITE_P(
    HighlightMoves, MenuChoice,
    ::testing::Values(ScriptCase{"key Enter", {0, 1, 1, 0}},  // first entry: New
                      ScriptCase{"key Right Enter", {0, 1, 2, 0}},
                      ScriptCase{"key Right Right Right Right Enter", {0, 1, 1, 0}},
                      ScriptCase{"key Left Enter", {0, 2, 1, 0}},  // button 4: Artist
                      ScriptCase{"key Down Enter", {0, 2, 2, 0}},  // button 5: Coder
                      ScriptCase{"key Down Down Enter", {0, 2, 6, 0}},
                      ScriptCase{"key Down Down Down Right Enter", {0, 4, 1, 0}},
                      ScriptCase{"key Up Enter", {0, 0, 0, 0}},  // the Exit sign
                      ScriptCase{"key Up Up Enter", {0, 3, 2, 0}},
                      ScriptCase{"key Up Down Enter", {0, 1, 1, 0}},
                      ScriptCase{"key Down Down Down Down Enter", {0, 0, 0, 0}},
                      ScriptCase{"key Down Down Down Down Down Enter", {0, 1, 1, 0}},
                      ScriptCase{"key Up Left Down Enter", {0, 2, 1, 0}},
                      ScriptCase{"key Left Left Up Up Enter", {0, 4, 2, 0}},
                      ScriptCase{"key Right Up Up Right Right Enter", {0, 4, 3, 0}},
                      ScriptCase{"key a Home PgDn F2 Enter", {0, 1, 1, 0}}));

// F1, Esc and the mouse.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, MenuChoice,
    ::testing::Values(ScriptCase{"key F1", {0, 1, 1, -1}}, ScriptCase{"key Esc", {0, 0, 0, 0}},
                      ScriptCase{"key Right Esc", {0, 0, 0, 0}},
                      ScriptCase{"key Up F1", {0, 0, 0, -1}},
                      ScriptCase{"key Up Up F1", {0, 3, 2, -1}},  // Xfer Pers., help
                      ScriptCase{"mouse 250 170\nclick 250 170 left", {0, 2, 3, 0}},    // button 6
                      ScriptCase{"mouse 500 250\nclick 500 250 right", {0, 3, 1, -1}},  // button 12
                      ScriptCase{"mouse 300 400\nclick 300 400 left", {0, 0, 0, 0}},
                      ScriptCase{"mouse 300 400\nclick 300 400 right", {0, 0, 0, -1}},
                      // a click chooses the highlighted button wherever the pointer is
                      ScriptCase{"mouse 300 20\nkey Right\nclick 300 20 left", {0, 1, 2, 0}},
                      // a pointer in the Exit band holds the highlight on the sign
                      ScriptCase{"mouse 600 400\nkey Up\nkey Enter", {0, 0, 0, 0}},
                      ScriptCase{"mouse 600 400\nmouse 600 200\nkey Up\nkey Enter", {0, 3, 2, 0}},
                      ScriptCase{"mouse 300 50\nkey Enter", {0, 1, 1, 0}},
                      ScriptCase{"mouse 600 200\nkey Enter", {0, 1, 1, 0}},
                      ScriptCase{"mouse 300 460\nkey Enter", {0, 0, 0, 0}},
                      ScriptCase{"mouse 80 80\nkey Enter", {0, 1, 1, 0}},
                      ScriptCase{"mouse 550 380\nkey Enter", {0, 4, 3, 0}}));  // column 4, row 4

TEST(MenuScreen, HighlightStaysWhereTheUserLeftIt) {
  // Each line serves one run: Down and Right lead from button 1 over 5 to 6, entry 3 of menu 2,
  // where the last Enter still finds the highlight.
  MenuRun run("key Down Right Enter\nkey Esc\nkey Enter\n");
  EXPECT_EQ(run.choose(), (Choice{0, 2, 3, 0}));
  run.program.MenuChoice[3] = -1;
  EXPECT_EQ(run.choose(), (Choice{0, 0, 0, -1}));  // ESC leaves the help element alone
  run.program.MenuChoice[3] = 0;
  EXPECT_EQ(run.choose(), (Choice{0, 2, 3, 0}));
}

uint32_t PaletteValue(const platform::Screen& screen, int attribute) {
  const platform::Rgb6 c = screen.paletteEntry(attribute);
  return c.r + 256u * c.g + 65536u * c.b;
}

TEST(MenuScreen, FullRedrawSetsThePalette) {
  MenuRun run("key Esc");
  run.choose();
  // 65793 is 1 + 256 + 65536, so a multiple of it is a grey: attribute a from 1 to 8 has 8a - 1 in
  // each component. Attribute 0 is white and 15 black; 9 and 10 are not checked.
  const std::vector<std::pair<int, uint32_t>> expected = {{0, 63 + 256 * 63 + 65536 * 63},
                                                          {1, 7 * 65793},
                                                          {2, 15 * 65793},
                                                          {3, 23 * 65793},
                                                          {4, 31 * 65793},
                                                          {5, 39 * 65793},
                                                          {6, 47 * 65793},
                                                          {7, 55 * 65793},
                                                          {8, 63 * 65793},
                                                          {11, 63},
                                                          {12, 63},
                                                          {13, 32},
                                                          {14, 63 * 65536},
                                                          {15, 0}};
  for (auto [attribute, value] : expected) {
    EXPECT_EQ(PaletteValue(run.screen(), attribute), value) << "attribute " << attribute;
  }
}

struct Face {
  const char* name;
  int x0, y0, x1, y1;
};

// Every panel face is attribute 8 and its shadow darkens step by step to the lower right.
TEST(MenuScreen, PanelsHaveWhiteFacesAndStepShadows) {
  MenuRun run("key Esc");
  run.choose();
  std::vector<Face> faces = {{"title", 0, 0, 633, 50}, {"exit", 81, 381, 554, 433}};
  for (int q = 1; q <= 4; ++q) {
    for (int r = 1; r <= 4; ++r) {
      // Button q, r has its corner at (128q - 48, 80r), so the one in column 2, row 2 covers (208,
      // 160) to (298, 184).
      faces.push_back({"button", 128 * q - 48, 80 * r, 128 * q + 42, 80 * r + 24});
    }
  }
  for (const Face& f : faces) {
    SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(f.x0) + "," + std::to_string(f.y0));
    EXPECT_EQ(run.pixel(f.x1 - 1, f.y1 - 1), 8);
    EXPECT_EQ(run.pixel(f.x1, f.y1), 8);
    // j pixels beyond the face the layers k > j remain, the lightest of them on top.
    for (int j = 1; j <= 7 && f.x1 + j < 640; ++j) {
      // The shadow is set off down and to the right, so its edges are sampled 7 pixels in from the
      // face's left and top. For j = 3 the shade is 5. The title ends at x 633, so its loop stops
      // at j = 6, still on the screen.
      EXPECT_EQ(run.pixel(f.x1 + j, f.y1 + j), 8 - j);
      EXPECT_EQ(run.pixel(f.x0 + 7, f.y1 + j), 8 - j);
      EXPECT_EQ(run.pixel(f.x1 + j, f.y0 + 7), 8 - j);
    }
  }
}

TEST(MenuScreen, ExitLettersAreAttribute11OnTheSign) {
  MenuRun run("key Esc");
  run.choose();
  const std::vector<std::pair<int, int>> letter = {
      {282, 392}, {282, 418}, {298, 393}, {298, 402}, {298, 418},  // E
      {320, 392}, {308, 392}, {315, 400}, {302, 416}, {327, 416},  // X
      {332, 392}, {332, 410},                                      // I
      {340, 392}, {358, 393}, {347, 410}, {348, 419}};             // T
  for (auto [x, y] : letter) EXPECT_EQ(run.pixel(x, y), 11) << x << "," << y;
  // Points in the gaps of the letters and just beside them, 279 left of the E and 362 right of the
  // T, must show the bare sign, so strokes that are too thick or shifted fail.
  const std::vector<std::pair<int, int>> between = {{292, 398}, {292, 410}, {340, 410},
                                                    {355, 410}, {279, 405}, {362, 392}};
  for (auto [x, y] : between) EXPECT_EQ(run.pixel(x, y), 8) << x << "," << y;
}

// 12 is a light that is on, 13 one that is off. Bit i of appliedFor belongs to button 4 + i: 64 +
// 8 sets bits 6 and 3 and lights Distro. and Musician. The other three options each switch one
// light.
struct LightsCase {
  int appliedFor, keyClick, transferPersonal, saved;
  std::array<int, 10> expected;  // Artist..Distro. (buttons 4..10), Key MUSIC, Xfer, Save
};

class Lights : public ::testing::TestWithParam<LightsCase> {};

TEST_P(Lights, ShowPositionsAndOptions) {
  const LightsCase& c = GetParam();
  MenuRun run("key Esc");
  run.program.AppliedFor = c.appliedFor;
  run.program.KeyClick = c.keyClick;
  run.program.TransferPersonal = c.transferPersonal;
  run.program.Saved = c.saved;
  run.choose();
  std::vector<std::pair<int, int>> centres;
  for (int b = 4; b <= 10; ++b) {
    const int q = (b - 1) % 4 + 1, r = (b - 1) / 4 + 1;
    centres.push_back({128 * q - 6, 80 * r + 17});
  }
  // These three lights lie a pixel or two off the formula above, which would give (506, 257),
  // (122, 337) and (378, 97).
  centres.insert(centres.end(), {{507, 258}, {122, 338}, {380, 98}});
  for (size_t i = 0; i < centres.size(); ++i) {
    auto [x, y] = centres[i];
    EXPECT_EQ(run.pixel(x, y), c.expected[i]) << "light " << i;
  }
  // Light corners: Save (373, 96)-(387, 100) and the Artist light (498, 95)-(513, 100), whose
  // top row lies under the label cells printed after it.
  EXPECT_EQ(run.pixel(373, 96), c.expected[9]);
  EXPECT_EQ(run.pixel(387, 100), c.expected[9]);
  EXPECT_EQ(run.pixel(388, 100), 8);
  // Text row 6 ends at pixel row 95 and the eight cells of the Artist label reach from x 472 to
  // 535, so this pixel shows the label's background and the next row the light.
  EXPECT_EQ(run.pixel(498, 95), 0);
  EXPECT_EQ(run.pixel(498, 96), c.expected[0]);
  EXPECT_EQ(run.pixel(513, 100), c.expected[0]);
  EXPECT_EQ(run.pixel(513, 101), 8);
}

INSTANTIATE_TEST_SUITE_P(
    , Lights,
    ::testing::Values(LightsCase{5, 0, 1, 1, {12, 13, 12, 13, 13, 13, 13, 13, 12, 12}},
                      LightsCase{0, 1, 0, 0, {13, 13, 13, 13, 13, 13, 13, 12, 13, 13}},
                      LightsCase{127, 1, 1, 1, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12}},
                      LightsCase{64 + 8, 0, 0, 1, {13, 13, 13, 12, 13, 13, 12, 13, 13, 12}}));

TEST(MenuScreen, LabelsStandOnTheButtonsWithTheHighlightInBlue) {
  // Right and Down lead to button 6, Courier, which is row 1, column 1 of the table below.
  MenuRun run("key Right Down\nkey Esc");
  run.choose();
  // The first ten characters of each label as padded to its menu's longest label.
  const std::vector<std::vector<std::string>> rows = {
      {"New ", "Open", "Save", "Artist  "},
      {"Coder   ", "Courier ", "Musician", "Writer  "},
      {"Request ", "Distro. ", "Clear   ", "Key MUSIC "},
      {"Xfer Pers.", "Navigation", "Apps.     ", "About     "}};
  for (int r = 0; r < 4; ++r) {
    for (int q = 0; q < 4; ++q) {
      // Buttons are 80 pixels apart down and 128 across, which is 5 text rows of 16 and 16 cells
      // of 8, so labels stay on the cell grid.
      const int row = 6 + 5 * r, col = 12 + 16 * q;
      const std::string& label = rows[r][q];
      EXPECT_EQ(run.text(row, col, int(label.size())), label);
      EXPECT_EQ(run.screen().cellForeground(row, col), r == 1 && q == 1 ? 14 : 15);
      // Labels of ten characters may be cut off in the table, so what stands right of them is not
      // known here.
      if (label.size() < 10) {  // the face shows right of a short label
        EXPECT_EQ(run.pixel(8 * (col - 1 + int(label.size())), 16 * (row - 1) + 4), 8);
      }
    }
  }
}

TEST(MenuScreen, NoLabelIsBlueWhileTheExitSignIsHighlighted) {
  MenuRun run("key Up\nkey Esc");
  run.choose();
  for (int row : {6, 11, 16, 21}) {
    for (int col : {12, 28, 44, 60}) EXPECT_EQ(run.screen().cellForeground(row, col), 15);
  }
}

// Only pixels of these areas of the title panel may differ from its face.
TEST(MenuScreen, TitlePanelTexts) {
  MenuRun run("key Esc");
  run.choose();
  EXPECT_EQ(run.text(2, 3, 17), "Sun, Feb 26, 1995");
  EXPECT_EQ(run.text(2, 41, 11), "Application");
  EXPECT_EQ(run.text(3, 41, 9), "Generator");
  EXPECT_EQ(run.text(3, 59, 3), "1.7");
  EXPECT_EQ(run.screen().cellForeground(2, 3), 15);
  EXPECT_EQ(run.screen().cellForeground(3, 59), 15);

  struct Area {
    int x0, y0, x1, y1;
  };
  // Text areas follow from their cells, with x = 8 * (col - 1) and y = 16 * (row - 1): the date,
  // 17 cells from row 2, column 3, covers (16, 16) to (151, 31).
  const std::vector<Area> drawn = {
      {180, 3, 301, 43},   // logo
      {16, 16, 151, 31},   // date
      {320, 16, 407, 47},  // Application, Generator
      {464, 32, 487, 47},  // 1.7
      {438, 0, 510, 50},   // the two arcs
  };
  int logoInk = 0;
  for (int y = 0; y <= 50; ++y) {
    for (int x = 0; x <= 633; ++x) {
      const int p = run.pixel(x, y);
      bool inDrawn = false;
      for (const Area& a : drawn) inDrawn |= x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1;
      if (!inDrawn) {
        ASSERT_EQ(p, 8) << x << "," << y;
      } else if (x >= 180 && x <= 301) {
        ASSERT_TRUE(p == 8 || p == 15) << x << "," << y;
        logoInk += p == 15;
      }
    }
  }
  EXPECT_GT(logoInk, 1200);  // five solid letters, not a sketch
}

TEST(MenuScreen, TitleArcsPassThroughTheirEnds) {
  MenuRun run("key Esc");
  run.choose();
  // Allows one pixel either way, as the computed ends are rounded: angle 3 pi / 4 of the second
  // arc lies at about (470.2, 21.0).
  auto inkNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (run.pixel(x + dx, y + dy) == 15) return true;
      }
    }
    return false;
  };
  EXPECT_TRUE(inkNear(456, 45));   // centre (448, 45), 8 wide, 20 high: angle 0
  EXPECT_TRUE(inkNear(448, 25));   // angle pi/2
  EXPECT_TRUE(inkNear(457, 45));   // centre (502, 45), 45 wide, 34 high: angle pi
  EXPECT_TRUE(inkNear(470, 21));   // angle 3 pi / 4
  EXPECT_FALSE(inkNear(544, 24));  // the second arc has no part right of its centre
}

TEST(MenuScreen, StateOneRefreshesOnlyTheLights) {
  MenuRun run("key Esc\nkey Esc\n");
  run.choose();
  // A mark away from the lights: a full redraw would draw the backdrop over it, so it shows that
  // the second run left the rest alone.
  run.screen().pset(600, 300, 3);
  run.program.MenuScreenState = MenuRedraw::LightsOnly;
  run.program.AppliedFor = 2;
  run.program.Saved = 0;
  run.choose();
  EXPECT_EQ(run.pixel(600, 300), 3);
  EXPECT_EQ(run.pixel(120, 177), 12);  // Coder light (button 5)
  EXPECT_EQ(run.pixel(380, 98), 13);   // Save light
  // The lights-only state holds for one run and falls back to a full redraw.
  EXPECT_EQ(run.program.MenuScreenState, MenuRedraw::Full);
  EXPECT_EQ(run.program.menuScreen.backdropStyle, 3);
}

TEST(MenuScreen, RedrawsInFullAfterTheHeartMonitor) {
  MenuRun run("wait 61\nkey x\nkey Enter\n");
  EXPECT_EQ(run.choose(), (Choice{0, 1, 1, 0}));
  EXPECT_EQ(run.program.menuScreen.backdropStyle, 4);  // two full redraws: rings, then bands
  EXPECT_EQ(run.program.MenuScreenState, MenuRedraw::Full);
  EXPECT_EQ(run.text(6, 12, 4), "New ");
  EXPECT_EQ(run.pixel(620, 470), Shade(470));
}

TEST(MenuScreen, EveryRedrawAdvancesTheBackdropStyle) {
  MenuRun run("");
  run.program.menuScreen.backdropStyle = 0;
  run.screen().setMode(platform::ScreenMode::Vga640x480);
  std::vector<int> styles;
  for (int i = 0; i < 8; ++i) {
    // Left out, the last argument lets the random styles run for three seconds each.
    DrawBackdrop(run.program.pc, run.program.menuScreen, 0.01);
    styles.push_back(run.program.menuScreen.backdropStyle);
  }
  // The counter runs through seven styles, going from 4 to -2, and the eighth call is back at 1.
  EXPECT_EQ(styles, (std::vector<int>{1, 2, 3, 4, -2, -1, 0, 1}));
}

TEST(Backdrop, RingsAndBandsRunThroughTheGreys) {
  MenuRun run("");
  run.screen().setMode(platform::ScreenMode::Vga640x480);
  run.program.menuScreen.backdropStyle = 2;
  DrawBackdrop(run.program.pc, run.program.menuScreen);
  for (int r : {0, 1, 7, 8, 13, 14, 15, 100, 239}) {
    EXPECT_EQ(run.pixel(320 + r, 240), Shade(r)) << "ring " << r;
    EXPECT_EQ(run.pixel(320, 240 - r), Shade(r)) << "ring " << r;
  }
  EXPECT_EQ(run.pixel(320 + 319, 240), Shade(319));
  // The counter now stands at 3, so this call draws the bands.
  DrawBackdrop(run.program.pc, run.program.menuScreen);
  for (int y : {0, 1, 7, 8, 13, 14, 15, 200, 479}) {
    EXPECT_EQ(run.pixel(0, y), Shade(y)) << "band " << y;
    EXPECT_EQ(run.pixel(639, y), Shade(y)) << "band " << y;
  }
}

class RandomFigures : public ::testing::TestWithParam<int> {};

// The random styles draw grey figures over the black screen for three seconds.
TEST_P(RandomFigures, DrawGreyFiguresForThreeSeconds) {
  MenuRun run("");
  platform::Screen& screen = run.screen();
  screen.setMode(platform::ScreenMode::Vga640x480);
  screen.fillBox(0, 0, 640, 480, 15);
  run.program.menuScreen.backdropStyle = GetParam();
  const double start = run.machine.monotonicSeconds();
  DrawBackdrop(run.program.pc, run.program.menuScreen);
  const double took = run.machine.monotonicSeconds() - start;
  EXPECT_GT(took, 3.0);
  EXPECT_LT(took, 3.1);
  std::array<int, 16> counts{};
  for (int y = 0; y < 480; ++y) {
    // point() gives -1 in text mode, which as an index would lie far outside counts, so the
    // graphics mode has to be set first.
    for (int x = 0; x < 640; ++x) ++counts[size_t(run.pixel(x, y))];
  }
  int grey = 0;
  for (int a = 1; a <= 8; ++a) grey += counts[size_t(a)];
  // The greys 1 to 8 and the black ground must add up to the 307200 pixels, so a pixel of another
  // attribute fails the test.
  EXPECT_EQ(grey + counts[15], 640 * 480);
  EXPECT_GT(grey, 1000);
}

// Counter values before the redraw for styles 1, 2, -2, -1 and 0.
INSTANTIATE_TEST_SUITE_P(, RandomFigures, ::testing::Values(0, 1, 4, -2, -1));

}  // namespace
}  // namespace kovra
