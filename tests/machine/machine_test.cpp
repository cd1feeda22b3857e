/*
 * Runs a Machine against a RecordingHost whose hooks play the outside world: onSync delivers keys
 * and mouse states, and the host counts the syncs. A poll first advances the clock, then syncs,
 * then reads the device, so input delivered in the hook is returned by that same call. The mouse
 * reads as zero until a reset has found a driver. The last tests use a bare Mouse, without machine
 * or host.
 */
#include "machine/machine.h"

#include <gtest/gtest.h>

#include <string>

#include "support/recording_host.h"

namespace kovra::platform {
namespace {

class MachineInput : public ::testing::Test {
 protected:
  // Declared before the machine, which is built on it, so that the host is constructed first and
  // destroyed last.
  testing::RecordingHost host;
  Machine machine{host, {}};
};

TEST_F(MachineInput, EveryPollCostsOneMillisecondAndLetsTheHostDeliverKeys) {
  host.onSync = [](Machine& m, SyncReason reason) {
    // Keys arrive at the third keyboard poll, as if typed while the program waited.
    if (reason == SyncReason::KeyboardPoll && m.clock().elapsedMicros() == 3000) {
      m.keyboard().press(KeyPress::character('x'));
      m.keyboard().press(KeyPress::extended(scan::kF1));
    }
  };
  EXPECT_EQ(machine.inkey(), "");
  EXPECT_EQ(machine.inkey(), "");
  EXPECT_EQ(machine.inkey(), "x");
  EXPECT_EQ(machine.inkey(), std::string("\0;", 2));
  EXPECT_EQ(machine.inkey(), "");
  EXPECT_EQ(machine.clock().elapsedMicros(), 5 * Machine::kPollCostMicros);
  EXPECT_EQ(host.syncs(SyncReason::KeyboardPoll), 5);
}

// A quiet wait lasts until the program takes input: a key it reads, a mouse that reads otherwise
// than when the wait began (a pointer that stays put, no button pressed, leaves it on).
TEST_F(MachineInput, AQuietWaitEndsWithTheFirstInputTheProgramTakes) {
  struct Case {
    const char* name;
    void (*input)(Machine&);
    bool ends;
  };
  const Case cases[] = {
      {"key", [](Machine& m) { m.keyboard().press(KeyPress::character('x')); }, true},
      {"move",
       [](Machine& m) {
         m.mouse().setState({0, 10, 20});
       },
       true},
      {"button",
       [](Machine& m) {
         m.mouse().setState({1, 0, 0});
       },
       true},
      {"nothing", [](Machine&) {}, false},
  };
  // Without a reset the mouse would read zero throughout and the move and button cases could not
  // end the wait.
  machine.mouseReset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the wait begins, since the wait compares with the state at its start; otherwise
    // the position left by the move case would carry over into the next one.
    machine.mouse().setState({});
    const QuietWait quiet(machine, Machine::kUntilInput);
    c.input(machine);
    // Both reads run in every case, so the last one shows that polling without new input leaves
    // the wait on.
    machine.inkey();
    machine.mouseState();
    EXPECT_EQ(!machine.quietUntilMicros(), c.ends);
  }
  EXPECT_FALSE(machine.quietUntilMicros()) << "the wait outlived its QuietWait";
}

TEST_F(MachineInput, ShiftReadAfterTheKeyIsTheShiftOfItsPress) {
  host.onSync = [](Machine& m, SyncReason) {
    // True at the first poll only: both keys are queued together and Shift is already up when the
    // program reads the first.
    if (m.clock().elapsedMicros() != 1000) return;
    m.keyboard().press(KeyPress::character('H', keyflags::kLeftShift));
    m.keyboard().press(KeyPress::character('i'));
    m.keyboard().setHeld(0);
  };
  EXPECT_EQ(machine.inkey(), "H");
  EXPECT_EQ(machine.keyboardFlags() & keyflags::kShiftBits, keyflags::kLeftShift);
  EXPECT_EQ(machine.inkey(), "i");
  EXPECT_EQ(machine.keyboardFlags() & keyflags::kShiftBits, 0);
}

TEST_F(MachineInput, MouseReadsTheHostsStateAndTellsTheHostWhatItReturned) {
  MouseState seen{};
  host.onSync = [](Machine& m, SyncReason reason) {
    if (reason == SyncReason::MouseRead) m.mouse().setState({1, 320, 240});
  };
  host.onMouseRead = [&seen](Machine&, const MouseState& s) { seen = s; };
  EXPECT_EQ(machine.mouseState(), MouseState{});  // no reset yet: no driver found
  EXPECT_EQ(machine.mouseReset(), 2);
  EXPECT_EQ(machine.mouseState(), (MouseState{1, 320, 240}));
  EXPECT_EQ(seen, (MouseState{1, 320, 240}));
  EXPECT_EQ(host.syncs(SyncReason::MouseRead), 2);
  // Two reads are charged; the reset between them costs no time.
  EXPECT_EQ(machine.clock().elapsedMicros(), 2 * Machine::kPollCostMicros);
}

TEST(MachineMouse, WithoutADriverResetFindsNothingAndTheStateReadsZero) {
  testing::RecordingHost host;
  Machine machine(host, {.mouseDriver = false});
  machine.mouse().setState({3, 10, 20});
  EXPECT_EQ(machine.mouseReset(), 0);
  EXPECT_EQ(machine.mouseState(), MouseState{});
  machine.mouseShow();
  EXPECT_FALSE(machine.mouse().visible());
}

TEST(Mouse, ShowAndHideSwitchThePointerWithoutNesting) {
  Mouse mouse(true);
  mouse.show();
  EXPECT_FALSE(mouse.visible());  // nothing happens before a reset
  mouse.reset();
  EXPECT_FALSE(mouse.visible());
  mouse.hide();
  mouse.hide();
  mouse.show();
  EXPECT_TRUE(mouse.visible());  // one show after any number of hides
  mouse.show();
  mouse.hide();
  EXPECT_FALSE(mouse.visible());
  // A reset also hides a pointer that is showing.
  mouse.show();
  mouse.reset();
  EXPECT_FALSE(mouse.visible());
}

TEST(Mouse, ClampsIntoANewModesScreen) {
  Mouse mouse(true);
  mouse.reset();
  mouse.setState({2, 700, 470});
  mouse.clampTo(640, 350);
  // The last valid coordinate is one less than the size, so 700 becomes 639 and 470 becomes 349;
  // the buttons stay as they were.
  EXPECT_EQ(mouse.state(), (MouseState{2, 639, 349}));
  mouse.setState({0, -5, -1});
  mouse.clampTo(640, 480);
  EXPECT_EQ(mouse.state(), (MouseState{0, 0, 0}));
}

}  // namespace
}  // namespace kovra::platform
