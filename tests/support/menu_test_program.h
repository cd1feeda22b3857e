// A program on a headless machine fed by a script, at a chosen moment (26 February 1995, noon,
// unless told otherwise) and with the mouse driver reset as start-up does.
#pragma once

#include <string>

#include "hosts/headless/headless_host.h"
#include "machine/machine.h"
#include "program/program.h"

namespace kovra::testing {

inline platform::MachineOptions NoonOptions() {
  platform::MachineOptions options;
  options.start = {1995, 2, 26, 12, 0, 0};
  return options;
}

struct MenuTestProgram {
  explicit MenuTestProgram(const std::string& script,
                           const platform::MachineOptions& options = NoonOptions())
      : host(platform::Script::parse(script)), machine(host, options), program(machine) {
    machine.mouseReset();
  }

  platform::Screen& screen() { return machine.screen(); }

  platform::HeadlessHost host;
  platform::Machine machine;
  Program program;
};

}  // namespace kovra::testing
