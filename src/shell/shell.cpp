#include "shell/shell.h"

#include "platform/machine.h"
#include "program/program.h"
#include "shell/command_loop.h"
#include "shell/disclaimer.h"
#include "shell/exit_sequence.h"

namespace kovra {

void RunKovra(platform::Machine& machine) {
  Program program(machine);
  try {
    if (!ShowDisclaimer(program)) return;
    StartProgram(program);
    RunCommandLoop(program);
  } catch (const platform::HostClosed&) {
    // Closing the window leaves as Exit does, from whatever screen was showing.
  }
  RunExitSequence(program);
}

}  // namespace kovra
