// Typing into one field: letter case, erase rules, endings, sounds, the lights and the spinner.
#include "editor/enter_field_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "machine/random.h"
#include "support/scripted_program.h"

namespace kovra {
namespace {

namespace keyflags = platform::keyflags;
using platform::Rgb6;
using testing::Cp437;
using testing::ScriptedProgram;

// Types into fields of a form through a key and mouse script and checks the returned string, the
// screen cells, the recorded tones and the lock states. FieldEntry draws the Coder form and sets
// the current field, and its enter() puts the cursor on the first cell before it runs one entry.
// The returned string is the typed text, followed for some endings by a mark: 1B and U for up, 1B
// and Q for Esc, 1A for a left click. The last tests leave the entry out and call AnimateCursor
// frame by frame.
constexpr char kDot = '\xFA';

// The Coder form on the screen and the cursor on one of its fields, as the navigation leaves it.
class FieldEntry {
 public:
  // EnterFieldText is handed a length but no field number, so the field is set in CurrentField
  // here.
  explicit FieldEntry(const std::string& script, int field = 1) : session(script), field(field) {
    session.openForm(kCoder);
    program().records.CurrentField[kCoder] = field;
  }
  Program& program() { return session.program; }
  // Element 1 is the row and element 2 the column, both counted from 0, and element 3 is the width
  // in cells. locate() counts from 1, hence the + 1 in enter().
  const std::array<int16_t, 4>& layout() { return program().records.FieldLayout[kCoder][field]; }
  // Runs one entry at the field; the result, or "<script used up>".
  std::string enter() {
    session.screen().locate(layout()[1] + 1, layout()[2] + 1);
    // Stays in place if the script runs out before the entry ends, so an entry that never returned
    // cannot pass for an empty one.
    std::string result = "<script used up>";
    session.run([&] { result = EnterFieldText(program(), "", 1, layout()[3]); });
    return result;
  }
  // The field's cells on the screen, or in a dump the script wrote.
  std::string cells() {
    // row() takes a row counted from 1, but the string it gives is indexed from 0, so the column
    // needs no + 1. For field 1 this is row 5, substr(9, 31).
    return session.row(layout()[1] + 1).substr(size_t(layout()[2]), size_t(layout()[3]));
  }
  std::string dumpedCells(const std::string& dump) {
    const std::string row = session.dumpedRow(dump, layout()[1] + 1);
    return row.substr(size_t(layout()[2]), size_t(layout()[3]));
  }
  std::vector<double> frequencies() const {
    // Entries of frequency 0 are dropped, so the tests can index the notes directly.
    std::vector<double> hz;
    for (const auto& tone : session.tones()) {
      if (tone.frequency > 0) hz.push_back(tone.frequency);
    }
    return hz;
  }

  ScriptedProgram session;
  int field;
};

std::string Dots(int count) {
  return std::string(size_t(count), kDot);
}

// Caps Lock is on, yet the key A gives a small a. The a pressed between shift down and shift up
// and the C sent by type come out as capitals. Four letters leave 27 of the 31 cells as dots.
TEST(LetterCase, LowerCaseUnlessShiftIsDownWhateverCapsLockSays) {
  FieldEntry entry("key A b\nshift down\nkey a\nshift up\ntype C\nkey Enter");
  entry.program().pc.setKeyboardFlags(keyflags::kCapsLock);
  EXPECT_EQ(entry.enter(), "abAC");
  EXPECT_EQ(entry.cells(), "abAC" + Dots(27));
}

// Ctrl+J is byte 10 and Ctrl+A is byte 1. The dot in the fourth cell shows that the line feed took
// no cell either.
TEST(TypedCharacters, ALineFeedIsNotTypedButOtherControlCharactersAre) {
  FieldEntry entry("key x Ctrl+J Ctrl+A y Enter");
  EXPECT_EQ(entry.enter(), "x\x01y");
  EXPECT_EQ(entry.cells().substr(0, 4), std::string("x\x01y") + kDot);
}

// The name has 10 characters but 12 bytes in UTF-8; the entry must return 10 bytes, one for each
// cell.
TEST(TypedCharacters, AccentedLettersAreStoredAsTheirCodePageBytes) {
  FieldEntry entry("type Zoë Müller\nkey Enter");
  EXPECT_EQ(entry.enter(), Cp437("Zoë Müller"));
}

TEST(TypedCharacters, ExtendedKeysAreIgnored) {
  FieldEntry entry("key a Left F1 Home b Enter");
  EXPECT_EQ(entry.enter(), "ab");
}

TEST(FullField, EndsTheEntryAtTheLastCellWithoutEnter) {
  FieldEntry dob("key 1 2 3", 14);  // DOB, two cells
  EXPECT_EQ(dob.enter(), "12");
  EXPECT_EQ(dob.session.machine.keyboard().pending(), 1u);  // the 3 is still waiting

  // FieldEntry handles the Coder form alone, so the form, field, cursor and length of 1 are set by
  // hand here.
  ScriptedProgram request("key x y");
  request.openForm(kRequest);
  request.program.records.CurrentField[kRequest] = 27;  // a one-cell check box
  request.screen().locate(23, 31);
  std::string result;
  ASSERT_TRUE(request.run([&] { result = EnterFieldText(request.program, "", 1, 1); }));
  EXPECT_EQ(result, "x");
}

TEST(EraseRules, FirstCharacterBlanksTheStoredTextAndBackspaceRubsOut) {
  FieldEntry entry("key x y\ntext $DIR/typed.txt\nkey Backspace\ntext $DIR/rubbed.txt\nkey Enter");
  entry.program().records.FieldText[kCoder][1] = "hello";
  // The constructor drew the form before this text was stored, so it is drawn again to show hello.
  entry.session.openForm(kCoder);
  EXPECT_EQ(entry.cells(), "hello" + Dots(26));

  EXPECT_EQ(entry.enter(), "x");
  // The first key cleared the whole old text and not just its own cell: 2 letters and 29 dots make
  // 31, where plain overtyping would show xyllo.
  EXPECT_EQ(entry.dumpedCells("typed.txt"), "xy" + Dots(29));
  EXPECT_EQ(entry.dumpedCells("rubbed.txt"), "x" + Dots(30));
  EXPECT_EQ(entry.program().records.FieldText[kCoder][1], "hello");  // stored only on commit
}

// Two Backspaces take back b and a and leave the entry open for Enter. A third finds nothing to
// rub out and gives the same mark as Up.
TEST(EraseRules, BackspaceOnAnEmptyEntryGoesUp) {
  FieldEntry emptied("key a b Backspace Backspace Enter");
  EXPECT_EQ(emptied.enter(), "");
  FieldEntry up("key a b Backspace Backspace Backspace");
  EXPECT_EQ(up.enter(), "\x1bU");
}

TEST(Mouse, LeftClickEndsAfterTheReleaseWithItsMark) {
  FieldEntry entry("key a\nclick 300 300");
  EXPECT_EQ(entry.enter(), "a\x1a");
  EXPECT_EQ(entry.session.machine.mouse().rawState().buttons, 0);
}

// The result looks just like the one after Enter, so the string alone does not tell a caller which
// of the two happened.
TEST(Mouse, RightButtonEndsWithTheTypedTextAlone) {
  FieldEntry entry("key a b\nmouse 300 300 right");
  EXPECT_EQ(entry.enter(), "ab");
}

TEST(Tunes, CtrlGAndCtrlZTypeNothingAndPlayTheirTunes) {
  FieldEntry entry("key Ctrl+G a Ctrl+Z b Enter");
  EXPECT_EQ(entry.enter(), "ab");
  const std::vector<double> hz = entry.frequencies();
  // Notes 0 to 6 belong to Ctrl+G and 7 to 17 to Ctrl+Z. The assertion stops the test before a
  // short list is indexed past its end.
  ASSERT_EQ(hz.size(), 7u + 11u);
  // "edcdeee": e above d above c, the e's and d's alike.
  EXPECT_GT(hz[0], hz[1]);
  EXPECT_GT(hz[1], hz[2]);
  EXPECT_EQ(hz[1], hz[3]);
  for (int n : {4, 5, 6}) EXPECT_EQ(hz[n], hz[0]);
  // "dddd f ee dd c# d" in octave 3.
  const double d = hz[7];
  for (int n : {8, 9, 10, 14, 15, 17}) EXPECT_EQ(hz[n], d) << n;
  EXPECT_GT(hz[11], hz[12]);
  EXPECT_EQ(hz[12], hz[13]);
  EXPECT_GT(hz[12], d);
  EXPECT_LT(hz[16], d);
  EXPECT_LT(d, hz[2]);  // a lower octave than the Ctrl+G tune
}

TEST(KeyClicks, TypedBackspaceAndTabSoundsWithKeyMusicOn) {
  FieldEntry entry("key a Backspace Tab");
  entry.program().KeyClick = 1;
  EXPECT_EQ(entry.enter(), "");

  const auto& tones = entry.session.tones();
  ASSERT_EQ(tones.size(), 1u + 1u + 30u);
  // A new generator starts with the same number as the program's own, which makes the random pitch
  // predictable: 0.5 would give 2000 + 40 = 2040. This holds only while nothing draws a number
  // before the first click.
  platform::RandomGenerator rnd;
  EXPECT_EQ(tones[0].frequency, std::floor(rnd.next() * 4000) + 40);
  EXPECT_NEAR(tones[0].duration, 0.2 * platform::kTickSeconds, 1e-9);
  EXPECT_EQ(tones[1].frequency, 40);
  EXPECT_NEAR(tones[1].duration, platform::kTickSeconds, 1e-9);
  for (int n = 0; n < 30; ++n) {
    EXPECT_EQ(tones[size_t(2 + n)].frequency, 300 * (n + 1));
    EXPECT_NEAR(tones[size_t(2 + n)].duration, 0.1 * platform::kTickSeconds, 1e-9);
  }
}

TEST(KeyClicks, EscWarblesUpTo9000AndDownMakesNoSound) {
  FieldEntry esc("key Esc");
  esc.program().KeyClick = 1;
  EXPECT_EQ(esc.enter(), "\x1bQ");
  const std::vector<double> hz = esc.frequencies();
  ASSERT_EQ(hz.size(), 280u);
  // Nine tones fall from 570 to 330 in steps of 30, then the pitch jumps to 900 and falls again.
  const std::vector<double> start(hz.begin(), hz.begin() + 11);
  EXPECT_EQ(start, (std::vector<double>{570, 540, 510, 480, 450, 420, 390, 360, 330, 900, 870}));
  EXPECT_EQ(hz.back(), 9000);

  FieldEntry down("key Down");
  down.program().KeyClick = 1;
  EXPECT_EQ(down.enter(), "");
  EXPECT_TRUE(down.session.tones().empty());
}

TEST(KeyClicks, SilentWithKeyMusicOff) {
  FieldEntry entry("key a Backspace x Esc");
  EXPECT_EQ(entry.enter(), "x\x1bQ");
  EXPECT_TRUE(entry.session.tones().empty());
}

// The name becomes part of the test's name, where googletest takes only letters, digits and
// underscores.
struct Ending {
  const char* name;
  std::string script;
  int field;
  std::string result;
};

void PrintTo(const Ending& ending, std::ostream* out) {
  *out << ending.name;
}

class EveryEnding : public ::testing::TestWithParam<Ending> {};

// The lights run while the entry waits; whichever way it ends, the user's lock states come back
// and the cursor cell shows what it showed before the spinner.
TEST_P(EveryEnding, RestoresTheLockStatesAndTheCursorCell) {
  const Ending& ending = GetParam();
  // The wait lets the lights and the spinner move first; an entry ending at once would have
  // nothing to restore.
  FieldEntry entry("wait 1\n" + ending.script, ending.field);
  const uint8_t userLocks = keyflags::kCapsLock | keyflags::kInsert;
  entry.program().pc.setKeyboardFlags(userLocks);
  EXPECT_EQ(entry.enter(), ending.result);
  EXPECT_EQ(entry.program().pc.keyboardFlags(), userLocks);
  EXPECT_NE(entry.program().animation.spinnerPhase, 0);  // the lights did run
  // Nothing was typed on the one-cell-at-a-time endings: the spinner's cell is a dot again.
  if (ending.field == 1) {
    // Field 14 is left out because its first cell holds the typed 1.
    EXPECT_EQ(entry.cells()[0], kDot);
  }
}

INSTANTIATE_TEST_SUITE_P(Endings, EveryEnding,
                         ::testing::Values(Ending{"Enter", "key Enter", 1, ""},
                                           Ending{"Esc", "key Esc", 1, "\x1bQ"},
                                           Ending{"Up", "key Up", 1, "\x1bU"},
                                           Ending{"BackspaceAtStart", "key Backspace", 1, "\x1bU"},
                                           Ending{"FullField", "key 1 2", 14, "12"},
                                           Ending{"LeftClick", "click 10 10", 1, "\x1a"},
                                           Ending{"RightButton", "mouse 10 10 right", 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A tick is about 0.055 s: two make 0.11 s, too little, and three make 0.165 s. One second holds
// six such steps, and the level rises by one in each.
TEST(Animation, FramesArePacedByTheClock) {
  FieldEntry entry("wait 1\nkey Enter");
  entry.enter();
  // Frames come every third timer tick (more than 0.15 s apart): six in the second waited.
  EXPECT_EQ(entry.program().animation.cursorLevel, 1 + 6);
}

class AnimationFrames : public ::testing::Test {
 protected:
  AnimationFrames() {
    session.openForm(kCoder);
    session.screen().locate(5, 10);
  }
  void frame(int paletteFlag = 1) {
    AnimateCursor(session.program.pc, session.program.animation, paletteFlag);
  }
  ScriptedProgram session;
};

// The four spinner characters repeat from the fifth frame, while the colour climbs from 2 to 8 and
// turns back. The text colour must be 10 again after each frame, whatever colour the spinner was
// drawn in.
TEST_F(AnimationFrames, SpinnerTurnsAtTheCursorWhichStaysPut) {
  std::string spun;
  std::string colours;
  for (int n = 0; n < 9; ++n) {
    frame();
    spun += char(session.screen().readChar(5, 10));
    colours += session.attrs(5)[9];
    EXPECT_EQ(session.screen().cursorRow(), 5);
    EXPECT_EQ(session.screen().cursorCol(), 10);
    EXPECT_EQ(session.screen().foreground(), 10);
  }
  EXPECT_EQ(spun, "\xB3/\xC4\\\xB3/\xC4\\\xB3");
  EXPECT_EQ(colours, "234567876");
}

TEST_F(AnimationFrames, LightsRunNumCapsScrollCapsAndTouchNoOtherBit) {
  session.program.pc.setKeyboardFlags(keyflags::kInsert);
  std::vector<int> locks;
  for (int n = 0; n < 7; ++n) {
    frame();
    const uint8_t flags = session.program.pc.keyboardFlags();
    EXPECT_TRUE(flags & keyflags::kInsert);
    locks.push_back(flags & (keyflags::kNumLock | keyflags::kCapsLock | keyflags::kScrollLock));
  }
  const int num = keyflags::kNumLock, caps = keyflags::kCapsLock, scroll = keyflags::kScrollLock;
  EXPECT_EQ(locks, (std::vector<int>{num, caps, scroll, caps, num, caps, scroll}));
}

// The checked values fit 4v + 16 for the last part of entry 15 (v = 3 gives 28), 2g + 31 for entry
// 9 (g = 3 gives 37) and 4g + 16 for entry 10 (g = 3 gives 28).
TEST_F(AnimationFrames, PulsesTheCursorAndTextColours) {
  const auto& screen = session.machine.screen();
  frame(0);  // v = 2, g = 2; without the palette flag attributes 9 and 10 stay
  EXPECT_EQ(screen.paletteEntry(15), (Rgb6{2, 0, 24}));
  EXPECT_EQ(screen.paletteEntry(9), (Rgb6{40, 40, 0}));
  frame(1);  // v = 3: g stays
  EXPECT_EQ(screen.paletteEntry(15), (Rgb6{3, 0, 28}));
  EXPECT_EQ(screen.paletteEntry(9), (Rgb6{35, 35, 0}));
  EXPECT_EQ(screen.paletteEntry(10), (Rgb6{24, 24, 0}));
  frame(1);  // v = 4: g = 3
  EXPECT_EQ(screen.paletteEntry(9), (Rgb6{37, 37, 0}));
  EXPECT_EQ(screen.paletteEntry(10), (Rgb6{28, 28, 0}));
}

}  // namespace
}  // namespace kovra
