// The program from the disclaimer to the exit notice.
#pragma once

#include <optional>
#include <string>

#include "machine/host.h"

namespace kovra {

namespace platform {
class Machine;
}

// How a run ended, for what the command line says afterwards.
struct RunOutcome {
  std::optional<platform::HostHangUp> hangUp;  // the run was cut off, not ended by the user
  std::string savedAs;                         // where its unsaved input went; "" for nowhere
  bool saveFailed = false;                     // there was unsaved input and it could not be saved
  // Why the last save failed, when the run ended with input typed since that was never saved;
  // "" otherwise.
  std::string unsavedAfterFailure;
};

// Who is calling when the program runs as a bulletin board's door (empty otherwise).
struct Caller {
  std::string alias, realName;  // code page 437
};

// Runs the whole program on the machine. A closed window (HostClosed) ends it through the exit
// sequence; a hang-up (HostHangUp) first saves unsaved input as Save does. HostAbort passes
// through to the caller. A door's caller is put into the empty Handle and Real Name fields of
// every form.
RunOutcome RunKovra(platform::Machine& machine, const Caller& caller = {});

// The line for standard error after a cut-off run, naming the file the input was saved in, or
// after a run that ended with input its last save failed to keep; "" otherwise.
std::string ClosingLine(const RunOutcome& outcome, const std::string& directory);

// The exit status of a run that ended with input lost after a failed save.
constexpr int kUnsavedInputStatus = 3;

}  // namespace kovra
