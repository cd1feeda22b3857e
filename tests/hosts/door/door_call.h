// A caller on a bulletin board's door, with nothing of ours in between: socat listens on a free
// port of 127.0.0.1 and, for the one connection, runs the door the way a board does (the
// connection on descriptor 5, a DOOR32.SYS naming it); Debian's telnet connects from inside tmux,
// and what it receives is decoded from code page 437 by Python's cp437 codec on its way to the
// screen.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux_session.h"

namespace kovra::testing {

// socat, telnet and python3 are installed (tmux too).
bool DoorToolsAvailable();

// The DOOR32.SYS of a telnet caller on descriptor 5.
std::string TelnetDoor32(const std::string& realName, const std::string& alias, int minutesLeft);

class DoorCall {
 public:
  static constexpr int kLineHandle = 5;

  // Writes `dropFile` as door32.sys in `dir` and calls the door, which runs
  // `kovra --door door32.sys` with `extraArgs`, from a terminal of cols x rows.
  DoorCall(TempDir& dir, const std::string& dropFile, const std::vector<std::string>& extraArgs,
           int cols, int rows);
  ~DoorCall();
  DoorCall(const DoorCall&) = delete;
  DoorCall& operator=(const DoorCall&) = delete;

  TmuxSession& terminal() { return *tmux_; }
  // The door's exit status once it has ended.
  std::optional<int> Status(double seconds = 20);
  // Ends the caller's telnet, which drops the connection.
  void HangUp();

 private:
  TempDir& dir_;
  pid_t socat_ = -1;
  std::optional<TmuxSession> tmux_;
};

// A telnet caller of `kovra --telnet` started as systemd's socket activation with Accept=yes
// starts it: systemd-socket-activate listens on a free port of 127.0.0.1 and hands each
// connection over as standard input and output; telnet connects from inside tmux as above.
class TelnetServiceCall {
 public:
  // The door's tools and systemd-socket-activate are installed.
  static bool Available();

  // Runs `kovra --telnet` with `extraArgs` in `dir` for a telnet of cols x rows.
  TelnetServiceCall(TempDir& dir, const std::vector<std::string>& extraArgs, int cols, int rows);
  ~TelnetServiceCall();
  TelnetServiceCall(const TelnetServiceCall&) = delete;
  TelnetServiceCall& operator=(const TelnetServiceCall&) = delete;

  TmuxSession& terminal() { return *tmux_; }
  // The program's exit status once it has ended.
  std::optional<int> Status(double seconds = 20);
  void HangUp();

 private:
  TempDir& dir_;
  pid_t listener_ = -1;
  std::optional<TmuxSession> tmux_;
};

}  // namespace kovra::testing
