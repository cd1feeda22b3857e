// The terminal taken over for a run: raw input, the alternate screen without cursor or line wrap,
// mouse reports, and the signals that concern it. Whatever way the run ends (a normal end,
// SIGINT, SIGTERM, SIGHUP, a crash signal) the terminal gets its modes, colours, cursor, mouse
// reporting and main screen back.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/door/telnet_codec.h"

namespace kovra::platform {

// Standard input or output is not a terminal that can be taken over.
struct NoTerminal : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The signal actions in force before a session, put back after it.
constexpr size_t kSavedActionCount = 11;
using SavedActions = std::array<struct sigaction, kSavedActionCount>;

struct TerminalSize {
  int cols = 0, rows = 0;
};

// What signals asked for since the last look.
struct SessionSignals {
  bool redraw = false;  // resized (a NAWS report too), or continued after a stop: draw anew
  int end = 0;          // SIGHUP, SIGTERM or SIGINT: the run is cut off (0: none)
};

class TerminalSession {
 public:
  // Output the terminal has not taken yet is kept up to this size; a terminal this far behind
  // counts as hung up.
  static constexpr size_t kMaxBacklog = 4 << 20;
  // How long giving the terminal back waits for it to take the last picture and the way out.
  static constexpr int64_t kFinalDrainMicros = 500'000;
  // At most this much input is read at one look, and at most this much typed during the telnet
  // negotiation is kept: a caller who sends faster than the program takes it costs time, never
  // memory.
  static constexpr size_t kReadPortion = 64 << 10;

  // Takes over the terminal on these descriptors; mouse reports only when `mouseReports`; with
  // `telnet` the descriptors are a telnet connection (a door's socket) and the protocol is
  // spoken on them. Throws NoTerminal when the output is not a terminal or a socket. Only one
  // session exists at a time.
  TerminalSession(int inFd, int outFd, bool mouseReports, bool telnet = false);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Throws NoTerminal unless `fd` is open for reading. A closed standard input must be found out
  // before anything else is opened, which would take its descriptor number.
  static void requireInput(int fd);

  // Gives the terminal back as it was; later calls do nothing.
  void restore();
  // Bytes written to the main screen once the terminal has been given back (the last text
  // screen, for a caller whose line is not the program's standard output).
  void leaveBehind(std::string bytes) { leftBehind_ = std::move(bytes); }

  // The terminal's size, when it can be told.
  std::optional<TerminalSize> size() const;
  SessionSignals takeSignals();

  // Sends `bytes` without ever blocking: what the terminal does not take at once waits in a
  // backlog and goes out, in order, as the terminal takes more. False once it has hung up.
  bool write(std::string_view bytes);
  // Sends what it can of the backlog; false once the terminal has hung up.
  bool flushOutput();
  bool outputWaiting() const { return !backlog_.empty(); }
  // For how long (monotonic microseconds) the terminal has taken nothing of a waiting backlog;
  // 0 when nothing waits.
  int64_t stalledMicros() const;
  // Keeps sending the backlog while the terminal takes it, for at most `micros`.
  void drainFor(int64_t micros);
  // What has been typed and not read yet (at most a portion of it), without waiting; nullopt
  // once the terminal has hung up. What came before the end of the input is handed out before
  // the end is.
  std::optional<std::string> readAvailable();
  // After a hang-up or a signal: what is still waiting in the line, up to a portion, so that the
  // last keys before the end count as typed.
  std::string readRemaining();
  // Sleeps until input arrives (when `wakeOnInput`), a signal comes, or the time has passed.
  void wait(int64_t micros, bool wakeOnInput = true);

 private:
  // How long a telnet caller has to answer the window-size request before the first picture.
  static constexpr int64_t kNegotiationMicros = 2'000'000;

  void enter();
  void negotiate();
  // write() and readAvailable() below the telnet protocol.
  bool writeRaw(std::string_view bytes);
  std::optional<std::string> readRaw();
  // Writes as much as the terminal takes now; the bytes written, or -1 once it has hung up.
  ssize_t sendSome(std::string_view bytes);

  int inFd_, outFd_;
  int writeFd_;  // the output, opened again without blocking where it is a terminal
  bool ownWriteFd_ = false;
  bool socketOutput_ = false;
  int savedOutFlags_ = -1;  // the output's flags, when O_NONBLOCK had to be set on it
  std::string backlog_;
  std::string leftBehind_;
  size_t backlogSent_ = 0;
  int64_t lastProgressMicros_ = 0;
  std::optional<TelnetCodec> telnet_;
  std::string encoded_;     // the last write as it went on the wire, its buffer kept
  std::string earlyInput_;  // typed while the telnet options were agreed
  bool windowChanged_ = false;
  bool mouseReports_;
  bool rawInput_ = false;  // the input is a terminal whose modes were changed
  termios saved_{};
  bool restored_ = false;
  bool hungUp_ = false;
  bool inputEnded_ = false;  // the input reached its end, or the line is gone
  // The last wait watched the input and found nothing on it (no bytes, no end): the read that
  // follows need not look again.
  bool inputQuiet_ = false;
  SavedActions previousActions_{};
};

}  // namespace kovra::platform
