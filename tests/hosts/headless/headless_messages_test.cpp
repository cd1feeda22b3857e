// The headless host's messages on the real binary: whatever of a script, a key name or a path
// they quote reaches the terminal with its control bytes made visible, and a script of millions
// of bad lines is told in a hundred.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_kovra.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

using testing::Lines;
using testing::RunKovraArgs;
using testing::RunKovraScript;
using testing::RunKovraScriptIn;
using testing::TempDir;

bool hasControlByte(const std::string& text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, hence
    // the cast. Newlines are let through because they end the messages' own lines.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
  }
  return false;
}

TEST(HeadlessMessages, QuotedNamesAndPathsShowTheirControlBytes) {
  // A terminal would act on this sequence. Its two control bytes, ESC in front and BEL at the end,
  // must come out as the plain text \x1B and \x07.
  const std::string osc52 = "\x1B]52;c;eA==\x07";
  const auto home = std::make_shared<TempDir>();
  // The file has to exist in the directory the cases share, so that --dir fails for not being a
  // folder.
  home->write("file" + osc52, "not a folder");
  struct Case {
    std::string script;
    std::vector<std::string> args;
    const char* says;
  } const cases[] = {
      {"key " + osc52 + "\n", {}, "unknown key \"\\x1B]52;c;eA==\\x07\": key \\x1B]52"},
      {"frob" + osc52 + " 1\n", {}, "unknown command \"frob\\x1B]52;c;eA==\\x07\""},
      {"key Space\nshot gone" + osc52 + "/shot.png\n",
       {},
       "cannot write gone\\x1B]52;c;eA==\\x07/shot.png (line 2: shot gone\\x1B]52"},
      {"key Space\n", {"--dir", "file" + osc52}, "file\\x1B]52;c;eA==\\x07 is not a folder"},
      {"key Space\n", {"--sound-log", "gone" + osc52 + "/log"}, "sound log gone\\x1B]52"},
  };
  for (const Case& c : cases) {
    const auto run = RunKovraScriptIn(home, c.script, c.args);
    EXPECT_NE(run.status, 0) << c.script;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    // Looks at the whole error output, since a message may quote the text twice, as a name and
    // again in its script line.
    EXPECT_FALSE(hasControlByte(run.err)) << run.err;
  }
  const auto missing = RunKovraArgs({"--headless", "--script", "gone" + osc52});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, "kovra: gone\\x1B]52;c;eA==\\x07: cannot be read\n");
}

TEST(HeadlessMessages, AScriptOfMillionsOfBadLinesIsToldInAHundredAndACount) {
  std::string script;
  // A wait without a number is a bad line. The first 100 are told one by one and the other
  // 2,000,000 - 100 = 1,999,900 in a closing count, which makes 101 lines.
  for (int line = 0; line < 2'000'000; ++line) script += "wait\n";
  const auto run = RunKovraScript(script);
  EXPECT_EQ(run.status, 2);
  const auto lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 101u) << run.err.substr(0, 2000);
  EXPECT_EQ(lines.front(), "kovra: script.txt: line 1: wait takes a number of seconds: wait");
  EXPECT_EQ(lines[99], "kovra: script.txt: line 100: wait takes a number of seconds: wait");
  EXPECT_EQ(lines.back(), "kovra: script.txt: and 1999900 more bad lines");
}

}  // namespace
}  // namespace kovra
