/*
 * Finds key codes by adding an offset: a function key counts from the first code of the set its
 * held bits select, a letter from the first scan code of its keyboard row.
 */
#include "hosts/common/pc_keys.h"

#include <string_view>

namespace kovra::platform {

KeyPress functionKeyPress(int n, uint8_t held) {
  if (n == 11) return KeyPress::extended(scan::kF11, held);
  if (n == 12) return KeyPress::extended(scan::kF12, held);
  const int offset = n - 1;
  // Alt wins over Ctrl, and Ctrl over Shift: Ctrl+Shift+F3 has offset 2 and gives kCtrlF1 + 2.
  if (held & keyflags::kAlt) return KeyPress::extended(uint8_t(scan::kAltF1 + offset), held);
  if (held & keyflags::kCtrl) return KeyPress::extended(uint8_t(scan::kCtrlF1 + offset), held);
  if (held & keyflags::kShiftBits) {
    return KeyPress::extended(uint8_t(scan::kShiftF1 + offset), held);
  }
  return KeyPress::extended(uint8_t(scan::kF1 + offset), held);
}

uint8_t altLetterCode(char letter) {
  static constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // 'D' is lowered to 'd', stands at place 2 of the second row, and so gives 30 + 2 = 32.
  static constexpr uint8_t kFirst[] = {16, 30, 44};
  if (letter >= 'A' && letter <= 'Z') letter = char(letter - 'A' + 'a');
  for (int row = 0; row < 3; ++row) {
    const size_t at = kRows[row].find(letter);
    if (at != std::string_view::npos) return uint8_t(kFirst[row] + at);
  }
  return 0;
}

}  // namespace kovra::platform
