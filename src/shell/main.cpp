// The command line: picks the host (a window, a text terminal, or a scripted headless run),
// builds the machine, runs the program and leaves its final text screen on the console.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/clock.h"
#include "machine/folder.h"
#include "hosts/door/drop_file.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/window/sdl_host.h"
#include "hosts/headless/session_recorder.h"
#include "hosts/terminal/terminal_host.h"
#include "machine/machine.h"
#include "machine/screen_dump.h"
#include "machine/version.h"
#include "reader/read_command.h"
#include "shell/shell.h"

namespace {

using namespace kovra::platform;

constexpr char kUsage[] =
    "Usage: kovra [OPTION]...             in a window (no display: in the terminal)\n"
    "       kovra --terminal [OPTION]...  in this text terminal\n"
    "       kovra --door FILE [OPTION]... as a board's door, for the caller in FILE\n"
    "       kovra --headless --script FILE [--sound-log FILE] [OPTION]...\n"
    "       kovra read [--json | --csv | --csv-dir DIR] FILE.APP|DIR...\n"
    "\n"
    "The KoVRA Application Generator: fill in the group's application forms.\n"
    "\n"
    "  --terminal         run in this text terminal (the default without a display)\n"
    "  --door FILE        run as a bulletin board's door for the caller that FILE\n"
    "                     (DOOR32.SYS or DOOR.SYS) names\n"
    "  --charset NAME     the terminal's characters: utf8, or cp437 (for a door)\n"
    "  --colors N         16 (for a door), 256 or 24bit colours\n"
    "  --headless         run without a window, on a virtual clock, from a script\n"
    "  --script FILE      the input script of a headless run\n"
    "  --sound-log FILE   write every tone and pause of a headless run to FILE\n"
    "  --record FILE      write this session as a headless script to FILE\n"
    "  --clock TIME       start the emulated clock at TIME (YYYY-MM-DDTHH:MM:SS)\n"
    "  --dir DIR          save and list applications in DIR, made when missing\n"
    "  --no-mouse         run as if no mouse driver were installed\n"
    "  --mute             play no sound\n"
    "  --fullscreen       start the window fullscreen (Alt+Enter toggles it)\n"
    "  -h, --help         show this text\n"
    "  --version          show the version\n"
    "  read               show, check and export saved applications (read --help)\n"
    "\n"
    "Keys:\n"
    "  menu        cursor keys choose a button, Enter starts it, F1 tells what it\n"
    "              does, Esc leaves; the mouse points, the left button starts and\n"
    "              the right one tells\n"
    "  forms       type into the field; Enter, Tab or Down go to the next field,\n"
    "              Up (or Backspace at its start) to the one before; a click picks\n"
    "              a field; Esc or the right button go back to the menu\n"
    "  file list   Up and Down choose a file, Enter opens it, Esc goes back; the\n"
    "              mouse points and clicks\n"
    "  help pages  any key goes on\n"
    "\n"
    "Files: Save writes the forms filled in as MMDDHHMM.APP (month, day, hour and\n"
    "minute of the save) into the --dir folder, else the current directory; Open\n"
    "lists the .APP files there. The title and standard error tell of each save\n"
    "and load. A hang-up, SIGTERM or SIGINT saves what was typed since the last\n"
    "save, as Save does, before the program ends.\n"
    "\n"
    "Terminal: at least 80 x 24 characters; below 80 x 30 the menu and the forms\n"
    "leave out rows without text and follow the field or the highlight.\n"
    "\n"
    "Exit status: 0 when the program ended (Esc on the menu, the window closed,\n"
    "SIGTERM or SIGINT, the script used up); 1 when it could not run (no window\n"
    "or terminal, an unusable --dir folder, a file it could not write, the\n"
    "terminal hung up); 2 for a bad command line, script or drop file; 3 when a\n"
    "headless run stopped because the program no longer read the keyboard.\n";

struct CommandLine {
  bool headless = false, terminal = false, noMouse = false, mute = false, fullscreen = false;
  std::optional<std::string> script, soundLog, dir, record, door;
  std::optional<Charset> charset;
  std::optional<ColourDepth> colours;
  std::optional<CivilTime> clock;
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "kovra: %s (see kovra --help)\n", message.c_str());
  return 2;
}

// Fills `line`; returns the exit status when the run ends here (help, version, a usage error).
std::optional<int> parseCommandLine(int argc, char** argv, CommandLine& line) {
  for (int i = 1; i < argc; ++i) {
    std::string option = argv[i];
    std::optional<std::string> value;
    if (const size_t eq = option.find('='); option.starts_with("--") && eq != std::string::npos) {
      value = option.substr(eq + 1);
      option.resize(eq);
    }
    const bool takesValue = option == "--script" || option == "--sound-log" ||
                            option == "--clock" || option == "--dir" || option == "--record" ||
                            option == "--door" || option == "--charset" || option == "--colors";
    if (takesValue && !value) {
      if (i + 1 >= argc) return usageError(option + " needs an argument");
      value = argv[++i];
    } else if (!takesValue && value) {
      return usageError(option + " takes no argument");
    }

    if (option == "--help" || option == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (option == "--version") {
      std::printf("kovra %s\n", kProgramVersion);
      return 0;
    } else if (option == "--headless") {
      line.headless = true;
    } else if (option == "--terminal") {
      line.terminal = true;
    } else if (option == "--no-mouse") {
      line.noMouse = true;
    } else if (option == "--mute") {
      line.mute = true;
    } else if (option == "--fullscreen") {
      line.fullscreen = true;
    } else if (option == "--script") {
      line.script = *value;
    } else if (option == "--sound-log") {
      line.soundLog = *value;
    } else if (option == "--record") {
      line.record = *value;
    } else if (option == "--dir") {
      line.dir = *value;
    } else if (option == "--door") {
      line.door = *value;
    } else if (option == "--charset") {
      if (*value == "cp437") {
        line.charset = Charset::Cp437;
      } else if (*value == "utf8") {
        line.charset = Charset::Utf8;
      } else {
        return usageError("bad --charset \"" + *value + "\", use cp437 or utf8");
      }
    } else if (option == "--colors") {
      if (*value == "16") {
        line.colours = ColourDepth::Ansi16;
      } else if (*value == "256") {
        line.colours = ColourDepth::Palette256;
      } else if (*value == "24bit") {
        line.colours = ColourDepth::TrueColour;
      } else {
        return usageError("bad --colors \"" + *value + "\", use 16, 256 or 24bit");
      }
    } else if (option == "--clock") {
      line.clock = parseClockOption(*value);
      if (!line.clock) return usageError("bad --clock \"" + *value + "\", use YYYY-MM-DDTHH:MM:SS");
    } else {
      return usageError("unknown option \"" + std::string(argv[i]) + "\"");
    }
  }
  if (line.headless && line.terminal)
    return usageError("--headless and --terminal exclude each other");
  if (line.door && line.headless) return usageError("--door and --headless exclude each other");
  if (line.headless && (line.charset || line.colours))
    return usageError("--charset and --colors are for the terminal");
  if (line.headless && !line.script) return usageError("--headless needs --script FILE");
  if (!line.headless && line.script) return usageError("--script works only with --headless");
  if (!line.headless && line.soundLog) return usageError("--sound-log works only with --headless");
  if (line.headless && line.record)
    return usageError("--record works only in a window or terminal");
  return std::nullopt;
}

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
// The caller's line as the drop file hands it over; a handle that is not open (or, for telnet,
// not a socket) makes the drop file a bad one.
TerminalOptions doorOptions(const CommandLine& line, const DropFile& drop) {
  TerminalOptions options;
  options.mute = line.mute;
  options.mouse = !line.noMouse;
  options.stallMicros = terminalStallMicros();
  options.charset = line.charset.value_or(Charset::Cp437);
  options.colours = line.colours.value_or(ColourDepth::Ansi16);
  options.assumedRows =
      drop.screenRows >= TerminalHost::kFewestRows ? drop.screenRows : TerminalHost::kFewestRows;
  options.timeLimitMicros = std::max<int64_t>(1, drop.secondsLeft) * 1'000'000;
  if (drop.handle >= 0) {
    if (fcntl(drop.handle, F_GETFD) < 0) {
      throw DropFileError(*line.door + ": the line handle " + std::to_string(drop.handle) +
                          " is not open");
    }
    struct stat info {};
    if (drop.line == DoorLineKind::Telnet &&
        (fstat(drop.handle, &info) != 0 || !S_ISSOCK(info.st_mode))) {
      throw DropFileError(*line.door + ": the line handle " + std::to_string(drop.handle) +
                          " is not a socket");
    }
    options.inFd = options.outFd = drop.handle;
    options.telnet = drop.line == DoorLineKind::Telnet;
  }
  return options;
}

TerminalOptions terminalOptions(const CommandLine& line, SessionRecorder* recorder) {
  TerminalOptions options;
  options.mute = line.mute;
  options.mouse = !line.noMouse;
  options.recorder = recorder;
  options.stallMicros = terminalStallMicros();
  options.charset = line.charset.value_or(Charset::Utf8);
  options.colours = line.colours;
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

std::unique_ptr<Host> makeHost(const CommandLine& line, SessionRecorder* recorder, int& status) {
  if (line.headless) {
    try {
      HeadlessOptions options{*line.script, line.soundLog.value_or(""), line.mute};
      return std::make_unique<HeadlessHost>(options);
    } catch (const ScriptError& bad) {
      for (const ScriptProblem& problem : bad.problems) {
        std::fprintf(stderr, "kovra: %s: %s\n", line.script->c_str(), problem.text().c_str());
      }
      status = 2;
    } catch (const HostAbort& abort) {
      std::fprintf(stderr, "kovra: %s\n", abort.what());
      status = abort.status;
    }
    return nullptr;
  }
  if (line.terminal || (!displayNamed() && overSsh() && onTerminal()))
    return makeTerminalHost(terminalOptions(line, recorder), status);
  try {
    return std::make_unique<SdlHost>(WindowOptions{line.fullscreen, line.mute, recorder});
  } catch (const NoDisplay& none) {
    if (onTerminal()) return makeTerminalHost(terminalOptions(line, recorder), status);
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

int run(const CommandLine& line) {
  MachineOptions options;
  try {
    options.directory = prepareFolder(line.dir.value_or("."));
  } catch (const FolderError& bad) {
    std::fprintf(stderr, "kovra: %s\n", bad.what());
    return 1;
  }
  const CivilTime now = line.clock ? *line.clock : localTimeNow();
  std::unique_ptr<SessionRecorder> recorder;
  if (line.record) {
    try {
      recorder = std::make_unique<SessionRecorder>(*line.record, now, !line.noMouse);
    } catch (const RecordError& bad) {
      std::fprintf(stderr, "kovra: %s\n", bad.what());
      return 1;
    }
  }
  int status = 0;
  std::optional<DropFile> drop;
  std::unique_ptr<Host> host;
  if (line.door) {
    try {
      drop = readDropFile(*line.door);
      TerminalOptions door = doorOptions(line, *drop);
      door.recorder = recorder.get();
      host = makeTerminalHost(door, status);
    } catch (const DropFileError& bad) {
      std::fprintf(stderr, "kovra: bad drop file: %s\n", bad.what());
      return 2;
    }
  } else {
    host = makeHost(line, recorder.get(), status);
  }
  if (!host) return status;

  options.start = line.clock ? *line.clock : host->startTime().value_or(now);
  options.mouseDriver = !line.noMouse;
  Machine machine(*host, options);
  std::string failure;
  try {
    const kovra::RunOutcome outcome = kovra::RunKovra(
        machine, drop ? kovra::Caller{drop->alias, drop->realName} : kovra::Caller{});
    failure = kovra::ClosingLine(outcome, shownPath(options.directory));
    if (outcome.hangUp) status = outcome.hangUp->status;
  } catch (const HostAbort& abort) {
    failure = std::string("kovra: ") + abort.what();
    status = abort.status;
  } catch (const HostClosed&) {
    // Closed again during the exit sequence: the program has ended all the same.
  } catch (const HostHangUp&) {
    // Cut off during the exit sequence, after anything unsaved was saved.
  }
  host->present(machine);
  const std::string console = consoleText(machine.screen());
  host.reset();  // a terminal host gives the terminal back before anything is written to it
  if (!failure.empty()) writeBounded(STDERR_FILENO, failure + "\n");
  writeBounded(STDOUT_FILENO, console);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "read") {
    return kovra::RunReadCommand(std::vector<std::string>(argv + 2, argv + argc));
  }
  CommandLine line;
  if (const auto status = parseCommandLine(argc, argv, line)) return *status;
  try {
    return run(line);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kovra: %s\n", error.what());
    return 1;
  }
}
