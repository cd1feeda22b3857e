// The command line: every option once, in a table that the parser and --help both read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosts/host_choice.h"
#include "machine/clock.h"

namespace kovra {

struct CommandLine {
  platform::HostRequest host;
  std::optional<std::string> dir;
  std::optional<platform::CivilTime> clock;
};

struct OptionSpec {
  const char* name;       // "--dir"
  const char* shortName;  // "-h", or nullptr
  const char* valueName;  // "DIR", or nullptr for an option that takes no value
  const char* help;       // for --help; "\n" starts a continuation line
  // Takes the option (and its value) into the command line; an error message, or "".
  std::string (*apply)(CommandLine& line, const std::string& value);
};

// Every option of a run of the program, in the order --help lists them.
const std::vector<OptionSpec>& OptionTable();

// The text of --help.
std::string UsageText();

// Fills `line`; returns the exit status when the run ends here (help, version, a usage error,
// each answered on standard output or standard error).
std::optional<int> ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line);

}  // namespace kovra
