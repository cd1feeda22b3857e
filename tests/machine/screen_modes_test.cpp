// Screen modes, the palette of each adapter family and the change tracking hosts rely on.
#include <gtest/gtest.h>

#include "machine/screen.h"

namespace kovra::platform {
namespace {

TEST(ScreenModes, EachModeHasItsGeometry) {
  struct Case {
    ScreenMode mode;
    ModeGeometry geo;
  };
  const Case cases[] = {{ScreenMode::Text80x25, {720, 400, 80, 25, 9, 16}},
                        {ScreenMode::Vga640x480, {640, 480, 80, 30, 8, 16}},
                        {ScreenMode::Ega640x350, {640, 350, 80, 25, 8, 14}}};
  Screen screen;
  for (const Case& c : cases) {
    screen.setMode(c.mode);
    const ModeGeometry& geo = screen.geometry();
    EXPECT_EQ(geo.width, c.geo.width);
    EXPECT_EQ(geo.height, c.geo.height);
    EXPECT_EQ(geo.cols, c.geo.cols);
    EXPECT_EQ(geo.rows, c.geo.rows);
    EXPECT_EQ(geo.cellW, c.geo.cellW);
    EXPECT_EQ(geo.cellH, c.geo.cellH);
  }
}

TEST(ScreenModes, SwitchClearsHomesAndResetsPaletteAndViewport) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  screen.setPalette(0, 63 + 256 * 63 + 65536 * 63);
  screen.fillBox(0, 0, 639, 479, 5);
  screen.setViewport(3, 10);
  screen.locate(8, 40);
  const uint64_t modeVersion = screen.modeVersion(), paletteVersion = screen.paletteVersion();

  screen.setMode(ScreenMode::Vga640x480);
  EXPECT_EQ(screen.point(320, 240), 0);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorCol(), 1);
  EXPECT_EQ(screen.paletteEntry(0), (Rgb6{0, 0, 0}));
  EXPECT_GT(screen.modeVersion(), modeVersion);
  EXPECT_GT(screen.paletteVersion(), paletteVersion);
  screen.locate(30, 1);
  screen.print("end");  // scrolls the whole screen again
  EXPECT_EQ(screen.readChar(29, 1), 'e');
}

// A cell shows its backdrop while its pixels are the ones it had when the backdrop was marked,
// or the colour a clear left; drawing it back as it was shows the backdrop again.
TEST(ScreenBackdrop, ACellShowsItWhileItsPixelsAreTheBackdrops) {
  Screen screen;
  for (ScreenMode mode : {ScreenMode::Vga640x480, ScreenMode::Ega640x350}) {
    screen.setMode(mode);
    EXPECT_TRUE(screen.showsBackdrop(1, 1));
    EXPECT_TRUE(screen.showsBackdrop(25, 80));
    screen.fillBox(0, 0, 15, 15, 3);  // the first two cells of row 1, and more
    screen.pset(100, 5, 2);           // one pixel of row 1, column 13
    EXPECT_FALSE(screen.showsBackdrop(1, 1));
    EXPECT_FALSE(screen.showsBackdrop(1, 13));
    EXPECT_TRUE(screen.showsBackdrop(1, 14));

    screen.markBackdrop();
    EXPECT_TRUE(screen.showsBackdrop(1, 1));
    EXPECT_TRUE(screen.showsBackdrop(1, 13));
    screen.pset(100, 5, 0);
    EXPECT_FALSE(screen.showsBackdrop(1, 13));
    screen.pset(100, 5, 2);
    EXPECT_TRUE(screen.showsBackdrop(1, 13));

    screen.setViewport(1, 2);
    screen.cls();  // the cleared rows' backdrop is the cleared colour; the others keep theirs
    EXPECT_TRUE(screen.showsBackdrop(1, 1));
    screen.resetViewport();
    screen.pset(3, 40, 5);
    EXPECT_FALSE(screen.showsBackdrop(3, 1));
    screen.pset(3, 40, 0);
    EXPECT_TRUE(screen.showsBackdrop(3, 1));
  }
  // Text mode clears to the background colour.
  screen.setMode(ScreenMode::Text80x25);
  screen.setColor(7, 1);
  screen.cls();
  EXPECT_TRUE(screen.showsBackdrop(5, 5));
  screen.locate(5, 5);
  screen.print("A", false);
  EXPECT_FALSE(screen.showsBackdrop(5, 5));
  EXPECT_TRUE(screen.showsBackdrop(5, 6));
  screen.locate(5, 5);
  screen.print(" ", false);  // a blank shows its background
  EXPECT_TRUE(screen.showsBackdrop(5, 5));
  screen.setColor(1, 0);
  screen.print("\xDB", false);  // a full block shows its foreground, the cleared colour here
  EXPECT_TRUE(screen.showsBackdrop(5, 6));
  screen.setColor(2, 0);
  screen.print("\xDB", false);
  EXPECT_FALSE(screen.showsBackdrop(5, 7));
}

TEST(Palette, VgaTakesRedGreenBlueComponents) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  EXPECT_EQ(screen.paletteEntry(6), (Rgb6{42, 21, 0}));  // the standard 16 to start with
  EXPECT_EQ(screen.paletteEntry(15), (Rgb6{63, 63, 63}));
  const uint64_t before = screen.paletteVersion();
  screen.setPalette(3, 63 + 256 * 32 + 65536 * 10);
  EXPECT_EQ(screen.paletteEntry(3), (Rgb6{63, 32, 10}));
  screen.setPalette(4, 65536 * 63);
  EXPECT_EQ(screen.paletteEntry(4), (Rgb6{0, 0, 63}));
  EXPECT_EQ(screen.paletteVersion(), before + 2);
}

TEST(Palette, EgaChoosesAmongSixtyFourColours) {
  Screen screen;
  screen.setMode(ScreenMode::Ega640x350);
  const std::pair<int, Rgb6> defaults[] = {{0, {0, 0, 0}},     {1, {0, 0, 42}},   {6, {42, 21, 0}},
                                           {7, {42, 42, 42}},  {8, {21, 21, 21}}, {9, {21, 21, 63}},
                                           {14, {63, 63, 21}}, {15, {63, 63, 63}}};
  for (auto [attribute, rgb] : defaults)
    EXPECT_EQ(screen.paletteEntry(attribute), rgb) << attribute;
  const std::pair<int, Rgb6> colours[] = {{7, {42, 42, 42}}, {4, {42, 0, 0}},  {32, {21, 0, 0}},
                                          {36, {63, 0, 0}},  {18, {0, 63, 0}}, {63, {63, 63, 63}}};
  for (auto [colour, rgb] : colours) {
    screen.setPalette(0, colour);
    EXPECT_EQ(screen.paletteEntry(0), rgb) << colour;
  }
}

TEST(DirtyRect, EachPrimitiveAddsItsClippedBounds) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  EXPECT_FALSE(screen.dirty().empty());  // the switch repaints everything
  screen.clearDirty();
  EXPECT_TRUE(screen.dirty().empty());

  screen.fillBox(10, 20, 30, 40, 1);
  screen.line(-50, 100, 5, 100, 2);
  const DirtyRect& dirty = screen.dirty();
  EXPECT_EQ(dirty.x0, 0);
  EXPECT_EQ(dirty.y0, 20);
  EXPECT_EQ(dirty.x1, 30);
  EXPECT_EQ(dirty.y1, 100);

  screen.clearDirty();
  screen.line(-50, -5, 700, -60, 2);  // wholly off screen
  screen.circle(2000, 2000, 30, 2);
  EXPECT_TRUE(screen.dirty().empty());
  screen.locate(2, 3);
  screen.print("x", false);
  EXPECT_EQ(screen.dirty().x0, 16);
  EXPECT_EQ(screen.dirty().y0, 16);
  EXPECT_EQ(screen.dirty().x1, 23);
  EXPECT_EQ(screen.dirty().y1, 31);
}

}  // namespace
}  // namespace kovra::platform
