/*
 * Drives a Keyboard through press, take, setHeld and setFlags, and checks the queue's order and
 * limit, the strings keys turn into and the flags byte. The held bits in flags() belong to the key
 * taken last; a take that finds the queue empty switches them to the keys held now.
 */
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra::platform {
namespace {

using namespace keyflags;

TEST(Keyboard, HoldsFifteenKeysInOrderAndDropsTheSixteenth) {
  Keyboard keyboard;
  for (char c = 'a'; c < 'a' + 15; ++c) EXPECT_TRUE(keyboard.press(KeyPress::character(c)));
  EXPECT_FALSE(keyboard.press(KeyPress::character('z')));

  std::string typed;
  // An empty string means an empty queue, so the loop ends there.
  for (std::string key = keyboard.take(); !key.empty(); key = keyboard.take()) typed += key;
  EXPECT_EQ(typed, "abcdefghijklmno");
  EXPECT_EQ(keyboard.take(), "");
  EXPECT_TRUE(keyboard.press(KeyPress::character('z')));  // room again once taken
}

TEST(Keyboard, ExtendedKeyIsCharacterZeroAndScanCode) {
  Keyboard keyboard;
  keyboard.press(KeyPress::extended(scan::kUp));
  // The explicit length keeps the leading NUL; without it the string would be empty and look like
  // no key.
  EXPECT_EQ(keyboard.take(), std::string("\0H", 2));
}

TEST(Keyboard, ShiftBitsAreThoseHeldWhenEachKeyWasPressed) {
  Keyboard keyboard;
  keyboard.press(KeyPress::character('A', kLeftShift));
  keyboard.press(KeyPress::character('b'));
  keyboard.press(KeyPress::character('C', kRightShift));
  keyboard.setHeld(0);  // everything released before the program gets to the keys

  EXPECT_EQ(keyboard.take(), "A");
  EXPECT_EQ(keyboard.flags() & kShiftBits, kLeftShift);
  EXPECT_EQ(keyboard.take(), "b");
  EXPECT_EQ(keyboard.flags() & kShiftBits, 0);
  EXPECT_EQ(keyboard.take(), "C");
  EXPECT_EQ(keyboard.flags() & kShiftBits, kRightShift);
}

TEST(Keyboard, EmptyPollShowsTheLiveHeldState) {
  Keyboard keyboard;
  keyboard.press(KeyPress::character('a'));
  keyboard.setHeld(kLeftShift | kCtrl);
  EXPECT_EQ(keyboard.take(), "a");
  // The key was pressed with nothing held, so Shift and Ctrl, pressed later, do not show yet.
  EXPECT_EQ(keyboard.flags() & kHeldBits, 0);
  EXPECT_EQ(keyboard.take(), "");
  EXPECT_EQ(keyboard.flags() & kHeldBits, kLeftShift | kCtrl);
}

TEST(Keyboard, LockBitsAreTheMachinesOwnAndSurviveKeys) {
  Keyboard keyboard;
  keyboard.setFlags(kNumLock | kCapsLock);
  keyboard.setHeld(kLeftShift);
  keyboard.press(KeyPress::character('X', kLeftShift));
  EXPECT_EQ(keyboard.take(), "X");
  EXPECT_EQ(keyboard.flags(), kNumLock | kCapsLock | kLeftShift);

  keyboard.setFlags(uint8_t((keyboard.flags() & ~kCapsLock) | kScrollLock));
  EXPECT_EQ(keyboard.flags(), kNumLock | kScrollLock | kLeftShift);

  // Writing the flags byte can clear the Shift bit in it, but held() goes on reporting the key
  // itself.
  keyboard.setFlags(0);
  EXPECT_EQ(keyboard.flags(), 0);
  EXPECT_EQ(keyboard.held(), kLeftShift);  // the real key stays down
}

}  // namespace
}  // namespace kovra::platform
