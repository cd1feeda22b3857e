#include "editor/navigate_fields.h"

#include <string>

#include "editor/enter_field_text.h"
#include "forms/form_line.h"
#include "program/program.h"
#include "records/transfer_personal.h"

namespace kovra {

namespace {

constexpr int kFieldTextColour = 9;
constexpr int kEchoColour = 10;
constexpr int kLeftButton = 1, kRightButton = 2;

enum class Outcome { Typed, Up, Quit };

Outcome outcomeOf(const std::string& result) {
  if (result.size() >= 2 && result[result.size() - 2] == kEntryEsc) {
    if (result.back() == 'U') return Outcome::Up;
    if (result.back() == 'Q') return Outcome::Quit;
  }
  return Outcome::Typed;
}

int firstEmptyField(const Records& records, int kind) {
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    if (records.FieldText[kind][field].empty()) return field;
  }
  return 1;
}

bool formComplete(const Records& records, int kind) {
  int filled = 0;
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    if (!records.FieldText[kind][field].empty()) ++filled;
  }
  return filled == records.FieldCount[kind];
}

// Prints the stored text of the field back over what was typed, on the cursor's row. Only the
// stored text's own cells change: going up leaves the cells typed past its end, and the dots the
// first key put there, on screen until the form is drawn again.
void reprintStored(Program& program, int field) {
  auto& screen = program.pc.screen();
  const int kind = program.CurrentKind;
  const auto& layout = program.records.FieldLayout[kind][field];
  screen.locate(screen.cursorRow(), layout[2] + 1);
  screen.setColor(kFieldTextColour);
  PrintWithinRow(program.pc.screen(), program.records.FieldText[kind][field]);
  screen.setColor(kEchoColour);
}

// The field under the pointer: its row, and its columns plus one to the right. The last match
// wins; with none the current field stays.
void selectFieldAt(Program& program, const platform::MouseState& mouse) {
  Records& records = program.records;
  const int kind = program.CurrentKind;
  const int row = mouse.y / 16;
  const int column = mouse.x / 8;
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    const auto& layout = records.FieldLayout[kind][field];
    if (layout[1] == row && layout[2] <= column && column <= layout[2] + layout[3]) {
      records.CurrentField[kind] = field;
    }
  }
}

// A run cut off in the middle of an entry keeps what was typed, as Enter would have stored it.
void keepInterruptedEntry(Program& program, int field, std::string typed) {
  if (!typed.empty() && typed.back() == kEntryClick) typed.pop_back();
  if (typed.empty()) return;
  program.records.FieldText[program.CurrentKind][field] = typed;
  if (program.TransferPersonal) {
    TransferPersonalText(program.records, program.CurrentKind, field, typed);
  }
}

}  // namespace

void NavigateFields(Program& program) {
  auto& pc = program.pc;
  auto& screen = pc.screen();
  Records& records = program.records;
  const int kind = program.CurrentKind;
  const int count = records.FieldCount[kind];

  records.CurrentField[kind] = firstEmptyField(records, kind);
  platform::MouseState mouse = pc.mouseState();
  bool selectByMouse = mouse.buttons == kLeftButton;

  while (true) {
    if (selectByMouse) {
      selectByMouse = false;
      selectFieldAt(program, mouse);
    }

    int field = records.CurrentField[kind];
    if (field > count) {
      field = firstEmptyField(records, kind);
      records.CurrentField[kind] = field;
    }
    const auto& layout = records.FieldLayout[kind][field];
    screen.locate(layout[1] + 1, layout[2] + 1);
    screen.setFocusRows(layout[1] + 1, layout[1] + 1);
    std::string typedSoFar;
    std::string text;
    try {
      text = EnterFieldText(program, "", true, layout[3], &typedSoFar);
    } catch (const platform::HostHangUp&) {
      keepInterruptedEntry(program, field, typedSoFar);
      throw;
    }

    const Outcome outcome = outcomeOf(text);
    if (outcome == Outcome::Quit) return;
    if (outcome == Outcome::Up) {
      reprintStored(program, field);
      field = field - 1 == 0 ? count : field - 1;
      records.CurrentField[kind] = field;
      continue;
    }

    mouse = pc.mouseState();
    if (mouse.buttons == kRightButton) return;

    bool clicked = false;
    if (!text.empty() && text.back() == kEntryClick) {
      text.pop_back();
      clicked = true;
    }

    if (text.empty()) text = records.FieldText[kind][field];
    records.FieldText[kind][field] = text;
    reprintStored(program, field);
    if (program.TransferPersonal) TransferPersonalText(records, kind, field, text);

    if (clicked) {
      selectByMouse = true;
      continue;
    }

    if (formComplete(records, kind)) {
      screen.locate(30, 19);
      screen.setColor(kFieldTextColour);
      screen.print("DONE", false);
    }
    records.CurrentField[kind] = field + 1;
  }
}

}  // namespace kovra
