/*
 * Checks both directions of the script language: key names and typed text become BIOS key codes
 * with held-key bits, and a key a host delivers turns back into its name. Whole scripts go through
 * Script::parse, which either returns the commands in order, each with its source line, or throws
 * one ScriptError that gathers the problems found. Expected keys are built by two small helpers,
 * so the tables compare code and held bits together. The tests share no state and may run in any
 * order.
 */
#include "hosts/headless/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/keyboard.h"

namespace kovra::platform {
namespace {

using namespace keyflags;

// The key's code is a single byte. Taking an int lets 130 be written plainly; the cast makes it
// the byte 0x82 whether or not char is signed.
ScriptKey Plain(int ch, uint8_t held = 0) {
  return {std::string(1, char(ch)), held};
}
// An extended key is two bytes, a zero and then the code. The braces build the string from a list
// of characters, so the leading zero is kept; a C string literal would end at it and give an empty
// code.
ScriptKey Extended(int code, uint8_t held = 0) {
  return {std::string{'\0', char(code)}, held};
}

struct NamedKey {
  const char* name;
  ScriptKey key;
};

// Held bits are part of the comparison, and function keys change code with the modifier: F1 is 59
// alone, 84 with Shift, 94 with Ctrl and 104 with Alt. Ctrl with a letter gives its place in the
// alphabet, so Ctrl+Z is 26.
TEST(ScriptKeyNames, EveryNameGivesItsBiosCodeAndHeldBits) {
  const std::vector<NamedKey> table = {
      {"Enter", Plain(13)},
      {"Esc", Plain(27)},
      {"Tab", Plain(9)},
      {"Backspace", Plain(8)},
      {"Space", Plain(' ')},
      {"Up", Extended(72)},
      {"Down", Extended(80)},
      {"Left", Extended(75)},
      {"Right", Extended(77)},
      {"Home", Extended(71)},
      {"End", Extended(79)},
      {"PgUp", Extended(73)},
      {"PgDn", Extended(81)},
      {"Ins", Extended(82)},
      {"Del", Extended(83)},
      {"F1", Extended(59)},
      {"F5", Extended(63)},
      {"F10", Extended(68)},
      {"F11", Extended(133)},
      {"F12", Extended(134)},
      {"Shift+F1", Extended(84, kLeftShift)},
      {"Shift+F10", Extended(93, kLeftShift)},
      {"Ctrl+F1", Extended(94, kCtrl)},
      {"Ctrl+F10", Extended(103, kCtrl)},
      {"Alt+F1", Extended(104, kAlt)},
      {"Alt+F10", Extended(113, kAlt)},
      {"Shift+Tab", Extended(15, kLeftShift)},
      {"Ctrl+Enter", Plain(10, kCtrl)},
      {"Ctrl+A", Plain(1, kCtrl)},
      {"Ctrl+Z", Plain(26, kCtrl)},
      {"Alt+Q", Extended(16, kAlt)},
      {"Alt+P", Extended(25, kAlt)},
      {"Alt+A", Extended(30, kAlt)},
      {"Alt+L", Extended(38, kAlt)},
      {"Alt+Z", Extended(44, kAlt)},
      {"Alt+M", Extended(50, kAlt)},
      {"a", Plain('a')},
      {"F", Plain('F')},  // a single character is always that character
      {"#", Plain('#')},
      {"\xC3\xA9", Plain(130)},  // é in code page 437
  };
  for (const NamedKey& entry : table) {
    EXPECT_EQ(parseKeyName(entry.name), entry.key) << entry.name;
  }
}

// Shift is reported only for characters that need it on a US keyboard: 'H', '~', '?' and '"' carry
// it while '1' and '/' do not. The accented letter, which has no key there, comes without it.
TEST(ScriptKeyNames, TypedTextHoldsShiftWhereAUsKeyboardNeedsIt) {
  const std::vector<ScriptKey> expected = {
      Plain('H', kLeftShift), Plain('i'), Plain(' '),
      Plain('~', kLeftShift), Plain('1'), Plain('?', kLeftShift),
      Plain('"', kLeftShift), Plain('/'), Plain(130),
  };
  EXPECT_EQ(typedKeys("Hi ~1?\"/\xC3\xA9"), expected);
}

TEST(ScriptParse, ReadsEveryCommandAndSkipsBlankAndCommentLines) {
  const Script script = Script::parse(
      "# a comment\n"
      "\n"
      "key Up Enter\r\n"
      "type  two blanks \n"
      "shift down\n"
      "mouse 10 -20\n"
      "mouse 700 5 both\n"
      "click 3 4 right\n"
      "click 5 6\n"
      "wait 1.5\n"
      "   # indented comment\n"
      "shot screens/menu one.png\n"
      "text t.txt\n"
      "attrs a.txt\n");
  const auto& c = script.commands;
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].line, 3);
  // The carriage return of a CR LF line end is no part of the kept source text.
  EXPECT_EQ(c[0].source, "key Up Enter");
  EXPECT_EQ(c[0].keys, (std::vector<ScriptKey>{Extended(72), Plain(13)}));
  // Only the one blank after the word type is a separator. The second leading blank and the
  // trailing one are typed, which makes 12 keys.
  EXPECT_EQ(c[1].keyCount(), std::string(" two blanks ").size());
  EXPECT_EQ(c[1].keyAt(0), Plain(' '));
  EXPECT_EQ(c[2].kind, ScriptCommandKind::Shift);
  EXPECT_TRUE(c[2].shiftDown);
  EXPECT_EQ(c[3].kind, ScriptCommandKind::Mouse);
  // A mouse line without a button word means no button held, and coordinates may be negative.
  EXPECT_EQ((std::vector<int>{c[3].x, c[3].y, c[3].buttons}), (std::vector<int>{10, -20, 0}));
  // Buttons are bits, left 1 and right 2, so both is 3.
  EXPECT_EQ(c[4].buttons, 3);
  EXPECT_EQ(c[5].kind, ScriptCommandKind::Click);
  EXPECT_EQ(c[5].buttons, 2);
  // A click without a button word is a left click, unlike mouse, where the same omission gives 0.
  EXPECT_EQ(c[6].buttons, 1);
  EXPECT_EQ(c[7].kind, ScriptCommandKind::Wait);
  EXPECT_DOUBLE_EQ(c[7].seconds, 1.5);
  EXPECT_EQ(c[8].kind, ScriptCommandKind::Shot);
  EXPECT_EQ(c[8].file, "screens/menu one.png");
  EXPECT_EQ(c[8].line, 12);
  EXPECT_EQ(c[9].kind, ScriptCommandKind::Text);
  EXPECT_EQ(c[10].kind, ScriptCommandKind::Attrs);
}

// Names are case-sensitive here: "key enter" is rejected although Enter is a key. Missing, surplus
// and malformed arguments are errors too, as is a character without a code page 437 form.
TEST(ScriptParse, ABadLineNamesItsNumberAndItsText) {
  const std::vector<std::string> badLines = {
      "frob 3",
      "key",
      "key Foo",
      "key enter",
      "key Ctrl+1",
      "key \xE2\x82\xAC",
      "type",
      "shift sideways",
      "shift",
      "mouse 1",
      "mouse a b",
      "mouse 1 2 middle",
      "mouse 1 2 left x",
      "click 1 2 both",
      "wait",
      "wait -1",
      "wait soon",
      "wait 1 2",
      "shot",
      "attrs   ",
  };
  for (const std::string& bad : badLines) {
    try {
      Script::parse("# header\n\nkey a\n" + bad + "\nkey b\n");
      // A line that parses records a failure without leaving the loop, so the remaining bad lines
      // are still tried.
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.line, 4) << bad;
      const std::string message = error.what();
      EXPECT_NE(message.find("line 4"), std::string::npos) << message;
      EXPECT_NE(message.find(bad), std::string::npos) << message;
    }
  }
}

TEST(ScriptParse, EveryBadLineIsReportedAtOnceWithTheNearestNameAndNoControlBytes) {
  struct Bad {
    std::string line, says;
  } const cases[] = {
      {"key Escape", "unknown key \"Escape\" (did you mean Esc?)"},
      {"key enter", "(did you mean Enter?)"},
      {"key PageUp", "(did you mean PgUp?)"},
      {"key Return", "(did you mean Enter?)"},
      {"wiat 2", "unknown command \"wiat\" (did you mean wait?)"},
      {"key xyzzy", "unknown key \"xyzzy\": key xyzzy"},  // nothing near it: no guess
      {"type \x1B]2;owned\x07\x1B[2J", "type \\x1B]2;owned\\x07\\x1B[2J"},
      {"clock 1995-02-30T12:00:00", "clock takes YYYY-MM-DDTHH:MM:SS"},
      {"clock 1995-02-26T12:00:00", "clock comes once, before every other command"},
  };
  std::string text = "key Space\n";
  for (const Bad& bad : cases) text += bad.line + "\nkey Enter\n";
  try {
    Script::parse(text);
    FAIL() << "accepted";
  } catch (const ScriptError& error) {
    ASSERT_EQ(error.problems.size(), std::size(cases));
    // The error's own line is that of the first problem.
    EXPECT_EQ(error.line, 2);
    for (size_t i = 0; i < std::size(cases); ++i) {
      const ScriptProblem& problem = error.problems[i];
      EXPECT_EQ(problem.line, int(2 + 2 * i)) << cases[i].line;
      EXPECT_NE(problem.text().find(cases[i].says), std::string::npos) << problem.text();
    }
    for (char c : std::string(error.what())) EXPECT_NE(c, '\x1B');
  }
}

// The clock line fills script.start and is not a command, so the six lines give four commands: at,
// key, at and type.
TEST(ScriptParse, TheStartClockAndMomentsSinceTheStart) {
  const Script script = Script::parse(
      "# recorded\nclock 1995-02-26T12:00:05\nat 1.5\nkey Space\nat 2.000125\ntype ok\n");
  ASSERT_TRUE(script.start);
  EXPECT_EQ((std::vector<int>{script.start->year, script.start->month, script.start->day,
                              script.start->hour, script.start->minute, script.start->second}),
            (std::vector<int>{1995, 2, 26, 12, 0, 5}));
  ASSERT_EQ(script.commands.size(), 4u);
  EXPECT_EQ(script.commands[0].kind, ScriptCommandKind::At);
  EXPECT_DOUBLE_EQ(script.commands[0].seconds, 1.5);
  EXPECT_DOUBLE_EQ(script.commands[2].seconds, 2.000125);
  EXPECT_EQ(script.commands[3].keyAt(1), Plain('k'));
}

// The names must be spelt as scriptKeyName writes them, since the result is compared with the text
// that was parsed.
TEST(ScriptKeyNames, EveryKeyAHostDeliversHasTheNameThatGivesItBack) {
  const std::vector<std::string> names = {"Enter",      "Esc",     "Tab",     "Backspace", "Space",
                                          "Up",         "PgDn",    "Del",     "F1",        "F12",
                                          "Shift+Tab",  "Ctrl+F3", "Alt+F10", "Ctrl+A",    "Alt+Q",
                                          "Ctrl+Enter", "a",       "~",       "\xC3\xA9"};
  for (const std::string& name : names) {
    const ScriptKey key = parseKeyName(name);
    EXPECT_EQ(scriptKeyName(key.code, key.heldBits), name);
  }
}

}  // namespace
}  // namespace kovra::platform
