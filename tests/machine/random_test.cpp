#include "machine/random.h"

#include <gtest/gtest.h>

namespace kovra::platform {
namespace {

constexpr double k2To24 = 16777216.0;

TEST(RandomGenerator, StartsWithTheRunTimesWellKnownSequence) {
  // The first five RND values of a fresh run, as the BASIC run-time printed them.
  const double printed[] = {.7055475, .533424, .5795186, .2895625, .301948};
  RandomGenerator random;
  for (double expected : printed) EXPECT_NEAR(random.next(), expected, 5e-7);
}

TEST(RandomGenerator, ValuesAreWholeStatesOverTwoToThe24) {
  RandomGenerator random;
  EXPECT_EQ(random.next(), 11837123 / k2To24);
  EXPECT_EQ(random.next(), 8949370 / k2To24);
  EXPECT_EQ(random.state(), 8949370u);
}

struct SeedCase {
  double seed;
  uint32_t stateBits8To23;  // low 16 bits of (high word XOR high word >> 16), worked by hand
};

TEST(RandomGenerator, SeedPutsTheMixedHighWordIntoBits8To23) {
  const SeedCase cases[] = {{1.0, 0x3FF0}, {12345.0, 0x5C48}, {-3.5, 0xC00C}, {43200.5, 0x58F5}};
  for (const SeedCase& c : cases) {
    RandomGenerator random;
    random.seed(c.seed);
    EXPECT_EQ(random.state(), c.stateBits8To23 << 8) << c.seed;  // initial low byte is 0
  }
}

TEST(RandomGenerator, SeedKeepsTheLowByteAndTheSequenceRunsOnFromIt) {
  RandomGenerator random;
  random.next();  // state 11837123, low byte C3h
  random.seed(1.0);
  EXPECT_EQ(random.state(), 0x3FF0C3u);
  EXPECT_EQ(random.next(), 11442298 / k2To24);
}

}  // namespace
}  // namespace kovra::platform
