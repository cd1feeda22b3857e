// Runs the real kovra binary headless on a script, in a fresh directory of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kovra::testing {

struct KovraRun {
  int status = -1;  // exit status
  std::string out, err;
  std::shared_ptr<TempDir> home;  // removed with the last copy of the run
  std::filesystem::path dir;      // where the run took place; shots and dumps land here
  std::string file(const std::string& name) const;  // a file the run wrote ("" when missing)
};

// Writes `script` to script.txt in a new temporary directory and runs
// `kovra --headless --script script.txt <extraArgs>` there.
KovraRun RunKovraScript(const std::string& script, const std::vector<std::string>& extraArgs = {
                                                       "--clock", "1995-02-26T12:00:00"});
// The same in a directory the test has prepared.
KovraRun RunKovraScriptIn(std::shared_ptr<TempDir> home, const std::string& script,
                          const std::vector<std::string>& extraArgs = {"--clock",
                                                                       "1995-02-26T12:00:00"});
// One run for each script, all started at once in the same directory; returns when all ended.
std::vector<KovraRun> RunKovraScriptsTogether(std::shared_ptr<TempDir> home,
                                              const std::vector<std::string>& scripts,
                                              const std::vector<std::string>& extraArgs);
// Runs the binary with exactly these arguments in a new temporary directory.
KovraRun RunKovraArgs(const std::vector<std::string>& args);

// Lines of a text dump (80 cells each, UTF-8).
std::vector<std::string> Lines(const std::string& text);

}  // namespace kovra::testing
