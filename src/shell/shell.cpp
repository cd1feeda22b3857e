#include "shell/shell.h"

#include "files/save_applications.h"
#include "machine/machine.h"
#include "program/program.h"
#include "records/caller_names.h"
#include "shell/command_loop.h"
#include "shell/disclaimer.h"
#include "shell/exit_sequence.h"

namespace kovra {

namespace {

// What the user typed since the last save is written as Save writes it: same name, same safety.
// The host has already reported its hang-up, so nothing it throws now may stop the save.
void saveUnsavedInput(Program& program, RunOutcome& outcome) {
  if (program.Saved || program.AppliedFor == 0) return;
  bool saved = false;
  try {
    saved = SaveApplications(program);
  } catch (const platform::HostClosed&) {
  } catch (const platform::HostHangUp&) {
  }
  if (saved) {
    outcome.savedAs = program.LastFileName;
  } else {
    outcome.saveFailed = true;
  }
}

}  // namespace

RunOutcome RunKovra(platform::Machine& machine, const Caller& caller) {
  Program program(machine);
  RunOutcome outcome;
  try {
    if (!ShowDisclaimer(machine)) return outcome;
    StartProgram(program);
    FillCallerNames(program.records, caller.alias, caller.realName);
    RunCommandLoop(program);
  } catch (const platform::HostClosed&) {
    // Closing the window leaves as Exit does, from whatever screen was showing.
  } catch (const platform::HostHangUp& hangUp) {
    outcome.hangUp = hangUp;
    saveUnsavedInput(program, outcome);
  }
  if (!program.Saved && program.AppliedFor != 0 && !program.lastSaveFailure.empty()) {
    outcome.unsavedAfterFailure = program.lastSaveFailure;
  }
  RunExitSequence(machine);
  return outcome;
}

std::string ClosingLine(const RunOutcome& outcome, const std::string& directory) {
  if (!outcome.hangUp) {
    if (outcome.unsavedAfterFailure.empty()) return "";
    return "kovra: the input typed since the last save was not saved (the last save failed: " +
           outcome.unsavedAfterFailure + ")";
  }
  std::string line = "kovra: " + outcome.hangUp->reason;
  if (!outcome.savedAs.empty()) {
    line += "; the unsaved input was saved in " + directory + "/" + outcome.savedAs;
  } else if (outcome.saveFailed) {
    line += "; the unsaved input could not be saved in " + directory;
    if (!outcome.unsavedAfterFailure.empty()) line += " (" + outcome.unsavedAfterFailure + ")";
  }
  return line;
}

}  // namespace kovra
