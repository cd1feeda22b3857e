#include "hosts/door/line_pace.h"

#include <gtest/gtest.h>

#include <vector>

namespace kovra::platform {
namespace {

// At 2,400 baud a byte takes ten bits' time: 240 bytes keep the line busy a second, and what is
// sent while it is busy queues behind it.
TEST(LinePace, ASlowLineCarriesTenBitsAByte) {
  LinePace line(2400);
  ASSERT_TRUE(line.paced());
  line.sent(240, 5'000'000);
  EXPECT_FALSE(line.drained(5'999'999));
  EXPECT_TRUE(line.drained(6'000'000));
  line.sent(24, 5'500'000);
  EXPECT_EQ(line.drainedAt(), 6'100'000);
}

// Unknown speeds, local sessions and lines fast enough for every picture are never held back.
TEST(LinePace, NothingIsPacedAtZeroOrAt57600AndAbove) {
  for (const int64_t baud : std::vector<int64_t>{0, -1, 57'600, 115'200}) {
    SCOPED_TRACE(baud);
    LinePace line(baud);
    EXPECT_FALSE(line.paced());
    line.sent(1'000'000, 0);
    EXPECT_TRUE(line.drained(0));
  }
}

}  // namespace
}  // namespace kovra::platform
