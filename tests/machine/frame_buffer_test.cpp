// The framebuffer skips clearing what is still zero: every sequence of writes, fills, clears and
// copies must leave the bytes a plain array would hold.
#include "machine/frame_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kovra::platform {
namespace {

constexpr size_t kCapacity = 64;

// A plain model of the same bytes beside the buffer under test.
struct Pair {
  FrameBuffer buffer{kCapacity};
  std::vector<uint8_t> model;

  void clearTo(size_t size) {
    buffer.clearTo(size);
    model.assign(size, 0);
  }
  void fill(size_t offset, size_t count, uint8_t value) {
    buffer.fill(offset, count, value);
    std::memset(model.data() + offset, value, count);
  }
  void write(size_t at, uint8_t value) {
    buffer.writable()[at] = value;
    model[at] = value;
  }
  void expectSame() const {
    ASSERT_EQ(buffer.size(), model.size());
    EXPECT_EQ(std::vector<uint8_t>(buffer.bytes(), buffer.bytes() + buffer.size()), model);
  }
};

TEST(FrameBuffer, HoldsWhatAPlainArrayHolds) {
  struct Step {
    char op;  // 'c' clearTo(a), 'f' fill(a, b, v), 'w' write(a, v)
    size_t a, b;
    uint8_t v;
  };
  const std::vector<std::vector<Step>> cases = {
      // A write, then a clear of the whole buffer.
      {{'c', 64, 0, 0}, {'w', 63, 0, 9}, {'c', 64, 0, 0}},
      // Written in a large size, cleared to a smaller one, then grown back.
      {{'c', 64, 0, 0}, {'w', 60, 0, 3}, {'c', 32, 0, 0}, {'c', 64, 0, 0}},
      // A fill in a colour, then a zero fill over part of it and over all of it.
      {{'c', 64, 0, 0}, {'f', 8, 40, 7}, {'f', 16, 8, 0}, {'f', 0, 64, 0}},
      // A zero fill that ends before the written part leaves the rest alone.
      {{'c', 64, 0, 0}, {'w', 50, 0, 2}, {'f', 0, 20, 0}, {'w', 5, 0, 1}, {'f', 30, 34, 0}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    Pair pair;
    for (const Step& step : cases[i]) {
      if (step.op == 'c') pair.clearTo(step.a);
      if (step.op == 'f') pair.fill(step.a, step.b, step.v);
      if (step.op == 'w') pair.write(step.a, step.v);
      pair.expectSame();
    }
  }
}

TEST(FrameBuffer, CopiesAreEqualWhateverEitherHeldBefore) {
  Pair from, to;
  from.clearTo(64);
  to.clearTo(64);
  to.fill(0, 64, 5);  // the copy must clear what it does not copy
  from.write(10, 4);
  to.buffer.copyFrom(from.buffer);
  to.model = from.model;
  to.expectSame();

  const FrameBuffer copy = from.buffer;
  EXPECT_EQ(std::vector<uint8_t>(copy.bytes(), copy.bytes() + copy.size()), from.model);
}

}  // namespace
}  // namespace kovra::platform
