// The headless host of a soak run, watching the program between sessions: at every checkpoint of
// the plan it checks that the menu screen is back, compares the program-wide tables and the
// files on disk with what the session may have changed, samples the memory in use, and stops the
// run at the first fault.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "program/field_tables.h"
#include "soak/soak_plan.h"

namespace kovra {
struct Program;
}

namespace kovra::soak {

// A file's size and a hash of its bytes: enough to see any change without keeping the bytes,
// which would make the soak's own memory grow with the files the run leaves behind.
struct FileMark {
  size_t size = 0;
  uint64_t hash = 0;
  bool operator==(const FileMark&) const = default;
};
FileMark MarkOf(std::string_view bytes);

// What the sessions may change, taken at each checkpoint.
struct ProgramState {
  std::array<std::array<std::string, kMaxFields + 1>, kKinds + 1> texts;
  int appliedFor = 0, saved = 0, keyClick = 0, transferPersonal = 0;
  std::string lastFileName;
  std::map<std::string, FileMark> appFiles;  // every .APP file in the directory
  std::vector<std::string> otherFiles;       // anything else but the soak's own files
};

struct SoakFigures {
  size_t checkpointsPassed = 0;
  std::map<Session, int> sessions;
  int savesWritten = 0, savesOfNothing = 0, failedSaves = 0;
  int loads = 0, loadsOfOwnSaves = 0, opensWithoutLoad = 0;
  int idleMonitors = 0;
  double virtualSeconds = 0;
  // Resident memory at each checkpoint after the tour, with its virtual time: the first
  // `residentSamples` entries. The room for all of them is taken (and touched) at the start.
  std::vector<std::pair<double, int64_t>> residentBytes;
  size_t residentSamples = 0;
};

// The soak's failure: what went wrong, at which checkpoint.
struct SoakFailure : platform::HostAbort {
  SoakFailure(const Checkpoint& at, size_t index, const std::string& problem);
};

class SoakHost : public platform::HeadlessHost {
 public:
  SoakHost(platform::Script script, const SoakPlan& plan, std::filesystem::path directory);

  // The program whose tables are checked; set before it runs.
  void watch(const Program& program);
  void sync(platform::Machine& machine, platform::SyncReason reason) override;

  const SoakFigures& figures() const { return figures_; }
  size_t nextCheckpoint() const { return next_; }
  // The checks that remain after the program ended: every saved file still holds its texts.
  void finalCheck(platform::Machine& machine);

 private:
  void reached(platform::Machine& machine, const Checkpoint& point);
  ProgramState capture() const;
  void checkSession(const Checkpoint& point, const ProgramState& before, const ProgramState& after);
  void checkSave(const ProgramState& before, const ProgramState& after, bool failing);
  void checkOpen(const ProgramState& before, const ProgramState& after);
  void expect(bool holds, const std::string& problem) const;

  const SoakPlan& plan_;
  std::filesystem::path dir_;
  const Program* program_ = nullptr;
  size_t next_ = 0;
  int64_t nextLookMicros_ = 0;
  ProgramState last_;
  bool failingSave_ = false;
  std::map<std::string, bool> ownSaves_;  // the files this run wrote
  SoakFigures figures_;
};

}  // namespace kovra::soak
