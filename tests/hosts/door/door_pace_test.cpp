// A caller on a slow line: the door sends no faster than the drop file's baud rate, and while
// the line is behind only the latest picture goes, so the menu arrives in about one picture's
// bytes instead of every step of its build-up, and ends on the finished menu.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

namespace kovra::platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLineFd = 3;

// `kovra --door` on one end of a socketpair, handed over as a serial line on descriptor 3.
class Caller {
 public:
  Caller(const testing::TempDir& dir, int baud) {
    const std::string drop = dir.path() / ("door32." + std::to_string(baud) + ".sys");
    dir.write(drop.substr(dir.path().string().size() + 1),
              "1\n3\n" + std::to_string(baud) + "\nBBS\n1\nAnn Lee\nZed\n10\n60\n1\n1\n");
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    line_ = fds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], kLineFd);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string dirText = dir.path().string();
    std::vector<std::string> args = {KOVRA_BINARY, "--mute", "--clock", "1995-02-26T12:00:00",
                                     "--dir",      dirText,  "--door",  drop};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, KOVRA_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
  }
  ~Caller() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(line_);
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(write(line_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  void redraw() { kill(pid_, SIGWINCH); }
  // What the door sends until it has sent nothing for `quiet` (at most `most`).
  std::string readUntilQuiet(std::chrono::milliseconds quiet, std::chrono::seconds most) {
    std::string bytes;
    const auto end = Clock::now() + most;
    while (Clock::now() < end) {
      pollfd in{line_, POLLIN, 0};
      if (poll(&in, 1, int(quiet.count())) <= 0) break;
      char buffer[65536];
      const ssize_t n = read(line_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, size_t(n));
    }
    return bytes;
  }
  // What the door sends until `text` is among it (at most `most`).
  std::string readUntil(const std::string& text, std::chrono::seconds most) {
    std::string bytes;
    const auto end = Clock::now() + most;
    while (Clock::now() < end && bytes.find(text) == std::string::npos) {
      bytes += readUntilQuiet(std::chrono::milliseconds(100), std::chrono::seconds(1));
    }
    return bytes;
  }

 private:
  pid_t pid_ = -1;
  int line_ = -1;
};

TEST(DoorPace, ASlowCallerGetsTheLatestMenuNotEveryStepOfIt) {
  testing::TempDir dir;
  Caller fast(dir, 0), slow(dir, 9600);
  fast.readUntilQuiet(std::chrono::milliseconds(500), std::chrono::seconds(10));
  slow.readUntilQuiet(std::chrono::milliseconds(500), std::chrono::seconds(10));
  // The disclaimer (about 2 kB) keeps a 9,600-baud line busy for about two seconds.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  fast.send(" ");
  slow.send(" ");
  const std::string fastMenu =
      fast.readUntilQuiet(std::chrono::seconds(3), std::chrono::seconds(30));
  // A picture of the menu takes up to five seconds on this line.
  const std::string slowMenu =
      slow.readUntilQuiet(std::chrono::seconds(7), std::chrono::seconds(60));
  fast.redraw();
  slow.redraw();
  const std::string fastScreen =
      fast.readUntilQuiet(std::chrono::seconds(1), std::chrono::seconds(10));
  const std::string slowScreen =
      slow.readUntilQuiet(std::chrono::seconds(7), std::chrono::seconds(20));
  // The backdrop differs from run to run; the buttons are the same menu's.
  for (const char* label : {"Navigation", "MUSIC", "Artist"}) {
    EXPECT_NE(fastScreen.find(label), std::string::npos) << label;
    EXPECT_NE(slowScreen.find(label), std::string::npos) << label;
  }
  EXPECT_LT(slowMenu.size(), fastMenu.size() / 2);
  EXPECT_LT(slowMenu.size(), 2 * slowScreen.size());
}

// Keys typed one at a time land at every moment of the door's cycle of sleeps and pictures,
// just after a sleep that saw no input among them: each is read, in order.
TEST(DoorPace, KeysTypedBetweenTheDoorsWakesAreEachRead) {
  testing::TempDir dir;
  Caller caller(dir, 0);
  caller.readUntil("Press a key", std::chrono::seconds(10));
  caller.send(" ");
  caller.readUntil("Navigation", std::chrono::seconds(30));
  caller.send("\x1b[B\r");  // Down, Enter: the Coder form
  ASSERT_NE(caller.readUntil("Handle:", std::chrono::seconds(30)).find("Handle:"),
            std::string::npos);
  const std::string typed = "Zed Quill";
  for (size_t i = 0; i < typed.size(); ++i) {
    caller.send(typed.substr(i, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(7 + 11 * (i % 5)));
  }
  caller.readUntilQuiet(std::chrono::milliseconds(300), std::chrono::seconds(2));
  caller.redraw();
  EXPECT_NE(caller.readUntil(typed, std::chrono::seconds(10)).find(typed), std::string::npos);
}

}  // namespace
}  // namespace kovra::platform
