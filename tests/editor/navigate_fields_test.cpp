// Moving between the fields of a form, committing, Transfer Personal, "DONE" and the mouse.
#include "editor/navigate_fields.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "support/scripted_program.h"

namespace kovra {
namespace {

using testing::Cp437;
using testing::ScriptedProgram;

// Edits whole forms with NavigateFields from a key and mouse script, then compares the stored
// texts and the screen. A test fills some fields through Navigation, and navigate() draws the form
// again so that the screen agrees with them before editing starts. Editing begins at the first
// empty field, so the filled fields decide where a script's first key goes. It lasts until Esc or
// the right button, and each script here ends with one of them.
constexpr char kDot = '\xFA';

// The Coder form (67 fields) open in the editor, some fields filled beforehand.
class Navigation {
 public:
  explicit Navigation(const std::string& script, int kind = kCoder) : session(script), kind(kind) {
    session.openForm(kind);
  }
  std::string& text(int field) { return records().FieldText[kind][field]; }
  Records& records() { return session.program.records; }
  void fillAll(const std::string& text = "x") {
    // The parameter hides the method of the same name, so the method is reached through this.
    // Fields count from 1.
    for (int field = 1; field <= records().FieldCount[kind]; ++field) this->text(field) = text;
  }
  // Makes the given field the first empty one, which is where editing starts; for field 1 nothing
  // is filled.
  void fillBefore(int field) {
    for (int f = 1; f < field; ++f) text(f) = "-";
  }
  // Redraws the form with the stored texts and edits it until the user leaves.
  bool navigate() {
    session.openForm(kind);
    return session.run([&] { NavigateFields(session.program); });
  }
  // The pixel in the middle of a text cell (1-based row and column).
  static std::string at(int row, int column) {
    // A cell is 8 pixels wide and 16 high. Row 8, column 20 gives 19 * 8 + 4 = 156 and 7 * 16 + 8
    // = 120.
    return std::to_string((column - 1) * 8 + 4) + " " + std::to_string((row - 1) * 16 + 8);
  }

  ScriptedProgram session;
  int kind;
};

TEST(FirstField, IsTheFirstEmptyOneOrFieldOneWhenAllAreFilled) {
  Navigation gap("type q\nkey Enter Esc");
  gap.fillAll();
  gap.text(5) = "";
  ASSERT_TRUE(gap.navigate());
  EXPECT_EQ(gap.text(5), "q");

  // With no empty field, editing starts at field 1, where q replaces the x. Enter moves on to
  // field 2, and Esc leaves that one as it was.
  Navigation full("type q\nkey Enter Esc");
  full.fillAll();
  ASSERT_TRUE(full.navigate());
  EXPECT_EQ(full.text(1), "q");
  EXPECT_EQ(full.text(2), "x");
}

TEST(Commit, EnterTabAndDownStoreAndMoveOnEscDiscards) {
  Navigation nav("type a\nkey Enter\ntype b\nkey Tab\ntype c\nkey Down\ntype d\nkey Esc");
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(1), "a");
  EXPECT_EQ(nav.text(2), "b");
  EXPECT_EQ(nav.text(3), "c");
  EXPECT_EQ(nav.text(4), "");
  // Row 6 shows field 2. A stored text is printed in attribute 9, a text still being typed in 10,
  // so the colour proves the commit.
  EXPECT_EQ(nav.session.row(6).substr(12, 2), "b" + std::string(1, kDot));
  EXPECT_EQ(nav.session.attrs(6)[12], '9');
}

TEST(Commit, AnEmptyEntryKeepsAndShowsTheStoredText) {
  Navigation nav("key Enter\ntype xy\nkey Backspace Backspace Enter Esc");
  nav.fillAll("old");
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(1), "old");
  EXPECT_EQ(nav.text(2), "old");  // blanked by typing, then rubbed out: the old text comes back
  // Three letters and 25 dots fill all 28 cells, so nothing of xy is left.
  EXPECT_EQ(nav.session.row(6).substr(12, 28), "old" + std::string(25, kDot));
}

TEST(Moving, UpFromFieldOneWrapsToTheLastFieldAndDoneFollowsTheLastCommit) {
  // Fields 1 and 67 are the only empty ones. Up goes from 1 to 67, z fills that, and field 1 is
  // next. The dump taken there still shows the version, because one field is empty; w fills it and
  // DONE takes over the same four cells.
  Navigation nav("key Up\ntype z\nkey Enter\ntext $DIR/before.txt\ntype w\nkey Enter Esc");
  nav.fillAll();
  nav.text(1) = "";
  nav.text(67) = "";
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(67), "z");
  EXPECT_EQ(nav.text(1), "w");  // after the last field: the first empty one
  EXPECT_EQ(nav.session.dumpedRow("before.txt", 30).substr(18, 4), "v1.7");
  EXPECT_EQ(nav.session.row(30).substr(18, 4), "DONE");
  EXPECT_EQ(nav.session.attrs(30).substr(18, 4), "9999");
}

TEST(Moving, AfterTheLastFieldOfAFullFormComesFieldOne) {
  // Enter on the untouched field 67 keeps its x and moves on to field 1.
  Navigation nav("key Up Enter\ntype q\nkey Enter Esc");
  nav.fillAll();
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(67), "x");
  EXPECT_EQ(nav.text(1), "q");
}

TEST(Moving, BackspaceAtTheStartGoesUpWithoutStoring) {
  // The first Backspace rubs out b. The second finds an empty entry and returns to field 1, where
  // c replaces the stored a.
  Navigation nav("type a\nkey Enter\ntype b\nkey Backspace Backspace\ntype c\nkey Enter Esc");
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(1), "c");
  EXPECT_EQ(nav.text(2), "");
}

TEST(Moving, UpPrintsBackTheStoredTextOverWhatWasTyped) {
  // Typed past the stored text's end, then Up: nothing is kept; the stored text is printed back
  // in attribute 9 over the typed one, whose cells past it stay until the form is drawn again.
  Navigation nav("key Up\ntype Jonathan\nkey Up Esc");
  // With fields 1 and 2 filled, editing starts at field 3, and the first Up reaches field 2.
  nav.text(1) = "Zed";
  nav.text(2) = "Jo";
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(2), "Jo");
  EXPECT_EQ(nav.session.row(6).substr(12, 28), "Jonathan" + std::string(20, kDot));
  // Two cells for the stored Jo, then seven in the typing colour: the six other letters of
  // Jonathan and one dot.
  EXPECT_EQ(nav.session.attrs(6).substr(12, 9), "99aaaaaaa");
}

// The entry itself returns the typed text on a right click, as it does on Enter, so the navigation
// has to look at the button before it stores anything.
TEST(Leaving, TheRightButtonLeavesWithoutStoring) {
  Navigation nav("type abc\nmouse 100 100 right");
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(1), "");
}

TEST(Mouse, ClickingAFieldCommitsAndEntersIt) {
  Navigation nav("type ab\nclick " + Navigation::at(8, 20) + "\ntype q\nkey Enter Esc");
  ASSERT_TRUE(nav.navigate());
  // The click's mark at the end of the entry's result must not get into the stored text.
  EXPECT_EQ(nav.text(1), "ab");
  EXPECT_EQ(nav.text(4), "q");  // City:, row 8, columns 8-40
}

TEST(Mouse, TheHitZoneReachesOneColumnPastTheField) {
  struct Click {
    int row, column, field;
  };
  // City: ends at column 40; the voice phone's three-cell parts are followed by ")" and "-".
  const Click clicks[] = {{8, 41, 4},  {8, 8, 4},    {11, 22, 8}, {11, 23, 9},
                          {11, 26, 9}, {11, 27, 10}, {11, 31, 10}};
  // All fields are filled, so q can reach the expected field only by the click. The extra column
  // never overlaps a neighbour: the phone part in columns 23 to 25 also takes 26, and the next
  // begins at 27.
  for (const Click& click : clicks) {
    Navigation nav("click " + Navigation::at(click.row, click.column) + "\ntype q\nkey Enter Esc");
    nav.fillAll();
    ASSERT_TRUE(nav.navigate());
    EXPECT_EQ(nav.text(click.field), "q") << click.row << "," << click.column;
  }
}

// City: takes clicks up to column 41, so 42 is the first miss. Esc then drops the q, which leaves
// q on the screen and ab in the record.
TEST(Mouse, AClickOutsideEveryFieldReentersTheFieldAfterCommitting) {
  Navigation nav("type ab\nclick " + Navigation::at(8, 42) + "\ntype q\nkey Esc");
  nav.fillAll();
  nav.text(1) = "";
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(1), "ab");
  EXPECT_EQ(nav.session.row(5).substr(9, 3), "q" + std::string(2, kDot));  // typing there again
  EXPECT_EQ(nav.session.row(30).substr(18, 4), "v1.7");  // a click commit prints no "DONE"
}

TEST(Mouse, ALeftButtonHeldAsTheFormOpensSelectsTheFieldUnderIt) {
  Navigation nav("mouse " + Navigation::at(8, 20) + "\ntype q\nkey Enter Esc");
  nav.session.openForm(kCoder);
  // Set before the run, so the left button is already down at the first look; the script's mouse
  // line lets it go. The position equals at(8, 20).
  nav.session.machine.mouse().setState({1, 8 * 19 + 4, 16 * 7 + 8});
  ASSERT_TRUE(nav.session.run([&] { NavigateFields(nav.session.program); }));
  EXPECT_EQ(nav.text(4), "q");
  EXPECT_EQ(nav.text(1), "");
}

// The typing goes on while both are down, and the later Enter stores ab in field 1, not in the
// field under the pointer.
TEST(Mouse, BothButtonsNeitherSelectNorLeave) {
  Navigation nav("type ab\nmouse " + Navigation::at(8, 20) + " both\nwait 0.5\nmouse " +
                 Navigation::at(8, 20) + "\nkey Enter Esc");
  ASSERT_TRUE(nav.navigate());
  EXPECT_EQ(nav.text(1), "ab");
  EXPECT_EQ(nav.text(4), "");
}

using Place = std::pair<int, int>;  // kind, field

struct TransferCase {
  const char* name;
  int field;  // of the Coder form
  bool transferOn;
  std::set<Place> reached;
};

void PrintTo(const TransferCase& c, std::ostream* out) {
  *out << c.name;
}

class TransferWhileTyping : public ::testing::TestWithParam<TransferCase> {};

// Copies the personal and shared fields only.
TEST_P(TransferWhileTyping, CopiesPersonalAndShared) {
  const TransferCase& c = GetParam();
  Navigation nav("type zz\nkey Enter Esc");
  nav.session.program.TransferPersonal = c.transferOn ? 1 : 0;
  nav.fillBefore(c.field);
  ASSERT_TRUE(nav.navigate());

  std::set<Place> reached;
  for (int kind = 1; kind <= kKinds; ++kind) {
    // Runs to kMaxFields and not to the form's own count, so a copy put past a form's last field
    // is noticed too.
    for (int field = 1; field <= kMaxFields; ++field) {
      if (nav.records().FieldText[kind][field] == "zz") reached.insert({kind, field});
    }
  }
  EXPECT_EQ(reached, c.reached);
}

// Field 3 has the same number in each form, but fields 29 to 62 are shifted: by 3 in form 1 (29 to
// 32, 62 to 65) and by -5 in form 3 (29 to 24, 62 to 57). Fields 28 and 63 lie just outside that
// block and stay in the Coder form.
INSTANTIATE_TEST_SUITE_P(
    CoderFields, TransferWhileTyping,
    ::testing::Values(
        TransferCase{"Address", 3, true, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
        TransferCase{
            "BbsName", 29, true, {{1, 32}, {2, 29}, {3, 24}, {4, 27}, {5, 26}, {6, 26}, {7, 34}}},
        TransferCase{"LastReferenceDigits",
                     62,
                     true,
                     {{1, 65}, {2, 62}, {3, 57}, {4, 60}, {5, 59}, {6, 59}, {7, 67}}},
        TransferCase{"FirstClosingLine", 63, true, {{2, 63}}},
        TransferCase{"LastPositionField", 28, true, {{2, 28}}},
        TransferCase{"AddressWithTransferOff", 3, false, {{2, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing turns TransferPersonal on here, so the test relies on it being on from the start.
TEST(TransferWhileTyping, ANameTypedInOneFormShowsInTheNext) {
  Navigation coder("key Enter\ntype Elund\nkey Enter Esc");
  ASSERT_TRUE(coder.navigate());
  coder.session.program.CurrentKind = kArtist;
  coder.session.openForm(kArtist);
  EXPECT_EQ(coder.session.row(6).substr(12, 28), "Elund" + std::string(23, kDot));
  EXPECT_EQ(coder.session.attrs(6).substr(12, 5), "99999");
}

}  // namespace
}  // namespace kovra
