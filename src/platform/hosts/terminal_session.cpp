#include "platform/hosts/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace kovra::platform {

namespace {

// Alternate screen, colours reset, screen cleared, cursor hidden, no line wrap.
constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[0m\x1b[2J\x1b[?25l\x1b[?7l";
// Button and any-motion reports, in the SGR form that has no limit on the coordinates.
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
// Everything above undone, the main screen back as it was before the run.
constexpr char kLeaveScreen[] =
    "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// Ends an escape sequence a signal may have cut off halfway, before the restoring ones.
constexpr char kCancel[] = "\x18";

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kHandledSignals[] = {SIGWINCH, SIGCONT, SIGTSTP, SIGINT, SIGTERM, SIGHUP};
static_assert(std::size(kCrashSignals) + std::size(kHandledSignals) == kSavedActionCount);

// What the signal handlers need. A handler can reach nothing but process-wide state, so this
// one record lives outside the session object; only async-signal-safe calls touch it there.
struct SignalTarget {
  int inFd = -1, outFd = -1;
  bool rawInput = false;
  termios saved{};
  int wakeRead = -1, wakeWrite = -1;
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t redraw = 0, close = 0, stopped = 0;
};
SignalTarget signalTarget;

void writeAll(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= size_t(n);
  }
}

// Async-signal-safe: only write() and tcsetattr().
void giveBackFromSignal() {
  if (!signalTarget.active) return;
  writeAll(signalTarget.outFd, kCancel, sizeof kCancel - 1);
  writeAll(signalTarget.outFd, kLeaveScreen, sizeof kLeaveScreen - 1);
  if (signalTarget.rawInput) tcsetattr(signalTarget.inFd, TCSANOW, &signalTarget.saved);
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
      if (signalTarget.close) endAtOnce(signal);  // asked twice: no more waiting
      signalTarget.close = 1;
      break;
    default:  // SIGHUP (the caller hung up) and the crash signals end the run at once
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

int environmentNumber(const char* name) {
  const char* text = std::getenv(name);
  return text ? std::atoi(text) : 0;
}

}  // namespace

TerminalSession::TerminalSession(int inFd, int outFd, bool mouseReports)
    : inFd_(inFd), outFd_(outFd), mouseReports_(mouseReports) {
  // A board may hand its caller over as a socket; anything else must be a terminal.
  if (!isatty(outFd) && !isSocket(outFd)) throw NoTerminal("standard output is not a terminal");
  if (signalTarget.active) throw NoTerminal("the terminal is already taken over");
  rawInput_ = isatty(inFd) && tcgetattr(inFd, &saved_) == 0;

  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw NoTerminal(std::strerror(errno));
  signalTarget.inFd = inFd;
  signalTarget.outFd = outFd;
  signalTarget.rawInput = rawInput_;
  signalTarget.saved = saved_;
  signalTarget.wakeRead = wake[0];
  signalTarget.wakeWrite = wake[1];
  signalTarget.redraw = 0;
  signalTarget.close = 0;
  signalTarget.stopped = 0;
  installHandlers(previousActions_);
  enter();
}

TerminalSession::~TerminalSession() {
  restore();
  removeHandlers(previousActions_);
  ::close(signalTarget.wakeRead);
  ::close(signalTarget.wakeWrite);
  signalTarget.wakeRead = signalTarget.wakeWrite = -1;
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
  if (hungUp_) return;
  writeAll(outFd_, kLeaveScreen, sizeof kLeaveScreen - 1);
  if (!rawInput_) return;
  // Reports still on their way when the mouse was switched off must not reach the shell.
  tcdrain(outFd_);
  for (int i = 0; i < 3; ++i) {
    wait(10'000);
    if (!readAvailable()) break;
  }
  tcsetattr(inFd_, TCSAFLUSH, &saved_);
}

std::optional<TerminalSize> TerminalSession::size() const {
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
  if (signalTarget.redraw) {
    signalTarget.redraw = 0;
    signals.redraw = true;
  }
  if (signalTarget.close) signals.close = true;
  return signals;
}

bool TerminalSession::write(std::string_view bytes) {
  while (!hungUp_ && !bytes.empty()) {
    const ssize_t n = ::write(outFd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{outFd_, POLLOUT, 0};
      poll(&out, 1, 100);
    } else {
      hungUp_ = true;
    }
  }
  return !hungUp_;
}

std::optional<std::string> TerminalSession::readAvailable() {
  if (hungUp_) return std::nullopt;
  std::string bytes;
  for (;;) {
    pollfd in{inFd_, POLLIN, 0};
    const int ready = poll(&in, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(in.revents & (POLLIN | POLLHUP | POLLERR))) break;
    char buffer[4096];
    const ssize_t n = ::read(inFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {  // end of input, or the line is gone
      hungUp_ = true;
      return std::nullopt;
    }
    bytes.append(buffer, size_t(n));
    if (size_t(n) < sizeof buffer) break;
  }
  return bytes;
}

void TerminalSession::wait(int64_t micros, bool wakeOnInput) {
  pollfd fds[2] = {{signalTarget.wakeRead, POLLIN, 0}, {inFd_, POLLIN, 0}};
  const int count = wakeOnInput && !hungUp_ ? 2 : 1;
  const int millis = int(std::max<int64_t>(1, (micros + 999) / 1000));
  if (poll(fds, nfds_t(count), millis) > 0 && (fds[0].revents & POLLIN)) {
    char drain[64];
    while (::read(signalTarget.wakeRead, drain, sizeof drain) > 0) {
    }
  }
}

}  // namespace kovra::platform
