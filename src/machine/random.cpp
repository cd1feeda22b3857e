/*
 * Steps a 24-bit state and scales it to a fraction; seeding replaces only the state's upper 16
 * bits.
 */
#include "machine/random.h"

#include <cstring>

namespace kovra::platform {

namespace {
constexpr uint32_t kMultiplier = 16598013, kIncrement = 12820163, kStateMask = 0xFFFFFF;
constexpr double kStateRange = 16777216.0;  // 2^24
}  // namespace

double RandomGenerator::next() {
  state_ = uint32_t((uint64_t(state_) * kMultiplier + kIncrement) & kStateMask);
  return double(state_) / kStateRange;
}

void RandomGenerator::seed(double value) {
  uint64_t bits;  // the double's IEEE bytes (memcpy: not every toolchain has std::bit_cast)
  std::memcpy(&bits, &value, sizeof bits);
  const uint32_t high = uint32_t(bits >> 32);
  const uint32_t mixed = high ^ (high >> 16);
  // The low byte survives, so equal seeds can start different sequences. From the initial state,
  // seed(1.0) has high 0x3FF00000 and gives 0x3FF000.
  state_ = (state_ & 0xFFu) | ((mixed & 0xFFFFu) << 8);
}

}  // namespace kovra::platform
