// The command line: parses the options, has the host chosen, builds the machine, runs the
// program and leaves its final text screen on the console.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/host_choice.h"
#include "machine/clock.h"
#include "machine/folder.h"
#include "machine/machine.h"
#include "machine/screen_dump.h"
#include "reader/read_command.h"
#include "shell/command_line.h"
#include "shell/shell.h"

namespace {

using namespace kovra::platform;

int run(const kovra::CommandLine& line) {
  MachineOptions options;
  try {
    options.directory = prepareFolder(line.dir.value_or("."));
  } catch (const FolderError& bad) {
    std::fprintf(stderr, "kovra: %s\n", bad.what());
    return 1;
  }
  ChosenHost chosen = chooseHost(line.host, line.clock ? *line.clock : localTimeNow());
  if (!chosen.host) return chosen.status;
  Host& host = *chosen.host;

  options.start = line.clock ? *line.clock : host.startTime().value_or(localTimeNow());
  options.mouseDriver = !line.host.noMouse;
  Machine machine(host, options);
  std::string failure;
  int status = 0;
  try {
    const kovra::RunOutcome outcome =
        kovra::RunKovra(machine, {chosen.callerAlias, chosen.callerRealName});
    failure = kovra::ClosingLine(outcome, shownPath(options.directory));
    if (outcome.hangUp) status = outcome.hangUp->status;
    if (!outcome.unsavedAfterFailure.empty()) status = kovra::kUnsavedInputStatus;
  } catch (const HostAbort& abort) {
    failure = std::string("kovra: ") + abort.what();
    status = abort.status;
  } catch (const HostClosed&) {
    // Closed again during the exit sequence: the program has ended all the same.
  } catch (const HostHangUp&) {
    // Cut off during the exit sequence, after anything unsaved was saved.
  }
  host.present(machine);
  const std::string console = consoleText(machine.screen());
  chosen.host.reset();  // a terminal host gives the terminal back before anything is written to it
  leaveOnConsole(failure, console);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "read") {
    return kovra::RunReadCommand(std::vector<std::string>(argv + 2, argv + argc));
  }
  kovra::CommandLine line;
  if (const auto status = kovra::ParseCommandLine({argv + 1, argv + argc}, line)) return *status;
  try {
    return run(line);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kovra: %s\n", error.what());
    return 1;
  }
}
