// The program-wide state: every table and flag the subsystems share, in one object that lives
// for the whole run. A test builds a fresh program with `Program program(machine);`.
#pragma once

#include <array>
#include <string>

#include "machine/machine.h"
#include "program/animation_state.h"
#include "program/box_state.h"
#include "program/field_tables.h"
#include "program/form_line_state.h"
#include "program/input_reader_state.h"
#include "program/menu_state.h"

namespace kovra {

struct Program {
  explicit Program(platform::Machine& machine) : pc(machine) {}

  platform::Machine& pc;

  bool Saved = true;
  bool TransferPersonal = true;
  bool KeyClick = false;
  int AppliedFor = 0;  // one bit per application filled in
  int CurrentKind = kNoForm;
  MenuRedraw MenuScreenState = MenuRedraw::Full;
  bool QuitRequested = false;
  std::array<int, 4> MenuChoice{};  // 1 menu, 2 item, 3 help request (-1)

  Records records;
  std::string LastFileName;     // the .APP file last saved or loaded in this run; "" at start
  std::string lastSaveFailure;  // why the last save failed; "" while none failed since one worked
  FormLineState formLine;
  AnimationState animation;

  MenuTables menu;
  MenuScreenVars menuScreen;
  InputReaderState inputReader;
  BoxState boxState;  // the about box drawer's position, width and mode; kept for the run
};

}  // namespace kovra
