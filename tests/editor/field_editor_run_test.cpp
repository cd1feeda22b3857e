// The field editor through the real binary: what leaving a field upward leaves on the screen,
// and the mouse buttons held down and let go while a form is open.
#include <gtest/gtest.h>

#include <string>

#include "support/run_kovra.h"

namespace kovra {
namespace {

using testing::Lines;
using testing::RunKovraScript;

// Past the disclaimer, the Coder form open on its first empty field.
constexpr const char* kOpenCoderForm = "key Space\nkey Down\nkey Enter\n";
// The middle of the City: field's cell in text row 8, column 20 (1-based), in pixels.
constexpr const char* kCityCell = "156 120";

struct UpCase {
  const char* name;
  const char* script;  // typed into the open form
  int row;             // 1-based text row to look at
  const char* shown;   // text found on that row
  int column;          // 1-based column where the attributes below start
  const char* attrs;
};

void PrintTo(const UpCase& c, std::ostream* out) {
  *out << c.name;
}

class LeavingUpward : public ::testing::TestWithParam<UpCase> {};

// Only the stored text is printed back (attribute 9) and the cursor cell put back: what was typed
// past the stored text's end, and the dots of the first key (attribute 10), stay until a redraw.
// Prints back the stored text and nothing else.
TEST_P(LeavingUpward, PrintsBackStoredText) {
  const UpCase& c = GetParam();
  const auto run = RunKovraScript(std::string(kOpenCoderForm) + c.script +
                                  "text screen.txt\nattrs screen.attrs\nkey Esc\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto text = Lines(run.file("screen.txt"));
  const auto attrs = Lines(run.file("screen.attrs"));
  ASSERT_EQ(attrs.size(), 30u);
  EXPECT_NE(text[size_t(c.row - 1)].find(c.shown), std::string::npos) << text[size_t(c.row - 1)];
  EXPECT_EQ(attrs[size_t(c.row - 1)].substr(size_t(c.column - 1), std::string(c.attrs).size()),
            c.attrs);
}

INSTANTIATE_TEST_SUITE_P(
    CoderForm, LeavingUpward,
    ::testing::Values(UpCase{"UpAfterTypingPastTheStoredText",
                             "type ab\nkey Enter Up\ntype wxyz\nkey Up\n", 5,
                             "Handle:abyz···························", 10, "99aaaaa"},
                      UpCase{"BackspaceOnAnEmptyEntry",
                             "type ab\nkey Enter Up\ntype wxyz\n"
                             "key Backspace Backspace Backspace Backspace Backspace\n",
                             5, "Handle:ab·····························", 10, "99aaaaa"},
                      UpCase{"UpFromAnEmptyThreeCellField", "click 172 168\ntype 99\nkey Up\n", 11,
                             "Voice phone:   (99·)···-····", 18, "7aaa7"}),
    [](const auto& info) { return std::string(info.param.name); });

// The right button held in a form leaves it: the text being typed is dropped, what was stored
// stays, and the form counts as applied for (Save writes its section). The menu then waits for
// the button to be let go before it reads anything else.
TEST(HeldButtons, TheRightButtonLeavesTheFormDroppingTheTextBeingTyped) {
  const auto run = RunKovraScript(std::string(kOpenCoderForm) +
                                  "type Zed\nkey Enter\ntype abc\n"
                                  "mouse 300 300 right\nmouse 300 300 none\n"
                                  "key Up Right Right\nkey Enter\nkey Esc\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::string coder =
      "\x1B"
      "CODER INFORMATION\r\nZed\r\n";
  for (int field = 2; field <= 67; ++field) coder += " \r\n";
  EXPECT_EQ(run.file("02261200.APP"), coder);
}

// A left button pressed as the form opens and held: once it is let go the field under the
// pointer is edited, or the first empty field when the pointer is on none.
TEST(HeldButtons, TheLeftButtonHeldAsTheFormOpensChoosesTheFieldUnderThePointer) {
  struct Case {
    const char* pointer;
    int row;
    const char* shown;
  };
  for (const Case& c : {Case{kCityCell, 8, "City:q·"}, Case{"400 470", 5, "Handle:q·"}}) {
    const std::string at = c.pointer;
    const auto run =
        RunKovraScript(std::string(kOpenCoderForm) + "mouse " + at + " left\nmouse " + at +
                       " none\ntype q\nkey Enter\ntext form.txt\nkey Esc\n"
                       "key Esc\n");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto text = Lines(run.file("form.txt"));
    EXPECT_NE(text.at(size_t(c.row - 1)).find(c.shown), std::string::npos) << c.pointer;
    EXPECT_EQ(run.file("form.txt").find("q·"), run.file("form.txt").rfind("q·")) << c.pointer;
  }
}

}  // namespace
}  // namespace kovra
