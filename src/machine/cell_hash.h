// A text cell's pixels as one 64-bit number, for telling cells apart without keeping a copy of
// their pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kovra::platform {

// The pixels of a cell `width` by `height`, its rows `stride` bytes apart from `topLeft`. Every
// 8-byte word is mixed in full, so cells that differ anywhere hash apart.
uint64_t hashCellPixels(const uint8_t* topLeft, size_t stride, int width, int height);

}  // namespace kovra::platform
