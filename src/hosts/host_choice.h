// Which host runs the program: a window where there is a display, the text terminal where there
// is none (or over SSH, or when asked), a board's door for the caller a drop file names, or a
// scripted headless run. The only header of the hosts that the shell includes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/terminal/terminal_output.h"
#include "machine/clock.h"
#include "machine/host.h"

namespace kovra::platform {

class SessionRecorder;

// How long a telnet caller may stay unless the command line says otherwise.
constexpr int kTelnetMinutes = 30;

// What the command line asks of the host.
struct HostRequest {
  bool headless = false, terminal = false, noMouse = false, mute = false, fullscreen = false;
  bool telnet = false;               // standard input and output are one telnet connection
  std::optional<int> telnetMinutes;  // unset: a telnet caller has kTelnetMinutes
  std::optional<std::string> script, soundLog, record, door;
  std::optional<Charset> charset;
  std::optional<ColourDepth> colours;
  std::optional<int64_t> baud;  // --baud: the line's speed, over what a drop file says
};

struct ChosenHost {
  ChosenHost();
  ~ChosenHost();
  ChosenHost(ChosenHost&&) noexcept;
  ChosenHost& operator=(ChosenHost&&) noexcept;

  std::unique_ptr<SessionRecorder> recorder;  // --record; lives as long as the host
  std::unique_ptr<Host> host;                 // null when none could run: see `status`
  int status = 0;                             // the exit status when there is no host
  std::string callerAlias, callerRealName;    // a door's caller, code page 437
};

// Makes the host the request names, or says on standard error why none can run. `now` starts
// the recording of a session.
ChosenHost chooseHost(const HostRequest& request, const CivilTime& now);

// The program's last words once the host has given the terminal back: the closing line (when
// there is one) on standard error, the final text screen on standard output, as DOS left it on
// the console. Neither waits for a terminal that has stopped reading.
void leaveOnConsole(std::string_view closingLine, std::string_view consoleText);

// The page has one host, the browser's.
std::unique_ptr<Host> choosePageHost();
// The page's run has ended: it offers to start again; returns when the visitor asked.
void awaitPageRestart();

}  // namespace kovra::platform
