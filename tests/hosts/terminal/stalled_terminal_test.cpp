// A terminal that stops reading: the program runs on a pseudo-terminal whose other end the test
// stops reading once a form has been typed into, so the program's output backs up. It must still
// react to signals and, after a long stall, take the terminal for hung up; either way what was
// typed is saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace kovra {
namespace {

using Clock = std::chrono::steady_clock;

class StalledTerminal : public ::testing::Test {
 protected:
  ~StalledTerminal() override {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  // kovra --terminal on a new pseudo-terminal of 80 x 30, standard error into err.txt.
  void Start(const std::string& stallSeconds) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 30;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, STDERR_FILENO);
      if (!stallSeconds.empty()) setenv("KOVRA_TERMINAL_STALL_SECONDS", stallSeconds.c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      execl(KOVRA_BINARY, KOVRA_BINARY, "--terminal", "--mute", "--clock", "1995-02-26T12:00:00",
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Reads the output until it holds `text`; false when 20 seconds passed first.
  bool ReadUntil(const std::string& text) {
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until) {
      if (output_.find(text) != std::string::npos) return true;
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, 100) <= 0) continue;
      char buffer[65536];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return false;
      output_.append(buffer, size_t(n));
    }
    return false;
  }

  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }

  // Into the Coder form, Zed typed into Handle; then the test reads nothing more and makes the
  // program draw the whole screen again and again until its output can no longer go out.
  void TypeZedAndStopReading() {
    ASSERT_TRUE(ReadUntil("DISCLAIMER"));
    Type(" ");
    ASSERT_TRUE(ReadUntil("Navigation"));
    Type("\x1b[B\r");
    ASSERT_TRUE(ReadUntil("Handle:"));
    Type("Zed");
    ASSERT_TRUE(ReadUntil("d"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 12; ++i) {
      winsize size{};
      size.ws_col = uint16_t(i % 2 ? 80 : 100);
      size.ws_row = 30;
      ioctl(master_, TIOCSWINSZ, &size);
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    int pending = 0;
    ioctl(master_, FIONREAD, &pending);
    ASSERT_GT(pending, 0);  // the output is backed up, unread
  }

  // The exit status, once the program has ended; nullopt when it is still running after
  // `seconds`.
  std::optional<int> ExitStatus(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }

  std::string SavedApplication() {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      if (entry.path().extension() == ".APP") return dir.read(entry.path().filename().string());
    }
    return "";
  }

  testing::TempDir dir;
  pid_t pid_ = -1;
  int master_ = -1;
  bool exited_ = false;
  std::string output_;
};

TEST_F(StalledTerminal, ASignalStillEndsTheRunAndSavesWhatWasTyped) {
  Start("");
  TypeZedAndStopReading();
  ASSERT_EQ(kill(pid_, SIGTERM), 0);
  ASSERT_EQ(ExitStatus(30), 0) << "the program did not end on SIGTERM";
  EXPECT_NE(SavedApplication().find("\r\nZed\r\n"), std::string::npos);
  EXPECT_NE(dir.read("err.txt").find("told to terminate; the unsaved input was saved in"),
            std::string::npos)
      << dir.read("err.txt");
}

TEST_F(StalledTerminal, ATerminalThatTakesNothingForLongCountsAsHungUp) {
  Start("2");
  TypeZedAndStopReading();
  ASSERT_EQ(ExitStatus(60), 1) << "the program did not give up on the stalled terminal";
  EXPECT_NE(SavedApplication().find("\r\nZed\r\n"), std::string::npos);
  EXPECT_NE(
      dir.read("err.txt").find("the terminal stopped reading; the unsaved input was saved in"),
      std::string::npos)
      << dir.read("err.txt");
}

}  // namespace
}  // namespace kovra
