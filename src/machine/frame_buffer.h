// The bytes of one picture, one per pixel, in storage that comes zeroed from the system and
// holds the largest mode. It knows from where on every byte is still zero: clearing that part
// again is skipped, so the pages of a screen that stays mostly blank are never written (a door
// caller's first screen clears the framebuffer and its backdrop twice over before it prints).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kovra::platform {

class FrameBuffer {
 public:
  explicit FrameBuffer(size_t capacity);
  FrameBuffer(const FrameBuffer& other);
  FrameBuffer& operator=(const FrameBuffer& other);
  FrameBuffer(FrameBuffer&&) noexcept = default;
  FrameBuffer& operator=(FrameBuffer&&) noexcept = default;

  size_t size() const { return size_; }
  const uint8_t* bytes() const { return bytes_.get(); }
  // For writing anywhere below size(): from now on that part counts as written.
  uint8_t* writable() {
    if (zeroFrom_ < size_) zeroFrom_ = size_;
    return bytes_.get();
  }

  // `size` bytes (at most the capacity), every one zero.
  void clearTo(size_t size);
  // Sets `count` bytes from `offset` (inside size()) to `value`.
  void fill(size_t offset, size_t count, uint8_t value);
  // The same size and bytes as `other` (as far as the capacity holds them).
  void copyFrom(const FrameBuffer& other);

 private:
  struct Free {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<uint8_t[], Free> bytes_;
  size_t capacity_;
  size_t size_ = 0;
  size_t zeroFrom_ = 0;  // every byte from here to the capacity is zero
};

}  // namespace kovra::platform
