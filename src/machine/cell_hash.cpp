#include "machine/cell_hash.h"

#include <cstring>

namespace kovra::platform {

namespace {

// The multiply-xorshift steps of a 64-bit finaliser, then one mixing step into the hash.
uint64_t mixedIn(uint64_t hash, uint64_t word) {
  word *= 0xFF51AFD7ED558CCDull;
  word ^= word >> 33;
  hash = (hash ^ word) * 0xC4CEB9FE1A85EC53ull;
  return hash ^ (hash >> 29);
}

uint64_t wordAt(const uint8_t* bytes, int count = 8) {
  uint64_t word = 0;
  std::memcpy(&word, bytes, size_t(count));
  return word;
}

}  // namespace

// A row whose width is not a multiple of eight ends with the word of its last eight bytes:
// whole-word reads keep a pass over every cell of the screen cheap.
uint64_t hashCellPixels(const uint8_t* topLeft, size_t stride, int width, int height) {
  const int whole = width / 8 * 8;
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int y = 0; y < height; ++y, topLeft += stride) {
    for (int x = 0; x < whole; x += 8) hash = mixedIn(hash, wordAt(topLeft + x));
    if (whole == width) continue;
    hash = mixedIn(hash, whole > 0 ? wordAt(topLeft + width - 8) : wordAt(topLeft, width));
  }
  return hash;
}

}  // namespace kovra::platform
