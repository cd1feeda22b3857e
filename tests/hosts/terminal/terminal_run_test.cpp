// The whole program in a real terminal: tmux runs the binary with --terminal, send-keys types,
// capture-pane reads the screen back. What it shows must be what the headless host dumps for the
// same keys, a save must give the same file, and the terminal must come back as it was however
// the run ends. Skipped where tmux is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "machine/folder.h"
#include "machine/text_codec.h"
#include "machine/version.h"
#include "support/run_kovra.h"
#include "support/screen_rows.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kovra {
namespace {

using testing::IsCursorPhase;
using testing::Rows;
using testing::RunKovraScript;
using testing::ShellQuoted;
using testing::TempDir;
using testing::TmuxSession;

constexpr char kClock[] = "1995-02-26T12:00:00";

struct Comparison {
  int compared = 0;
  std::vector<std::string> differences;
};

// Every cell of the headless dump that shows text (not a blank, not the full block of a drawn
// area, not a cell without a glyph) shows the same character in the terminal. Drawn cells are
// block approximations in the terminal and are not compared.
Comparison CompareText(const std::string& dump, const Rows& screen) {
  Comparison result;
  std::istringstream lines(dump);
  int row = 0;
  for (std::string line; std::getline(lines, line); ++row) {
    const std::u32string want = platform::decodeUtf8(line);
    for (size_t col = 0; col < want.size(); ++col) {
      const char32_t expected = want[col];
      if (!testing::IsDumpText(expected)) continue;
      ++result.compared;
      const char32_t shown = size_t(row) < screen.size() && col < screen[size_t(row)].size()
                                 ? screen[size_t(row)][col]
                                 : U'?';
      if (shown == expected || (IsCursorPhase(shown) && IsCursorPhase(expected))) continue;
      result.differences.push_back("row " + std::to_string(row + 1) + " col " +
                                   std::to_string(col + 1) + ": " + platform::encodeUtf8(expected) +
                                   " shown as " + platform::encodeUtf8(shown));
    }
  }
  return result;
}

std::string Text(const Rows& rows) {
  return testing::RowsText(rows);
}

std::string Trimmed(const std::u32string& row) {
  std::string text;
  for (char32_t c : row) text += platform::encodeUtf8(c);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class TerminalRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  // Runs kovra with these arguments in a terminal of cols x rows. Around it the shell records
  // the terminal modes before and after, kovra's pid and its exit status.
  // `redirect` is added after the arguments ("2>err.txt", say).
  void Start(const std::vector<std::string>& args, int cols = 80, int rows = 30,
             const std::string& environment = "", const std::string& redirect = "") {
    std::string command = "exec " + environment + " " + ShellQuoted(KOVRA_BINARY);
    for (const auto& arg : args) command += " " + ShellQuoted(arg);
    command += " " + redirect;
    dir.write("run.sh",
              "stty -g > stty.before\n"
              "sh -c 'echo $$ > kovra.pid; " +
                  command +
                  "'\n"
                  "echo $? > status\n"
                  "stty -g > stty.after\n"
                  "exec sleep 600\n");
    tmux.emplace(dir.path(), "sh run.sh", cols, rows);
  }

  void StartProgram(const std::vector<std::string>& extra = {}, const std::string& redirect = "") {
    std::vector<std::string> args = {"--terminal", "--mute", "--clock", kClock};
    args.insert(args.end(), extra.begin(), extra.end());
    Start(args, 80, 30, "", redirect);
  }

  // From the disclaimer into the Coder form, Zed typed into Handle and not entered yet.
  void TypeZedIntoTheCoderForm() {
    ASSERT_TRUE(tmux->WaitForText("Press a key to continue."));
    tmux->Keys({"Space"});
    ASSERT_TRUE(tmux->WaitForText("Navigation"));
    tmux->Keys({"Down", "Enter"});
    ASSERT_TRUE(tmux->WaitForText("Handle:"));
    tmux->Type("Zed");
  }

  // The .APP files in the run's directory.
  std::vector<std::filesystem::path> Applications() {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".APP") found.push_back(entry.path());
    }
    return found;
  }

  // Waits until the terminal shows the text of a headless dump.
  void ExpectScreen(const std::string& dump, const std::string& what) {
    ASSERT_FALSE(dump.empty()) << "no headless dump of " << what;
    Comparison last;
    const bool same = tmux->WaitFor([&](const Rows& screen) {
      last = CompareText(dump, screen);
      return last.differences.empty();
    });
    ASSERT_GT(last.compared, 0) << what;
    if (!same) {
      std::string report;
      for (size_t i = 0; i < last.differences.size() && i < 20; ++i) {
        report += last.differences[i] + "\n";
      }
      FAIL() << what << " differs from the headless dump in " << last.differences.size()
             << " cells:\n"
             << report << "the terminal shows:\n"
             << Text(tmux->Screen());
    }
  }

  // The pointer over to the Navigation button, then a press and release in one burst.
  void ClickTheNavigationButton() {
    tmux->Type("\x1b[<35;10;10M\x1b[<35;31;21M");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux->Type("\x1b[<0;31;21M\x1b[<0;31;21m");
  }

  // From the disclaimer to Save with "Zed" typed into the Coder form.
  void SaveCoderForm() {
    TypeZedIntoTheCoderForm();
    tmux->Keys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("Handle:Zed"));
    tmux->Keys({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Navigation"));
    tmux->Keys({"Up", "Right", "Right", "Enter"});
  }

  std::optional<int> Status(double seconds = 20) {
    return testing::WaitForStatusFile(dir, seconds);
  }

  pid_t KovraPid() { return pid_t(std::stoi(dir.read("kovra.pid"))); }

  // Modes, colours, cursor, mouse reporting and the main screen as before the run.
  void ExpectTerminalGivenBack() {
    EXPECT_EQ(tmux->Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag} "
                           "#{wrap_flag}"),
              "0 1 0 0 1");
    EXPECT_FALSE(dir.read("stty.before").empty());
    EXPECT_EQ(dir.read("stty.after"), dir.read("stty.before"));
  }

  TempDir dir;
  std::optional<TmuxSession> tmux;
};

TEST_F(TerminalRun, ScreensShowTheTextOfTheHeadlessRunOfTheSameKeys) {
  const auto headless = RunKovraScript(
      "text disclaimer.txt\n"
      "key Space\ntext menu.txt\n"
      "key Down Enter\ntype Zed\nkey Enter\ntype Ann Lee\nkey Enter\ntext form.txt\n"
      "key Esc\nkey Down Down Right Enter\ntext help.txt\n"
      "key Space\ntext help2.txt\n"
      "key Space\nkey F1\ntext itemhelp.txt\n"
      "key Space\nkey Esc\n",
      {"--clock", kClock});
  ASSERT_EQ(headless.status, 0) << headless.err;

  StartProgram();
  ExpectScreen(headless.file("disclaimer.txt"), "the disclaimer");
  tmux->Keys({"Space"});
  ExpectScreen(headless.file("menu.txt"), "the menu screen");
  tmux->Keys({"Down", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("Handle:"));
  tmux->Type("Zed");
  tmux->Keys({"Enter"});
  tmux->Type("Ann Lee");
  tmux->Keys({"Enter"});
  ExpectScreen(headless.file("form.txt"), "the filled form");
  tmux->Keys({"Escape"});
  ExpectScreen(headless.file("menu.txt"), "the menu screen again");
  tmux->Keys({"Down", "Down", "Right", "Enter"});
  ExpectScreen(headless.file("help.txt"), "the first navigation help page");
  tmux->Keys({"Space"});
  ExpectScreen(headless.file("help2.txt"), "the second navigation help page");
  tmux->Keys({"Space"});
  ExpectScreen(headless.file("menu.txt"), "the menu screen after help");
  tmux->Keys({"F1"});
  ExpectScreen(headless.file("itemhelp.txt"), "the help of the Navigation item");
  tmux->Keys({"Space"});
  ExpectScreen(headless.file("menu.txt"), "the menu screen after item help");
  tmux->Keys({"Escape"});
  ASSERT_EQ(Status(), 0);
  // The final text screen is left on the terminal, as DOS left it.
  const Rows screen = tmux->Screen();
  ASSERT_GE(screen.size(), 4u);
  EXPECT_EQ(Trimmed(screen[0]), "KoVRA Application Generator v1.7 was written by Elund Marrowe.");
  EXPECT_EQ(Trimmed(screen[3]), "written, signed permission of Elund Marrowe.");
  ExpectTerminalGivenBack();
}

// The headless host's file for Zed typed into the Coder form's Handle and saved.
std::string HeadlessSaveOfZed() {
  const auto headless = RunKovraScript(
      "key Space\nkey Down\nkey Enter\ntype Zed\nkey Enter\nkey Esc\n"
      "key Up Right Right\nkey Enter\nkey Esc\n",
      {"--clock", kClock});
  return headless.file("02261200.APP");
}

TEST_F(TerminalRun, ASaveGivesTheSameFileAsTheHeadlessHost) {
  const std::string expected = HeadlessSaveOfZed();
  ASSERT_FALSE(expected.empty());

  StartProgram();
  SaveCoderForm();
  std::filesystem::path saved;
  for (int i = 0; i < 200 && saved.empty(); ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".APP") saved = entry.path();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(saved.empty()) << Text(tmux->Screen());
  EXPECT_EQ(saved.filename().string().substr(0, 6), "022612");  // run on from the --clock moment
  tmux->Keys({"Escape"});
  ASSERT_EQ(Status(), 0);
  EXPECT_EQ(dir.read(saved.filename().string()), expected);
}

TEST_F(TerminalRun, TheTitleSaysWhatTheLastFileActionDid) {
  Start({"--terminal", "--mute", "--clock", kClock, "--dir", "forms"}, 80, 30,
        "env HOME=" + ShellQuoted(dir.path().string()));
  const auto awaitTitle = [&](const std::string& notice) {
    const std::string wanted =
        notice.empty() ? platform::kProgramTitle : notice + " - " + platform::kProgramTitle;
    std::string title;
    for (int i = 0; i < 200 && title != wanted; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      title = tmux->Format("#{pane_title}");
    }
    EXPECT_EQ(title, wanted);
  };
  awaitTitle("");  // the program's own name before any file action
  SaveCoderForm();
  awaitTitle("saved 02261200.APP in ~/forms");
  tmux->Keys({"Left", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("Files Listing"));
  tmux->Keys({"Enter"});
  awaitTitle("loaded 02261200.APP");
  tmux->Keys({"Escape"});
  ASSERT_EQ(Status(), 0);
}

struct WayOut {
  const char* name;
  int signal;   // 0: Esc on the menu
  int status;   // as the shell reports it
  bool notice;  // the exit sequence ran and left its text
};
void PrintTo(const WayOut& way, std::ostream* out) {
  *out << way.name;
}

class TerminalWayOut : public TerminalRun, public ::testing::WithParamInterface<WayOut> {};

TEST_P(TerminalWayOut, GivesTheTerminalBack) {
  const WayOut& way = GetParam();
  StartProgram();
  ASSERT_TRUE(tmux->WaitForText("Press a key to continue."));
  tmux->Keys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Navigation"));
  EXPECT_EQ(tmux->Format("#{alternate_on} #{cursor_flag} #{mouse_any_flag} #{wrap_flag}"),
            "1 0 1 0");
  if (way.signal == 0) {
    tmux->Keys({"Escape"});
  } else {
    ASSERT_EQ(kill(KovraPid(), way.signal), 0);
  }
  ASSERT_EQ(Status(), way.status) << way.name;
  const bool noticeShown =
      tmux->WaitForText("All rights reserved by the author.", way.notice ? 5 : 0.5);
  EXPECT_EQ(noticeShown, way.notice) << way.name;
  ExpectTerminalGivenBack();
}

INSTANTIATE_TEST_SUITE_P(TerminalRun, TerminalWayOut,
                         ::testing::Values(WayOut{"EscOnTheMenu", 0, 0, true},
                                           WayOut{"Sigint", SIGINT, 0, true},
                                           WayOut{"Sigterm", SIGTERM, 0, true},
                                           WayOut{"Sighup", SIGHUP, 1, true},
                                           WayOut{"CrashSignal", SIGSEGV, 128 + SIGSEGV, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CutOff {
  const char* name;
  int signal;          // 0: the user leaves with Esc, Esc
  int status;          // as the shell reports it
  const char* reason;  // the closing line's start; "" for no line
};
void PrintTo(const CutOff& cut, std::ostream* out) {
  *out << cut.name;
}

class TerminalCutOff : public TerminalRun, public ::testing::WithParamInterface<CutOff> {};

// Zed is typed into a field and not yet entered when the run is cut off: it is saved as Save
// saves it, and standard error names the file. A user's own way out saves nothing.
TEST_P(TerminalCutOff, SavesWhatWasTypedAndNamesTheFile) {
  const CutOff& cut = GetParam();
  const std::string expected = HeadlessSaveOfZed();
  ASSERT_FALSE(expected.empty());
  StartProgram({}, "2>err.txt");
  TypeZedIntoTheCoderForm();
  ASSERT_TRUE(tmux->WaitForText("Handle:Zed")) << Text(tmux->Screen());
  if (cut.signal == 0) {
    tmux->Keys({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Navigation"));
    tmux->Keys({"Escape"});
  } else {
    ASSERT_EQ(kill(KovraPid(), cut.signal), 0);
  }
  ASSERT_EQ(Status(), cut.status) << cut.name;
  EXPECT_TRUE(tmux->WaitForText("All rights reserved by the author.", 5));
  ExpectTerminalGivenBack();
  const auto saved = Applications();
  const std::string err = dir.read("err.txt");
  if (*cut.reason == 0) {
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(err, "");
    return;
  }
  ASSERT_EQ(saved.size(), 1u) << err;
  EXPECT_EQ(dir.read(saved[0].filename().string()), expected);
  // The save's own notice, then why the run ended and where the input went.
  const std::string name = saved[0].filename().string();
  EXPECT_EQ(err, "kovra: saved " + name + " in " + platform::shownPath(dir.path()) +
                     "\nkovra: " + std::string(cut.reason) + "; the unsaved input was saved in " +
                     saved[0].string() + "\n");
}

INSTANTIATE_TEST_SUITE_P(TerminalRun, TerminalCutOff,
                         ::testing::Values(CutOff{"HangUp", SIGHUP, 1, "the terminal hung up"},
                                           CutOff{"Termination", SIGTERM, 0, "told to terminate"},
                                           CutOff{"Interrupt", SIGINT, 0, "interrupted"},
                                           CutOff{"TheUsersOwnQuitSavesNothing", 0, 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalRun, WithoutAStandardInputTheTerminalRunSaysSoAndEnds) {
  StartProgram({}, "<&- 2>err.txt");
  ASSERT_EQ(Status(), 1) << Text(tmux->Screen());
  EXPECT_EQ(dir.read("err.txt"),
            "kovra: cannot run in the terminal (standard input is not open for reading)\n");
}

TEST_F(TerminalRun, ATooSmallTerminalIsToldTheSizeNeededAndTheProgramWaitsForIt) {
  Start({"--terminal", "--mute", "--clock", kClock}, 80, 23);
  ASSERT_TRUE(tmux->WaitForText("80 x 24 characters; this one is")) << Text(tmux->Screen());
  tmux->Resize(80, 24);
  ASSERT_TRUE(tmux->WaitForText("***DISCLAIMER***")) << Text(tmux->Screen());
  tmux->Keys({"Space"});
  // 80 x 24 shows the graphics screens too, without their rows that carry no text.
  ASSERT_TRUE(tmux->WaitForText("Navigation")) << Text(tmux->Screen());
  tmux->Resize(79, 30);
  ASSERT_TRUE(tmux->WaitForText("80 x 24 characters; this one is")) << Text(tmux->Screen());
  tmux->Resize(100, 30);
  ASSERT_TRUE(tmux->WaitForText("Navigation")) << Text(tmux->Screen());
  tmux->Keys({"Escape"});
  EXPECT_EQ(Status(), 0);
}

// At 80 x 24 the rows of a form that carry no text are left out, so a terminal row stands for
// another screen row than at 80 x 30: a click must still land on the field under the pointer.
TEST_F(TerminalRun, AMouseClickOnAShortTerminalMapsBackThroughTheRowsShown) {
  Start({"--terminal", "--mute", "--clock", kClock}, 80, 24);
  ASSERT_TRUE(tmux->WaitForText("Press a key to continue."));
  tmux->Keys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Navigation"));
  tmux->Keys({"Down", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("Handle:"));
  int row = 0;
  const Rows screen = tmux->Screen();
  for (size_t r = 0; r < screen.size(); ++r) {
    if (screen[r].find(U"City:") != std::u32string::npos) row = int(r) + 1;
  }
  ASSERT_GT(row, 0);
  ASSERT_LT(row, 8);  // above the row the field has on the full screen
  const std::string at = std::to_string(row);
  tmux->Type("\x1b[<35;12;" + at + "M");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux->Type("\x1b[<0;12;" + at + "M\x1b[<0;12;" + at + "m");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux->Type("Paris");
  ASSERT_TRUE(tmux->WaitForText("City:Paris")) << Text(tmux->Screen());
}

TEST_F(TerminalRun, AMouseClickChoosesAButton) {
  StartProgram();
  ASSERT_TRUE(tmux->WaitForText("Press a key to continue."));
  tmux->Keys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Navigation"));
  ClickTheNavigationButton();
  ASSERT_TRUE(tmux->WaitForText("***How to Navigate***")) << Text(tmux->Screen());
}

// Many terminals report no motion (SSH apps on phones never do): a press and release at a
// button the pointer was not on must start it, as a hand would have moved the mouse there first.
struct ClickReport {
  const char* name;
  const char* press;
  const char* release;
};
void PrintTo(const ClickReport& report, std::ostream* out) {
  *out << report.name;
}

class TerminalClick : public TerminalRun, public ::testing::WithParamInterface<ClickReport> {};

TEST_P(TerminalClick, WithoutAMoveBeforeItStartsTheButton) {
  StartProgram();
  ASSERT_TRUE(tmux->WaitForText("Press a key to continue."));
  tmux->Keys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Navigation"));
  // The menu waits for input by now: a pointer already there when it begins waiting would rest
  // on Navigation without highlighting it, and the click would choose the highlighted New.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  tmux->Type(std::string(GetParam().press) + GetParam().release);
  ASSERT_TRUE(tmux->WaitForText("***How to Navigate***")) << Text(tmux->Screen());
}

// The Navigation button is at column 31, row 21; X10 adds 32 to the button code and to each.
INSTANTIATE_TEST_SUITE_P(TerminalRun, TerminalClick,
                         ::testing::Values(ClickReport{"Sgr", "\x1b[<0;31;21M", "\x1b[<0;31;21m"},
                                           ClickReport{"X10", "\x1b[M ?5", "\x1b[M#?5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TerminalRun, ARecordedSessionReplaysHeadlessToTheSameFileAndLastScreen) {
  Start({"--terminal", "--mute", "--clock", kClock, "--dir", "forms", "--record", "session.txt"});
  SaveCoderForm();
  for (int i = 0; i < 200 && !dir.has("forms/02261200.APP"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ClickTheNavigationButton();
  ASSERT_TRUE(tmux->WaitForText("***How to Navigate***")) << Text(tmux->Screen());
  tmux->Keys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("IN APPLICATION:"));
  tmux->Keys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Navigation"));
  tmux->Keys({"Escape"});
  ASSERT_EQ(Status(), 0);
  const std::string session = dir.read("session.txt");
  for (const char* line : {"\nclock 1995-02-26T12:00:00\n", "\ntype Zed\n", " left\n", "\nat "}) {
    EXPECT_NE(session.find(line), std::string::npos) << line << " is not in:\n" << session;
  }

  const auto replay = RunKovraScript(session, {"--dir", "forms"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  const std::string saved = dir.read("forms/02261200.APP");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(replay.file("forms/02261200.APP"), saved);
  // The last screen: the exit notice the terminal was left with, row by row.
  const Rows screen = tmux->Screen();
  const auto lines = testing::Lines(replay.out);
  ASSERT_EQ(lines.size(), 4u) << replay.out;
  for (size_t row = 0; row < lines.size(); ++row) EXPECT_EQ(Trimmed(screen[row]), lines[row]);
}

TEST_F(TerminalRun, WithoutAMouseDriverTheTerminalKeepsItsMouseAndKeysStillWork) {
  StartProgram({"--no-mouse"});
  ASSERT_TRUE(tmux->WaitForText("Press a key to continue."));
  tmux->Keys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Navigation"));
  EXPECT_EQ(tmux->Format("#{mouse_any_flag}"), "0");
  tmux->Keys({"Down", "Down", "Down", "Right", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("***How to Navigate***")) << Text(tmux->Screen());
}

TEST_F(TerminalRun, WithoutADisplayTheTerminalIsTheDefault) {
  Start({"--mute", "--clock", kClock}, 80, 30,
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  ASSERT_TRUE(tmux->WaitForText("***DISCLAIMER***")) << Text(tmux->Screen());
  tmux->Keys({"Escape"});
  EXPECT_EQ(Status(), 0);
}

// SDL's disk audio driver stands in for a sound card: it writes what would have played to a file.
TEST_F(TerminalRun, SoundPlaysThroughTheAudioDeviceUnlessMuted) {
  for (const bool mute : {false, true}) {
    SCOPED_TRACE(mute ? "muted" : "with sound");
    std::filesystem::remove(dir.path() / "audio.raw");
    std::filesystem::remove(dir.path() / "status");
    std::vector<std::string> args = {"--terminal", "--clock", kClock};
    if (mute) args.push_back("--mute");
    Start(args, 80, 30,
          "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw SDL_DISKAUDIODELAY=5");
    ASSERT_TRUE(tmux->WaitForText("Press a key to continue."));
    tmux->Keys({"Space"});
    ASSERT_TRUE(tmux->WaitForText("Navigation"));
    tmux->Keys({"Down", "Enter"});
    ASSERT_TRUE(tmux->WaitForText("Handle:"));
    tmux->Keys({"C-g"});  // the field editor's tune
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    tmux->Keys({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("Navigation"));
    tmux->Keys({"Escape"});
    ASSERT_EQ(Status(), 0);
    const std::string samples = dir.read("audio.raw");
    size_t sounding = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) sounding += samples[i] || samples[i + 1];
    if (mute) {
      EXPECT_TRUE(samples.empty());
    } else {
      EXPECT_GT(sounding, 10000u);  // well over a fifth of a second of square wave
    }
    tmux.reset();
  }
}

}  // namespace
}  // namespace kovra
