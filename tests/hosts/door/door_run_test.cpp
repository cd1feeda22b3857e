// The program as a bulletin board's door, called over telnet: a DOOR32.SYS names the socket,
// the screens arrive in code page 437 at 80 x 24 and 80 x 25 and read as the headless host's for
// the same keys, the caller's names fill the personal block, a save gives the headless host's
// file, and a bad drop file is refused. Skipped where socat, telnet, python3 or tmux is missing.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/door/door_call.h"
#include "machine/text_codec.h"
#include "support/live_run.h"
#include "support/run_kovra.h"
#include "support/screen_rows.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

using testing::DoorCall;
using testing::IsCursorPhase;
using testing::Rows;
using testing::RunKovraArgs;
using testing::RunKovraScript;
using testing::TelnetDoor32;
using testing::TempDir;

constexpr char kClock[] = "1995-02-26T12:00:00";

// The cells of a headless dump row that show text (not blanks, solid areas or drawn cells).
std::vector<std::pair<size_t, char32_t>> TextCells(const std::u32string& row) {
  std::vector<std::pair<size_t, char32_t>> cells;
  for (size_t col = 0; col < row.size(); ++col) {
    if (testing::IsDumpText(row[col])) cells.emplace_back(col, row[col]);
  }
  return cells;
}

bool RowShows(const std::vector<std::pair<size_t, char32_t>>& cells, const std::u32string& shown) {
  for (const auto& [col, expected] : cells) {
    const char32_t c = col < shown.size() ? shown[col] : U'?';
    if (c != expected && !(IsCursorPhase(c) && IsCursorPhase(expected))) return false;
  }
  return true;
}

std::string Text(const Rows& rows) {
  return testing::RowsText(rows);
}

// The first .APP file that appears in `dir` within `seconds` ("" for none).
std::string SavedFile(const TempDir& dir, double seconds = 20) {
  for (int i = 0; i < int(seconds * 10); ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".APP") return entry.path().filename().string();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return "";
}

// The terminal shows the dump's rows of text in order, top to bottom on its own rows, as many of
// them as fit: all of them when they fit, else one on every terminal row, the first (the
// screen's title) among them.
bool ShowsTextRows(const std::string& dump, const Rows& screen, std::string& why) {
  std::vector<std::vector<std::pair<size_t, char32_t>>> textRows;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    auto cells = TextCells(platform::decodeUtf8(line));
    if (!cells.empty()) textRows.push_back(std::move(cells));
  }
  const size_t wanted = std::min(textRows.size(), screen.size());
  size_t shown = 0, row = 0;
  bool titleShown = false;
  for (size_t t = 0; t < textRows.size() && row < screen.size(); ++t) {
    for (size_t r = row; r < screen.size(); ++r) {
      if (!RowShows(textRows[t], screen[r])) continue;
      titleShown = titleShown || t == 0;
      ++shown;
      row = r + 1;
      break;
    }
  }
  why = std::to_string(shown) + " of " + std::to_string(wanted) + " text rows shown in order" +
        (titleShown ? "" : ", not the title");
  return !textRows.empty() && shown >= wanted && titleShown;
}

class DoorRun : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!testing::DoorToolsAvailable()) GTEST_SKIP() << "socat, telnet, python3 or tmux missing";
  }
  void Call(const std::string& realName = "", const std::string& alias = "", int minutes = 30) {
    door.emplace(dir, TelnetDoor32(realName, alias, minutes),
                 std::vector<std::string>{"--mute", "--clock", kClock}, 80, GetParam());
  }
  testing::TmuxSession& terminal() { return door->terminal(); }

  void ExpectScreen(const std::string& dump, const std::string& what) {
    ASSERT_FALSE(dump.empty()) << "no headless dump of " << what;
    std::string why;
    const bool shown =
        terminal().WaitFor([&](const Rows& screen) { return ShowsTextRows(dump, screen, why); });
    EXPECT_TRUE(shown) << what << ": " << why << "; the terminal shows:\n"
                       << Text(terminal().Screen()) << "the headless host:\n"
                       << dump;
  }

  TempDir dir;
  std::optional<DoorCall> door;
};

TEST_P(DoorRun, ScreensReadInCodePage437AsTheHeadlessHostShowsThem) {
  const auto headless = RunKovraScript(
      "text disclaimer.txt\n"
      "key Space\ntext menu.txt\n"
      "key Down Enter\ntype Zed\nkey Enter\ntext form.txt\n"
      "key Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down\n"
      "key Down Down Down Down Down Down Down Down Down Down\ntype Pascal\ntext low.txt\n"
      "key Esc\nkey Up Right Right Enter\nkey Left Enter\ntext files.txt\n"
      "key Esc\n",
      {"--clock", kClock});
  ASSERT_EQ(headless.status, 0) << headless.err;

  Call();
  ExpectScreen(headless.file("disclaimer.txt"), "the disclaimer");
  terminal().Keys({"Space"});
  ExpectScreen(headless.file("menu.txt"), "the menu screen");
  terminal().Keys({"Down", "Enter"});
  ASSERT_TRUE(terminal().WaitForText("Handle:"));
  terminal().Type("Zed\r");
  ExpectScreen(headless.file("form.txt"), "the form with a field filled");
  terminal().Keys(std::vector<std::string>(26, "Down"));  // to the last field of the left column
  terminal().Type("Pascal");
  // The view has followed the field being typed in.
  ASSERT_TRUE(terminal().WaitForText("Other Lang.:Pascal")) << Text(terminal().Screen());
  ExpectScreen(headless.file("low.txt"), "the form at a field low on the screen");
  terminal().Keys({"Escape"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Up", "Right", "Right", "Enter"});  // Save, then Open beside it
  terminal().Keys({"Left", "Enter"});
  ExpectScreen(headless.file("files.txt"), "the file list");
  terminal().Keys({"Escape"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Escape"});
  EXPECT_EQ(door->Status(), 0);
}

TEST_P(DoorRun, ASaveOverTheDoorGivesTheSameFileAsTheHeadlessHost) {
  const auto headless = RunKovraScript(
      "key Space\nkey Down\nkey Enter\ntype Zed\nkey Enter\ntype Ann Lee\nkey Enter\nkey Esc\n"
      "key Up Right Right\nkey Enter\nkey Esc\n",
      {"--clock", kClock});
  ASSERT_EQ(headless.status, 0) << headless.err;
  const std::string expected = headless.file("02261200.APP");
  ASSERT_FALSE(expected.empty());

  // The names come from the drop file; typing them again changes nothing.
  Call("Ann Lee", "Zed");
  ASSERT_TRUE(terminal().WaitForText("Press a key to continue."));
  terminal().Keys({"Space"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Down", "Enter"});
  ASSERT_TRUE(terminal().WaitForText("Handle:Zed")) << Text(terminal().Screen());
  ASSERT_TRUE(terminal().WaitForText("Real Name:Ann Lee"));
  terminal().Keys({"Escape"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Up", "Right", "Right", "Enter"});
  const std::string saved = SavedFile(dir);
  ASSERT_FALSE(saved.empty()) << Text(terminal().Screen());
  terminal().Keys({"Escape"});
  ASSERT_EQ(door->Status(), 0);
  EXPECT_EQ(saved.substr(0, 6), "022612");
  EXPECT_EQ(dir.read(saved), expected);
}

TEST_P(DoorRun, TheCallersNamesAreNotSavedUnlessTheCallerSaves) {
  Call("Ann Lee", "Zed");
  ASSERT_TRUE(terminal().WaitForText("Press a key to continue."));
  terminal().Keys({"Space"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Escape"});
  ASSERT_EQ(door->Status(), 0);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().extension(), ".APP") << entry.path();
  }
}

TEST_P(DoorRun, ADroppedConnectionSavesWhatWasTypedAsSaveWould) {
  const auto headless = RunKovraScript(
      "key Space\nkey Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\n"
      "key Up Right Right\nkey Enter\nkey Esc\n",
      {"--clock", kClock});
  ASSERT_EQ(headless.status, 0) << headless.err;
  const std::string expected = headless.file("02261200.APP");
  ASSERT_FALSE(expected.empty());

  Call();
  ASSERT_TRUE(terminal().WaitForText("Press a key to continue."));
  terminal().Keys({"Space"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Down", "Enter"});
  ASSERT_TRUE(terminal().WaitForText("Handle:"));
  terminal().Type("Zed");  // still in the field when the line drops
  ASSERT_TRUE(terminal().WaitForText("Handle:Zed"));
  door->HangUp();
  ASSERT_EQ(door->Status(), 1);
  const std::string saved = SavedFile(dir, 1);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(dir.read(saved), expected);
  EXPECT_NE(dir.read("door.err").find("hung up"), std::string::npos) << dir.read("door.err");
}

// The exit notice is the last text screen; it stays on the caller's screen, from the start of a
// line, after the door has given the terminal back.
TEST_P(DoorRun, TheExitNoticeStaysOnTheCallersScreen) {
  Call();
  ASSERT_TRUE(terminal().WaitForText("Press a key to continue."));
  terminal().Keys({"Space"});
  ASSERT_TRUE(terminal().WaitForText("Navigation"));
  terminal().Keys({"Escape"});
  ASSERT_EQ(door->Status(), 0);
  const std::vector<std::string> notice = {
      "KoVRA Application Generator v1.7 was written by Elund Marrowe.",
      "All rights reserved by the author.", "written, signed permission of Elund Marrowe."};
  const bool shown = terminal().WaitFor([&](const Rows& screen) {
    return std::all_of(notice.begin(), notice.end(), [&](const std::string& line) {
      const std::u32string text = platform::decodeUtf8(line);
      return std::any_of(screen.begin(), screen.end(),
                         [&](const std::u32string& row) { return row.starts_with(text); });
    });
  });
  EXPECT_TRUE(shown) << Text(terminal().Screen());
}

INSTANTIATE_TEST_SUITE_P(Door, DoorRun, ::testing::Values(24, 25),
                         [](const auto& info) { return "Rows" + std::to_string(info.param); });

// A DOOR.SYS of a local session with this many seconds left.
std::string LocalDoorSys(int secondsLeft) {
  std::string text = "COM0:\r\n0\r\n8\r\n1\r\n0\r\nY\r\nY\r\nY\r\nY\r\nAnn Lee\r\n";
  for (int line = 11; line <= 17; ++line) text += "x\r\n";
  text += std::to_string(secondsLeft) + "\r\n1\r\nGR\r\n24\r\n";
  return text;
}

// The time left counts from the start; when it is up, the field being typed in is saved and
// the caller sees the exit notice.
TEST(DoorTime, WhenTheCallersTimeRunsOutTheInputIsSavedAndTheExitNoticeShows) {
  if (!testing::TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir dir;
  dir.write("door.sys", LocalDoorSys(20));
  dir.write("run.sh", "sh -c " +
                          testing::ShellQuoted(testing::ShellQuoted(KOVRA_BINARY) +
                                               " --door door.sys --charset utf8 --mute --clock " +
                                               kClock + " 2>door.err") +
                          "\necho $? > status\nexec sleep 600\n");
  testing::TmuxSession terminal(dir.path(), "sh run.sh", 80, 25);
  ASSERT_TRUE(terminal.WaitForText("Press a key to continue."));
  terminal.Keys({"Space"});
  ASSERT_TRUE(terminal.WaitForText("Navigation"));
  terminal.Keys({"Down", "Enter"});
  ASSERT_TRUE(terminal.WaitForText("Handle:"));
  terminal.Type("Zed");
  ASSERT_TRUE(terminal.WaitForText("All rights reserved by the author.", 40))
      << Text(terminal.Screen());
  EXPECT_EQ(testing::WaitForStatusFile(dir, 20), 0);
  const std::string saved = SavedFile(dir, 1);
  ASSERT_FALSE(saved.empty());
  EXPECT_NE(dir.read(saved).find("Zed"), std::string::npos);
  EXPECT_NE(dir.read("door.err").find("time on the board ran out"), std::string::npos)
      << dir.read("door.err");
}

struct BadDoor {
  const char* what;
  std::string dropFile;  // "" for none
  std::string message;
};

// A descriptor that is not open here, nor in a program started from here.
int ClosedDescriptor() {
  int fd = 100;
  while (fcntl(fd, F_GETFD) != -1) ++fd;
  return fd;
}

TEST(DoorStart, ABadOrMissingDropFileIsAnErrorWithStatus2) {
  const std::string closed = std::to_string(ClosedDescriptor());
  const std::vector<BadDoor> table = {
      {"missing", "", "No such file"},
      {"malformed", "hello\r\n", "line 1"},
      {"a socket handle that is not open",
       "2\r\n" + closed + "\r\n0\r\nBBS\r\n1\r\nAnn\r\nZed\r\n20\r\n30\r\n1\r\n1\r\n",
       "is not open"},
      {"a socket handle that is no socket",
       "2\r\n2\r\n0\r\nBBS\r\n1\r\nAnn\r\nZed\r\n20\r\n30\r\n1\r\n1\r\n", "2 is not a socket"},
  };
  for (const BadDoor& bad : table) {
    SCOPED_TRACE(bad.what);
    TempDir dir;
    const std::filesystem::path drop = dir.path() / "door32.sys";
    if (!bad.dropFile.empty()) dir.write("door32.sys", bad.dropFile);
    const auto run = RunKovraArgs({"--door", drop.string(), "--mute"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bad drop file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(bad.message), std::string::npos) << run.err;
  }
}

struct WrongLine {
  const char* what;
  const char* comm;  // the communication type
  int fd;
  const char* reason;
};

// A line handle that is open but no line of its communication type: a serial line (type 1) must
// be a terminal, a telnet one (type 2) a connection's socket.
TEST(DoorStart, ALineOfTheWrongKindIsAnErrorWithStatus2) {
  TempDir dir;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  dir.write("plain.txt", "text");
  const int file = open((dir.path() / "plain.txt").c_str(), O_RDWR);
  const int null = open("/dev/null", O_RDWR);
  const int udp = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in loopback{};
  loopback.sin_family = AF_INET;
  loopback.sin_port = htons(9);
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(udp, reinterpret_cast<sockaddr*>(&loopback), sizeof loopback), 0);
  const std::vector<WrongLine> table = {
      {"a serial line that is a pipe", "1", pipeEnds[0], "(it is a pipe)"},
      {"a serial line that is a file", "1", file, "(it is a file)"},
      {"a serial line that is /dev/null", "1", null, "(it is a device that is no terminal)"},
      {"a telnet line that is a datagram socket", "2", udp, "(it is a datagram socket)"},
      {"a telnet line that is a pipe", "2", pipeEnds[1], "(it is a pipe)"},
  };
  for (const WrongLine& wrong : table) {
    SCOPED_TRACE(wrong.what);
    const std::string drop = std::string(wrong.comm) + "\r\n" +
                             std::to_string(testing::LiveRun::kDoorLine) +
                             "\r\n0\r\nBBS\r\n1\r\nAnn\r\nZed\r\n20\r\n30\r\n1\r\n1\r\n";
    auto run = testing::LiveRun::AsDoorOn(dir, drop, {"--mute"}, wrong.fd);
    EXPECT_EQ(run->ExitStatus(), 2);
    const std::string err = dir.read("err.txt");
    EXPECT_NE(err.find("bad drop file"), std::string::npos) << err;
    EXPECT_NE(err.find(wrong.reason), std::string::npos) << err;
  }
  for (const int fd : {pipeEnds[0], pipeEnds[1], file, null, udp}) close(fd);
}

}  // namespace
}  // namespace kovra
