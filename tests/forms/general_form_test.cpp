// The shared form: palette, shaded frame, bands and every shared caption.
#include "forms/general_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/screen_dump.h"
#include "support/scripted_program.h"

namespace kovra {
namespace {

using platform::Rgb6;
using testing::Cp437;
using testing::ScriptedProgram;

// Draws the shared form once in the fixture's constructor and then examines the emulated screen:
// characters and attributes by cell, palette entries, single pixels, and the cursor, colour and
// pointer left behind. kSharedCaptions is the expected text, and ColoursOf turns an entry's text
// and colour into the attribute string the screen should report for it. Frame and band tests
// sample pixels at offsets from each edge. The last test draws the form again over itself, and
// once more without a mouse, and expects identical pixels.
struct SharedCaption {
  int row, column, colour;
  std::string text;  // as on screen, dots included
};

// Entries are looked up by their own row and column, so their order here is free. Rows and columns
// count from 1, as on the screen.
const std::vector<SharedCaption> kSharedCaptions = {
    {2, 30, 1, "·∙KoVRA Application∙·"},
    {5, 53, 1, "BBS Information"},
    {6, 43, 2, "If you don't run a BBS, enter"},
    {7, 43, 3, "info for your \"Home BBS\"."},
    {8, 43, 5, "BBS Name:····························"},
    {9, 43, 6, "BBS Number:(···)···-····             "},
    {10, 43, 7, "Other nodes:·························"},
    {11, 43, 8, "Affils:······························"},
    {12, 43, 7, "Software:··················Ver.······"},
    {13, 43, 6, "HD Space:······MB   Speed:···········"},
    {15, 53, 2, "*Affiliations*"},
    {16, 43, 2, "BBS 1:··············· #:(···)···-····"},
    {17, 43, 3, "BBS 2:··············· #:(···)···-····"},
    {18, 43, 4, "BBS 3:··············· #:(···)···-····"},
    {19, 49, 5, "*People that know you*"},
    {20, 43, 6, "Handle:·············· #:(···)···-····"},
    {21, 43, 7, "Handle:·············· #:(···)···-····"},
    {22, 43, 8, "Handle:·············· #:(···)···-····"},
    {24, 43, 2, "Why should you get in KoVRA?"},
    {25, 43, 2, ":····································"},
    {26, 43, 3, ":····································"},
    {27, 43, 4, ":····································"},
    {28, 43, 5, ":····································"},
    {29, 43, 6, ":····································"},
    {5, 3, 1, "Handle:·······························"},
    {6, 3, 2, "Real Name:····························"},
    {7, 3, 3, "Address:······························"},
    {8, 3, 4, "City:·································"},
    {9, 3, 5, "State/Country:························"},
    {10, 3, 6, "ZIP or Post. Code:·····-····"},
    {11, 3, 7, "Voice phone:   (···)···-····"},
    {12, 3, 8, "Data phone:    (···)···-····"},
    {13, 3, 7, "DOB:           ··/··/19··"},
    {30, 19, 1, "v1.7"},
};

// The cells' foreground attributes as the attribute dump shows them: blanks are '.'.
std::string ColoursOf(const std::string& text, int colour) {
  std::string colours;
  // The colour is an index into sixteen hex digits and must lie in 0..15. "HD Space:" in colour 6
  // gives "66.666666".
  for (char c : text) colours += c == ' ' ? '.' : "0123456789abcdef"[colour];
  return colours;
}

class GeneralForm : public ::testing::Test {
 protected:
  GeneralForm() { DrawGeneralForm(session.program); }
  int pixel(int x, int y) const { return session.machine.screen().point(x, y); }
  ScriptedProgram session;
};

TEST_F(GeneralForm, PrintsEverySharedCaptionInItsColour) {
  for (const SharedCaption& caption : kSharedCaptions) {
    // Convert before measuring: a dot takes more than one byte in the source text but one in
    // Cp437, and the lengths below count screen cells.
    const std::string text = Cp437(caption.text);
    const size_t at = size_t(caption.column - 1);
    EXPECT_EQ(session.row(caption.row).substr(at, text.size()), text) << caption.text;
    EXPECT_EQ(session.attrs(caption.row).substr(at, text.size()), ColoursOf(text, caption.colour))
        << caption.text;
  }
  // The left half below row 14 is left empty for the position.
  for (int row = 15; row <= 28; ++row) {
    // Index 2 with length 38 is columns 3 to 40, the same span the left-hand captions fill.
    EXPECT_EQ(session.row(row).substr(2, 38), std::string(38, ' ')) << row;
  }
}

TEST_F(GeneralForm, SetsTheFormPalette) {
  const auto& screen = session.machine.screen();
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ(screen.paletteEntry(0), (Rgb6{0, 0, 0}));
  for (int shade = 1; shade <= 8; ++shade) {
    // Red climbs in steps of 4 from 24 at shade 1 to 52 at shade 8, inside the 0..63 range of a
    // 6-bit palette.
    EXPECT_EQ(screen.paletteEntry(shade), (Rgb6{uint8_t(20 + 4 * shade), 0, 48})) << shade;
  }
  EXPECT_EQ(screen.paletteEntry(9), (Rgb6{40, 40, 0}));
  EXPECT_EQ(screen.paletteEntry(15), (Rgb6{0, 63, 0}));
}

TEST_F(GeneralForm, FrameEdgesShadeFromSevenInsideToBlackOutside) {
  for (int offset = 1; offset <= 8; ++offset) {
    // Each edge is eight lines wide: offset 1 has colour 7 and offset 8 has colour 0.
    const int shade = 8 - offset;
    EXPECT_EQ(pixel(offset, 300), shade) << "left edge " << offset;
    // Offset 8 would be x = 640 and y = 480, one past the last pixel in each direction.
    if (offset < 8) {  // the outermost right and bottom edges lie just off the screen
      EXPECT_EQ(pixel(offset + 632, 300), shade) << "right edge " << offset;
      EXPECT_EQ(pixel(500, offset + 472), shade) << "bottom edge " << offset;
    }
    // The dividers use the same eight steps from other origins: x = 321 to 328 here, y = 209 to
    // 216 and y = 353 to 360 below.
    EXPECT_EQ(pixel(offset + 320, 300), shade) << "middle divider " << offset;
    EXPECT_EQ(pixel(100, offset + 208), shade) << "row 14 divider " << offset;
    EXPECT_EQ(pixel(500, offset + 352), shade) << "right divider " << offset;
  }
}

TEST_F(GeneralForm, TopBandIsSolidAroundABlackTitleBox) {
  EXPECT_EQ(pixel(1, 1), 7);
  // x = 224 is the last column before the title box, whose outer edge begins at 225; both have
  // colour 7.
  for (int x : {2, 100, 220, 224, 410, 500, 631}) {
    for (int y : {2, 8, 30, 49}) EXPECT_EQ(pixel(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(pixel(240, 40), 0);  // inside the title box
  EXPECT_EQ(pixel(225, 30), 7);  // its outer edge
  // The box edge runs through the same shades as the frame, so its eighth line is at 224 + 8 =
  // 232.
  EXPECT_EQ(pixel(232, 30), 0);  // its eighth, black edge
}

TEST_F(GeneralForm, BottomLeftBandsNarrowTowardsABlackMiddle) {
  EXPECT_EQ(pixel(160, 448), 7);  // the line above the bars
  // At y = 460 every bar is present: bar n spans x (n - 1) * 18 + 1 .. 320 - (n - 1) * 18.
  const std::vector<std::pair<int, int>> acrossY460 = {
      {1, 7},   {18, 7},  {19, 6},  {37, 5},  {55, 4},  {73, 3},  {91, 2}, {109, 1},
      {127, 0}, {194, 0}, {195, 1}, {213, 2}, {302, 6}, {303, 7}, {320, 7}};
  for (auto [x, colour] : acrossY460) EXPECT_EQ(pixel(x, 460), colour) << x;
  // Each bar starts one pixel lower than the one before.
  for (int n = 1; n <= 8; ++n) {
    // x = 160 lies inside all eight bars, and at y = 448 + n bar n has begun but bar n + 1 has
    // not. The colour therefore runs from 7 at y = 449 to 0 at y = 456.
    EXPECT_EQ(pixel(160, 448 + n), 8 - n) << n;
  }
}

TEST_F(GeneralForm, LeavesPointerHiddenColourSevenAndCursorOnRow14) {
  EXPECT_FALSE(session.machine.mouse().visible());
  EXPECT_TRUE(session.machine.mouse().present());  // the driver was reset
  // This is the state that later drawing starts from: text printed without setting a colour or
  // position first would appear in colour 7 at row 14, column 1.
  EXPECT_EQ(session.machine.screen().foreground(), 7);
  EXPECT_EQ(session.machine.screen().cursorRow(), 14);
  EXPECT_EQ(session.machine.screen().cursorCol(), 1);
}

TEST_F(GeneralForm, DrawsTheSameScreenEveryTimeAndWithoutAMouse) {
  // A copy is needed because the next drawing goes into the same screen. It holds one byte for
  // each of the 640 * 480 pixels.
  const std::vector<uint8_t> first(session.screen().pixels(),
                                   session.screen().pixels() + 640 * 480);
  // Drawing over the finished form shows that the result does not depend on what was on the screen
  // before.
  DrawGeneralForm(session.program);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), session.screen().pixels()));

  ScriptedProgram noMouse("", false);
  DrawGeneralForm(noMouse.program);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), noMouse.screen().pixels()));
  // The text dump is compared as well as the pixels, since the screen's characters are read
  // separately from its picture.
  EXPECT_EQ(platform::textDump(noMouse.screen()), platform::textDump(session.screen()));
}

}  // namespace
}  // namespace kovra
