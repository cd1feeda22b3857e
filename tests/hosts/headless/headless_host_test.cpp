/*
 * Runs small polling programs on a machine whose keyboard, mouse and clock are driven by a script,
 * and checks what the program sees and when. Time is virtual and moves as the program polls, so
 * times can be compared exactly. Key lines are handed over at keyboard polls, and the end of the
 * script arrives as a HostClosed exception thrown out of such a poll, which is how the helper
 * loops stop. Screen dumps, pictures and the sound log go to a temporary directory and are read
 * back from there.
 */
#include "hosts/headless/headless_host.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "machine/machine.h"
#include "support/temp_dir.h"

namespace kovra::platform {
namespace {

using namespace keyflags;

struct TakenKey {
  std::string code;
  int held;   // the Shift/Ctrl/Alt bits the program read after taking the key
  double at;  // elapsed virtual seconds
};

// A machine on the headless host, and small programs that wait for input the way the real one
// does. "$DIR" in the script stands for a temporary directory.
class HeadlessRun {
 public:
  explicit HeadlessRun(const std::string& script, const std::string& soundLog = "")
      : host(Script::parse(withDir(script)), soundLog.empty() ? "" : dir.path() / soundLog),
        machine(host, MachineOptions{.directory = dir.path()}) {}

  // Polls the keyboard until the script is used up; echoes every key on the screen.
  std::vector<TakenKey> takeKeysUntilClosed() {
    std::vector<TakenKey> keys;
    try {
      // There is no exit condition here: inkey() throws HostClosed when the script is used up. An
      // empty key only means that nothing had arrived at that poll.
      for (;;) {
        const std::string key = machine.inkey();
        if (key.empty()) continue;
        keys.push_back(
            {key, machine.keyboardFlags() & kHeldBits, machine.clock().elapsedSeconds()});
        // The echo lets a text command in the script show which keys had been taken when it ran.
        machine.screen().print(key, false);
      }
    } catch (const HostClosed&) {
    }
    return keys;
  }

  // Polls keyboard and mouse in turn until the script is used up; notes every new mouse state.
  std::vector<MouseState> mouseStatesUntilClosed() {
    std::vector<MouseState> states;
    try {
      for (;;) {
        // The key is thrown away; the poll is made because it moves the script on and finally
        // throws HostClosed.
        machine.inkey();
        const MouseState state = machine.mouseState();
        if (states.empty() || !(states.back() == state)) states.push_back(state);
      }
    } catch (const HostClosed&) {
    }
    return states;
  }

  std::string withDir(std::string script) const {
    const std::string path = dir.path().string();
    for (size_t at = script.find("$DIR"); at != std::string::npos; at = script.find("$DIR", at)) {
      script.replace(at, 4, path);
    }
    return script;
  }

  // The order of these members matters: the host's initializer needs the directory for the script
  // and the log path, and the machine is built on the host.
  testing::TempDir dir;
  HeadlessHost host;
  Machine machine;
};

// The code of a key without a character is a NUL followed by its scan code, so Ext(59) is F1. The
// braces build a string of two chars, NUL included.
std::string Ext(int code) {
  return std::string{'\0', char(code)};
}

TEST(HeadlessKeys, ArriveInScriptOrderWithTheHeldBitsOfTheirPress) {
  HeadlessRun run(
      "key a B\n"
      "shift down\n"
      "key Tab x\n"
      "shift up\n"
      "type Hi!\n"
      "key Ctrl+C Alt+X Shift+F2 F1\n");
  std::vector<std::pair<std::string, int>> taken;
  for (const TakenKey& key : run.takeKeysUntilClosed()) taken.emplace_back(key.code, key.held);
  // "key B" reports no Shift although the letter is a capital, while "type" presses Shift for H
  // and ! and lets it go for i. A held "shift down" marks both Tab and x.
  const std::vector<std::pair<std::string, int>> expected = {
      {"a", 0},     {"B", 0},          {"\t", kLeftShift}, {"x", kLeftShift}, {"H", kLeftShift},
      {"i", 0},     {"!", kLeftShift}, {"\x03", kCtrl},    {Ext(45), kAlt},   {Ext(85), kLeftShift},
      {Ext(59), 0},
  };
  EXPECT_EQ(taken, expected);
}

TEST(HeadlessKeys, TextLongerThanTheTypeAheadBufferLosesNoKey) {
  const std::string text = "The quick brown fox jumps over the lazy dog, 0123456789.";
  HeadlessRun run("type " + text + "\n");
  std::string typed;
  for (const TakenKey& key : run.takeKeysUntilClosed()) typed += key.code;
  EXPECT_EQ(typed, text);
}

TEST(HeadlessKeys, ACommandWaitsUntilTheKeysBeforeItAreTaken) {
  HeadlessRun run(
      "key A B\n"
      "text $DIR/first.txt\n"
      "type CD\n"
      "text $DIR/second.txt\n");
  run.takeKeysUntilClosed();
  // The blanks after AB prove that C had not been taken when the first dump was written.
  EXPECT_EQ(run.dir.read("first.txt").substr(0, 4), "AB  ");
  EXPECT_EQ(run.dir.read("second.txt").substr(0, 5), "ABCD ");
}

TEST(HeadlessClock, WaitLetsVirtualTimePassWithoutInput) {
  HeadlessRun run("wait 2.5\nkey x\nwait 0.25\nkey y\n");
  const std::vector<TakenKey> keys = run.takeKeysUntilClosed();
  ASSERT_EQ(keys.size(), 2u);
  // The wait starts at the first poll (1 ms) and the key arrives at the poll that reaches it.
  EXPECT_NEAR(keys[0].at, 2.501, 1e-9);
  // x is taken at 2.501, the next poll at 2.502 starts the second wait, and 2.502 + 0.25 gives
  // 2.752.
  EXPECT_NEAR(keys[1].at, 2.752, 1e-9);
}

TEST(HeadlessClock, AUsedUpScriptClosesAtThePollAfterTheLastKeyOnce) {
  HeadlessRun run("key a\n");
  EXPECT_EQ(run.machine.inkey(), "a");
  EXPECT_THROW(run.machine.inkey(), HostClosed);
  // Two polls at 1 ms each, the one that took the key and the one that threw.
  EXPECT_EQ(run.machine.clock().elapsedMicros(), 2000);
  EXPECT_EQ(run.machine.inkey(), "");  // the exit sequence may poll again
}

TEST(HeadlessClock, AProgramThatStopsPollingIsStoppedNamingThePendingLine) {
  HeadlessRun run("key a\nkey b\n");
  while (run.machine.inkey() != "a") {
  }
  try {
    // Stuck: reads the clock but never the keyboard.
    while (run.machine.monotonicSeconds() < 700) {
    }
    ADD_FAILURE() << "not stopped";
  } catch (const HostAbort& abort) {
    EXPECT_EQ(abort.status, 3);
    EXPECT_NE(std::string(abort.what()).find("line 2: key b"), std::string::npos) << abort.what();
    EXPECT_NE(std::string(abort.what()).find("(it was reading only the clock)"), std::string::npos)
        << abort.what();
    EXPECT_NEAR(run.machine.clock().elapsedSeconds(), 600.0, 0.01);
  }
}

TEST(HeadlessClock, AProgramWaitingOnAHeldButtonIsStoppedNamingTheButton) {
  // The button stays down until another mouse line changes it, but the next line is a key and
  // needs a keyboard poll. The loop below reads only the mouse, so neither side can go on until
  // the host aborts.
  HeadlessRun run("mouse 5 5 right\nkey b\n");
  run.machine.mouseReset();
  run.machine.inkey();
  try {
    while (run.machine.mouseState().buttons != 0) {
    }
    ADD_FAILURE() << "released";
  } catch (const HostAbort& abort) {
    EXPECT_EQ(abort.status, 3);
    EXPECT_NE(std::string(abort.what())
                  .find("(it was reading only the mouse, the right button held down); "
                        "pending script line 2: key b"),
              std::string::npos)
        << abort.what();
  }
}

TEST(HeadlessMouse, MovesArriveAtAPollAndAClickReleasesOnceItWasRead) {
  HeadlessRun run(
      "mouse 100 50\n"
      "click 700 -5\n"
      "wait 0.01\n"
      "mouse 10 10 both\n"
      "wait 0.01\n");
  run.machine.screen().setMode(ScreenMode::Vga640x480);
  run.machine.mouseReset();
  // Each state is buttons, x, y, with 1 for left and 3 for both. The click at 700, -5 is held to
  // the screen's edge at 639, 0, and its release shows up as a state of its own.
  const std::vector<MouseState> expected = {{0, 100, 50}, {1, 639, 0}, {0, 639, 0}, {3, 10, 10}};
  EXPECT_EQ(run.mouseStatesUntilClosed(), expected);
}

TEST(HeadlessMouse, AClickIsReleasedByAWaitForTheRelease) {
  HeadlessRun run("click 20 30 right\nkey x\n");
  run.machine.mouseReset();
  while (run.machine.mouseState().buttons == 0) run.machine.inkey();
  // Starts at 1 for the read that ended the loop above. It stays 1 only if the very next mouse
  // read shows the release, with no keyboard poll between.
  int readsWhileDown = 1;
  while (run.machine.mouseState().buttons != 0) ++readsWhileDown;
  EXPECT_EQ(readsWhileDown, 1);
}

// While a held button keeps the program reading only the mouse, the mouse lines after it run
// there; a key line still waits for a keyboard poll.
TEST(HeadlessMouse, AHeldButtonIsLetGoWhileTheProgramReadsOnlyTheMouse) {
  HeadlessRun run("mouse 5 5 left\nmouse 9 9 left\nmouse 9 9 none\nkey x\n");
  run.machine.mouseReset();
  EXPECT_EQ(run.machine.inkey(), "");  // the hold arrives at this poll
  std::vector<MouseState> seen;
  // The starting state only gets the loop going; it is overwritten before anything is recorded.
  for (MouseState state{1, 5, 5}; state.buttons != 0;) {
    state = run.machine.mouseState();
    if (seen.empty() || !(seen.back() == state)) seen.push_back(state);
  }
  EXPECT_EQ(seen, (std::vector<MouseState>{{1, 5, 5}, {1, 9, 9}, {0, 9, 9}}));
  // However often the mouse is read, the key line must stay pending until inkey() is called.
  for (int read = 0; read < 1000; ++read) run.machine.mouseState();
  EXPECT_TRUE(run.machine.keyboard().empty());
  EXPECT_EQ(run.machine.inkey(), "x");
}

TEST(HeadlessSound, LogsEveryToneAndPauseAsStartFrequencyAndDuration) {
  HeadlessRun run("", "sound.log");
  // sound() takes its length in clock ticks, hence the division; the log is in seconds. Each start
  // is the sum of the lengths before it: 0.25 + 0.125 = 0.375.
  run.machine.sound(440, 0.25 / kTickSeconds);
  run.machine.sound(0, 0.125 / kTickSeconds);
  run.machine.sound(261.63, 0.0625 / kTickSeconds);
  run.host.tone({1234.5, 37, 2});
  const std::string expected =
      "0.000 440 0.2500\n"
      "0.250 0 0.1250\n"
      "0.375 261.63 0.0625\n"
      "1234.500 37 2.0000\n";
  EXPECT_EQ(run.dir.read("sound.log"), expected);
}

// The pixels of a PNG as RGB8 rows, with its size.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::vector<int> at(int x, int y) const {
    // Rows follow each other without padding, three bytes a pixel: in a 640-wide picture, x 30 and
    // y 40 start at (40 * 640 + 30) * 3 = 76890.
    const size_t i = (size_t(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

Picture ReadPng(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Picture picture;
  // The begin call reads the header, which gives the size. The format has to be set before the
  // buffer is sized, since PNG_IMAGE_SIZE depends on it. Unreadable bytes give a picture of 0 x 0.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return picture;
  image.format = PNG_FORMAT_RGB;
  picture.width = int(image.width);
  picture.height = int(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr);
  return picture;
}

TEST(HeadlessShots, APngHasTheModesSizeAndThePalettesColoursAndIsTheSameEveryTime) {
  struct Case {
    ScreenMode mode;
    int width, height;
  };
  for (const Case& c :
       {Case{ScreenMode::Text80x25, 720, 400}, Case{ScreenMode::Vga640x480, 640, 480},
        Case{ScreenMode::Ega640x350, 640, 350}}) {
    HeadlessRun run("shot $DIR/a.png\nshot $DIR/b.png\n");
    Screen& screen = run.machine.screen();
    screen.setMode(c.mode);
    if (c.mode == ScreenMode::Vga640x480) {
      // Red sits in the low byte and green in the next, each from 0 to 63.
      screen.setPalette(0, 32 + 256 * 63);  // red 32, green 63, blue 0
      screen.cls();
      screen.fillBox(10, 20, 30, 40, 4);
    }
    run.takeKeysUntilClosed();
    const std::string first = run.dir.read("a.png");
    EXPECT_EQ(first, run.dir.read("b.png"));
    const Picture picture = ReadPng(first);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    if (c.mode == ScreenMode::Vga640x480) {
      // Levels of 0 to 63 are stretched to 0 to 255: 32 * 255 / 63 rounds to 130, 63 gives 255,
      // and 42 gives 170 for the box.
      EXPECT_EQ(picture.at(0, 0), (std::vector<int>{130, 255, 0}));
      EXPECT_EQ(picture.at(30, 40), (std::vector<int>{170, 0, 0}));  // VGA red, 42 of 63
    }
  }
}

}  // namespace
}  // namespace kovra::platform
