// A quick click is seen by the program: the press stays down until a mouse read has found it.
#include "hosts/common/button_latch.h"

#include <gtest/gtest.h>

namespace kovra::platform {
namespace {

TEST(ButtonLatch, AReleaseBeforeAnyReadWaitsUntilThePressIsSeen) {
  ButtonLatch latch;
  latch.press(1);
  latch.release(1);  // both in one batch of events, before the program looked
  EXPECT_EQ(latch.buttons(), 1);
  EXPECT_TRUE(latch.seen(1));
  EXPECT_EQ(latch.buttons(), 0);
}

TEST(ButtonLatch, AReleaseAfterTheReadTakesEffectAtOnce) {
  ButtonLatch latch;
  latch.press(2);
  EXPECT_FALSE(latch.seen(2));
  latch.release(2);
  EXPECT_EQ(latch.buttons(), 0);
}

TEST(ButtonLatch, AReadWithoutTheButtonLeavesItWaiting) {
  ButtonLatch latch;
  latch.press(1);
  latch.release(1);
  EXPECT_FALSE(latch.seen(0));  // e.g. no mouse driver: the read returns nothing
  EXPECT_EQ(latch.buttons(), 1);
}

TEST(ButtonLatch, EachButtonWaitsForItsOwnRead) {
  ButtonLatch latch;
  latch.press(1);
  latch.press(2);
  latch.release(1);
  EXPECT_EQ(latch.buttons(), 3);
  EXPECT_TRUE(latch.seen(3));
  EXPECT_EQ(latch.buttons(), 2);
  latch.release(2);
  EXPECT_EQ(latch.buttons(), 0);
}

TEST(ButtonLatch, APressAgainCancelsAWaitingRelease) {
  ButtonLatch latch;
  latch.press(1);
  latch.release(1);
  latch.press(1);  // a double click in one batch: the button is down at the end
  EXPECT_FALSE(latch.seen(1));
  EXPECT_EQ(latch.buttons(), 1);
}

}  // namespace
}  // namespace kovra::platform
