/*
 * Turns the raw bytes a terminal sends into key presses and mouse reports. Bytes gather in
 * pending_; each decoder looks at the front of them and answers with the length it used and
 * perhaps an event, where length 0 means that more bytes are needed. An unfinished sequence
 * therefore stays in pending_ between calls to feed, and expire settles it once the line has been
 * quiet for long enough, which is how a lone ESC becomes the Esc key. Callers feed, then expire,
 * then take the events, and may sleep until deadline. Mouse buttons are remembered across reports.
 */
#include "hosts/terminal/terminal_input.h"

#include <array>

#include "hosts/common/pc_keys.h"
#include "machine/text_codec.h"

namespace kovra::platform {

namespace {

constexpr char kEsc = '\x1b';

struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
Modifiers modifiersOf(int parameter, bool alt) {
  Modifiers mods;
  mods.alt = alt;
  // An absent parameter (0) and 1 both mean no modifier, but an Alt told by a leading ESC still
  // stands. As an example, 6 gives bits 5, which is Shift with Ctrl.
  if (parameter < 2) return mods;
  const int bits = parameter - 1;
  mods.shift = bits & 1;
  mods.alt = mods.alt || (bits & 2) || (bits & 8);
  mods.ctrl = bits & 4;
  return mods;
}

uint8_t heldBitsOf(const Modifiers& mods) {
  uint8_t held = 0;
  if (mods.shift) held |= keyflags::kLeftShift;
  if (mods.alt) held |= keyflags::kAlt;
  if (mods.ctrl) held |= keyflags::kCtrl;
  return held;
}

// F1-F12 with the BIOS codes of their Alt, Ctrl and Shift forms (F11 and F12 have none here).
KeyPress functionKey(int n, const Modifiers& mods) {
  return functionKeyPress(n, heldBitsOf(mods));
}

// The cursor keys and F1-F4 named by the last letter of a CSI or SS3 sequence.
std::optional<KeyPress> letterKey(char final, const Modifiers& mods) {
  const uint8_t held = heldBitsOf(mods);
  switch (final) {
    case 'A':
      return KeyPress::extended(scan::kUp, held);
    case 'B':
      return KeyPress::extended(scan::kDown, held);
    case 'C':
      return KeyPress::extended(scan::kRight, held);
    case 'D':
      return KeyPress::extended(scan::kLeft, held);
    case 'H':
      return KeyPress::extended(scan::kHome, held);
    case 'F':
      return KeyPress::extended(scan::kEnd, held);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      // The four letters are consecutive, so 'R' gives 2 + 1, F3.
      return functionKey(final - 'P' + 1, mods);
    default:
      return std::nullopt;
  }
}

// The VT220 "CSI n ~" keys. 25-34 are what the Linux console sends for Shift+F1-F8.
std::optional<KeyPress> tildeKey(int n, const Modifiers& mods) {
  const uint8_t held = heldBitsOf(mods);
  switch (n) {
    case 1:
    case 7:
      return KeyPress::extended(scan::kHome, held);
    case 2:
      return KeyPress::extended(scan::kIns, held);
    case 3:
      return KeyPress::extended(scan::kDel, held);
    case 4:
    case 8:
      return KeyPress::extended(scan::kEnd, held);
    case 5:
      return KeyPress::extended(scan::kPgUp, held);
    case 6:
      return KeyPress::extended(scan::kPgDn, held);
    default:
      break;
  }
  // The codes skip 16 and 22, so a key's number is its place in the table and cannot be computed
  // by subtraction: 15 is F5, 17 is F6.
  static constexpr std::array<int, 12> kFunctionCodes = {11, 12, 13, 14, 15, 17,
                                                         18, 19, 20, 21, 23, 24};
  for (int f = 0; f < 12; ++f) {
    if (kFunctionCodes[size_t(f)] == n) return functionKey(f + 1, mods);
  }
  static constexpr std::array<int, 8> kShiftedCodes = {25, 26, 28, 29, 31, 32, 33, 34};
  for (int f = 0; f < 8; ++f) {
    if (kShiftedCodes[size_t(f)] == n) {
      // A copy takes the Shift, so modifiers already read are kept: 28 stands third in the table
      // and becomes Shift+F3.
      Modifiers shifted = mods;
      shifted.shift = true;
      return functionKey(f + 1, shifted);
    }
  }
  return std::nullopt;
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The characters a US keyboard types with Shift held.
bool needsShift(char c) {
  static constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  // The terminal sends only the resulting character, so the Shift state has to be inferred from
  // it.
  return (c >= 'A' && c <= 'Z') || kShifted.find(c) != std::string_view::npos;
}

// Gives the whole length of a character from its first byte, or 0 for a byte that cannot start
// one: a continuation byte, C0 and C1 (overlong forms only), and F5 upwards (past U+10FFFF).
int utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Parameters of a CSI sequence: numbers separated by ';' (an empty one counts as 0).
std::vector<int> parametersOf(std::string_view text) {
  // Starting with one zero means the result is never empty, so its first element may be read
  // without a check. "5;;2" gives 5, 0, 2.
  std::vector<int> values{0};
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9' && values.back() < 100000) {
      // Digits are ignored once a value has reached 100000, so it stays below 1000000 and cannot
      // overflow however long the input is.
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

int parameter(const std::vector<int>& values, size_t index) {
  return index < values.size() ? values[index] : 0;
}

}  // namespace

void TerminalInput::feed(std::string_view bytes, int64_t nowMicros) {
  // An empty read must not touch the time of the last byte, or it would put off the expiry of a
  // waiting ESC.
  if (bytes.empty()) return;
  pending_.append(bytes);
  lastByteMicros_ = nowMicros;
  decodePending(false);
  afterCarriageReturn_ = false;  // only a line feed in the same burst belongs to the CR
}

void TerminalInput::expire(int64_t nowMicros) {
  // The quiet time counts from the last byte, not the first, so a sequence arriving slowly in
  // pieces is not cut short. The time must come from the same clock as the one given to feed.
  if (pending_.empty() || nowMicros - lastByteMicros_ < kEscapeTimeoutMicros) return;
  decodePending(true);
}

std::optional<int64_t> TerminalInput::deadline() const {
  // What is still pending after a feed is an unfinished sequence, so only then is there a moment
  // to wake for.
  if (pending_.empty()) return std::nullopt;
  return lastByteMicros_ + kEscapeTimeoutMicros;
}

std::vector<TerminalEvent> TerminalInput::take() {
  std::vector<TerminalEvent> events;
  events.swap(events_);
  return events;
}

// Decodes from the front as far as the bytes allow. With final set no more bytes are expected, and
// the decoders settle what would otherwise wait.
void TerminalInput::decodePending(bool final) {
  size_t at = 0;
  while (at < pending_.size()) {
    // Past the bound, printable text is dropped without being decoded.
    if (events_.size() >= kMaxEvents && pending_[at] >= ' ' && pending_[at] < '\x7f') {
      ++at;
      afterCarriageReturn_ = false;
      continue;
    }
    const std::string_view rest = std::string_view(pending_).substr(at);
    Decoded decoded = decode(rest, final);
    if (decoded.length == 0) {
      // Length 0 normally keeps the rest for the next feed. It is discarded when time has run out,
      // or when it has grown past the bound, so that a sequence without an end cannot hold back
      // later keys for ever.
      if (final || rest.size() > kLongestSequence) {
        at = pending_.size();  // an unfinished sequence that will never finish
      }
      break;
    }
    at += decoded.length;
    // Past the bound the event is lost but its bytes are still consumed, and a mouse report has
    // already updated the remembered buttons.
    if (decoded.event && events_.size() < kMaxEvents) events_.push_back(std::move(*decoded.event));
  }
  pending_.erase(0, at);
}

TerminalInput::Decoded TerminalInput::decode(std::string_view bytes, bool final) {
  // The flag is cleared before anything else, so it covers just the unit right after the CR.
  // Without it, CR LF would type Enter and then Ctrl+Enter.
  const bool afterCr = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  if (bytes[0] == kEsc) return decodeEscape(bytes, final);
  if ((bytes[0] == '\n' || bytes[0] == '\0') && afterCr) return {1, std::nullopt};  // CR LF, CR NUL
  if (bytes[0] == '\r') afterCarriageReturn_ = true;
  return decodeText(bytes, final);
}

TerminalInput::Decoded TerminalInput::decodeEscape(std::string_view bytes, bool final) {
  // Its length is 1, so whatever follows the ESC is decoded afresh: two ESCs and then silence give
  // two Esc presses.
  const Decoded escKey{1, KeyPress::character(27)};
  if (bytes.size() == 1) return final ? escKey : Decoded{};
  const char next = bytes[1];
  if (next == '[') return decodeCsi(bytes, 2, false);
  if (next == 'O') {
    // ESC O alone is Alt+Shift+O.
    if (bytes.size() == 2 && final) {
      return {2, KeyPress::extended(altLetterCode('O'), keyflags::kAlt | keyflags::kLeftShift)};
    }
    return decodeSs3(bytes, 2, false);
  }
  if (next == kEsc) {
    // ESC before a sequence is Alt with that key; before anything else it was the Esc key.
    if (bytes.size() == 2) return final ? escKey : Decoded{};
    if (bytes[2] == '[') return decodeCsi(bytes, 3, true);
    if (bytes[2] == 'O') return decodeSs3(bytes, 3, true);
    // The second ESC is left in place and may begin something itself: ESC ESC a is Esc, then
    // Alt+A.
    return escKey;
  }
  if (isLetter(next)) {
    uint8_t held = keyflags::kAlt;
    if (needsShift(next)) held |= keyflags::kLeftShift;
    return {2, KeyPress::extended(altLetterCode(next), held)};
  }
  return {2, std::nullopt};  // Alt with a key that has no Alt code here: nothing is typed
}

// start is the index just after the '[', 2 or, with the extra ESC of Alt, 3; returned lengths
// count from the first ESC. For ESC [ 1 ; 5 C the scan stops at index 5, the values are 1 and 5,
// and the result is Ctrl+Right with length 6.
TerminalInput::Decoded TerminalInput::decodeCsi(std::string_view bytes, size_t start, bool alt) {
  size_t at = start;
  if (at >= bytes.size()) return {};
  if (bytes[at] == '[') {  // the Linux console's F1-F5: ESC [ [ A .. E
    if (at + 1 >= bytes.size()) return {};
    const char key = bytes[at + 1];
    if (key >= 'A' && key <= 'E') return {at + 2, functionKey(key - 'A' + 1, modifiersOf(0, alt))};
    return {at + 1, std::nullopt};
  }
  // Both mouse forms must be caught before the general scan: '<' would pass as a parameter byte,
  // and 'M' as a final byte, leaving the three bytes after it to be typed as text.
  if (bytes[at] == '<') return decodeSgrMouse(bytes, at + 1);
  if (bytes[at] == 'M') return decodeX10Mouse(bytes, at + 1);

  const size_t parametersStart = at;
  while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) ++at;
  const size_t parametersEnd = at;
  // rxvt ends its Shift forms with '$', which would otherwise be an intermediate byte.
  while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F && bytes[at] != '$') ++at;
  if (at >= bytes.size()) return {};
  const char final = bytes[at];
  // The offending byte is not consumed, since it may start the next key: in ESC [ 1 ESC [ A the
  // first three bytes are dropped and Up is still read.
  if (!(final >= 0x40 && final <= 0x7E) && final != '$') return {at, std::nullopt};  // broken off

  const std::vector<int> values =
      parametersOf(bytes.substr(parametersStart, parametersEnd - parametersStart));
  Modifiers mods = modifiersOf(parameter(values, 1), alt);
  std::optional<KeyPress> key;
  if (final == 'Z') {
    // Shift is added here because the sequence itself means Shift+Tab and usually carries no
    // modifier parameter.
    key = KeyPress::extended(scan::kShiftTab, uint8_t(heldBitsOf(mods) | keyflags::kLeftShift));
  } else if (final == '~' || final == '^' || final == '$' || final == '@') {
    if (final == '^' || final == '@') mods.ctrl = true;   // rxvt's Ctrl forms
    if (final == '$' || final == '@') mods.shift = true;  // rxvt's Shift forms
    key = tildeKey(parameter(values, 0), mods);
  } else if (parametersEnd == parametersStart || parameter(values, 0) == 1) {
    // A first parameter other than 1 is no key here, so ESC [ 24 ; 80 R does not become F3.
    key = letterKey(final, mods);
  }
  if (key) return {at + 1, std::move(*key)};
  // An unknown sequence is consumed whole, so that its bytes are not typed as text.
  return {at + 1, std::nullopt};
}

// Digits before the letter are a modifier parameter: ESC O 5 P is Ctrl+F1. An unknown letter is
// swallowed with its introducer.
TerminalInput::Decoded TerminalInput::decodeSs3(std::string_view bytes, size_t start, bool alt) {
  size_t at = start;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') ++at;
  if (at >= bytes.size()) return {};
  const int modifier = at > start ? parametersOf(bytes.substr(start, at - start))[0] : 0;
  if (auto key = letterKey(bytes[at], modifiersOf(modifier, alt))) return {at + 1, *key};
  return {at + 1, std::nullopt};
}

// The closing letter tells press or motion ('M') from release ('m'), so a release still names its
// button: 0;12;5 and 'm' lets go of the left button at column 12, row 5.
TerminalInput::Decoded TerminalInput::decodeSgrMouse(std::string_view bytes, size_t start) {
  size_t at = start;
  while (at < bytes.size() && ((bytes[at] >= '0' && bytes[at] <= '9') || bytes[at] == ';')) ++at;
  if (at >= bytes.size()) return {};
  const char final = bytes[at];
  if (final != 'M' && final != 'm') return {at, std::nullopt};
  const std::vector<int> values = parametersOf(bytes.substr(start, at - start));
  if (values.size() < 3) return {at + 1, std::nullopt};
  return {at + 1, mouseReport(values[0], values[1], values[2], final == 'm')};
}

TerminalInput::Decoded TerminalInput::decodeX10Mouse(std::string_view bytes, size_t start) {
  if (bytes.size() < start + 3) return {};
  // Each value is sent with 32 added. The casts matter from column 96 on, whose byte is 128 and
  // would be negative as a signed char.
  const int code = static_cast<unsigned char>(bytes[start]) - 32;
  const int col = static_cast<unsigned char>(bytes[start + 1]) - 32;
  const int row = static_cast<unsigned char>(bytes[start + 2]) - 32;
  return {start + 3, mouseReport(code, col, row, false)};
}

// A report names one button at most, so the full state is kept in buttons_ (1 left, 2 right). Code
// 32 is a motion with the left button held and sets its bit even if the press was never seen; 35
// clears both. Wheel reports leave the buttons alone.
TerminalMouse TerminalInput::mouseReport(int code, int col, int row, bool release) {
  const int button = code & 3;
  const bool motion = code & 32, wheel = code & 64;
  const int bit = button == 0 ? 1 : button == 2 ? 2 : 0;  // the middle button is not the driver's
  if (!wheel) {
    if (release) {
      buttons_ &= ~bit;
    } else if (button == 3) {
      buttons_ = 0;  // a motion without buttons, or the old protocol's release of all
    } else if (!motion || bit) {
      buttons_ |= bit;
    }
  }
  // Positions are 1-based, so lower values are raised to 1.
  return {col < 1 ? 1 : col, row < 1 ? 1 : row, buttons_};
}

TerminalInput::Decoded TerminalInput::decodeText(std::string_view bytes, bool final) {
  const auto byte = static_cast<unsigned char>(bytes[0]);
  switch (byte) {
    case 0:
      return {1, std::nullopt};
    case '\r':
      return {1, KeyPress::character(13)};
    case '\n':
      return {1, KeyPress::character(10, keyflags::kCtrl)};  // Ctrl+Enter
    case '\b':
    case 0x7F:
      return {1, KeyPress::character(8)};
    case '\t':
      return {1, KeyPress::character(9)};
    default:
      break;
  }
  // Enter, Ctrl+Enter, Backspace and Tab share this range and were handled above, so Ctrl+H
  // arrives as Backspace.
  if (byte < 32) return {1, KeyPress::character(byte, keyflags::kCtrl)};  // Ctrl+A..Z and others
  if (byte < 0x80) {
    const char c = char(byte);
    return {1, KeyPress::character(byte, needsShift(c) ? keyflags::kLeftShift : 0)};
  }
  if (cp437_) return {1, byte == 255 ? std::nullopt : std::optional(KeyPress::character(byte))};
  const int length = utf8Length(byte);
  if (length == 0) return {1, std::nullopt};
  // A character split between two reads waits for its remaining bytes. On expiry only the lead
  // byte is dropped, and the loop goes on with the next.
  if (bytes.size() < size_t(length)) return final ? Decoded{1, std::nullopt} : Decoded{};
  for (int i = 1; i < length; ++i) {
    // Only the lead byte is dropped, so the byte that broke the character is still decoded for
    // itself.
    if ((static_cast<unsigned char>(bytes[size_t(i)]) & 0xC0) != 0x80) return {1, std::nullopt};
  }
  const std::u32string decoded = decodeUtf8(bytes.substr(0, size_t(length)));
  const auto code = decoded.size() == 1 ? unicodeToCp437(decoded[0]) : std::nullopt;
  // Symbols whose code lies in the control range, or is 127, would be mistaken for control keys,
  // so they type nothing, like characters outside the code page. For example, é (C3 A9) passes as
  // 130.
  if (!code || *code < 32 || *code == 127) return {size_t(length), std::nullopt};
  return {size_t(length), KeyPress::character(*code)};
}

}  // namespace kovra::platform
