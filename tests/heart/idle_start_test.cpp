// The monitor as a user meets it: a minute without input on the menu screen.
#include <gtest/gtest.h>

#include <sstream>

#include "machine/text_codec.h"
#include "support/run_kovra.h"

namespace kovra::testing {
namespace {

struct LoggedTone {
  double start, frequency, duration;
};

// `count` cells of a dump line from column `col` (1-based), as UTF-8.
std::string Cells(const std::string& line, int col, int count) {
  std::string out;
  for (char32_t ch : platform::decodeUtf8(line).substr(col - 1, count))
    out += platform::encodeUtf8(ch);
  return out;
}

std::vector<LoggedTone> ReadSoundLog(const std::string& text) {
  std::vector<LoggedTone> tones;
  std::istringstream in(text);
  for (LoggedTone t; in >> t.start >> t.frequency >> t.duration;) tones.push_back(t);
  return tones;
}

TEST(IdleStart, AMinuteWithoutInputStartsTheMonitorAndAKeyBringsBackTheMenu) {
  auto run = RunKovraScript(
      "key Space\n"
      "wait 61\n"
      "wait 3\n"
      "text monitor.txt\n"
      "attrs monitor.attrs\n"
      "key x\n"
      "text menu.txt\n"
      "key Esc\n",
      {"--clock", "1995-02-26T12:00:00", "--sound-log", "sound.log"});
  ASSERT_EQ(run.status, 0) << run.err;

  const auto monitor = Lines(run.file("monitor.txt"));
  const auto attrs = Lines(run.file("monitor.attrs"));
  ASSERT_EQ(monitor.size(), 25u);  // the 640 x 350 screen's 25 rows
  ASSERT_EQ(attrs.size(), 25u);
  // A few beats in: the rate has risen once.
  EXPECT_EQ(Cells(monitor[0], 65, 9), "BPM =  68");
  EXPECT_EQ(Cells(monitor[0], 4, 5), "♥ =  ");
  EXPECT_EQ(Cells(monitor[24], 3, 17), "Sun, Feb 26, 1995");
  EXPECT_EQ(Cells(monitor[24], 70, 6), "12:01:");
  EXPECT_EQ(attrs[24].substr(2, 3), "fff");

  // Every beat beeps at 1000 Hz for one clock tick.
  const auto tones = ReadSoundLog(run.file("sound.log"));
  ASSERT_GE(tones.size(), 3u);
  for (const auto& tone : tones) {
    EXPECT_EQ(tone.frequency, 1000);
    EXPECT_NEAR(tone.duration, 0.0549, 1e-4);
  }
  EXPECT_GT(tones.front().start, 61);

  // Back on the menu screen, drawn in full: the date panel and the buttons.
  const auto menu = Lines(run.file("menu.txt"));
  ASSERT_EQ(menu.size(), 30u);
  EXPECT_EQ(Cells(menu[1], 3, 17), "Sun, Feb 26, 1995");
  EXPECT_EQ(Cells(menu[5], 12, 3), "New");
  EXPECT_EQ(Cells(menu[20], 60, 5), "About");
}

}  // namespace
}  // namespace kovra::testing
