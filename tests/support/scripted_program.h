// A Program on a headless machine fed by a script, with the sounds it made and helpers to open a
// form and read the screen back as code page 437 text and foreground attributes.
#pragma once

#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "machine/machine.h"
#include "program/program.h"
#include "support/temp_dir.h"

namespace kovra::testing {

// The headless host, keeping every scheduled tone for the test to read.
class ToneKeepingHost : public platform::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void tone(const platform::ToneEvent& event) override { tones.push_back(event); }
  std::vector<platform::ToneEvent> tones;
};

class ScriptedProgram {
 public:
  // "$DIR" in the script stands for a temporary directory the dumps can be written to.
  explicit ScriptedProgram(const std::string& script = "", bool mouseDriver = true);

  // Does what the command loop does before the editor runs: the kind, its layout, its form.
  void openForm(int kind);
  // Runs the routine; false when the script was used up before it returned.
  template <typename Routine>
  bool run(Routine routine) {
    try {
      routine();
      return true;
    } catch (const platform::HostClosed&) {
      return false;
    }
  }

  // Row `row` (1-based) as 80 code page 437 characters read back from the pixels.
  std::string row(int row) const;
  // The foreground attribute of every cell of `row`: '0'-'f', '.' for a blank cell.
  std::string attrs(int row) const;
  // Row `row` (1-based) of a text dump the script wrote into $DIR, as 80 code page 437
  // characters; a cell that matched no glyph reads as '?'.
  std::string dumpedRow(const std::string& name, int row) const;

  platform::Screen& screen() { return machine.screen(); }
  const std::vector<platform::ToneEvent>& tones() const { return host.tones; }

  TempDir dir;
  ToneKeepingHost host;
  platform::Machine machine;
  Program program;
};

// Screen text written with "·" (U+00B7) and "∙" (U+2219), turned into code page 437 bytes.
std::string Cp437(const std::string& utf8);

// The draw routine and layout block name of each kind.
const char* LayoutBlockOf(int kind);
void DrawFormOf(Program& program, int kind);

}  // namespace kovra::testing
