#include "hosts/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace kovra::platform {

namespace {

// The window title saved (the program retitles it), alternate screen, colours reset, screen
// cleared, cursor hidden, no line wrap.
constexpr char kEnterScreen[] = "\x1b[22;0t\x1b[?1049h\x1b[0m\x1b[2J\x1b[?25l\x1b[?7l";
// Button and any-motion reports, in the SGR form that has no limit on the coordinates.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
// Everything above undone, the main screen and the title back as they were before the run.
constexpr char kLeaveScreen[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l"
    "\x1b[23;0t";
// Ends an escape sequence a signal may have cut off halfway, before the restoring ones.
constexpr char kCancel[] = "\x18";

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kHandledSignals[] = {SIGWINCH, SIGCONT, SIGTSTP, SIGINT, SIGTERM, SIGHUP};
static_assert(std::size(kCrashSignals) + std::size(kHandledSignals) == kSavedActionCount);

// What the signal handlers need. A handler can reach nothing but process-wide state, so this
// one record lives outside the session object; only async-signal-safe calls touch it there.
struct SignalTarget {
  int inFd = -1, outFd = -1;
  bool rawInput = false, socketOutput = false;
  int savedOutFlags = -1;
  termios saved{};
  int wakeRead = -1, wakeWrite = -1;
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t redraw = 0, end = 0, stopped = 0;
};
SignalTarget signalTarget;

// One write that never blocks: a socket is sent to without waiting (and without SIGPIPE), any
// other output has O_NONBLOCK set. Async-signal-safe.
ssize_t sendNow(int fd, bool socket, const char* bytes, size_t length) {
  for (;;) {
    const ssize_t n = socket ? ::send(fd, bytes, length, MSG_DONTWAIT | MSG_NOSIGNAL)
                             : ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

// As much as the terminal takes at once; the rest is dropped. Async-signal-safe.
void writeWhatFits(int fd, bool socket, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = sendNow(fd, socket, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= size_t(n);
  }
}

int64_t monotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Async-signal-safe: only write(), send(), fcntl() and tcsetattr().
void giveBackFromSignal() {
  if (!signalTarget.active) return;
  const int fd = signalTarget.outFd;
  writeWhatFits(fd, signalTarget.socketOutput, kCancel, sizeof kCancel - 1);
  writeWhatFits(fd, signalTarget.socketOutput, kLeaveScreen, sizeof kLeaveScreen - 1);
  if (signalTarget.rawInput) tcsetattr(signalTarget.inFd, TCSANOW, &signalTarget.saved);
  if (signalTarget.savedOutFlags >= 0) fcntl(fd, F_SETFL, signalTarget.savedOutFlags);
}

void wakeUp() {
  if (signalTarget.wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t ignored = ::write(signalTarget.wakeWrite, &byte, 1);
  }
}

// The terminal is given back, then the signal does what it would have done without us.
void endAtOnce(int signal) {
  giveBackFromSignal();
  signalTarget.active = 0;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  raise(signal);  // delivered as soon as the handler returns
}

void onSignal(int signal) {
  const int savedErrno = errno;
  switch (signal) {
    case SIGWINCH:
      signalTarget.redraw = 1;
      break;
    case SIGCONT:
      signalTarget.redraw = 1;
      break;
    case SIGTSTP:
      // Stopped from outside: the shell gets its terminal back until the run continues.
      giveBackFromSignal();
      signalTarget.stopped = 1;
      raise(SIGSTOP);
      break;
    case SIGINT:
    case SIGTERM:
    case SIGHUP:
      // Only noted: the host cuts the run off at its next poll point, after which anything
      // unsaved is saved. Asked a second time, the run ends at once.
      if (signalTarget.end) endAtOnce(signal);
      signalTarget.end = signal;
      break;
    default:  // the crash signals end the run at once
      endAtOnce(signal);
      break;
  }
  wakeUp();
  errno = savedErrno;
}

// Signals the run was started to ignore (nohup, a background start) stay ignored.
void installHandlers(SavedActions& previous) {
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  size_t slot = 0;
  for (int signal : kHandledSignals) {
    sigaction(signal, nullptr, &previous[slot++]);
    if (previous[slot - 1].sa_handler == SIG_IGN) continue;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
  for (int signal : kCrashSignals) {
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(signal, &action, &previous[slot++]);
  }
}

void removeHandlers(const SavedActions& previous) {
  size_t slot = 0;
  for (int signal : kHandledSignals) sigaction(signal, &previous[slot++], nullptr);
  for (int signal : kCrashSignals) sigaction(signal, &previous[slot++], nullptr);
}

termios rawModeOf(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &=
      ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~tcflag_t(OPOST);
  raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool isSocket(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode);
}

// A descriptor of its own for the terminal on `fd`, that never blocks; -1 where there is none.
int openNonBlocking(int fd) {
  char name[256];
  if (!isatty(fd) || ttyname_r(fd, name, sizeof name) != 0) return -1;
  return ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

int environmentNumber(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : 0;
}

}  // namespace

TerminalSession::TerminalSession(int inFd, int outFd, bool mouseReports, bool telnet)
    : inFd_(inFd), outFd_(outFd), mouseReports_(mouseReports) {
  // A board may hand its caller over as a socket; anything else must be a terminal.
  requireInput(inFd);
  socketOutput_ = isSocket(outFd);
  if (!isatty(outFd) && !socketOutput_) {
    throw NoTerminal(outFd == STDOUT_FILENO ? "standard output is not a terminal"
                                            : "the caller's line is not a terminal or a socket");
  }
  if (telnet) telnet_.emplace();
  if (signalTarget.active) throw NoTerminal("the terminal is already taken over");
  rawInput_ = isatty(inFd) && tcgetattr(inFd, &saved_) == 0;
  writeFd_ = socketOutput_ ? -1 : openNonBlocking(outFd);
  ownWriteFd_ = writeFd_ >= 0;
  if (!ownWriteFd_) {
    writeFd_ = outFd;
    const int flags = fcntl(outFd, F_GETFL);
    if (!socketOutput_ && flags >= 0 && !(flags & O_NONBLOCK)) {
      savedOutFlags_ = flags;
      fcntl(outFd, F_SETFL, flags | O_NONBLOCK);
    }
  }

  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw NoTerminal(std::strerror(errno));
  signalTarget.inFd = inFd;
  signalTarget.outFd = writeFd_;
  signalTarget.socketOutput = socketOutput_;
  signalTarget.savedOutFlags = savedOutFlags_;
  signalTarget.rawInput = rawInput_;
  signalTarget.saved = saved_;
  signalTarget.wakeRead = wake[0];
  signalTarget.wakeWrite = wake[1];
  signalTarget.redraw = 0;
  signalTarget.end = 0;
  signalTarget.stopped = 0;
  installHandlers(previousActions_);
  negotiate();
  enter();
}

// The telnet options go out first; the caller's answers (and the window size with them) are
// awaited for a moment, so that the first picture already fits the caller's window.
void TerminalSession::negotiate() {
  if (!telnet_) return;
  if (!writeRaw(telnet_->opening())) return;
  int64_t waited = 0;
  while (!telnet_->windowAnswered() && waited < kNegotiationMicros) {
    constexpr int64_t kStep = 20'000;
    wait(kStep);
    waited += kStep;
    const auto bytes = readAvailable();
    if (!bytes) return;
    earlyInput_ += bytes->substr(0, kReadPortion - std::min(kReadPortion, earlyInput_.size()));
  }
}

void TerminalSession::requireInput(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_WRONLY) {
    throw NoTerminal("standard input is not open for reading");
  }
}

TerminalSession::~TerminalSession() {
  restore();
  removeHandlers(previousActions_);
  ::close(signalTarget.wakeRead);
  ::close(signalTarget.wakeWrite);
  signalTarget.wakeRead = signalTarget.wakeWrite = -1;
  if (ownWriteFd_) ::close(writeFd_);
}

void TerminalSession::enter() {
  if (rawInput_) {
    const termios raw = rawModeOf(saved_);
    tcsetattr(inFd_, TCSANOW, &raw);
  }
  std::string start = kEnterScreen;
  if (mouseReports_) start += kMouseOn;
  signalTarget.active = 1;
  write(start);
}

void TerminalSession::restore() {
  if (restored_) return;
  restored_ = true;
  signalTarget.active = 0;
  if (!hungUp_) {
    // The last picture and the way back out, for as long as the terminal keeps taking them.
    write(kLeaveScreen + leftBehind_);
    drainFor(kFinalDrainMicros);
  }
  if (savedOutFlags_ >= 0) fcntl(outFd_, F_SETFL, savedOutFlags_);
  if (hungUp_ || !rawInput_) return;
  if (outputWaiting()) {  // a terminal that takes nothing: its modes back, without waiting
    tcsetattr(inFd_, TCSANOW, &saved_);
    return;
  }
  // Reports still on their way when the mouse was switched off must not reach the shell.
  tcdrain(outFd_);
  for (int i = 0; i < 3; ++i) {
    wait(10'000);
    if (!readAvailable()) break;
  }
  tcsetattr(inFd_, TCSAFLUSH, &saved_);
}

std::optional<TerminalSize> TerminalSession::size() const {
  if (telnet_) {
    const auto window = telnet_->window();
    if (!window) return std::nullopt;
    return TerminalSize{window->cols, window->rows};
  }
  winsize ws{};
  if ((ioctl(outFd_, TIOCGWINSZ, &ws) == 0 || ioctl(inFd_, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    return TerminalSize{ws.ws_col, ws.ws_row};
  }
  const int cols = environmentNumber("COLUMNS"), rows = environmentNumber("LINES");
  if (cols > 0 && rows > 0) return TerminalSize{cols, rows};
  return std::nullopt;
}

SessionSignals TerminalSession::takeSignals() {
  SessionSignals signals;
  if (signalTarget.stopped) {
    signalTarget.stopped = 0;
    if (!restored_) enter();  // continued: take the terminal over again
    signalTarget.redraw = 1;
  }
  if (signalTarget.redraw || windowChanged_) {
    signalTarget.redraw = 0;
    windowChanged_ = false;
    signals.redraw = true;
  }
  signals.end = signalTarget.end;
  return signals;
}

ssize_t TerminalSession::sendSome(std::string_view bytes) {
  const ssize_t n = sendNow(writeFd_, socketOutput_, bytes.data(), bytes.size());
  if (n >= 0) return n;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
  hungUp_ = true;
  return -1;
}

bool TerminalSession::write(std::string_view bytes) {
  if (!telnet_) return writeRaw(bytes);
  telnet_->encode(bytes, encoded_);
  return writeRaw(encoded_);
}

bool TerminalSession::writeRaw(std::string_view bytes) {
  if (hungUp_) return false;
  if (backlog_.empty()) {
    const ssize_t n = sendSome(bytes);
    if (n < 0) return false;
    bytes.remove_prefix(size_t(n));
    if (bytes.empty()) return true;
    lastProgressMicros_ = monotonicMicros();
  }
  if (backlog_.size() - backlogSent_ + bytes.size() > kMaxBacklog) {
    hungUp_ = true;  // this far behind, the other end is gone
    return false;
  }
  backlog_.append(bytes);
  return flushOutput();
}

bool TerminalSession::flushOutput() {
  while (!hungUp_ && backlogSent_ < backlog_.size()) {
    const ssize_t n = sendSome(std::string_view(backlog_).substr(backlogSent_));
    if (n <= 0) break;
    backlogSent_ += size_t(n);
    lastProgressMicros_ = monotonicMicros();
  }
  if (backlogSent_ == backlog_.size()) {
    backlog_.clear();
    backlogSent_ = 0;
  }
  return !hungUp_;
}

int64_t TerminalSession::stalledMicros() const {
  return backlog_.empty() ? 0 : monotonicMicros() - lastProgressMicros_;
}

void TerminalSession::drainFor(int64_t micros) {
  const int64_t until = monotonicMicros() + micros;
  while (flushOutput() && outputWaiting()) {
    const int64_t left = until - monotonicMicros();
    if (left <= 0) return;
    pollfd out{writeFd_, POLLOUT, 0};
    poll(&out, 1, int(std::min<int64_t>(left / 1000 + 1, 100)));
  }
}

std::optional<std::string> TerminalSession::readAvailable() {
  auto bytes = readRaw();
  if (!bytes || !telnet_) return bytes;
  std::string replies;
  const auto window = telnet_->window();
  std::string data = std::exchange(earlyInput_, {}) + telnet_->decode(*bytes, replies);
  // A caller who stopped taking the replies has hung up; what it sent is still what it typed.
  if (!replies.empty()) writeRaw(replies);
  if (telnet_->window() != window) windowChanged_ = true;
  return data;
}

std::string TerminalSession::readRemaining() {
  auto bytes = readAvailable();
  return bytes ? std::move(*bytes) : std::string();
}

// A portion at most; the end of the input is reported by the look after the last bytes.
std::optional<std::string> TerminalSession::readRaw() {
  // The wait just before found nothing to read: what came since is read at the next look.
  if (std::exchange(inputQuiet_, false)) {
    if (hungUp_) return std::nullopt;
    return std::string();
  }
  std::string bytes;
  while (!inputEnded_ && bytes.size() < kReadPortion) {
    pollfd in{inFd_, POLLIN, 0};
    const int ready = poll(&in, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(in.revents & (POLLIN | POLLHUP | POLLERR))) break;
    char buffer[16384];
    const size_t wanted = std::min(sizeof buffer, kReadPortion - bytes.size());
    const ssize_t n = ::read(inFd_, buffer, wanted);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {  // end of input, or the line is gone
      inputEnded_ = hungUp_ = true;
      break;
    }
    bytes.append(buffer, size_t(n));
    if (size_t(n) < wanted) break;
  }
  if (bytes.empty() && hungUp_) return std::nullopt;
  return bytes;
}

void TerminalSession::wait(int64_t micros, bool wakeOnInput) {
  // The output is watched only while something waits to go out, so that the wait ends as soon
  // as the terminal takes more.
  pollfd fds[3] = {{signalTarget.wakeRead, POLLIN, 0}, {-1, POLLOUT, 0}, {-1, POLLIN, 0}};
  if (outputWaiting() && !hungUp_) fds[1].fd = writeFd_;
  if (wakeOnInput && !hungUp_) fds[2].fd = inFd_;
  // To the microsecond: a wake on the frames' beat stays on it.
  const int64_t nanos = std::max<int64_t>(1, micros) * 1000;
  const timespec timeout{time_t(nanos / 1'000'000'000), long(nanos % 1'000'000'000)};
  const int ready = ppoll(fds, 3, &timeout, nullptr);
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    char drain[64];
    while (::read(signalTarget.wakeRead, drain, sizeof drain) > 0) {
    }
  }
  inputQuiet_ = ready >= 0 && fds[2].fd >= 0 && fds[2].revents == 0;
  if (fds[1].revents) flushOutput();
}

}  // namespace kovra::platform
