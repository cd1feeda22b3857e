#include "input/input_event.h"

#include <gtest/gtest.h>

#include <tuple>

#include "support/menu_test_program.h"
#include "support/recording_host.h"

namespace kovra {
namespace {

using testing::MenuTestProgram;

using platform::MouseState;

// Runs the reader `count` times on a script and returns the names in order.
std::vector<std::string> ReadEvents(MenuTestProgram& run, int count, Pulse mode = Pulse::None) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(ReadInputEvent(run.program, mode));
  return names;
}

struct KeyCase {
  const char* key;  // a `key` name of the script
  std::string name;
};

class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, KeyGivesItsName) {
  MenuTestProgram run(std::string("key ") + GetParam().key + "\n");
  EXPECT_EQ(ReadInputEvent(run.program, Pulse::None), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    , KeyNames,
    ::testing::Values(KeyCase{"Enter", "S"}, KeyCase{"Esc", "Q"}, KeyCase{"Space", "+"},
                      KeyCase{"*", "ALL"}, KeyCase{"F1", "HELP"}, KeyCase{"Up", "U"},
                      KeyCase{"Down", "D"}, KeyCase{"Left", "L"}, KeyCase{"Right", "R"},
                      KeyCase{"Home", "HOME"}, KeyCase{"End", "END"}, KeyCase{"PgUp", "PGU"},
                      KeyCase{"PgDn", "PGD"}, KeyCase{"a", ":A"}, KeyCase{"q", ":Q"},
                      KeyCase{"z", ":Z"}, KeyCase{"7", ":7"}, KeyCase{"-", ":-"},
                      KeyCase{"Q", "PGD"}, KeyCase{"P", "D"}, KeyCase{"H", "U"}, KeyCase{"K", "L"},
                      KeyCase{"M", "R"}, KeyCase{"G", "HOME"}, KeyCase{"O", "END"},
                      KeyCase{"I", "PGU"}, KeyCase{";", "HELP"}, KeyCase{"F2", ""},
                      KeyCase{"Ins", ""}, KeyCase{"Alt+X", ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) {
      return "case" + std::to_string(info.index);
    });

// A key and a mouse event in the same pass: the key's name wins wherever a key rule applies,
// but a plain character does not replace the mouse name.
TEST(KeyNameOf, KeyRulesOverrideTheMouseNameOfTheSamePass) {
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"\r", "MOUSE", "S"},
      {"\x1b", "LBUTTON", "Q"},
      {" ", "RBUTTON", "+"},
      {"*", "MOUSE", "ALL"},
      {std::string{'\0', 'H'}, "MOUSE", "U"},
      {"a", "MOUSE", "MOUSE"},
      {"P", "LBUTTON", "D"},
      {std::string{'\0', '<'}, "MOUSE", "MOUSE"},
      {"", "RBUTTON", "RBUTTON"}};
  for (const auto& [key, mouse, name] : cases) EXPECT_EQ(KeyNameOf(key, mouse), name) << key;
}

TEST(ReadInputEvent, MouseButtonsAndMovement) {
  MenuTestProgram run(
      "mouse 100 100\n"        // moved: MOUSE
      "click 100 100 left\n"   // LBUTTON
      "click 100 100 right\n"  // RBUTTON
      "mouse 100 100 both\n"   // both buttons: no event by itself
      "mouse 100 100\n"
      "key a\n"
      "click 150 160 left\n"  // moved while pressed: MOUSE, the press is consumed
      "key b\n");
  EXPECT_EQ(ReadEvents(run, 5),
            (std::vector<std::string>{"MOUSE", "LBUTTON", "RBUTTON", ":A", "MOUSE"}));
  EXPECT_EQ(ReadInputEvent(run.program, Pulse::None), ":B");
}

TEST(ReadInputEvent, WithoutAMouseDriverOnlyKeysCount) {
  platform::MachineOptions options = testing::NoonOptions();
  options.mouseDriver = false;
  MenuTestProgram run("click 300 300 left\nkey Enter\n", options);
  EXPECT_EQ(ReadInputEvent(run.program, Pulse::None), "S");
}

// A button already held when the reader starts is no event: it waits for the release first,
// and after an event it waits again until the buttons are up.
TEST(ReadInputEvent, HeldButtonWaitsForItsRelease) {
  testing::RecordingHost host;
  platform::Machine machine(host, testing::NoonOptions());
  Program program(machine);
  machine.mouseReset();
  machine.mouse().setState({1, 50, 50});
  int heldReads = 0;
  host.onMouseRead = [&](platform::Machine& pc, const MouseState& seen) {
    if (seen.buttons != 0 && ++heldReads == 20) pc.mouse().setState({0, 50, 50});
  };
  bool typed = false;
  host.onSync = [&](platform::Machine& pc, platform::SyncReason reason) {
    if (reason == platform::SyncReason::KeyboardPoll && heldReads >= 20 && !typed) {
      pc.keyboard().press(platform::KeyPress::character('x'));
      typed = true;
    }
  };
  EXPECT_EQ(ReadInputEvent(program, Pulse::None), ":X");

  // Pressed during the wait and held for a while: one LBUTTON, returned after the release.
  heldReads = 0;
  host.onSync = [&](platform::Machine& pc, platform::SyncReason reason) {
    if (reason == platform::SyncReason::KeyboardPoll && heldReads == 0) {
      pc.mouse().setState({1, 50, 50});
    }
  };
  EXPECT_EQ(ReadInputEvent(program, Pulse::None), "LBUTTON");
  EXPECT_EQ(heldReads, 20);
  EXPECT_EQ(machine.mouse().rawState().buttons, 0);
}

uint32_t PaletteValue(const platform::Screen& screen, int attribute) {
  const platform::Rgb6 c = screen.paletteEntry(attribute);
  return c.r + 256u * c.g + 65536u * c.b;
}

// Each call's first pass steps the pulse when the last step is long enough ago.
struct PulseCase {
  Pulse mode;
  int levelBefore, stepBefore;
  int levelAfter, attribute;
  uint32_t colour;
};

class PulseColours : public ::testing::TestWithParam<PulseCase> {};

TEST_P(PulseColours, StepSetsTheColourOfTheLevel) {
  const PulseCase& c = GetParam();
  MenuTestProgram run("key a\n");
  run.screen().setMode(platform::ScreenMode::Vga640x480);
  run.program.inputReader.pulseLevel = c.levelBefore;
  run.program.inputReader.pulseStep = c.stepBefore;
  const uint32_t untouched = PaletteValue(run.screen(), c.mode == Pulse::FileList ? 11 : 9);
  ReadInputEvent(run.program, c.mode);
  EXPECT_EQ(run.program.inputReader.pulseLevel, c.levelAfter);
  EXPECT_EQ(PaletteValue(run.screen(), c.attribute), c.colour);
  EXPECT_EQ(PaletteValue(run.screen(), c.mode == Pulse::FileList ? 11 : 9), untouched);
}

INSTANTIATE_TEST_SUITE_P(
    , PulseColours,
    ::testing::Values(PulseCase{Pulse::ExitSign, 0, 0, 1, 11, 6},    // first call ever: level 1
                      PulseCase{Pulse::ExitSign, 4, 1, 5, 11, 30},   //
                      PulseCase{Pulse::ExitSign, 8, 1, 7, 11, 42},   // turns at 9
                      PulseCase{Pulse::ExitSign, 1, -1, 2, 11, 12},  // turns at 0
                      PulseCase{Pulse::FileList, 0, 0, 1, 9, 33 + 256 * 33},
                      PulseCase{Pulse::FileList, 7, 1, 8, 9, 47 + 256 * 47},
                      PulseCase{Pulse::FileList, 8, 1, 7, 9, 45 + 256 * 45}));

TEST(ReadInputEvent, ModeZeroLeavesThePaletteAlone) {
  MenuTestProgram run("wait 1\nkey a\n");
  run.screen().setMode(platform::ScreenMode::Vga640x480);
  const uint32_t nine = PaletteValue(run.screen(), 9), eleven = PaletteValue(run.screen(), 11);
  ReadInputEvent(run.program, Pulse::None);
  EXPECT_EQ(PaletteValue(run.screen(), 9), nine);
  EXPECT_EQ(PaletteValue(run.screen(), 11), eleven);
  EXPECT_EQ(run.program.inputReader.pulseLevel, 0);
}

// While waiting, the EXIT red runs 6, 12, .., 48, 42, .., 6, 12 in steps just over 0.15 s,
// and the next call carries on where the last one stopped.
TEST(ReadInputEvent, PulseRunsUpAndDownWhileWaitingAndAcrossCalls) {
  testing::RecordingHost host;
  platform::Machine machine(host, testing::NoonOptions());
  Program program(machine);
  machine.screen().setMode(platform::ScreenMode::Vga640x480);
  uint32_t last = PaletteValue(machine.screen(), 11);
  std::vector<uint32_t> reds;
  std::vector<double> times;
  size_t pressAt = 11;
  host.onSync = [&](platform::Machine& pc, platform::SyncReason reason) {
    const uint32_t red = PaletteValue(pc.screen(), 11);
    if (red != last) {
      reds.push_back(last = red);
      times.push_back(pc.clock().elapsedSeconds());
    }
    if (reason == platform::SyncReason::KeyboardPoll && reds.size() == pressAt) {
      pc.keyboard().press(platform::KeyPress::character('a'));
      ++pressAt;
    }
  };
  ReadInputEvent(program, Pulse::ExitSign);
  pressAt = 18;
  ReadInputEvent(program, Pulse::ExitSign);

  EXPECT_EQ(reds, (std::vector<uint32_t>{6, 12, 18, 24, 30, 36, 42, 48, 42, 36, 30, 24, 18, 12, 6,
                                         12, 18, 24}));
  for (size_t i = 1; i < times.size(); ++i) {
    EXPECT_GT(times[i] - times[i - 1], 0.15);
    EXPECT_LT(times[i] - times[i - 1], 0.16);
  }
}

TEST(ReadInputEvent, AMinuteIdleRunsTheMonitorAndReturnsThePreviousName) {
  MenuTestProgram run("key Down\nwait 59.9\nkey a\nwait 61\nkey b\n");
  EXPECT_EQ(ReadInputEvent(run.program, Pulse::None), "D");
  EXPECT_EQ(ReadInputEvent(run.program, Pulse::None), ":A");  // every event restarts the minute
  EXPECT_EQ(run.program.MenuScreenState, MenuRedraw::Full);
  EXPECT_EQ(ReadInputEvent(run.program, Pulse::None), ":A");
  EXPECT_EQ(run.program.MenuScreenState, MenuRedraw::AfterMonitor);
}

// A wait that began half a minute before midnight still times out a minute later, and the
// pulse keeps stepping after midnight up to the end of the wait.
TEST(ReadInputEvent, IdleLimitAndPulseRunOnAcrossMidnight) {
  platform::MachineOptions options;
  options.start = {1995, 2, 26, 23, 59, 30};
  MenuTestProgram run("wait 61\nkey b\n", options);
  run.screen().setMode(platform::ScreenMode::Vga640x480);
  const double start = run.machine.monotonicSeconds();
  ReadInputEvent(run.program, Pulse::ExitSign);
  EXPECT_EQ(run.program.MenuScreenState, MenuRedraw::AfterMonitor);
  EXPECT_LT(run.machine.timer(), 60.0);  // the time of day has wrapped
  EXPECT_GT(run.program.inputReader.lastPulseTime - start, 59.8);
}

}  // namespace
}  // namespace kovra
