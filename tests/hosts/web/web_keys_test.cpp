/*
 * Checks how a browser's key events turn into the key codes a PC BIOS would give. A table of
 * events goes through translateWebKey, with Bios flattening a missing result to an empty string so
 * that each row is a single string comparison. The other tests look at the shift state carried
 * with a press, and at which keys are kept from the browser or toggle fullscreen.
 */
#include "hosts/web/web_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra::platform {
namespace {

using namespace keyflags;

struct KeyCase {
  const char* key;
  const char* code;
  uint8_t held;
  std::string bios;  // "" for no key
};

std::string Bios(const WebKeyDown& down, uint8_t held) {
  const auto press = translateWebKey(down, held);
  return press ? press->code : "";
}

// An extended key is a zero byte followed by its scan code, so Ext(16) is the two bytes 0 and 16.
// The braces build the string from characters, which keeps the leading zero that a C string would
// end at.
std::string Ext(uint8_t scanCode) {
  return std::string{'\0', char(scanCode)};
}

TEST(WebKeys, BrowserKeysGiveTheBiosCodesOfThePc) {
  // Function key codes count up from F1 within each shift state, so Shift+F10 is kShiftF1 + 9 and
  // Ctrl+F3 is kCtrlF1 + 2.
  const KeyCase cases[] = {
      {"a", "KeyA", 0, "a"},
      {"A", "KeyA", kLeftShift, "A"},
      {"\xC3\xA9", "Quote", 0, "\x82"},                  // é, code page 437
      {"\xC3\x9C", "BracketLeft", kRightShift, "\x9A"},  // Ü
      {"\xE2\x82\xAC", "KeyE", 0, ""},                   // € has no code page 437 character
      {" ", "Space", 0, " "},
      {"Enter", "Enter", 0, "\r"},
      {"Enter", "NumpadEnter", kCtrl, "\n"},
      {"Escape", "Escape", 0, "\x1B"},
      {"Backspace", "Backspace", 0, "\b"},
      {"Tab", "Tab", 0, "\t"},
      {"Tab", "Tab", kLeftShift, Ext(scan::kShiftTab)},
      {"F1", "F1", 0, Ext(scan::kF1)},
      {"F10", "F10", kLeftShift, Ext(scan::kShiftF1 + 9)},
      {"F3", "F3", kCtrl, Ext(scan::kCtrlF1 + 2)},
      {"F4", "F4", kAlt, Ext(scan::kAltF1 + 3)},
      {"F12", "F12", 0, Ext(scan::kF12)},
      {"ArrowUp", "Numpad8", 0, Ext(scan::kUp)},
      {"PageDown", "PageDown", 0, Ext(scan::kPgDn)},
      {"Delete", "Delete", 0, Ext(scan::kDel)},
      {"c", "KeyC", kCtrl, "\x03"},
      {"q", "KeyQ", kAlt, Ext(16)},
      {"\xD1\x84", "KeyA", kAlt, Ext(30)},  // Alt goes by the key's place on any layout
      {"@", "KeyQ", kCtrl | kAlt, "@"},     // AltGr types its character
      {"Shift", "ShiftLeft", kLeftShift, ""},
      {"Dead", "BracketRight", 0, ""},
      {"Enter", "Enter", kAlt, ""},  // fullscreen, on the page
  };
  for (const KeyCase& c : cases) {
    // The event's own Ctrl and Alt flags come from the held bits, so the two never disagree within
    // a row.
    EXPECT_EQ(Bios({c.key, c.code, bool(c.held & kCtrl), bool(c.held & kAlt)}, c.held), c.bios)
        << c.key << " " << c.code;
  }
}

TEST(WebKeys, KeysKeepTheShiftStateTheyWereTypedWith) {
  const auto press = translateWebKey({"A", "KeyA"}, kLeftShift);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->heldBits, kLeftShift);
  // Ctrl and Alt together went into choosing the @, so of the three held keys only the right Shift
  // remains in heldBits.
  const auto altGr = translateWebKey({"@", "KeyQ", true, true}, kCtrl | kAlt | kRightShift);
  ASSERT_TRUE(altGr);
  EXPECT_EQ(altGr->heldBits, kRightShift);
}

TEST(WebKeys, FunctionKeysAndAltStayWithTheProgram) {
  EXPECT_TRUE(keptFromBrowser({"F5", "F5"}, true));
  EXPECT_TRUE(keptFromBrowser({"Alt", "AltLeft", false, true}, false));
  // Alt+Enter gives no key code in the table above, yet it is still kept from the browser, because
  // it is the fullscreen toggle.
  EXPECT_TRUE(keptFromBrowser({"Enter", "Enter", false, true}, false));
  EXPECT_FALSE(keptFromBrowser({"Shift", "ShiftLeft"}, false));
  EXPECT_TRUE(isFullscreenToggle({"Enter", "Enter", false, true}));
  EXPECT_FALSE(isFullscreenToggle({"Enter", "Enter"}));
}

}  // namespace
}  // namespace kovra::platform
