// The command loop's own commands, seen on the menu screen they return to.
#include <gtest/gtest.h>

#include "shell/command_loop.h"
#include "shell/disclaimer.h"
#include "support/scripted_program.h"

namespace kovra {
namespace {

using testing::ScriptedProgram;

// Runs the program from the menu table on until the script is used up.
void RunMenuUntilScriptEnds(ScriptedProgram& p) {
  EXPECT_FALSE(p.run([&] {
    StartProgram(p.program);
    RunCommandLoop(p.program);
  }));
}

constexpr int kLightOn = 12, kLightOff = 13;

struct OptionLight {
  const char* keysToButton;
  int x, y;      // a pixel inside the option's light
  int startsAs;  // light attribute at start
};

class OptionToggle : public ::testing::TestWithParam<OptionLight> {};

TEST_P(OptionToggle, EnterSwapsTheLightAndTwiceRestoresIt) {
  const auto& option = GetParam();
  for (int presses : {1, 2}) {
    std::string script = std::string("key ") + option.keysToButton;
    for (int i = 0; i < presses; ++i) script += " Enter";
    ScriptedProgram p(script + "\n");
    RunMenuUntilScriptEnds(p);
    const int expected =
        presses == 1 ? (option.startsAs == kLightOn ? kLightOff : kLightOn) : option.startsAs;
    EXPECT_EQ(p.screen().point(option.x, option.y), expected) << presses << " presses";
    // Only the lights were refreshed: the backdrop was drawn once, at the first entry.
    EXPECT_EQ(p.program.menuScreen.backdropStyle, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Options, OptionToggle,
                         ::testing::Values(OptionLight{"Down Down Left", 507, 258, kLightOff},
                                           OptionLight{"Up Up", 122, 338, kLightOn}));

TEST(Commands, ThePointerShowsOnTheFirstMenuScreen) {
  ScriptedProgram p("mouse 300 200\n");
  RunMenuUntilScriptEnds(p);
  EXPECT_TRUE(p.machine.mouse().visible());
}

TEST(Commands, NewEmptiesEveryFormUpToItsCountAndNothingElse) {
  ScriptedProgram p;
  auto& text = p.program.records.FieldText;
  for (int kind = 0; kind <= kKinds; ++kind)
    for (int field = 0; field <= kMaxFields; ++field) text[kind][field] = "x";
  p.program.AppliedFor = 127;
  p.program.Saved = 0;
  p.program.KeyClick = 1;
  p.program.TransferPersonal = 0;

  CarryOutCommand(p.program, "NEW");

  for (int kind = 1; kind <= kKinds; ++kind) {
    const int count = p.program.records.FieldCount[kind];
    for (int field = 1; field <= count; ++field) EXPECT_EQ(text[kind][field], "") << kind;
    for (int field = count + 1; field <= kMaxFields; ++field) EXPECT_EQ(text[kind][field], "x");
    EXPECT_EQ(text[kind][0], "x");
  }
  EXPECT_EQ(text[0][5], "x");
  EXPECT_EQ(p.program.AppliedFor, 0);
  EXPECT_EQ(p.program.Saved, 1);
  EXPECT_EQ(p.program.KeyClick, 1);
  EXPECT_EQ(p.program.TransferPersonal, 0);
  EXPECT_EQ(p.program.MenuScreenState, MenuRedraw::LightsOnly);
}

TEST(Commands, ClearForgetsThePositionsButKeepsTheTexts) {
  ScriptedProgram p;
  p.program.records.FieldText[kCoder][3] = "12 Elm St";
  p.program.AppliedFor = 5;
  CarryOutCommand(p.program, "CSELECT");
  EXPECT_EQ(p.program.AppliedFor, 0);
  EXPECT_EQ(p.program.records.FieldText[kCoder][3], "12 Elm St");
  EXPECT_EQ(p.program.MenuScreenState, MenuRedraw::LightsOnly);
}

TEST(Commands, MenuLightsShowClearAndNew) {
  // Artist and Courier applied for, then Clear: both lights go out.
  ScriptedProgram p("key Down Down Right Right Enter\n");
  p.program.AppliedFor = 5;
  RunMenuUntilScriptEnds(p);
  EXPECT_EQ(p.screen().point(505, 97), kLightOff);   // Artist
  EXPECT_EQ(p.screen().point(250, 177), kLightOff);  // Courier
}

TEST(Disclaimer, TitleBarCoversItsFirstLine) {
  ScriptedProgram p("key x\n");
  ASSERT_TRUE(p.run([&] { ASSERT_TRUE(ShowDisclaimer(p.program.pc)); }));
  StartProgram(p.program);
  auto& screen = p.screen();
  std::string bar;
  for (int col = 1; col <= 80; ++col) bar += char(screen.readChar(1, col));
  EXPECT_EQ(bar, std::string("   File      Apps      Options   Help") + std::string(43, ' '));
  EXPECT_EQ(screen.cellForeground(1, 4), 0);  // black on grey
  // The rest of the disclaimer stays, and printing now happens below the bar.
  EXPECT_EQ(screen.readChar(3, 5), 'E');
  screen.print("after");
  EXPECT_GE(screen.cursorRow(), 2);
}

TEST(Disclaimer, EscEndsAtOnceAndAnExtendedKeyGoesOn) {
  ScriptedProgram esc("key Esc\n");
  bool goesOn = true;
  ASSERT_TRUE(esc.run([&] { goesOn = ShowDisclaimer(esc.program.pc); }));
  EXPECT_FALSE(goesOn);
  EXPECT_EQ(esc.screen().readChar(1, 26), ' ');  // cleared

  ScriptedProgram arrow("key Left\n");
  ASSERT_TRUE(arrow.run([&] { goesOn = ShowDisclaimer(arrow.program.pc); }));
  EXPECT_TRUE(goesOn);
}

}  // namespace
}  // namespace kovra
