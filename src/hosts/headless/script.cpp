/*
 * Turns script text into a list of commands and translates between keys and their names.
 * Script::parse and Script::load pass lines to a ScriptReader, which skips blanks and comments,
 * handles `clock` itself and gives the rest to parseCommand(). The parsing helpers report a bad
 * line by throwing std::invalid_argument; the reader notes it and goes on, and finish() throws one
 * ScriptError for the whole script. Text to type is held as code page 437 bytes and becomes keys
 * one at a time through ScriptCommand::keyAt().
 */
#include "hosts/headless/script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "machine/keyboard.h"
#include "machine/text_codec.h"
#include "machine/visible_text.h"

namespace kovra::platform {

namespace {

// A CR is not a blank here; ScriptReader::read() takes off the one that ends a CR LF line.
constexpr std::string_view kBlanks = " \t";

// Long enough to see the mistake; a line of megabytes is not quoted whole.
constexpr size_t kQuotedBytes = 120;

std::string quotedLine(std::string_view source) {
  if (source.size() <= kQuotedBytes) return visibleText(source);
  // The cut moves back while it would land inside a UTF-8 character: if byte 120 is the second of
  // two, 119 bytes are quoted and the character is left out whole.
  size_t cut = kQuotedBytes;
  while (cut > 0 && (static_cast<unsigned char>(source[cut]) & 0xC0) == 0x80) --cut;
  return visibleText(source.substr(0, cut)) + "...";
}

// The result is a view into the caller's text, which must outlive it; text of blanks alone gives
// an empty view.
std::string_view trim(std::string_view s) {
  const size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(kBlanks);
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while ((pos = s.find_first_not_of(kBlanks, pos)) != std::string_view::npos) {
    // The last word has no blank after it, and the search result npos is brought down to the end
    // of the text.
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
  // The braces make a string of exactly two bytes, NUL and the scan code; built from a C string,
  // it would end at the NUL.
  return {std::string{'\0', char(code)}, held};
}

// Scan codes of the letter keys, as Alt+letter reports them.
uint8_t letterScanCode(char upper) {
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr uint8_t kFirst[] = {16, 30, 44};
  for (int row = 0; row < 3; ++row) {
    const size_t at = kRows[row].find(upper);
    // Codes run on along a row: S is second in the row that starts at 30, so it gives 31.
    if (at != std::string_view::npos) return uint8_t(kFirst[row] + at);
  }
  return 0;
}

// Built at the first call and kept for the whole run, so views of its names stay valid. Names
// match by exact case; std::less<> lets a string_view be looked up without a copy.
const std::map<std::string, ScriptKey, std::less<>>& namedKeys() {
  using namespace keyflags;
  static const auto kKeys = [] {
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
    // The codes of F1 to F10 run on without a gap in each of the four groups, so F3 is kF1 + 2;
    // F11 and F12 have entries of their own above.
    for (int n = 1; n <= 10; ++n) {
      const std::string f = "F" + std::to_string(n);
      m[f] = extended(uint8_t(scan::kF1 + n - 1));
      m["Shift+" + f] = extended(uint8_t(scan::kShiftF1 + n - 1), kLeftShift);
      m["Ctrl+" + f] = extended(uint8_t(scan::kCtrlF1 + n - 1), kCtrl);
      m["Alt+" + f] = extended(uint8_t(scan::kAltF1 + n - 1), kAlt);
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      for (char written : {letter, char(letter - 'A' + 'a')}) {
        // Ctrl+A is 1 and Ctrl+Z is 26. Ctrl+M therefore shares code 13 with Enter, and the held
        // bits tell them apart.
        m[std::string("Ctrl+") + written] = plain(uint8_t(letter - 'A' + 1), kCtrl);
        m[std::string("Alt+") + written] = extended(letterScanCode(letter), kAlt);
      }
    }
    return m;
  }();
  return kKeys;
}

std::string lower(std::string_view text) {
  std::string out(text);
  // The cast matters: std::tolower is undefined for the negative values that UTF-8 bytes have
  // where char is signed.
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Letters to insert, delete, change or swap with their neighbour to turn one word into the other.
size_t editDistance(std::string_view a, std::string_view b) {
  // d[i][j] holds the edits that turn the first i letters of a into the first j of b, so the
  // answer stands in the last cell.
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      // Two neighbours in the wrong order count as one edit: "etner" is 1 away from "enter", where
      // two changed letters would make it 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The valid name a mistyped one most likely meant: the same letters in another case, a longer
// spelling of it ("Escape" for Esc), or one a letter or two away (a third of the word at most);
// "" when none is that close.
std::string nearestName(std::string_view wrong, const std::vector<std::string_view>& names) {
  const std::string typed = lower(wrong);
  // The distance table grows with the length of the word, so long words get no hint.
  if (typed.empty() || typed.size() > 40) return "";
  std::string best;
  // Scores are the distance plus one and must stay below this start. A word of 5 letters starts at
  // 3, so 1 edit (score 2) passes and 2 edits do not; 6 letters start at 4 and allow 2.
  size_t bestScore = std::max<size_t>(1, typed.size() / 3) + 2;
  for (std::string_view name : names) {
    const std::string candidate = lower(name);
    size_t score = editDistance(typed, candidate) + 1;
    // The same word in another case beats everything else; a longer or shorter spelling scores 1
    // and comes next, ahead of any real edit.
    if (candidate == typed) score = 0;
    // Names of one or two letters are left out of the prefix rule, or nearly any word starting
    // with "up" would be taken for Up.
    if (candidate.size() >= 3 && (typed.starts_with(candidate) || candidate.starts_with(typed))) {
      score = std::min<size_t>(score, 1);
    }
    // On a tie the name that comes first in the list stays.
    if (score < bestScore) {
      bestScore = score;
      best = std::string(name);
    }
  }
  return best;
}

std::string withHint(std::string problem, std::string_view wrong,
                     const std::vector<std::string_view>& names) {
  const std::string hint = nearestName(wrong, names);
  if (!hint.empty()) problem += " (did you mean " + hint + "?)";
  return problem;
}

// The code page 437 byte of one character, or nullopt when it has none (or is a control code).
std::optional<uint8_t> printableCode(char32_t ch) {
  if (ch < 32 || ch == 127) return std::nullopt;
  return unicodeToCp437(ch);
}

bool needsShift(char32_t ch) {
  static constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  // The test for ASCII comes before the cast to char, which would otherwise cut U+0121 down to
  // 0x21, an exclamation mark.
  return (ch >= 'A' && ch <= 'Z') ||
         (ch < 128 && kShifted.find(char(ch)) != std::string_view::npos);
}

std::optional<int> parseInt(std::string_view word) {
  const std::string s(word);
  char* end = nullptr;
  const long value = std::strtol(s.c_str(), &end, 10);
  // Empty text needs its own test, since strtol then stops at the terminator too. A number too
  // long for a long comes back as the largest or smallest one and fails the range test.
  if (s.empty() || *end != '\0' || value < -100000 || value > 100000) return std::nullopt;
  return int(value);
}

std::optional<double> parseSeconds(std::string_view word) {
  const std::string s(word);
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  // strtod also reads "inf" and "nan", which must not become a wait. The upper limit of 1e7
  // seconds is 1e13 microseconds, well within an int64_t.
  if (s.empty() || *end != '\0' || !std::isfinite(value) || value < 0 || value > 1e7) {
    return std::nullopt;
  }
  return value;
}

// Bit 1 is the left button and bit 2 the right, so "both" is 3; an unknown word gives -1, as 0
// already means none.
int buttonsNamed(std::string_view word) {
  if (word == "none") return 0;
  if (word == "left") return 1;
  if (word == "right") return 2;
  if (word == "both") return 3;
  return -1;
}

// These names serve the hints alone. parseCommand() compares the words itself, so a new command
// needs an entry in both places.
const std::vector<std::string_view> kCommandNames = {
    "key", "type", "shift", "mouse", "click", "wait", "at", "clock", "shot", "text", "attrs"};

// The code page 437 bytes of `type` text; throws std::invalid_argument for a character without
// one. Goes through the text once, so a long line costs a byte of memory a character.
std::string typedBytes(std::string_view utf8) {
  std::string bytes;
  bytes.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    // Decoding makes four bytes of each character, so the text is decoded in pieces of at most
    // 4096 bytes and only one piece is held in that form.
    const size_t end = std::min(utf8.size(), at + 4096);
    size_t cut = end;
    // Cut between characters: back up over continuation bytes.
    while (cut < utf8.size() && cut > at &&
           (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) {
      --cut;
    }
    // Bytes that are all continuation bytes would push the cut back to the start and the loop
    // would never move on; the full piece is taken instead.
    if (cut == at) cut = end;
    for (char32_t ch : decodeUtf8(utf8.substr(at, cut - at))) {
      const auto code = printableCode(ch);
      if (!code) throw std::invalid_argument("a character without a code page 437 form");
      bytes.push_back(char(*code));
    }
    at = cut;
  }
  return bytes;
}

// Parses one non-blank, non-comment line; throws std::invalid_argument naming the problem.
ScriptCommand parseCommand(std::string_view line) {
  const std::string_view body = trim(line);
  const size_t wordEnd = std::min(body.find_first_of(kBlanks), body.size());
  const std::string_view word = body.substr(0, wordEnd);
  const std::string_view rest = trim(body.substr(wordEnd));
  const std::vector<std::string_view> args = splitWords(rest);
  // Its return type lets each check be written as `return fail(...)`, though it throws and never
  // returns.
  auto fail = [](const std::string& problem) -> ScriptCommand {
    throw std::invalid_argument(problem);
  };

  ScriptCommand command;
  if (word == "key") {
    if (args.empty()) return fail("key needs at least one key name");
    command.kind = ScriptCommandKind::Keys;
    // One bad name throws out of the loop, so the whole line is refused and none of its keys are
    // kept.
    for (std::string_view name : args) command.keys.push_back(parseKeyName(name));
  } else if (word == "type") {
    // The text is everything after the single blank that follows the word, blanks included.
    const std::string_view afterWord = line.substr(line.find("type") + 4);
    // Taken from the untrimmed line: `type`, two blanks and `hi` types one blank and then hi, and
    // blanks at the end are typed too.
    const std::string_view text = afterWord.empty() ? afterWord : afterWord.substr(1);
    if (text.empty()) return fail("type needs text");
    command.kind = ScriptCommandKind::Type;
    command.typed = typedBytes(text);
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
    // With no button named, a click uses the left one, while a `mouse` line moves with all buttons
    // up.
    command.buttons = click ? 1 : 0;
    if (args.size() == 3) {
      command.buttons = buttonsNamed(args[2]);
      // A click must press exactly one button, so none and both are refused here, along with
      // unknown words.
      if (command.buttons < 0 || (click && command.buttons != 1 && command.buttons != 2)) {
        return fail(click ? "click takes left or right" : "buttons are none, left, right or both");
      }
    }
  } else if (word == "wait" || word == "at") {
    const auto seconds = args.size() == 1 ? parseSeconds(args[0]) : std::nullopt;
    if (!seconds) return fail(std::string(word) + " takes a number of seconds");
    command.kind = word == "wait" ? ScriptCommandKind::Wait : ScriptCommandKind::At;
    command.seconds = *seconds;
  } else if (word == "shot" || word == "text" || word == "attrs") {
    if (rest.empty()) return fail(std::string(word) + " needs a file name");
    command.kind = word == "shot"   ? ScriptCommandKind::Shot
                   : word == "text" ? ScriptCommandKind::Text
                                    : ScriptCommandKind::Attrs;
    // The whole rest of the line is the name, so a file name may contain blanks.
    command.file = std::string(rest);
  } else {
    return fail(withHint("unknown command \"" + quotedLine(word) + "\"", word, kCommandNames));
  }
  return command;
}

}  // namespace

namespace {

std::string describeAll(const std::vector<ScriptProblem>& problems) {
  std::string text;
  for (const ScriptProblem& problem : problems) {
    if (!text.empty()) text += '\n';
    text += problem.text();
  }
  return text;
}

}  // namespace

std::string ScriptProblem::text() const {
  return line > 0 ? "line " + std::to_string(line) + ": " + problem + ": " + source : problem;
}

ScriptError::ScriptError(int line, const std::string& problem, const std::string& source)
    : ScriptError(std::vector<ScriptProblem>{ScriptProblem{line, problem, quotedLine(source)}}) {}

ScriptError::ScriptError(std::vector<ScriptProblem> problems)
    : std::runtime_error(describeAll(problems)),
      line(problems.empty() ? 0 : problems.front().line),
      problems(std::move(problems)) {}

ScriptKey ScriptCommand::keyAt(size_t index) const {
  // No bounds are checked in either branch: the index must be below keyCount().
  if (kind != ScriptCommandKind::Type) return keys[index];
  const auto code = static_cast<uint8_t>(typed[index]);
  return plain(code, typedWithShift(code) ? keyflags::kLeftShift : 0);
}

bool typedWithShift(uint8_t cp437) {
  // The byte goes back to Unicode first, because needsShift() judges characters: 65 (A) needs
  // Shift, 97 (a) does not, and bytes from 128 up never do.
  return needsShift(cp437ToUnicode(cp437));
}

std::optional<std::string> scriptKeyName(const std::string& code, uint8_t heldBits) {
  // Shift is left out of the comparison: a capital letter names itself, and Shift+Tab has a code
  // different from Tab's.
  const uint8_t chord = heldBits & (keyflags::kCtrl | keyflags::kAlt);
  if (code.size() == 1 && chord == 0) {
    const auto byte = static_cast<uint8_t>(code[0]);
    // Spelled out, because a blank in a `key` line only separates names.
    if (byte == ' ') return "Space";
    // Control bytes go on to the table below, where 13 is found as Enter.
    if (byte > ' ' && byte != 127) return encodeUtf8(cp437ToUnicode(byte));
  }
  // The name table turned round, built once, with the code and the Ctrl and Alt bits as its key.
  static const auto kByCode = [] {
    std::map<std::pair<std::string, uint8_t>, std::string> names;
    for (const auto& [name, key] : namedKeys()) {
      const auto chordOf = uint8_t(key.heldBits & (keyflags::kCtrl | keyflags::kAlt));
      // Of two names for one key the longer one says more (Ctrl+Enter, not Ctrl+J); upper-case
      // letters name the Ctrl and Alt chords, the lower-case spellings are aliases.
      auto [place, added] = names.try_emplace({key.code, chordOf}, name);
      const bool lowerCase = name.back() >= 'a' && name.back() <= 'z';
      if (!added && (name.size() > place->second.size() ||
                     (name.size() == place->second.size() && !lowerCase))) {
        place->second = name;
      }
    }
    return names;
  }();
  const auto found = kByCode.find({code, chord});
  if (found == kByCode.end()) return std::nullopt;
  return found->second;
}

namespace {

// `clock YYYY-MM-DDTHH:MM:SS`, before every other command and only once.
CivilTime parseStartClock(std::string_view body, const Script& script) {
  // The caller has checked that the body starts with "clock", so dropping five bytes stays in
  // range; a bare `clock` leaves an empty value.
  const std::string value(trim(body.substr(5)));
  const auto start = parseClockOption(value);
  if (!start) throw std::invalid_argument("clock takes YYYY-MM-DDTHH:MM:SS");
  if (script.start || !script.commands.empty()) {
    throw std::invalid_argument("clock comes once, before every other command");
  }
  return *start;
}

}  // namespace

ScriptKey parseKeyName(std::string_view name) {
  const std::u32string chars = decodeUtf8(name);
  // Counted in characters, not bytes, so a single accented letter of two UTF-8 bytes is a key of
  // its own.
  if (chars.size() == 1) {
    const auto code = printableCode(chars[0]);
    if (!code) throw std::invalid_argument("no code page 437 key for \"" + quotedLine(name) + "\"");
    // No Shift is added here, even for a capital; typed text does add it.
    return plain(*code);
  }
  const auto& keys = namedKeys();
  const auto found = keys.find(name);
  if (found == keys.end()) {
    // Other keyboards' names for the same keys.
    static const std::map<std::string, std::string_view> kOtherNames = {
        {"return", "Enter"}, {"pageup", "PgUp"}, {"pagedown", "PgDn"}, {"bksp", "Backspace"}};
    const std::string problem = "unknown key \"" + quotedLine(name) + "\"";
    // Compared in lower case, so PageUp and PAGEUP both lead to PgUp. These names earn a hint, but
    // the line is refused all the same.
    if (const auto other = kOtherNames.find(lower(name)); other != kOtherNames.end()) {
      throw std::invalid_argument(problem + " (did you mean " + std::string(other->second) + "?)");
    }
    std::vector<std::string_view> names;
    for (const auto& [known, key] : keys) names.push_back(known);
    throw std::invalid_argument(withHint(problem, name, names));
  }
  return found->second;
}

// Gives the same keys that keyAt() makes for a `type` line, but all at once, so a long text costs
// a whole ScriptKey for each character.
std::vector<ScriptKey> typedKeys(std::string_view utf8) {
  std::vector<ScriptKey> keys;
  for (char code : typedBytes(utf8)) {
    const auto byte = static_cast<uint8_t>(code);
    keys.push_back(plain(byte, typedWithShift(byte) ? keyflags::kLeftShift : 0));
  }
  return keys;
}

namespace {

// Reads a script a line at a time. Past the first bad lines it only counts them, so a script of
// millions of bad lines costs neither memory nor a flood of messages.
class ScriptReader {
 public:
  static constexpr size_t kListedProblems = 100;

  void read(std::string_view line) {
    // Counted before anything is skipped, so the numbers in messages match the file, blank lines
    // and comments included.
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view body = trim(line);
    if (body.empty() || body.front() == '#') return;
    try {
      // Handled apart from the commands, because it sets the script's start time and adds nothing
      // to the list.
      if (body.starts_with("clock ") || body == "clock") {
        script_.start = parseStartClock(body, script_);
        return;
      }
      // Gets the untrimmed line, since blanks count in `type` text.
      ScriptCommand command = parseCommand(line);
      command.line = lineNumber_;
      command.source = quotedLine(line);
      script_.commands.push_back(std::move(command));
    } catch (const std::invalid_argument& bad) {
      if (problems_.size() < kListedProblems) {
        problems_.push_back({lineNumber_, bad.what(), quotedLine(line)});
      } else {
        ++unlisted_;
      }
    }
  }

  // Moves the script or the problems out of the reader, so it is called once, after the last line.
  Script finish() {
    if (problems_.empty()) return std::move(script_);
    if (unlisted_ > 0) {
      problems_.push_back({0, "and " + std::to_string(unlisted_) + " more bad lines", ""});
    }
    throw ScriptError(std::move(problems_));
  }

 private:
  Script script_;
  std::vector<ScriptProblem> problems_;
  size_t unlisted_ = 0;
  int lineNumber_ = 0;
};

}  // namespace

Script Script::parse(std::string_view text) {
  ScriptReader reader;
  size_t pos = 0;
  while (pos < text.size()) {
    // A last line without a newline ends with the text, and a newline at the very end starts no
    // further line.
    const size_t end = std::min(text.find('\n', pos), text.size());
    reader.read(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return reader.finish();
}

Script Script::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(0, "cannot be read", "");
  ScriptReader reader;
  std::string line;
  while (std::getline(in, line)) reader.read(line);
  // The loop ends on a read error just as it does at the end of the file; without this test a
  // script cut short by an error would run as if complete.
  if (in.bad()) throw ScriptError(0, "cannot be read", "");
  return reader.finish();
}

}  // namespace kovra::platform
