// The BASIC run-time's 24-bit linear congruential generator (RND and RANDOMIZE).
#pragma once

#include <cstdint>

namespace kovra::platform {

class RandomGenerator {
 public:
  static constexpr uint32_t kInitialState = 327680;
  double next();            // uniform in [0, 1): state / 2^24 after one step
  void seed(double value);  // RANDOMIZE value
  uint32_t state() const { return state_; }

 private:
  uint32_t state_ = kInitialState;
};

}  // namespace kovra::platform
