#include "machine/frame_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kovra::platform {

// calloc, not new and a clear: memory fresh from the system is zero already, and calloc knows
// when it need not clear it.
FrameBuffer::FrameBuffer(size_t capacity)
    : bytes_(static_cast<uint8_t*>(std::calloc(capacity, 1))), capacity_(capacity) {
  if (!bytes_) throw std::bad_alloc();
}

FrameBuffer::FrameBuffer(const FrameBuffer& other) : FrameBuffer(other.capacity_) {
  copyFrom(other);
}

FrameBuffer& FrameBuffer::operator=(const FrameBuffer& other) {
  if (this == &other) return *this;
  if (capacity_ < other.capacity_) *this = FrameBuffer(other.capacity_);
  copyFrom(other);
  return *this;
}

void FrameBuffer::clearTo(size_t size) {
  size_ = std::min(size, capacity_);
  fill(0, size_, 0);
}

void FrameBuffer::fill(size_t offset, size_t count, uint8_t value) {
  const size_t end = offset + count;
  if (value != 0) {
    std::memset(bytes_.get() + offset, value, count);
    zeroFrom_ = std::max(zeroFrom_, end);
    return;
  }
  if (offset >= zeroFrom_) return;
  std::memset(bytes_.get() + offset, 0, std::min(end, zeroFrom_) - offset);
  if (end >= zeroFrom_) zeroFrom_ = offset;
}

void FrameBuffer::copyFrom(const FrameBuffer& other) {
  size_ = std::min(other.size_, capacity_);
  const size_t copied = std::min(other.zeroFrom_, size_);  // the rest of `other` is zero
  std::memcpy(bytes_.get(), other.bytes_.get(), copied);
  zeroFrom_ = std::max(zeroFrom_, copied);
  fill(copied, size_ - copied, 0);
}

}  // namespace kovra::platform
