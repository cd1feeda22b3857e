#include "forms/position_forms.h"

#include <array>
#include <span>
#include <string_view>

#include "forms/form_line.h"
#include "forms/general_form.h"
#include "program/program.h"

namespace kovra {

namespace {

constexpr int kTitleRow = 3;
constexpr int kTitleColour = 1;
constexpr int kHeadingRow = 16, kHeadingColumn = 13, kHeadingColour = 2;
constexpr int kFieldTextColour = 9;

// "\xFA" is the placeholder dot; literals are split where a dot is followed by a hex digit.
constexpr std::array<std::string_view, 13> kArtistCaptions = {
    "Do you do VGA:",
    "Do you do RIP:",
    "Do you do ANSi:",
    "Can you code ANSi:",
    "Can you code VGA:",
    "How many examples can we expect:      ",
    ":",
    "List past affils:",
    ":",
    ":",
    "How many yrs. Exp.:                   ",
    "VGA:\xFA\xFA          RiP:\xFA\xFA        ANSI:\xFA\xFA ",
    "MOD:\xFA\xFA         CODE:\xFA\xFA       OTHER:\xFA\xFA ",
};

constexpr std::array<std::string_view, 14> kCoderCaptions = {
    "Lang:",
    "Do you do SB/VGA:",
    "Do you do ANSi:",
    "How many examples are you doing",
    ":",
    "What was the first computer you prog-",
    "rammed:",
    "Current Computer type:",
    "Past affils:",
    "Years programming:",
    "School Level:",
    "Years Programming VGA/SB:",
    "Other Lang.:",
    "Other Lang.:",
};

constexpr std::array<std::string_view, 7> kCourierCaptions = {
    "Can you call LD:", "Past Affils:", "Computer Type:",     "HD Space:",
    "Modem Type:",      "Speed:",       "Best Time to Call:",
};

constexpr std::array<std::string_view, 10> kDistroCaptions = {
    "List Past Affils:", ":", ":", "Special Talents:", ":", ":", ":", "Current Affils:", ":", ":",
};

constexpr std::array<std::string_view, 10> kMusicianCaptions = {
    "How many years exp. w/ MOD:",
    "How many years exp. w/ Music:",
    "Type of music:",
    ":",
    "How long does it take to code a MOD:  ",
    ":",
    "How many MODs have you done:",
    "Past affils:",
    ":",
    "How many examples can we expect:",
};

constexpr std::array<std::string_view, 11> kWriterCaptions = {
    "What is your writing style:",
    ":",
    ":",
    "List Affils:",
    "How long does it take you to write a  ",
    "text:",
    "Can you code HyperText:",
    "Do you have any special interests:",
    ":",
    ":",
    ":",
};

constexpr std::array<std::string_view, 14> kRequestCaptions = {
    "What do you want:",
    ":",
    "What should be involved:",
    ":",
    ":",
    ":",
    "Filename when done: \xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA.EXT      ",
    "Done by:\xFA\xFA/\xFA\xFA/19\xFA\xFA                    ",
    "Features --  Mouse support [\xFA]|VGA [\xFA]",
    "Drop-Down Menus [\xFA]|MOD Background [\xFA]",
    ":",
    ":",
    ":",
    "List Other in Box to right            ",
};

// What sets one position form apart from the others.
struct PositionForm {
  std::string_view title;             // centred on row 3
  bool showPointer;                   // the Distro site form leaves it to the editor
  std::string_view heading;           // at row 16, column 13; empty for none
  std::string_view firstCaptionLine;  // the markup line that starts the caption run
  std::span<const std::string_view> captions;
  std::string_view closingQuestion;  // replaces the shared closing question; empty for none
};

constexpr PositionForm kArtistForm = {
    "\xFA\xFA"
    "Artist\xFA\xFA",
    true,
    "",
    "~~15,03,01",
    kArtistCaptions,
    ""};
constexpr PositionForm kCoderForm = {
    "\xFA\xFA"
    "Coder\xFA\xFA",
    true,
    "",
    "~~15,03,01",
    kCoderCaptions,
    ""};
constexpr PositionForm kCourierForm = {
    "\xFA\xFA"
    "Courier\xFA\xFA",
    true,
    "[Courier Data]",
    "~~18,03,04",
    kCourierCaptions,
    ""};
constexpr PositionForm kDistroForm = {
    "\xFA\xFA"
    "Distro. Site\xFA\xFA",
    false,
    "[Distro. Data]",
    "~~18,03,04",
    kDistroCaptions,
    ""};
constexpr PositionForm kMusicianForm = {
    "\xFA\xFAMusician\xFA\xFA", true, "[Musical Data]", "~~18,03,04", kMusicianCaptions, ""};
constexpr PositionForm kWriterForm = {"\xFA\xFAWriter\xFA\xFA", true, "[Writer Data]", "~~18,03,04",
                                      kWriterCaptions,          ""};
constexpr PositionForm kRequestForm = {
    "\xFA\xFARequest\xFA\xFA",     true, "", "~~15,03,01", kRequestCaptions,
    "Other Features of Program..."};

// Every stored text over its field's dots, in the field text colour.
void printFieldTexts(Program& program) {
  auto& screen = program.pc.screen();
  const Records& records = program.records;
  const int kind = program.CurrentKind;
  screen.setColor(kFieldTextColour);
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    const auto& layout = records.FieldLayout[kind][field];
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

  if (form.showPointer) program.pc.mouseShow();

  if (!form.heading.empty()) {
    screen.locate(kHeadingRow, kHeadingColumn);
    screen.setColor(kHeadingColour);
    screen.print(form.heading, true);
  }

  FormLine(program, form.firstCaptionLine);
  for (std::string_view caption : form.captions) FormLine(program, caption);

  if (!form.closingQuestion.empty()) {
    screen.locate(24, 43);
    screen.setColor(1);
    screen.print(form.closingQuestion, true);
  }

  printFieldTexts(program);
}

}  // namespace

void DrawArtistForm(Program& program) {
  drawPositionForm(program, kArtistForm);
}
void DrawCoderForm(Program& program) {
  drawPositionForm(program, kCoderForm);
}
void DrawCourierForm(Program& program) {
  drawPositionForm(program, kCourierForm);
}
void DrawDistroForm(Program& program) {
  drawPositionForm(program, kDistroForm);
}
void DrawMusicianForm(Program& program) {
  drawPositionForm(program, kMusicianForm);
}
void DrawWriterForm(Program& program) {
  drawPositionForm(program, kWriterForm);
}
void DrawRequestForm(Program& program) {
  drawPositionForm(program, kRequestForm);
}

}  // namespace kovra
