/*
 * Draws a complete application form in layers, with each public function choosing only the
 * PositionForm. The shared form comes first because it sets the mode and clears the screen; title,
 * captions and closing question follow, and the stored texts go last, over the dots. Those texts
 * are looked up by program.CurrentKind, not by the form chosen, so the two have to agree before a
 * form is drawn.
 */
#include "forms/position_forms.h"

#include "forms/form_captions.h"
#include "forms/form_line.h"
#include "forms/general_form.h"
#include "program/program.h"

namespace kovra {

namespace {

constexpr int kTitleRow = 3;
constexpr int kTitleColour = 1;
constexpr int kHeadingRow = 16, kHeadingColumn = 13, kHeadingColour = 2;
constexpr int kFieldTextColour = 9;

// Every stored text over its field's dots, in the field text colour.
void printFieldTexts(Program& program) {
  auto& screen = program.pc.screen();
  const Records& records = program.records;
  const int kind = program.CurrentKind;
  screen.setColor(kFieldTextColour);
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    const auto& layout = records.FieldLayout[kind][field];
    // The layout keeps row and column one lower than locate takes them: a stored 15 and 20 become
    // row 16, column 21.
    screen.locate(layout[1] + 1, layout[2] + 1);
    PrintWithinRow(program.pc.screen(), records.FieldText[kind][field]);
  }
}

void drawPositionForm(Program& program, const PositionForm& form) {
  auto& screen = program.pc.screen();
  DrawGeneralForm(program);

  screen.locate(kTitleRow, 1);
  screen.setColor(kTitleColour);
  CenterText(program.pc.screen(), form.title);

  // DrawGeneralForm left the pointer hidden, so a form without this flag starts with no pointer.
  if (form.showPointer) program.pc.mouseShow();

  if (!form.heading.empty()) {
    screen.locate(kHeadingRow, kHeadingColumn);
    screen.setColor(kHeadingColour);
    screen.print(form.heading, true);
  }

  // The run's markup line at the start of these captions replaces the position and colour left
  // over from the shared ones.
  PrintCaptions(program, form.captions);

  if (!form.closingQuestion.empty()) {
    screen.locate(24, 43);
    screen.setColor(1);
    screen.print(form.closingQuestion, true);
  }

  printFieldTexts(program);
}

}  // namespace

void DrawArtistForm(Program& program) {
  drawPositionForm(program, PositionFormOf(kArtist));
}
void DrawCoderForm(Program& program) {
  drawPositionForm(program, PositionFormOf(kCoder));
}
void DrawCourierForm(Program& program) {
  drawPositionForm(program, PositionFormOf(kCourier));
}
void DrawDistroForm(Program& program) {
  drawPositionForm(program, PositionFormOf(kDistro));
}
void DrawMusicianForm(Program& program) {
  drawPositionForm(program, PositionFormOf(kMusician));
}
void DrawWriterForm(Program& program) {
  drawPositionForm(program, PositionFormOf(kWriter));
}
void DrawRequestForm(Program& program) {
  drawPositionForm(program, PositionFormOf(kRequest));
}

}  // namespace kovra
