// The soak's own random numbers: SplitMix64, so that a seed gives the same script with every
// compiler and standard library, and a failure can be replayed anywhere.
#pragma once

#include <cstdint>
#include <iterator>

namespace kovra::soak {

class SoakRandom {
 public:
  explicit SoakRandom(uint64_t seed) : state_(seed) {}

  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1 (n > 0).
  int below(int n) { return int(next() % uint64_t(n)); }
  // lo .. hi, both included.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  // A real in [lo, hi) in steps of a millisecond, so that the script shows it exactly.
  double seconds(double lo, double hi) {
    return lo + double(below(int((hi - lo) * 1000))) / 1000.0;
  }
  bool chance(double p) { return double(next() >> 11) / double(1ULL << 53) < p; }
  template <typename Range>
  const auto& pick(const Range& from) {
    return from[size_t(below(int(std::size(from))))];
  }

 private:
  uint64_t state_;
};

}  // namespace kovra::soak
