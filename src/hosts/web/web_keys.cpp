/*
 * Turns a browser key-down into the key press the emulated BIOS reports, and decides whether the
 * browser may still act on it. Keys with names are matched first, then characters by what they
 * type, and Ctrl or Alt combinations by the key's place. No state is kept: the caller passes the
 * held modifiers in.
 */
#include "hosts/web/web_keys.h"

#include <array>
#include <charconv>
#include <utility>

#include "hosts/common/pc_keys.h"
#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

std::optional<uint8_t> namedExtendedCode(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, uint8_t>, 10> kNames = {{
      {"ArrowUp", scan::kUp},
      {"ArrowDown", scan::kDown},
      {"ArrowLeft", scan::kLeft},
      {"ArrowRight", scan::kRight},
      {"Home", scan::kHome},
      {"End", scan::kEnd},
      {"PageUp", scan::kPgUp},
      {"PageDown", scan::kPgDn},
      {"Insert", scan::kIns},
      {"Delete", scan::kDel},
  }};
  for (const auto& [name, code] : kNames) {
    if (key == name) return code;
  }
  return std::nullopt;
}

// 1..12 for "F1".."F12", 0 otherwise.
int functionKeyNumber(std::string_view key) {
  // The length check keeps the typed letter "F" from being taken for a function key.
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int n = 0;
  const auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
  // All the rest must be digits: "F1x" stops early and gives 0, as "F13" does by its range.
  if (error != std::errc() || end != key.data() + key.size() || n < 1 || n > 12) return 0;
  return n;
}

// 'a'..'z' for the letter keys "KeyA".."KeyZ", 0 otherwise: Ctrl and Alt combinations go by the
// key's place, so they work on every layout.
char letterOfCode(std::string_view code) {
  if (code.size() != 4 || !code.starts_with("Key") || code[3] < 'A' || code[3] > 'Z') return 0;
  return char(code[3] - 'A' + 'a');
}

std::optional<uint8_t> typedCharacter(std::string_view key) {
  const std::u32string text = decodeUtf8(key);
  // Names such as "Shift" or "Dead" decode to several characters and drop out here, while "é" is
  // one character despite its two bytes and gives 130.
  if (text.size() != 1) return std::nullopt;
  const auto code = unicodeToCp437(text[0]);
  if (!code || *code < 32 || *code == 127) return std::nullopt;
  return code;
}

}  // namespace

bool isFullscreenToggle(const WebKeyDown& down) {
  return down.alt && down.key == "Enter";
}

std::optional<KeyPress> translateWebKey(const WebKeyDown& down, uint8_t held) {
  const bool ctrl = held & keyflags::kCtrl, alt = held & keyflags::kAlt;
  if (const int n = functionKeyNumber(down.key)) return functionKeyPress(n, held);
  if (const auto code = namedExtendedCode(down.key)) return KeyPress::extended(*code, held);
  if (down.key == "Enter") {
    // No key for the program, as the page uses this one; keptFromBrowser still claims it.
    if (isFullscreenToggle(down)) return std::nullopt;
    return KeyPress::character(ctrl ? 10 : 13, held);
  }
  if (down.key == "Escape") return KeyPress::character(27, held);
  if (down.key == "Backspace") return KeyPress::character(8, held);
  if (down.key == "Tab") {
    return held & keyflags::kShiftBits ? KeyPress::extended(scan::kShiftTab, held)
                                       : KeyPress::character(9, held);
  }
  const auto typed = typedCharacter(down.key);
  // Ctrl and Alt together type the third character of a key (AltGr on many layouts), as Shift.
  if (ctrl && alt) {
    if (!typed) return std::nullopt;
    // Both bits are taken off so that the program sees a plain character: AltGr+Q on a German
    // layout gives just "@".
    return KeyPress::character(*typed, uint8_t(held & ~(keyflags::kCtrl | keyflags::kAlt)));
  }
  if (ctrl || alt) {
    const char letter = letterOfCode(down.code);
    // Other keys with Ctrl or Alt give nothing, which leaves browser shortcuts such as Ctrl and
    // plus for zooming alone.
    if (!letter) return std::nullopt;
    if (alt) return KeyPress::extended(altLetterCode(letter), held);
    // Ctrl with a letter gives its control code: "KeyC" becomes 'c', then 3.
    return KeyPress::character(uint8_t(letter - 'a' + 1), held);
  }
  if (!typed) return std::nullopt;
  return KeyPress::character(*typed, held);
}

bool keptFromBrowser(const WebKeyDown& down, bool gaveKey) {
  // Alt by itself gives no key but would open the menu in some browsers.
  return gaveKey || functionKeyNumber(down.key) != 0 || down.key == "Alt" ||
         isFullscreenToggle(down);
}

}  // namespace kovra::platform
