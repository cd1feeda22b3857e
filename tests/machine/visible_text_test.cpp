// Text from outside as messages and screen-like output show it.
#include "machine/visible_text.h"

#include <gtest/gtest.h>

namespace kovra::platform {
namespace {

TEST(VisibleText, ScreenLikeOutputShowsTheCodePage437PictureOfEachControlCode) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and what follows it; a string built from the plain literal would
  // end there.
  const std::pair<std::string, std::string> cases[] = {
      {"plain Zo\xC3\xAB", "plain Zo\xC3\xAB"},
      {"\x1B]52;c;eA==\x07", "←]52;c;eA==•"},
      {"nul\0end"s, "nul␀end"},
      {"cr\rlf\ntab\t", "cr♪lf◙tab○"},
      {"del\x7F", "del⌂"},
      {"c1 \xC2\x9B", "c1 \\xC2\\x9B"},  // no picture: as in messages
      {"cp437 \xB0", "cp437 \\xB0"},
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(visibleText(bytes, Shown::Pictured), shown) << shown;
  }
}

TEST(VisibleText, ShowingTwiceChangesNothingMore) {
  using namespace std::string_literals;
  // A backslash must pass through as it is: were it doubled, the second pass would double it
  // again.
  for (const std::string& bytes : {"a\x1B[2Jb"s, "\0\r\n\xC2\x9B\xFF"s, "~/kovra \\x41"s}) {
    for (Shown shown : {Shown::Escaped, Shown::Pictured}) {
      const std::string once = visibleText(bytes, shown);
      EXPECT_EQ(visibleText(once, shown), once);
      // The NUL is added as a char so that find_first_of looks for it as well.
      EXPECT_EQ(once.find_first_of("\x1B\r\n\x07"s + '\0'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace kovra::platform
