/*
 * Books each send behind what the line still carries: 240 bytes at 2400 baud add one second.
 */
#include "hosts/door/line_pace.h"

#include <algorithm>

namespace kovra::platform {

void LinePace::sent(size_t bytes, int64_t nowMicros) {
  if (!paced() || bytes == 0) return;
  const int64_t micros = int64_t(bytes) * kBitsPerByte * 1'000'000 / baud_;
  busyUntil_ = std::max(busyUntil_, nowMicros) + micros;
}

}  // namespace kovra::platform
