// The terminal taken over for a run: raw input, the alternate screen without cursor or line wrap,
// mouse reports, and the signals that concern it. Whatever way the run ends (a normal end,
// SIGINT, SIGTERM, SIGHUP, a crash signal) the terminal gets its modes, colours, cursor, mouse
// reporting and main screen back.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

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
  bool redraw = false;  // resized, or continued after a stop: the picture must be drawn anew
  bool close = false;   // SIGINT or SIGTERM: end the program as its Exit does
};

class TerminalSession {
 public:
  // Takes over the terminal on these descriptors; mouse reports only when `mouseReports`.
  // Throws NoTerminal when the output is not a terminal. Only one session exists at a time.
  TerminalSession(int inFd, int outFd, bool mouseReports);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Gives the terminal back as it was; later calls do nothing.
  void restore();

  // The terminal's size, when it can be told.
  std::optional<TerminalSize> size() const;
  SessionSignals takeSignals();

  // Writes all of `bytes`; false once the terminal has hung up.
  bool write(std::string_view bytes);
  // What has been typed and not read yet, without waiting; nullopt once the terminal has hung up.
  std::optional<std::string> readAvailable();
  // Sleeps until input arrives (when `wakeOnInput`), a signal comes, or the time has passed.
  void wait(int64_t micros, bool wakeOnInput = true);

 private:
  void enter();

  int inFd_, outFd_;
  bool mouseReports_;
  bool rawInput_ = false;  // the input is a terminal whose modes were changed
  termios saved_{};
  bool restored_ = false;
  bool hungUp_ = false;
  SavedActions previousActions_{};
};

}  // namespace kovra::platform
