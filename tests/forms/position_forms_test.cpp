// The seven position forms: titles, headings, caption grids, field cells and stored texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/screen_dump.h"
#include "support/scripted_program.h"

namespace kovra {
namespace {

using testing::Cp437;
using testing::ScriptedProgram;

// Opens each of the seven position forms on an emulated screen and compares the result with
// kForms, the expected titles, headings and caption rows. PositionForm is parameterised, so each
// of its tests runs once per form with that form already opened by the constructor. The field
// tests take positions and widths from the program's own FieldLayout and look for them on the
// screen, which ties the layout to the printed dots. Stored texts are put into the records before
// a form is opened, because opening it is what prints them. The closing tests cover Request's
// changed question and texts shorter or longer than their field.
struct CaptionRow {
  int row, colour;
  std::string text;  // as the form table gives it
  int dots;          // how many placeholder dots follow it
};

struct FormCase {
  int kind;
  const char* name;
  std::string title;
  // Counted from 1 and equal to (80 - length) / 2 with halves going to the even number: the 16
  // characters of "··Distro. Site··" give 32.
  int titleColumn;
  bool pointerShown;
  std::string heading;  // "" for none
  std::vector<CaptionRow> captions;
};

// Text and dots of a caption add up to 38 cells, for example 5 + 33 for "Lang:". A row has the
// same colour in whichever form uses it: 1 on row 15, rising to 8 on row 22 and falling to 2 on
// row 28. Forms with a heading therefore start their captions on row 18 with colour 4.
const std::vector<FormCase> kForms = {
    {kArtist,
     "Artist",
     "··Artist··",
     35,
     true,
     "",
     {{15, 1, "Do you do VGA:", 24},
      {16, 2, "Do you do RIP:", 24},
      {17, 3, "Do you do ANSi:", 23},
      {18, 4, "Can you code ANSi:", 20},
      {19, 5, "Can you code VGA:", 21},
      {20, 6, "How many examples can we expect:      ", 0},
      {21, 7, ":", 37},
      {22, 8, "List past affils:", 21},
      {23, 7, ":", 37},
      {24, 6, ":", 37},
      {25, 5, "How many yrs. Exp.:                   ", 0},
      {26, 4, "VGA:··          RiP:··        ANSI:·· ", 0},
      {27, 3, "MOD:··         CODE:··       OTHER:·· ", 0}}},
    {kCoder,
     "Coder",
     "··Coder··",
     36,
     true,
     "",
     {{15, 1, "Lang:", 33},
      {16, 2, "Do you do SB/VGA:", 21},
      {17, 3, "Do you do ANSi:", 23},
      {18, 4, "How many examples are you doing", 7},
      {19, 5, ":", 37},
      {20, 6, "What was the first computer you prog-", 1},
      {21, 7, "rammed:", 31},
      {22, 8, "Current Computer type:", 16},
      {23, 7, "Past affils:", 26},
      {24, 6, "Years programming:", 20},
      {25, 5, "School Level:", 25},
      {26, 4, "Years Programming VGA/SB:", 13},
      {27, 3, "Other Lang.:", 26},
      {28, 2, "Other Lang.:", 26}}},
    {kCourier,
     "Courier",
     "··Courier··",
     34,
     true,
     "[Courier Data]",
     {{18, 4, "Can you call LD:", 22},
      {19, 5, "Past Affils:", 26},
      {20, 6, "Computer Type:", 24},
      {21, 7, "HD Space:", 29},
      {22, 8, "Modem Type:", 27},
      {23, 7, "Speed:", 32},
      {24, 6, "Best Time to Call:", 20}}},
    {kDistro,
     "Distro",
     "··Distro. Site··",
     32,
     false,
     "[Distro. Data]",
     {{18, 4, "List Past Affils:", 21},
      {19, 5, ":", 37},
      {20, 6, ":", 37},
      {21, 7, "Special Talents:", 22},
      {22, 8, ":", 37},
      {23, 7, ":", 37},
      {24, 6, ":", 37},
      {25, 5, "Current Affils:", 23},
      {26, 4, ":", 37},
      {27, 3, ":", 37}}},
    {kMusician,
     "Musician",
     "··Musician··",
     34,
     true,
     "[Musical Data]",
     {{18, 4, "How many years exp. w/ MOD:", 11},
      {19, 5, "How many years exp. w/ Music:", 9},
      {20, 6, "Type of music:", 24},
      {21, 7, ":", 37},
      {22, 8, "How long does it take to code a MOD:  ", 0},
      {23, 7, ":", 37},
      {24, 6, "How many MODs have you done:", 10},
      {25, 5, "Past affils:", 26},
      {26, 4, ":", 37},
      {27, 3, "How many examples can we expect:", 6}}},
    {kWriter,
     "Writer",
     "··Writer··",
     35,
     true,
     "[Writer Data]",
     {{18, 4, "What is your writing style:", 11},
      {19, 5, ":", 37},
      {20, 6, ":", 37},
      {21, 7, "List Affils:", 26},
      {22, 8, "How long does it take you to write a  ", 0},
      {23, 7, "text:", 33},
      {24, 6, "Can you code HyperText:", 15},
      {25, 5, "Do you have any special interests:", 4},
      {26, 4, ":", 37},
      {27, 3, ":", 37},
      {28, 2, ":", 37}}},
    {kRequest,
     "Request",
     "··Request··",
     34,
     true,
     "",
     {{15, 1, "What do you want:", 21},
      {16, 2, ":", 37},
      {17, 3, "What should be involved:", 14},
      {18, 4, ":", 37},
      {19, 5, ":", 37},
      {20, 6, ":", 37},
      {21, 7, "Filename when done: ········.EXT      ", 0},
      {22, 8, "Done by:··/··/19··                    ", 0},
      {23, 7, "Features --  Mouse support [·]|VGA [·]", 0},
      {24, 6, "Drop-Down Menus [·]|MOD Background [·]", 0},
      {25, 5, ":", 37},
      {26, 4, ":", 37},
      {27, 3, ":", 37},
      {28, 2, "List Other in Box to right            ", 0}}},
};

// GoogleTest finds this overload by argument lookup and prints the form's name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const FormCase& form, std::ostream* out) {
  *out << form.name;
}

// The text must already be in Cp437, one byte per cell; an unconverted dot would count as more
// than one cell and make the colour string too long.
std::string ColoursOf(const std::string& cp437, int colour) {
  std::string colours;
  for (char c : cp437) colours += c == ' ' ? '.' : "0123456789abcdef"[colour];
  return colours;
}

std::string Dots(int count) {
  // 0xFA is the middle dot in code page 437, the byte that Cp437 gives for the dots in the tables
  // above.
  return std::string(size_t(count), '\xFA');
}

class PositionForm : public ::testing::TestWithParam<FormCase> {
 protected:
  // GoogleTest sets the parameter before it builds the fixture, so GetParam may be used in the
  // constructor.
  PositionForm() { session.openForm(GetParam().kind); }
  ScriptedProgram session;
};

TEST_P(PositionForm, ShowsTitleHeadingAndPointerOfTheForm) {
  const FormCase& form = GetParam();
  const std::string title = Cp437(form.title);
  const size_t at = size_t(form.titleColumn - 1);
  EXPECT_EQ(session.row(3).substr(at, title.size()), title);
  EXPECT_EQ(session.attrs(3).substr(at, title.size()), ColoursOf(title, 1));
  // Blanks on both sides inside the title box: the title starts and ends where it should.
  EXPECT_EQ(session.row(3)[at - 1], ' ');
  EXPECT_EQ(session.row(3)[at + title.size()], ' ');
  EXPECT_EQ(session.machine.mouse().visible(), form.pointerShown);

  // Forms without a heading have captions on rows 15 to 17, so the checks for blank rows below
  // would not hold for them.
  if (form.heading.empty()) return;
  // The heading stands alone on row 16 of the left half; rows 15 and 17 stay empty.
  EXPECT_EQ(session.row(16).substr(2, 38),
            "          " + form.heading + std::string(38 - 10 - form.heading.size(), ' '));
  EXPECT_EQ(session.attrs(16).substr(12, form.heading.size()), ColoursOf(form.heading, 2));
  EXPECT_EQ(session.row(15).substr(2, 38), std::string(38, ' '));
  EXPECT_EQ(session.row(17).substr(2, 38), std::string(38, ' '));
}

TEST_P(PositionForm, PrintsTheCaptionGridWithDotsInTheColourCycle) {
  for (const CaptionRow& caption : GetParam().captions) {
    const std::string text = Cp437(caption.text);
    // Checks the table itself first: an entry that does not add up to 38 stops here with its text,
    // and is not mistaken for a fault on the screen.
    ASSERT_EQ(text.size() + size_t(caption.dots), 38u) << caption.text;
    EXPECT_EQ(session.row(caption.row).substr(2, 38), text + Dots(caption.dots)) << caption.row;
    EXPECT_EQ(session.attrs(caption.row).substr(2, 38),
              ColoursOf(text + Dots(caption.dots), caption.colour))
        << caption.row;
  }
}

TEST_P(PositionForm, EveryEmptyFieldIsExactlyOneRunOfDots) {
  const int kind = GetParam().kind;
  const Records& records = session.program.records;
  // Fields are numbered from 1 up to and including FieldCount; element 0 is not used here.
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    const auto& layout = records.FieldLayout[kind][field];
    // layout[1] is one less than the screen row, so 1 is added for row(). layout[2] is already the
    // index into the row string, one less than the screen column, and layout[3] is the width.
    const std::string row = session.row(layout[1] + 1);
    const size_t first = size_t(layout[2]), width = size_t(layout[3]);
    EXPECT_EQ(row.substr(first, width), Dots(layout[3])) << "field " << field;
    // With no dot on either side, the field covers the whole run: a width that is too short, or
    // two fields that touch, would leave a dot here or just after the field.
    EXPECT_NE(row[first - 1], '\xFA') << "field " << field;
    // A field that reaches the last column has no cell after it to look at.
    if (first + width < row.size()) {
      EXPECT_NE(row[first + width], '\xFA') << "field " << field;
    }
  }
}

TEST_P(PositionForm, ShowsEveryStoredTextInFieldColour) {
  const int kind = GetParam().kind;
  Records& records = session.program.records;
  auto textOf = [](int field, int width) {
    std::string text;
    // The first letter follows the field number, B for field 1 and C for field 2, so texts that
    // changed places are noticed. There are no blanks, so the attribute string below is one
    // unbroken run of 9s.
    for (int n = 0; n < width; ++n) text += char('A' + (field + n) % 26);
    return text;
  };
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    records.FieldText[kind][field] = textOf(field, records.FieldLayout[kind][field][3]);
  }
  // The constructor opened the form while the records had other contents, so it has to be opened
  // again to show the new texts.
  session.openForm(kind);
  // The fields are read back only after the whole form is drawn, which also catches a text that
  // runs over a field printed earlier.
  for (int field = 1; field <= records.FieldCount[kind]; ++field) {
    const auto& layout = records.FieldLayout[kind][field];
    const size_t first = size_t(layout[2]), width = size_t(layout[3]);
    EXPECT_EQ(session.row(layout[1] + 1).substr(first, width), textOf(field, layout[3]))
        << "field " << field;
    EXPECT_EQ(session.attrs(layout[1] + 1).substr(first, width), std::string(width, '9'))
        << "field " << field;
  }
  // Colour 9 is still selected when the form is finished, so text printed next without a colour of
  // its own looks like field text.
  EXPECT_EQ(session.machine.screen().foreground(), 9);
}

// GoogleTest allows only letters, digits and underscores in these suffixes and wants them unique,
// so the plain name is used and not the title with its dots.
INSTANTIATE_TEST_SUITE_P(SevenForms, PositionForm, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestForm, RenamesTheClosingQuestion) {
  ScriptedProgram session;
  session.openForm(kRequest);
  const std::string question = "Other Features of Program...";
  // Index 42 is column 43, where the shared form prints its own question. Both texts have 28
  // characters, and this one is in colour 1 where the shared one is in colour 2.
  EXPECT_EQ(session.row(24).substr(42, question.size()), question);
  EXPECT_EQ(session.attrs(24).substr(42, question.size()), ColoursOf(question, 1));
  // The whole screen is searched, so the old question may not remain on another row either.
  EXPECT_EQ(platform::textDump(session.screen()).find("Why should"), std::string::npos);
}

TEST(StoredText, AShortTextLeavesTheRestOfItsDots) {
  ScriptedProgram session;
  session.program.records.FieldText[kCoder][2] = "Elund";
  session.openForm(kCoder);
  // "Real Name:" ends at column 12, so the field is the 28 cells up to column 40: 5 letters and 23
  // dots that the text did not reach.
  EXPECT_EQ(session.row(6).substr(12, 28), "Elund" + Dots(23));
  EXPECT_EQ(session.attrs(6).substr(12, 5), "99999");
}

// A text loaded from a file may be longer than its field: it is cut at the screen's edge and
// never wraps onto the next row or scrolls the form.
TEST(StoredText, AnOverlongTextIsCutAtTheRightEdge) {
  // The same form with its fields unchanged gives the expected contents of the rows that the long
  // texts must not touch.
  ScriptedProgram reference;
  reference.openForm(kArtist);
  ScriptedProgram session;
  const std::string longText(100, 'W');
  session.program.records.FieldText[kArtist][1] = longText;
  session.program.records.FieldText[kArtist][32] = longText;  // BBS Name, column 52
  session.openForm(kArtist);

  // From index 9, 80 - 9 = 71 cells remain, so the text also runs over the right half of row 5;
  // the other 29 characters are dropped.
  EXPECT_EQ(session.row(5).substr(9), std::string(71, 'W'));
  // The second field starts further right, at index 51, and keeps only 80 - 51 = 29 characters.
  EXPECT_EQ(session.row(8).substr(51), std::string(29, 'W'));
  for (int row = 1; row <= 30; ++row) {
    if (row == 5 || row == 8) continue;
    // A wrapped text would show up on row 6 or row 9, and a scroll would shift the other rows, so
    // comparing them one by one catches both.
    EXPECT_EQ(session.row(row), reference.row(row)) << row;
  }
}

}  // namespace
}  // namespace kovra
