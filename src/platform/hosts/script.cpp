/*
 * Turns the text of an input script into a list of commands and stops at the first bad line
 * instead of skipping it. Script::load reads the file and passes its text to Script::parse, which
 * hands the lines that are neither blank nor # comments to parseCommand. Named keys and typed text
 * both become ScriptKey values, made of the bytes a key press delivers and the shift flags held
 * with it. The helpers report a problem as std::invalid_argument, which parse turns into a
 * ScriptError carrying the line number and the line.
 */
#include "platform/hosts/script.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/keyboard.h"
#include "platform/text_codec.h"

namespace kovra::platform {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  // Without this check a blank string would reach substr with npos as its start, which throws.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

// The words are views into s, so the caller's text must outlive them.
std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while ((pos = s.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
    // The last word has no blank after it; min turns npos into the end of the text.
    const size_t end = std::min(s.find_first_of(kBlanks, pos), s.size());
    words.push_back(s.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

ScriptKey plain(uint8_t ch, uint8_t held = 0) {
  return {std::string(1, char(ch)), held};
}
ScriptKey extended(uint8_t code, uint8_t held = 0) {
  // The braces build a two-byte string, a zero and then the scan code; made from a C string it
  // would end at the zero.
  return {std::string{'\0', char(code)}, held};
}

// Scan codes of the letter keys, as Alt+letter reports them.
uint8_t letterScanCode(char upper) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  // Codes run on without a gap within a row: S is at position 1 of the second row, so it gets 30 +
  // 1 = 31.
  static constexpr uint8_t kFirst[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row) {
    const size_t at = kRows[row].find(upper);
    if (at != std::string_view::npos) return uint8_t(kFirst[row] + at);
  }
  return 0;
}

// Built once, on the first call. Names match case exactly, and std::less<> lets find() take a
// string_view without making a std::string.
const std::map<std::string, ScriptKey, std::less<>>& namedKeys() {
  using namespace keyflags;
  static const auto keys = [] {
    std::map<std::string, ScriptKey, std::less<>> m{
        {"Enter", plain(13)},
        {"Esc", plain(27)},
        {"Tab", plain(9)},
        {"Backspace", plain(8)},
        {"Space", plain(' ')},
        {"Ctrl+Enter", plain(10, kCtrl)},
        {"Shift+Tab", extended(scan::kShiftTab, kLeftShift)},
        {"Up", extended(scan::kUp)},
        {"Down", extended(scan::kDown)},
        {"Left", extended(scan::kLeft)},
        {"Right", extended(scan::kRight)},
        {"Home", extended(scan::kHome)},
        {"End", extended(scan::kEnd)},
        {"PgUp", extended(scan::kPgUp)},
        {"PgDn", extended(scan::kPgDn)},
        {"Ins", extended(scan::kIns)},
        {"Del", extended(scan::kDel)},
        {"F11", extended(scan::kF11)},
        {"F12", extended(scan::kF12)},
    };
    // F1 to F10 have consecutive codes in each of the four groups, so F3 is the group's first code
    // + 2. F11 and F12 stand in the table above, without modifier forms.
    for (int n = 1; n <= 10; ++n) {
      const std::string f = "F" + std::to_string(n);
      m[f] = extended(uint8_t(scan::kF1 + n - 1));
      m["Shift+" + f] = extended(uint8_t(scan::kShiftF1 + n - 1), kLeftShift);
      m["Ctrl+" + f] = extended(uint8_t(scan::kCtrlF1 + n - 1), kCtrl);
      m["Alt+" + f] = extended(uint8_t(scan::kAltF1 + n - 1), kAlt);
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      // Either case of the letter works: Ctrl+C and Ctrl+c both give byte 3.
      for (char written : {letter, char(letter - 'A' + 'a')}) {
        m[std::string("Ctrl+") + written] = plain(uint8_t(letter - 'A' + 1), kCtrl);
        m[std::string("Alt+") + written] = extended(letterScanCode(letter), kAlt);
      }
    }
    return m;
  }();
  return keys;
}

// The code page 437 byte of one character, or nullopt when it has none (or is a control code).
std::optional<uint8_t> printableCode(char32_t ch) {
  if (ch < 32 || ch == 127) return std::nullopt;
  return unicodeToCp437(ch);
}

bool needsShift(char32_t ch) {
  static constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  // The list follows the US keyboard layout. The test for ch < 128 must come before the narrowing
  // to char, or U+0121 would turn into 0x21, '!', and count as shifted.
  return (ch >= 'A' && ch <= 'Z') ||
         (ch < 128 && kShifted.find(char(ch)) != std::string_view::npos);
}

std::optional<int> parseInt(std::string_view word) {
  const std::string s(word);
  char* end = nullptr;
  const long value = std::strtol(s.c_str(), &end, 10);
  // A character left over after the digits, as in "12x", rejects the word. Numbers too big for
  // long are caught by the range test, since strtol clamps them to its limits.
  if (s.empty() || *end != '\0' || value < -100000 || value > 100000) return std::nullopt;
  return int(value);
}

std::optional<double> parseSeconds(std::string_view word) {
  const std::string s(word);
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  // NaN would pass both comparisons, so isfinite has to reject it.
  if (s.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > 1e7) {
    return std::nullopt;
  }
  return value;
}

// Bit 0 is the left button and bit 1 the right, so both is 1 + 2 = 3; -1 marks an unknown name.
int buttonsNamed(std::string_view word) {
  if (word == "none") return 0;
  if (word == "left") return 1;
  if (word == "right") return 2;
  if (word == "both") return 3;
  return -1;
}

// Parses one non-blank, non-comment line; throws std::invalid_argument naming the problem.
ScriptCommand parseCommand(std::string_view line) {
  const std::string_view body = trim(line);
  const size_t wordEnd = std::min(body.find_first_of(kBlanks), body.size());
  const std::string_view word = body.substr(0, wordEnd);
  const std::string_view rest = trim(body.substr(wordEnd));
  const std::vector<std::string_view> args = splitWords(rest);
  // Always throws; the return type is there so that "return fail(...)" fits in this function.
  auto fail = [](const std::string& problem) -> ScriptCommand {
    throw std::invalid_argument(problem);
  };

  ScriptCommand command;
  if (word == "key") {
    if (args.empty()) return fail("key needs at least one key name");
    command.kind = ScriptCommandKind::Keys;
    for (std::string_view name : args) command.keys.push_back(parseKeyName(name));
  } else if (word == "type") {
    // The text is everything after the single blank that follows the word, blanks included.
    const std::string_view afterWord = line.substr(line.find("type") + 4);
    // For "type  hi" with two blanks, one is dropped and " hi" is typed. The empty case is tested
    // first because substr(1) on an empty view throws std::out_of_range, which parse does not
    // catch.
    const std::string_view text = afterWord.empty() ? afterWord : afterWord.substr(1);
    if (text.empty()) return fail("type needs text");
    command.kind = ScriptCommandKind::Keys;
    command.keys = typedKeys(text);
  } else if (word == "shift") {
    if (args.size() != 1 || (args[0] != "down" && args[0] != "up")) {
      return fail("shift takes down or up");
    }
    command.kind = ScriptCommandKind::Shift;
    command.shiftDown = args[0] == "down";
  } else if (word == "mouse" || word == "click") {
    const bool click = word == "click";
    if (args.size() < 2 || args.size() > 3)
      return fail(std::string(word) + " takes X Y and buttons");
    const auto x = parseInt(args[0]), y = parseInt(args[1]);
    if (!x || !y) return fail("bad position");
    command.kind = click ? ScriptCommandKind::Click : ScriptCommandKind::Mouse;
    command.x = *x;
    command.y = *y;
    // Without a third argument a click uses the left button and a mouse command has no button
    // down.
    command.buttons = click ? 1 : 0;
    if (args.size() == 3) {
      command.buttons = buttonsNamed(args[2]);
      // A click needs exactly one button, so none (0) and both (3) are refused for it.
      if (command.buttons < 0 || (click && command.buttons != 1 && command.buttons != 2)) {
        return fail(click ? "click takes left or right" : "buttons are none, left, right or both");
      }
    }
  } else if (word == "wait") {
    // A wrong number of arguments and a bad number both end as nullopt and share one message.
    const auto seconds = args.size() == 1 ? parseSeconds(args[0]) : std::nullopt;
    if (!seconds) return fail("wait takes a number of seconds");
    command.kind = ScriptCommandKind::Wait;
    command.seconds = *seconds;
  } else if (word == "shot" || word == "text" || word == "attrs") {
    if (rest.empty()) return fail(std::string(word) + " needs a file name");
    command.kind = word == "shot"   ? ScriptCommandKind::Shot
                   : word == "text" ? ScriptCommandKind::Text
                                    : ScriptCommandKind::Attrs;
    // Takes the whole rest of the line, so a file name may contain blanks.
    command.file = std::string(rest);
  } else {
    return fail("unknown command \"" + std::string(word) + "\"");
  }
  return command;
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& problem, const std::string& source)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + problem + ": " + source
                                  : problem),
      line(line) {}

ScriptKey parseKeyName(std::string_view name) {
  // Decoded before counting, so a character of several UTF-8 bytes still counts as one key.
  const std::u32string chars = decodeUtf8(name);
  if (chars.size() == 1) {
    const auto code = printableCode(chars[0]);
    if (!code)
      throw std::invalid_argument("no code page 437 key for \"" + std::string(name) + "\"");
    // No shift flag is added here: "key A" holds nothing, while "type A" goes through typedKeys
    // and holds the left shift.
    return plain(*code);
  }
  const auto& keys = namedKeys();
  const auto found = keys.find(name);
  if (found == keys.end()) throw std::invalid_argument("unknown key \"" + std::string(name) + "\"");
  return found->second;
}

std::vector<ScriptKey> typedKeys(std::string_view utf8) {
  std::vector<ScriptKey> keys;
  for (char32_t ch : decodeUtf8(utf8)) {
    const auto code = printableCode(ch);
    if (!code) throw std::invalid_argument("a character without a code page 437 form");
    keys.push_back(plain(*code, needsShift(ch) ? keyflags::kLeftShift : 0));
  }
  return keys;
}

Script Script::parse(std::string_view text) {
  Script script;
  int lineNumber = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    // Steps past the line feed; after a last line without one, pos exceeds the size and the loop
    // ends.
    pos = end + 1;
    // Counted before blank lines and comments are skipped, so the numbers match the file.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view body = trim(line);
    if (body.empty() || body.front() == '#') continue;
    try {
      // Gets the untrimmed line, because type keeps its trailing blanks.
      ScriptCommand command = parseCommand(line);
      command.line = lineNumber;
      command.source = std::string(line);
      script.commands.push_back(std::move(command));
    } catch (const std::invalid_argument& bad) {
      throw ScriptError(lineNumber, bad.what(), std::string(line));
    }
  }
  return script;
}

Script Script::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(0, "cannot be read", "");
  std::ostringstream text;
  // An empty file inserts nothing and gives a script without commands.
  text << in.rdbuf();
  return parse(text.str());
}

}  // namespace kovra::platform
