// The soak's script: random sessions on every screen of the program, drawn from a seed, each
// ending back on the menu screen with a text dump there (a checkpoint) that the soak host checks
// before the next session starts. The script is an ordinary headless script, so a failing run can
// be replayed with `kovra --headless --script`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/files.h"

namespace kovra::soak {

enum class Session {
  Start,     // the disclaimer acknowledged
  Form,      // one of the seven forms filled in by keys and mouse, left with ESC
  Save,      // Save, possibly on a disk that fails
  Open,      // the file list: moved about in, then a file chosen or ESC
  New,       // every text and position cleared
  Clear,     // the positions cleared, the texts kept
  Option,    // Key MUSIC or Xfer Pers. toggled
  Help,      // Navigation, Apps. or About, paged through with any keys
  ItemHelp,  // F1 or the right button on a button or the Exit sign
  Idle,      // a minute and more without input: the heart monitor, then a key
  Noise,     // keys and pointer moves on the menu screen that choose nothing
};
const char* SessionName(Session session);

struct Checkpoint {
  std::string dump;  // the text dump the script writes on the menu screen after the session
  Session session = Session::Start;
  int button = 0;      // the menu button the session chose (1..16), 0 for none
  int kind = 0;        // Form: the ApplicationKind
  int bit = 0;         // Form: its AppliedFor bit
  int scriptLine = 0;  // the line of the dump command
  // Armed by the host once this checkpoint is checked, so that the next session's save fails.
  std::optional<platform::FileOp> failNextSave;
};

struct SoakPlan {
  std::string script;
  std::vector<Checkpoint> checkpoints;
  size_t tourEnd = 0;        // checkpoints before this one belong to the tour of every screen
  double waitedSeconds = 0;  // the script's waits alone; the run takes longer
};

// Sessions until the script's waits add up to `virtualSeconds`; the first ones visit every screen.
SoakPlan PlanSoak(uint64_t seed, double virtualSeconds);

}  // namespace kovra::soak
