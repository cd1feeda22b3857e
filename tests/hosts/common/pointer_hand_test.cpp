// A press where the pointer is not reaches the program as a hand gives it: the move first, read
// by the program and followed by a keyboard poll, then the press; every state is read.
#include "hosts/common/pointer_hand.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovra::platform {
namespace {

constexpr int64_t kHold = PointerHand::kHoldMicros;

// A program that polls the keyboard and reads the mouse once a millisecond (as each poll costs
// a millisecond of emulated time) for `micros`; the states the driver took, in order.
struct Program {
  explicit Program(PointerHand& hand, bool pollsKeyboard = true)
      : hand(hand), pollsKeyboard(pollsKeyboard) {}

  PointerHand& hand;
  bool pollsKeyboard;
  int64_t now = 0;
  std::vector<MouseState> taken;

  void run(int64_t micros) {
    for (const int64_t end = now + micros; now < end; now += 1000) {
      if (pollsKeyboard) hand.noteKeyboardPoll();
      hand.noteRead(now);
      if (const auto state = hand.due(now)) taken.push_back(*state);
    }
  }
};

TEST(PointerHand, APressWhereThePointerIsNotMovesItThereFirst) {
  PointerHand hand;
  Program program{hand};
  program.run(100'000);
  hand.report({1, 300, 200});
  hand.report({0, 300, 200});
  program.run(200'000);
  const std::vector<MouseState> want = {{0, 300, 200}, {1, 300, 200}, {0, 300, 200}};
  EXPECT_EQ(program.taken, want);
}

// The move is read, and only once the program polled the keyboard after that read (it came
// back to its input loop) and a moment passed does the press follow.
TEST(PointerHand, ThePressWaitsForAKeyboardPollAfterTheMoveWasRead) {
  PointerHand hand;
  hand.report({1, 30, 20});
  ASSERT_EQ(hand.due(kHold), (MouseState{0, 30, 20}));
  hand.noteKeyboardPoll();  // before the move was read: not enough
  hand.noteRead(kHold + 1000);
  EXPECT_EQ(hand.due(3 * kHold), std::nullopt);
  hand.noteKeyboardPoll();
  EXPECT_EQ(hand.due(3 * kHold), (MouseState{1, 30, 20}));
}

TEST(PointerHand, AClickWhereThePointerRestsPressesAtOnce) {
  PointerHand hand;
  Program program{hand};
  hand.report({0, 50, 60});
  program.run(100'000);
  program.taken.clear();
  hand.report({1, 50, 60});
  ASSERT_EQ(hand.due(program.now), (MouseState{1, 50, 60}));
}

// A move onto the spot and the press together (a tap, a click whose move was not read yet).
TEST(PointerHand, AMoveNotYetSeenBeforeAPressThereIsWaitedFor) {
  PointerHand hand;
  Program program{hand};
  program.run(100'000);
  hand.report({0, 10, 10});
  ASSERT_EQ(hand.due(program.now), (MouseState{0, 10, 10}));
  hand.report({1, 10, 10});
  hand.noteRead(program.now + 1000);
  EXPECT_EQ(hand.due(program.now + kHold), std::nullopt);  // no keyboard poll since the read
}

TEST(PointerHand, InALoopThatReadsOnlyTheMouseThePressComesLater) {
  PointerHand hand;
  Program program{hand, false};
  hand.report({2, 70, 80});
  program.run(PointerHand::kMoveWaitMicros + 2 * kHold);
  ASSERT_EQ(program.taken.size(), 2u);
  EXPECT_EQ(program.taken[1], (MouseState{2, 70, 80}));
}

TEST(PointerHand, MovesInARowAreOneMoveAndAPressIsNeverMergedAway) {
  PointerHand hand;
  Program program{hand};
  program.run(100'000);
  hand.report({0, 1, 1});
  for (int x = 2; x < 1000; ++x) hand.report({0, x, 1});
  hand.report({1, 999, 1});
  hand.report({1, 500, 5});  // a drag
  hand.report({0, 500, 5});
  program.run(500'000);
  const std::vector<MouseState> want = {{0, 999, 1}, {1, 999, 1}, {1, 500, 5}, {0, 500, 5}};
  EXPECT_EQ(program.taken, want);
}

TEST(PointerHand, WhatWaitsIsBounded) {
  PointerHand hand;
  for (int i = 0; i < 100'000; ++i) hand.report({i % 2, i, 0});
  Program program{hand};
  program.run(int64_t(PointerHand::kMaxWaiting) * PointerHand::kMoveWaitMicros);
  EXPECT_LE(program.taken.size(), 2 * PointerHand::kMaxWaiting);
  EXPECT_FALSE(hand.waiting());
}

}  // namespace
}  // namespace kovra::platform
