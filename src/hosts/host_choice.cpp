#include "hosts/host_choice.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "hosts/door/door_line.h"
#include "hosts/door/drop_file.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/headless/session_recorder.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/window/sdl_host.h"
#include "hosts/window/speaker_audio.h"
#include "machine/visible_text.h"

namespace kovra::platform {

ChosenHost::ChosenHost() = default;
ChosenHost::~ChosenHost() = default;
ChosenHost::ChosenHost(ChosenHost&&) noexcept = default;
ChosenHost& ChosenHost::operator=(ChosenHost&&) noexcept = default;

namespace {

bool onTerminal() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

bool displayNamed() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

// A window opened from an SSH session without a display would land on a screen the user is not
// at (the console's, through kmsdrm): such a session gets the terminal.
bool overSsh() {
  return std::getenv("SSH_CONNECTION") || std::getenv("SSH_TTY");
}

// How long a terminal may take none of the output before it counts as hung up; the environment
// can shorten it (tests, a board that wants idle callers gone sooner).
int64_t terminalStallMicros() {
  const char* text = std::getenv("KOVRA_TERMINAL_STALL_SECONDS");
  const double seconds = text ? std::atof(text) : 0;
  return seconds > 0 ? int64_t(seconds * 1e6) : TerminalOptions{}.stallMicros;
}

TerminalOptions terminalOptions(const HostRequest& request, SessionRecorder* recorder) {
  TerminalOptions options;
  options.mute = request.mute;
  options.mouse = !request.noMouse;
  options.recorder = recorder;
  options.stallMicros = terminalStallMicros();
  options.charset = request.charset.value_or(Charset::Utf8);
  options.colours = request.colours;
  options.baud = request.baud.value_or(0);
  options.openSound = [mute = request.mute] { return openSpeakerWithoutWindow(mute); };
  return options;
}

// A door speaks code page 437 in 16 colours unless told otherwise, on the line the drop file
// names, for as long as the caller may stay.
TerminalOptions doorOptions(const HostRequest& request, const DoorLine& line,
                            SessionRecorder* recorder) {
  TerminalOptions options = terminalOptions(request, recorder);
  options.charset = request.charset.value_or(Charset::Cp437);
  options.colours = request.colours.value_or(ColourDepth::Ansi16);
  options.assumedRows = std::max(line.screenRows, TerminalHost::kFewestRows);
  options.timeLimitMicros = line.timeLimitMicros;
  options.baud = request.baud.value_or(line.baud);
  options.inFd = line.inFd;
  options.outFd = line.outFd;
  options.telnet = line.telnet;
  return options;
}

std::unique_ptr<Host> makeTerminalHost(const TerminalOptions& options, int& status) {
  try {
    return std::make_unique<TerminalHost>(options);
  } catch (const NoTerminal& none) {
    std::fprintf(stderr, "kovra: cannot run in the terminal (%s)\n", none.what());
    status = 1;
    return nullptr;
  }
}

std::unique_ptr<Host> makeHeadlessHost(const HostRequest& request, int& status) {
  try {
    HeadlessOptions options{*request.script, request.soundLog.value_or(""), request.mute};
    return std::make_unique<HeadlessHost>(options);
  } catch (const ScriptError& bad) {
    for (const ScriptProblem& problem : bad.problems) {
      std::fprintf(stderr, "kovra: %s: %s\n", visibleText(*request.script).c_str(),
                   problem.text().c_str());
    }
    status = 2;
  } catch (const HostAbort& abort) {
    std::fprintf(stderr, "kovra: %s\n", abort.what());
    status = abort.status;
  }
  return nullptr;
}

void makeDoorHost(const HostRequest& request, ChosenHost& chosen) {
  try {
    const DropFile drop = readDropFile(*request.door);
    const DoorLine line = checkDoorLine(drop, *request.door);
    chosen.callerAlias = drop.alias;
    chosen.callerRealName = drop.realName;
    chosen.host =
        makeTerminalHost(doorOptions(request, line, chosen.recorder.get()), chosen.status);
  } catch (const DropFileError& bad) {
    std::fprintf(stderr, "kovra: bad drop file: %s\n", bad.what());
    chosen.status = 2;
  }
}

// A caller with no names, for as long as --minutes lets them stay.
void makeTelnetHost(const HostRequest& request, ChosenHost& chosen) {
  try {
    const DoorLine line =
        takeTelnetLine(int64_t(request.telnetMinutes.value_or(kTelnetMinutes)) * 60'000'000);
    TerminalOptions options = doorOptions(request, line, chosen.recorder.get());
    options.openSound = nullptr;  // the caller could never hear this machine's speaker
    chosen.host = makeTerminalHost(options, chosen.status);
  } catch (const NoTelnetLine& none) {
    std::fprintf(stderr, "kovra: --telnet needs the connection as standard input and output (%s)\n",
                 none.what());
    chosen.status = 1;
  }
}

std::unique_ptr<Host> makeWindowOrTerminalHost(const HostRequest& request,
                                               SessionRecorder* recorder, int& status) {
  if (request.terminal || (!displayNamed() && overSsh() && onTerminal()))
    return makeTerminalHost(terminalOptions(request, recorder), status);
  try {
    return std::make_unique<SdlHost>(WindowOptions{request.fullscreen, request.mute, recorder});
  } catch (const NoDisplay& none) {
    if (onTerminal()) return makeTerminalHost(terminalOptions(request, recorder), status);
    std::fprintf(stderr,
                 "kovra: cannot open a window (%s); to run without one use --headless --script "
                 "FILE\n",
                 none.what());
    status = 1;
    return nullptr;
  }
}

// Writes the text unless the other end takes none of it for a second: a terminal that stopped
// reading must not keep the program from ending.
void writeBounded(int fd, std::string_view text) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n > 0) {
      text.remove_prefix(size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    pollfd out{fd, POLLOUT, 0};
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || poll(&out, 1, 1000) <= 0) break;
  }
  if (!(flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags);
}

}  // namespace

ChosenHost chooseHost(const HostRequest& request, const CivilTime& now) {
  ChosenHost chosen;
  if (request.record) {
    try {
      chosen.recorder = std::make_unique<SessionRecorder>(*request.record, now, !request.noMouse);
    } catch (const RecordError& bad) {
      std::fprintf(stderr, "kovra: %s\n", bad.what());
      chosen.status = 1;
      return chosen;
    }
  }
  if (request.door) {
    makeDoorHost(request, chosen);
  } else if (request.telnet) {
    makeTelnetHost(request, chosen);
  } else if (request.headless) {
    chosen.host = makeHeadlessHost(request, chosen.status);
  } else {
    chosen.host = makeWindowOrTerminalHost(request, chosen.recorder.get(), chosen.status);
  }
  return chosen;
}

void leaveOnConsole(std::string_view closingLine, std::string_view consoleText) {
  if (!closingLine.empty()) writeBounded(STDERR_FILENO, std::string(closingLine) + "\n");
  writeBounded(STDOUT_FILENO, consoleText);
}

}  // namespace kovra::platform
