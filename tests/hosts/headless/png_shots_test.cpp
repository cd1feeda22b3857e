// Shots on the real binary, which loads libpng only when it first writes one: a PNG of the
// screen as before, and without libpng a failure that says so and leaves no file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "support/run_kovra.h"

namespace kovra {
namespace {

using testing::RunKovraScript;

// A PNG's signature, then the width and height its header chunk gives.
void ExpectPngOfSize(const std::string& bytes, uint32_t width, uint32_t height) {
  ASSERT_GE(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 16), std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16));
  auto big = [&bytes](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | uint8_t(bytes[at + i]);
    return v;
  };
  EXPECT_EQ(big(16), width);
  EXPECT_EQ(big(20), height);
}

TEST(PngShots, TheBinaryWritesTheScreenAsAPng) {
  const auto run = RunKovraScript("wait 1\nshot a.png\n");
  EXPECT_EQ(run.status, 0) << run.err;
  ExpectPngOfSize(run.file("a.png"), 720, 400);  // the disclaimer, in text mode
}

TEST(PngShots, WithoutLibpngAShotFailsSayingWhy) {
  if (KOVRA_SANITIZED) GTEST_SKIP() << "the sanitizer's runtime must be the first preloaded";
  ::setenv("LD_PRELOAD", KOVRA_NO_LIBPNG, 1);
  const auto run = RunKovraScript("wait 1\nshot a.png\n");
  ::unsetenv("LD_PRELOAD");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write a.png (line 2: shot a.png): cannot load libpng: "
                         "/nonexistent/libpng16.so.16: cannot open shared object file"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(std::filesystem::exists(run.dir / "a.png"));
}

}  // namespace
}  // namespace kovra
