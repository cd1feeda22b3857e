/*
 * Turns the argument strings into a CommandLine by looking each one up in kOptions and letting the
 * entry's callback check and store the value. Arguments are handled from left to right, and the
 * first error, --help or --version ends the parse at once. Only when all of them are stored does
 * checkCombination test the options against one another, so their order on the command line does
 * not matter there. The result is an exit status when the run ends here, or empty when main should
 * go on to choose a host.
 */
#include "shell/command_line.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "machine/version.h"

namespace kovra {

namespace {

using platform::Charset;
using platform::ColourDepth;

constexpr char kSynopsis[] =
    "Usage: kovra [OPTION]...             in a window (no display: in the terminal)\n"
    "       kovra --terminal [OPTION]...  in this text terminal\n"
    "       kovra --door FILE [OPTION]... as a board's door, for the caller in FILE\n"
    "       kovra --telnet [OPTION]...    for the telnet caller on standard input\n"
    "       kovra --headless --script FILE [--sound-log FILE] [OPTION]...\n"
    "       kovra read [--json | --csv | --xlsx FILE | --list | ...] FILE.APP|DIR...\n"
    "\n"
    "The KoVRA Application Generator: fill in the group's application forms.\n"
    "\n";

// The first row continues the option list that UsageText prints just before it. It is written by
// hand because main handles "read" before this parser runs, so it has no entry in kOptions.
constexpr char kAfterOptions[] =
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
    "Terminal: at least 80 x 24 characters. Below 80 x 30 a screen leaves out rows\n"
    "that show only its backdrop, then rows with a drawing and no text; a form, or\n"
    "a list of more than 22 files, then shows its title, its bottom tab and the\n"
    "text rows around the field or the highlight. A door's caller keeps the exit\n"
    "notice on screen.\n"
    "\n"
    "Exit status: 0 when the program ended (Esc on the menu, the window closed,\n"
    "SIGTERM or SIGINT, the script used up); 1 when it could not run (no window\n"
    "or terminal, an unusable --dir folder, a file it could not write, the\n"
    "terminal hung up); 2 for a bad command line, script or drop file; 3 when a\n"
    "headless run stopped because the program no longer read the keyboard, or\n"
    "when the run ended with input typed since a save that failed (the input is\n"
    "lost; standard error says why the save failed).\n";

// The help column starts here.
constexpr size_t kHelpColumn = 21;

// The member pointer lets one function serve the plain switches. The empty string it returns is
// what an apply callback gives for success.
std::string setFlag(bool platform::HostRequest::*flag, CommandLine& line) {
  line.host.*flag = true;
  return "";
}

// A repeated option overwrites the earlier value, so the last one wins. An empty value such as
// "--script=" is stored too, and checkCombination then counts the option as given.
std::string setText(std::optional<std::string> platform::HostRequest::*text, CommandLine& line,
                    const std::string& value) {
  line.host.*text = value;
  return "";
}

// A caller may be given up to a day.
constexpr int kMostMinutes = 24 * 60;

// 0 for anything but a whole number of minutes from 1 to kMostMinutes.
int parseMinutes(const std::string& text) {
  // At most four digits reach std::stoi, so it can neither overflow nor throw. Signs and spaces
  // are refused as well: "+30" gives 0, while "0090" passes and gives 90.
  if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
    return 0;
  const int minutes = std::stoi(text);
  // "1440" is accepted; "1441" passes the digit test above but gives 0 here.
  return minutes <= kMostMinutes ? minutes : 0;
}

// A null valueName marks an option that takes no value, and the parser relies on it to decide
// whether to use up the next argument. An entry with a null apply needs its own branch in
// ParseCommandLine that returns before the callback is called.
const std::vector<OptionSpec> kOptions = {
    {"--terminal", nullptr, nullptr, "run in this text terminal (the default without a display)",
     [](CommandLine& line, const std::string&) {
       return setFlag(&platform::HostRequest::terminal, line);
     }},
    {"--door", nullptr, "FILE",
     "run as a bulletin board's door for the caller that FILE\n(DOOR32.SYS or DOOR.SYS) names",
     [](CommandLine& line, const std::string& value) {
       return setText(&platform::HostRequest::door, line, value);
     }},
    {"--telnet", nullptr, nullptr,
     "standard input and output are a telnet caller's connection\n(systemd's socket activation, "
     "inetd)",
     [](CommandLine& line, const std::string&) {
       return setFlag(&platform::HostRequest::telnet, line);
     }},
    {"--minutes", nullptr, "N", "with --telnet: the caller's time limit (default 30)",
     [](CommandLine& line, const std::string& value) -> std::string {
       const int minutes = parseMinutes(value);
       if (minutes == 0)
         return "bad --minutes \"" + value + "\", use 1 to " + std::to_string(kMostMinutes);
       line.host.telnetMinutes = minutes;
       return "";
     }},
    {"--charset", nullptr, "NAME", "the terminal's characters: utf8, or cp437 (for a door)",
     [](CommandLine& line, const std::string& value) -> std::string {
       // The match is exact and case counts, so "UTF8" is refused.
       if (value == "cp437") {
         line.host.charset = Charset::Cp437;
       } else if (value == "utf8") {
         line.host.charset = Charset::Utf8;
       } else {
         return "bad --charset \"" + value + "\", use cp437 or utf8";
       }
       return "";
     }},
    {"--colors", nullptr, "N", "16 (for a door), 256 or 24bit colours",
     [](CommandLine& line, const std::string& value) -> std::string {
       if (value == "16") {
         line.host.colours = ColourDepth::Ansi16;
       } else if (value == "256") {
         line.host.colours = ColourDepth::Palette256;
       } else if (value == "24bit") {
         line.host.colours = ColourDepth::TrueColour;
       } else {
         return "bad --colors \"" + value + "\", use 16, 256 or 24bit";
       }
       return "";
     }},
    {"--baud", nullptr, "N",
     "the line's speed in bits a second (a door's is in its\ndrop file); 0 or 57600 and up: "
     "unpaced",
     [](CommandLine& line, const std::string& value) -> std::string {
       int64_t baud = -1;
       const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), baud);
       // std::from_chars stops at the first character it can't use, so the end must be checked
       // too: "9600x" reads as 9600 but leaves the "x" over. Empty or overflowing text sets the
       // error, and "-5" parses whole and is caught by the sign test.
       if (error != std::errc() || end != value.data() + value.size() || baud < 0) {
         return "bad --baud \"" + value + "\", use a number of bits a second";
       }
       line.host.baud = baud;
       return "";
     }},
    {"--headless", nullptr, nullptr, "run without a window, on a virtual clock, from a script",
     [](CommandLine& line, const std::string&) {
       return setFlag(&platform::HostRequest::headless, line);
     }},
    {"--script", nullptr, "FILE", "the input script of a headless run",
     [](CommandLine& line, const std::string& value) {
       return setText(&platform::HostRequest::script, line, value);
     }},
    {"--sound-log", nullptr, "FILE", "write every tone and pause of a headless run to FILE",
     [](CommandLine& line, const std::string& value) {
       return setText(&platform::HostRequest::soundLog, line, value);
     }},
    {"--record", nullptr, "FILE", "write this session as a headless script to FILE",
     [](CommandLine& line, const std::string& value) {
       return setText(&platform::HostRequest::record, line, value);
     }},
    {"--clock", nullptr, "TIME", "start the emulated clock at TIME (YYYY-MM-DDTHH:MM:SS)",
     [](CommandLine& line, const std::string& value) -> std::string {
       // A refused value leaves line.clock empty, which the next line turns into the error.
       line.clock = platform::parseClockOption(value);
       if (!line.clock) return "bad --clock \"" + value + "\", use YYYY-MM-DDTHH:MM:SS";
       return "";
     }},
    {"--dir", nullptr, "DIR", "save and list applications in DIR, made when missing",
     [](CommandLine& line, const std::string& value) -> std::string {
       // Nothing is checked here. main prepares the folder after parsing, so an unusable one ends
       // the run with status 1 rather than 2. An empty "--dir=" is kept as given, since main puts
       // in "." only when the option is absent.
       line.dir = value;
       return "";
     }},
    {"--no-mouse", nullptr, nullptr, "run as if no mouse driver were installed",
     [](CommandLine& line, const std::string&) {
       return setFlag(&platform::HostRequest::noMouse, line);
     }},
    {"--mute", nullptr, nullptr, "play no sound",
     [](CommandLine& line, const std::string&) {
       return setFlag(&platform::HostRequest::mute, line);
     }},
    {"--fullscreen", nullptr, nullptr, "start the window fullscreen (Alt+Enter toggles it)",
     [](CommandLine& line, const std::string&) {
       return setFlag(&platform::HostRequest::fullscreen, line);
     }},
    // Answered by the parser itself.
    {"--help", "-h", nullptr, "show this text", nullptr},
    {"--version", nullptr, nullptr, "show the version", nullptr},
};

// Returns the status so that a caller can report and leave in one statement.
int usageError(const std::string& message) {
  std::fprintf(stderr, "kovra: %s (see kovra --help)\n", message.c_str());
  return 2;
}

const OptionSpec* findOption(const std::string& name) {
  for (const OptionSpec& option : kOptions) {
    // Names must match in full; there are no abbreviations. The null test on shortName comes first
    // because comparing a std::string with a null pointer is undefined.
    if (name == option.name || (option.shortName && name == option.shortName)) return &option;
  }
  return nullptr;
}

// Builds the left part of a help row, such as "  -h, --help" or "  --sound-log FILE", without
// padding.
std::string optionColumn(const OptionSpec& option) {
  std::string column = "  ";
  if (option.shortName) column += std::string(option.shortName) + ", ";
  column += option.name;
  if (option.valueName) column += std::string(" ") + option.valueName;
  return column;
}

// The options that only make sense together, or apart.
std::optional<int> checkCombination(const CommandLine& line) {
  // The first clash found is the one reported, and later ones stay unmentioned. --door together
  // with --terminal passes.
  const platform::HostRequest& host = line.host;
  if (host.headless && host.terminal)
    return usageError("--headless and --terminal exclude each other");
  if (host.door && host.headless) return usageError("--door and --headless exclude each other");
  if (host.telnet && (host.door || host.headless || host.terminal))
    return usageError("--telnet excludes --door, --headless and --terminal");
  if (host.telnetMinutes && !host.telnet) return usageError("--minutes works only with --telnet");
  if (host.headless && (host.charset || host.colours || host.baud))
    return usageError("--charset, --colors and --baud are for the terminal");
  if (host.headless && !host.script) return usageError("--headless needs --script FILE");
  if (!host.headless && host.script) return usageError("--script works only with --headless");
  if (!host.headless && host.soundLog) return usageError("--sound-log works only with --headless");
  if (host.headless && host.record)
    return usageError("--record works only in a window or terminal");
  return std::nullopt;
}

}  // namespace

const std::vector<OptionSpec>& OptionTable() {
  return kOptions;
}

std::string UsageText() {
  std::string text = kSynopsis;
  for (const OptionSpec& option : kOptions) {
    std::string column = optionColumn(option);
    // Pads to the help column but keeps at least one space and never cuts the text: the 18
    // characters of "  --sound-log FILE" grow to 21, while a column of 25 would become 26.
    column.resize(std::max(column.size() + 1, kHelpColumn), ' ');
    text += column;
    for (const char* c = option.help; *c; ++c) {
      text += *c;
      // Continuation lines get the full indent, so they line up under the first line of the help
      // text.
      if (*c == '\n') text += std::string(kHelpColumn, ' ');
    }
    text += '\n';
  }
  return text + kAfterOptions;
}

std::optional<int> ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // Only the first "=" splits, so "--dir=a=b" gives the name "--dir" and the value "a=b". Short
    // options are not split: "-h=x" is looked up whole and reported as unknown.
    if (const size_t eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
      // The value has to be copied out before the name is cut at the "=".
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionSpec* option = findOption(name);
    // A bare word that is no option ends up here too, since the parser takes no positional
    // arguments.
    if (!option) return usageError("unknown option \"" + arguments[i] + "\"");
    if (option->valueName && !value) {
      if (i + 1 >= arguments.size()) return usageError(name + " needs an argument");
      // The next argument is taken whatever it looks like, so "--dir --mute" names a folder
      // "--mute" and does not mute. Advancing i keeps it from being parsed again as an option.
      value = arguments[++i];
    } else if (!option->valueName && value) {
      return usageError(name + " takes no argument");
    }
    // Testing the table's name instead of the typed one lets "-h" arrive here as well. Later
    // arguments are not looked at, so "--help --bogus" still prints the help and returns 0.
    if (std::string_view(option->name) == "--help") {
      std::fputs(UsageText().c_str(), stdout);
      return 0;
    }
    if (std::string_view(option->name) == "--version") {
      std::printf("kovra %s\n", platform::kProgramVersion);
      return 0;
    }
    // A switch gets an empty value, which its callback ignores. Options stored before an error
    // stay in `line`, but main returns without using them.
    if (const std::string error = option->apply(line, value.value_or("")); !error.empty())
      return usageError(error);
  }
  return checkCombination(line);
}

}  // namespace kovra
