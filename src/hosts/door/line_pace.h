// A caller's line as slow as the drop file says: what the door sends takes its time to go down
// the line (ten bits a byte), and the next picture waits until the last one has gone, so that a
// line that is behind gets only the latest picture instead of every one in between.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovra::platform {

class LinePace {
 public:
  // At or above this speed (and at 0, an unknown speed) nothing is paced: the line keeps up
  // with the pictures.
  static constexpr int64_t kUnpacedBaud = 57'600;
  static constexpr int kBitsPerByte = 10;  // a start bit, eight data bits and a stop bit

  explicit LinePace(int64_t baud = 0) : baud_(baud > 0 && baud < kUnpacedBaud ? baud : 0) {}

  bool paced() const { return baud_ > 0; }
  // `bytes` were handed to the line at `nowMicros` (any monotonic clock).
  void sent(size_t bytes, int64_t nowMicros);
  // The line has carried everything sent by `nowMicros`.
  bool drained(int64_t nowMicros) const { return nowMicros >= busyUntil_; }
  // When it will have (a moment in the past once it has).
  int64_t drainedAt() const { return busyUntil_; }

 private:
  int64_t baud_;
  int64_t busyUntil_ = 0;
};

}  // namespace kovra::platform
