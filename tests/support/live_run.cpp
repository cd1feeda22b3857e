/*
 * Starts the program as a child process and holds the other end of its line, so that a test can
 * talk to it. The child goes through execKovra, while the parent keeps the pid and line_, which is
 * -1 when there is no end to hold. Output gathers in output_, where ReadUntil searches; Send and
 * ExitStatus read as well, so that the child does not stall on a full line. The child is reaped
 * once, by ExitStatus or else by the destructor, and status_ tells which.
 */
#include "support/live_run.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace kovra::testing {

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kKeptOutput = 1 << 20;

// Runs in the forked child, so failures leave by _exit, which skips the exit handlers and stream
// buffers copied from the test. ExitStatus then reports 126 for a failed setup and 127 for a
// failed exec. A relative KOVRA_BINARY would be looked up in `dir`, because chdir comes first.
[[noreturn]] void execKovra(const TempDir& dir, const std::vector<std::string>& args) {
  if (chdir(dir.path().c_str()) != 0) _exit(126);
  const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("COLUMNS");
  unsetenv("LINES");
  std::vector<char*> argv{const_cast<char*>(KOVRA_BINARY)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(KOVRA_BINARY, argv.data());
  _exit(127);
}

// A connected pair of TCP sockets over 127.0.0.1: the caller's end and the board's.
std::pair<int, int> tcpPair() {
  // The port stays 0, so the kernel picks a free one and getsockname reads it back for connect.
  // One thread can do both ends because the backlog completes the connection before accept4 runs.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      listen(listener, 1) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  const int caller = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (connect(caller, reinterpret_cast<sockaddr*>(&address), length) != 0) {
    throw std::runtime_error("cannot connect to 127.0.0.1");
  }
  const int board = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  close(listener);
  if (board < 0) throw std::runtime_error("cannot accept on 127.0.0.1");
  return {caller, board};
}

}  // namespace

std::unique_ptr<LiveRun> LiveRun::OnPty(const TempDir& dir, const std::vector<std::string>& args,
                                        int cols, int rows) {
  winsize size{};
  size.ws_col = uint16_t(cols);
  size.ws_row = uint16_t(rows);
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) execKovra(dir, args);
  // Keeps the master out of programs started later; a copy there would hold the terminal open
  // after HangUp.
  fcntl(master, F_SETFD, FD_CLOEXEC);
  return std::unique_ptr<LiveRun>(new LiveRun(pid, master));
}

std::unique_ptr<LiveRun> LiveRun::AsDoorOn(const TempDir& dir, const std::string& dropFile,
                                           const std::vector<std::string>& args, int lineFd) {
  dir.write("door32.sys", dropFile);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // As a board runs a door: the line on its own descriptor, standard input and output
    // elsewhere. dup2 onto itself would leave close-on-exec set.
    if (lineFd == kDoorLine ? fcntl(lineFd, F_SETFD, 0) < 0 : dup2(lineFd, kDoorLine) < 0) {
      _exit(126);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    std::vector<std::string> all{"--door", "door32.sys"};
    all.insert(all.end(), args.begin(), args.end());
    execKovra(dir, all);
  }
  return std::unique_ptr<LiveRun>(new LiveRun(pid, -1));
}

std::unique_ptr<LiveRun> LiveRun::AsDoor(const TempDir& dir, const std::string& dropFile,
                                         const std::vector<std::string>& args) {
  const auto [caller, board] = tcpPair();
  auto run = AsDoorOn(dir, dropFile, args, board);
  // The child has its own copy. Keeping this one open would hide the program's closing of the line
  // from the caller's end.
  close(board);
  run->line_ = caller;
  return run;
}

std::string LiveRun::TelnetHello(int cols, int rows) {
  // NAWS sends each size as two bytes, high first: 300 columns become 1 and 44. The length 18 is
  // given because the literal holds zero bytes, which would otherwise end the string.
  const auto byte = [](int value) { return char(uint8_t(value)); };
  return std::string("\xff\xfd\x01\xff\xfd\x03\xff\xfd\x00\xff\xfb\x03\xff\xfb\x00\xff\xfb\x1f",
                     18) +
         "\xff\xfa\x1f" + byte(cols >> 8) + byte(cols) + byte(rows >> 8) + byte(rows) + "\xff\xf0";
}

std::string LiveRun::TelnetDropFile(int minutesLeft) {
  return "2\r\n" + std::to_string(kDoorLine) + "\r\n38400\r\nTest BBS\r\n1\r\n\r\n\r\n20\r\n" +
         std::to_string(minutesLeft) + "\r\n1\r\n1\r\n";
}

LiveRun::~LiveRun() {
  // Once status_ is set the child has been reaped and its pid may belong to another process, so it
  // must not be signalled.
  if (!status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (line_ >= 0) close(line_);
}

// True means the line is still open, not that anything arrived: a timeout also returns true. False
// means end of file, a read error or no line.
bool LiveRun::readSome(int timeoutMillis) {
  if (line_ < 0) return false;
  pollfd in{line_, POLLIN, 0};
  if (poll(&in, 1, timeoutMillis) <= 0) return true;
  char buffer[65536];
  const ssize_t n = read(line_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, size_t(n));
  // Trimming only past 2 MiB, down to the last 1 MiB, avoids moving the buffer on every read.
  if (output_.size() > 2 * kKeptOutput) output_.erase(0, output_.size() - kKeptOutput);
  return true;
}

bool LiveRun::ReadUntil(std::string_view text, double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  // Searches everything kept, so text split over two reads is found, but so is text from an
  // earlier screen unless Forget was called.
  while (output_.find(text) == std::string::npos) {
    if (Clock::now() > until || !readSome(50)) return false;
  }
  return true;
}

bool LiveRun::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    pollfd fds{line_, POLLIN | POLLOUT, 0};
    if (line_ < 0 || poll(&fds, 1, 1000) < 0) return false;
    if ((fds.revents & POLLIN) && !readSome(0)) return false;
    if (fds.revents & (POLLERR | POLLHUP)) return false;
    if (!(fds.revents & POLLOUT)) continue;
    const ssize_t n = send(line_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // A pseudo-terminal's master is no socket, so send fails with ENOTSOCK and write takes over.
    const ssize_t written =
        n < 0 && errno == ENOTSOCK ? write(line_, bytes.data(), bytes.size()) : n;
    if (written < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (written < 0) return false;
    bytes.remove_prefix(size_t(written));
  }
  return true;
}

// Sends whole blocks of at least 256 KiB, so the total is rounded up: with a one-byte pattern,
// 300000 becomes 524288. The pattern must not be empty, or the block never fills.
bool LiveRun::Flood(std::string_view pattern, size_t total) {
  std::string block;
  while (block.size() < (256u << 10)) block += pattern;
  for (size_t sent = 0; sent < total; sent += block.size()) {
    if (!Send(block)) return false;
  }
  return true;
}

bool LiveRun::OpenCoderForm() {
  if (!ReadUntil("DISCLAIMER") || !Send(" ") || !ReadUntil("Navigation")) return false;
  Forget();
  // Cursor down, then Enter: from the first button, one row down is button 5, Coder.
  if (!Send("\x1b[B\r") || !ReadUntil("Handle:")) return false;
  Forget();
  return true;
}

void LiveRun::Resize(int cols, int rows) {
  winsize size{};
  size.ws_col = uint16_t(cols);
  size.ws_row = uint16_t(rows);
  ioctl(line_, TIOCSWINSZ, &size);
}

void LiveRun::Signal(int signal) {
  kill(pid_, signal);
}

void LiveRun::HangUp() {
  if (line_ >= 0) close(line_);
  // With -1, later reads and sends return false and the destructor does not close the descriptor
  // again.
  line_ = -1;
}

std::optional<int> LiveRun::ExitStatus(double seconds) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (!status_) {
    int status = 0;
    rusage usage{};
    if (wait4(pid_, &status, WNOHANG, &usage) == pid_) {
      peakKilobytes_ = usage.ru_maxrss;
      // A program killed by signal 9 gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (Clock::now() > until) return std::nullopt;
    // On a closed line readSome returns at once, so the sleep keeps this loop from spinning.
    if (!readSome(10)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

long LiveRun::PeakKilobytes() const {
  if (status_) return peakKilobytes_;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  for (std::string line; std::getline(status, line);) {
    // Skips the six characters of the label; stol passes over the blanks and stops before the
    // unit.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

std::string SavedApplication(const std::filesystem::path& dir) {
  std::error_code error;
  // With the error code, a directory that cannot be opened yields no entries instead of throwing.
  // The order of entries is unspecified, so "first" is only definite when there is one .APP file.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().extension() == ".APP") {
      std::ifstream in(entry.path(), std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return "";
}

}  // namespace kovra::testing
