/*
 * Turns read applications into plain text, JSON, CSV or a list, appended to a string the caller
 * owns. A writer expects begin once, add per file and then end, and wholeOutput keeps that order
 * for the functions that return a whole string. Field bytes pass through fieldText and are decoded
 * from code page 437; EntryText then joins the fields of one caption into a single text. JSON
 * punctuation and escapes come from JsonText, CSV quoting from appendCsvField. Between files a
 * writer keeps little more than whether it has started, or the CSV columns.
 */
#include "reader/read_output.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <utility>

#include "machine/text_codec.h"
#include "machine/visible_text.h"

namespace kovra {

namespace {

using platform::cp437ToUtf8;
using platform::Shown;
using platform::visibleText;

constexpr std::string_view kEmptyMark = "(empty)";
constexpr size_t kProblemsInACell = 10;

// A field as the form shows it: the one space that Courier and Coder write for an empty field,
// and that a save turns into an empty field, is empty.
std::string_view fieldText(const ReadSection& section, int field) {
  // Field numbers start at 1 and the vector at 0. A number the section does not hold reads as
  // empty: with 3 fields, both 0 and 4 give "".
  if (field < 1 || size_t(field) > section.fields.size()) return "";
  const std::string_view text = section.fields[size_t(field - 1)];
  return text == " " ? "" : text;
}

// A field for people: decoded, its control codes as the pictures the screen shows.
std::string shownField(const ReadSection& section, int field) {
  return visibleText(cp437ToUtf8(fieldText(section, field)), Shown::Pictured);
}

const FormEntries& entriesOf(const ReadSection& section) {
  return EntriesOf(section.section->kind);
}

// A text of one line stands beside its caption; one with line ends goes below it, a line at a time
// and indented further.
void appendEntryText(std::string& out, const Entry& entry, const ReadSection& section) {
  const std::string caption = cp437ToUtf8(entry.caption);
  const std::string text = EntryText(entry, section);
  if (text.find('\n') == std::string::npos) {
    out += "    " + caption + " " + (text.empty() ? std::string(kEmptyMark) : text) + "\n";
    return;
  }
  out += "    " + caption + "\n";
  size_t start = 0;
  while (start <= text.size()) {
    // The last line has no line end, so find gives npos and min turns that into the text's size;
    // start then passes the size and the loop stops. An empty line gets no indent: "a\n\nb" gives
    // a, a blank line and b.
    const size_t end = std::min(text.find('\n', start), text.size());
    if (end > start) out += "      " + text.substr(start, end - start);
    out += "\n";
    start = end + 1;
  }
}

enum class Block { Personal, Position, Shared };

// The entry's first field alone decides, so an entry must have at least one. In a form of 67
// fields with 39 shared ones, 67 - 39 = 28: field 28 is still Position and field 29 is Shared.
Block blockOf(const Entry& entry, int kind) {
  const int field = entry.fields.front().field;
  if (field <= kPersonalFields) return Block::Personal;
  return field > kFieldCounts[size_t(kind)] - kSharedFields ? Block::Shared : Block::Position;
}

// The captions of the CSV: one form's, or all seven forms' block by block without repeats.
std::vector<std::string> csvCaptions(int kind) {
  std::vector<std::string> captions;
  if (kind != 0) {
    for (const Entry& entry : EntriesOf(kind).entries) captions.push_back(entry.caption);
    return captions;
  }
  std::set<std::string> seen;
  // The block is the outer loop, so the personal captions of all forms come before any position
  // caption, and the shared ones last. A caption that several forms have keeps the column of its
  // first occurrence.
  for (Block block : {Block::Personal, Block::Position, Block::Shared}) {
    for (const AppSection& section : kAppSections) {
      for (const Entry& entry : EntriesOf(section.kind).entries) {
        if (blockOf(entry, section.kind) == block && seen.insert(entry.caption).second) {
          captions.push_back(entry.caption);
        }
      }
    }
  }
  return captions;
}

// A spreadsheet takes a cell starting with one of these for a formula (or, for TAB and CR, may
// drop them and then do so); a leading "'" keeps it text.
bool readAsFormula(std::string_view text) {
  // The empty test comes first because front() on an empty view is undefined.
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// Plain text goes out as it is. A comma, quote, line end or formula start puts the cell in quotes,
// with quotes inside it doubled: a"b becomes "a""b", and =1+1 becomes "'=1+1".
void appendCsvField(std::string& out, std::string_view text) {
  const bool formula = readAsFormula(text);
  if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  if (formula) out += '\'';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Empty cells still get their commas, so each row keeps its columns in place.
void appendCsvRow(std::string& out, const std::vector<std::string>& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (i > 0) out += ',';
    appendCsvField(out, row[i]);
  }
  out += "\r\n";
}

// The form names of a file's sections, in the order of the file.
std::string formNames(const ReadApplication& application) {
  std::string names;
  for (const ReadSection& section : application.sections) {
    if (!names.empty()) names += ", ";
    names += entriesOf(section).name;
  }
  return names;
}

// JSON text as it is written a value at a time: pretty (two blanks an indent, as a whole
// document's dump would be) or on one line.
class JsonText {
 public:
  // Starts at `depth` where the caller has put the first value's line.
  JsonText(std::string& out, int depth, bool pretty) : out_(out), depth_(depth), pretty_(pretty) {}

  // The bracket is placed by next() at the outer depth; only then does the depth grow for what
  // goes inside.
  void open(char bracket) {
    next();
    out_ += bracket;
    first_ = true;
    ++depth_;
  }
  // The depth drops first, so that the bracket lines up with the line that opened it. An empty
  // container closes on the same line, as []. Afterwards first_ is false, because the closed
  // container is itself an item of the one around it.
  void close(char bracket) {
    --depth_;
    if (!first_) newLine();
    out_ += bracket;
    first_ = false;
  }
  // Sets keyed_ so that the value that follows stays on this line without a comma. Each key must
  // therefore be followed by exactly one value or open().
  void key(std::string_view name) {
    next();
    string(name);
    out_ += pretty_ ? ": " : ":";
    keyed_ = true;
  }
  // The parameter hides the method of the same name, hence this->value.
  template <typename Value>
  void member(std::string_view name, const Value& value) {
    key(name);
    this->value(value);
  }
  void value(std::string_view text) {
    next();
    string(text);
  }
  void value(const std::string& text) { value(std::string_view(text)); }
  // Without this overload a string literal would convert to bool rather than to string_view, and
  // be written as true.
  void value(const char* text) { value(std::string_view(text)); }
  void value(bool truth) {
    next();
    out_ += truth ? "true" : "false";
  }
  // size_t and int each have an exact overload; with only one of them, the other type would be
  // ambiguous between it and bool.
  void value(size_t number) {
    next();
    out_ += std::to_string(number);
  }
  void value(int number) {
    next();
    out_ += std::to_string(number);
  }

 private:
  // Before a value: a comma after the one before it, and its line.
  void next() {
    // A value after its key, or the very first value, needs neither comma nor line; the flag is
    // used up by this one value.
    if (std::exchange(keyed_, false)) return;
    if (!std::exchange(first_, false)) out_ += ',';
    newLine();
  }
  void newLine() {
    if (!pretty_) return;
    out_ += '\n';
    out_.append(size_t(depth_) * 2, ' ');
  }
  // Control codes, DEL and C1 as \u escapes, so that the JSON stays exact and still cannot act
  // on a terminal; a byte that is not UTF-8 (a file name may hold one) as U+FFFD.
  void string(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    size_t at = 0;
    while (at < text.size()) {
      const size_t start = at;
      // Moves `at` past one character, so start to at are its bytes. The loop ends only because
      // `at` also moves on when no character could be read.
      const std::optional<char32_t> ch = platform::nextUtf8(text, at);
      if (!ch) {
        out_ += "\xEF\xBF\xBD";
      } else if (*ch == '"' || *ch == '\\') {
        out_ += '\\';
        out_ += char(*ch);
      } else if (*ch == '\n') {
        out_ += "\\n";
      } else if (*ch < 0x20 || *ch == 0x7F || (*ch >= 0x80 && *ch < 0xA0)) {
        out_ += "\\u00";
        out_ += kHex[*ch >> 4];
        out_ += kHex[*ch & 15];
      } else {
        out_.append(text, start, at - start);
      }
    }
    out_ += '"';
  }

  std::string& out_;
  int depth_;
  bool pretty_;
  // first_ means that the current container has no item yet. keyed_ starts true because the caller
  // has already placed the first value.
  bool first_ = true, keyed_ = true;
};

class TextWriter : public ReadOutput {
 public:
  void add(std::string& out, const ReadFile& file) override {
    // The blank line goes before each file but the first, so the output does not end with one.
    if (std::exchange(started_, true)) out += "\n";
    out += visibleText(file.name) + "\n";
    for (const ReadSection& section : file.application.sections) {
      out += "  " + entriesOf(section).name + "\n";
      for (const Entry& entry : entriesOf(section).entries) appendEntryText(out, entry, section);
    }
  }

 private:
  bool started_ = false;
};

// The outer object and its array are written by hand in begin and end, because each application
// gets a JsonText of its own that knows nothing of the ones before it.
class JsonWriter : public ReadOutput {
 public:
  void begin(std::string& out) override { out += "{\n  \"applications\": ["; }

  void add(std::string& out, const ReadFile& file) override {
    if (std::exchange(started_, true)) out += ',';
    out += "\n    ";
    // Depth 2 matches the four blanks just written, so the closing brace lands under the opening
    // one.
    JsonText json(out, 2, true);
    json.open('{');
    json.member("file", file.name);
    json.member("saved", SavedOf(file.name));
    json.member("sound", file.application.sound());
    json.key("problems");
    json.open('[');
    for (const Problem& problem : file.application.problems) {
      json.open('{');
      json.member("line", problem.line);
      json.member("last_line", problem.last());
      json.member("message", problem.message);
      json.close('}');
    }
    json.close(']');
    json.key("forms");
    json.open('[');
    for (const ReadSection& section : file.application.sections) addForm(json, section);
    json.close(']');
    json.close('}');
  }

  // With no file added the array is still on its opening line and closes there as [].
  void end(std::string& out) override { out += started_ ? "\n  ]\n}\n" : "]\n}\n"; }

 private:
  static void addForm(JsonText& json, const ReadSection& section) {
    const FormEntries& entries = entriesOf(section);
    json.open('{');
    json.member("form", entries.name);
    json.member("section", section.section->title);
    json.member("line", section.line);
    json.key("fields");
    json.open('[');
    for (size_t field = 1; field <= section.fields.size(); ++field) {
      // entryOfField is indexed by the field number itself and has to cover as many fields as the
      // section holds. A caption with several fields is repeated for each of them.
      const Entry& entry = entries.entries[size_t(entries.entryOfField[field])];
      json.open('{');
      json.member("field", field);
      json.member("caption", cp437ToUtf8(entry.caption));
      // Decoded but not passed through visibleText, so the value keeps its control codes and
      // JsonText escapes them.
      json.member("value", cp437ToUtf8(fieldText(section, int(field))));
      json.close('}');
    }
    json.close(']');
    json.close('}');
  }

  bool started_ = false;
};

class CsvWriter : public ReadOutput {
 public:
  // The columns are fixed here, before any file is seen, so the header and all rows agree whatever
  // forms turn up.
  CsvWriter(int kind, bool bom) : kind_(kind), bom_(bom), captions_(csvCaptions(kind)) {}

  void begin(std::string& out) override {
    if (bom_) out += "\xEF\xBB\xBF";
    std::vector<std::string> header = {"file", "form"};
    for (const std::string& caption : captions_) header.push_back(cp437ToUtf8(caption));
    header.push_back("saved");
    header.push_back("problems");
    appendCsvRow(out, header);
  }

  void add(std::string& out, const ReadFile& file) override {
    for (const ReadSection& section : file.application.sections) {
      if (kind_ != 0 && section.section->kind != kind_) continue;
      const FormEntries& entries = entriesOf(section);
      // Four cells more than captions: file and form in front, saved and problems behind. With 20
      // captions the row has 24 cells, the captions in 2 to 21. Captions this form lacks stay
      // empty.
      std::vector<std::string> row(captions_.size() + 4);
      row[0] = visibleText(file.name);
      row[1] = entries.name;
      for (const Entry& entry : entries.entries) {
        // Compares captions as stored, before decoding; the header alone decodes them. The search
        // finds its column because captions_ was gathered from the same tables.
        const auto column = std::find(captions_.begin(), captions_.end(), entry.caption);
        row[size_t(column - captions_.begin()) + 2] = EntryText(entry, section);
      }
      row[row.size() - 2] = SavedOf(file.name);
      // The problems belong to the file, so a file with two forms repeats them in both rows.
      row[row.size() - 1] = ProblemsText(file.application);
      appendCsvRow(out, row);
    }
  }

 private:
  int kind_;
  bool bom_;
  std::vector<std::string> captions_;
};

// Has no begin or end: each file's line is complete by itself, in either style.
class ListWriter : public ReadOutput {
 public:
  explicit ListWriter(bool json) : json_(json) {}

  void add(std::string& out, const ReadFile& file) override {
    const ReadApplication& application = file.application;
    // A file without sections still gets its line, with handle and real name empty.
    const ReadSection* first = application.sections.empty() ? nullptr : &application.sections[0];
    const std::string handle = first ? shownField(*first, 1) : "";
    const std::string realName = first ? shownField(*first, 2) : "";
    const size_t problems = application.problems.size();
    if (json_) {
      // A new JsonText per file starts without a comma, which gives one separate object a line.
      JsonText json(out, 0, false);
      json.open('{');
      json.member("file", file.name);
      json.member("saved", SavedOf(file.name));
      json.key("forms");
      json.open('[');
      for (const ReadSection& section : application.sections) json.value(entriesOf(section).name);
      json.close(']');
      json.member("handle", handle);
      json.member("real_name", realName);
      json.member("sound", application.sound());
      json.member("problems", problems);
      json.close('}');
      out += '\n';
      return;
    }
    out += visibleText(file.name) + "\t" + SavedOf(file.name) + "\t" + formNames(application) +
           "\t" + handle + "\t" + realName + "\t";
    if (problems == 0) {
      out += "sound\n";
    } else {
      out += std::to_string(problems) + (problems == 1 ? " problem\n" : " problems\n");
    }
  }

 private:
  bool json_;
};

std::string wholeOutput(ReadOutput& output, const std::vector<ReadFile>& files) {
  std::string out;
  output.begin(out);
  for (const ReadFile& file : files) output.add(out, file);
  output.end(out);
  return out;
}

// Both bounds are inclusive, and the length is checked before the characters are read. "07" counts
// as 7; "7" and "7a" fail.
bool twoDigits(std::string_view text, int low, int high) {
  if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
    return false;
  }
  const int value = (text[0] - '0') * 10 + (text[1] - '0');
  return value >= low && value <= high;
}

}  // namespace

std::unique_ptr<ReadOutput> TextOutput() {
  return std::make_unique<TextWriter>();
}

std::unique_ptr<ReadOutput> JsonOutput() {
  return std::make_unique<JsonWriter>();
}

std::unique_ptr<ReadOutput> CsvOutput(int kind, bool bom) {
  return std::make_unique<CsvWriter>(kind, bom);
}

std::unique_ptr<ReadOutput> ListOutput(bool json) {
  return std::make_unique<ListWriter>(json);
}

std::string TextOf(const std::vector<ReadFile>& files) {
  // The temporary writer lives until the whole call has returned, so the reference to it stays
  // valid.
  return wholeOutput(*TextOutput(), files);
}

std::string JsonOf(const std::vector<ReadFile>& files) {
  return wholeOutput(*JsonOutput(), files);
}

std::string CsvOf(const std::vector<ReadFile>& files, int kind) {
  // The string form never starts with a byte-order mark.
  return wholeOutput(*CsvOutput(kind, false), files);
}

std::string SavedOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  // Eight digits and a four-character extension. The check also keeps substr(8) and the digit
  // pairs within the name.
  if (name.size() != 12) return "";
  std::string extension = name.substr(8);
  // Upper case for the comparison only, so "02131310.app" counts too. The cast is needed because
  // toupper is undefined for negative char values.
  for (char& c : extension) c = char(std::toupper(static_cast<unsigned char>(c)));
  const std::string_view digits(name.data(), 8);
  if (extension != ".APP" || !twoDigits(digits.substr(0, 2), 1, 12) ||
      !twoDigits(digits.substr(2, 2), 1, 31) || !twoDigits(digits.substr(4, 2), 0, 23) ||
      !twoDigits(digits.substr(6, 2), 0, 59)) {
    return "";
  }
  return name.substr(0, 2) + "-" + name.substr(2, 2) + " " + name.substr(4, 2) + ":" +
         name.substr(6, 2);
}

std::string LinesOf(const Problem& problem) {
  if (problem.line <= 0) return "";
  std::string lines = std::to_string(problem.line);
  if (problem.last() > problem.line) lines += "-" + std::to_string(problem.last());
  return lines;
}

std::string ProblemsText(const ReadApplication& application) {
  std::string text;
  size_t told = 0;
  for (const Problem& problem : application.problems) {
    // Tested before the problem is added, so exactly ten are listed without a tail. With 13, the
    // eleventh finds told at 10 and the text ends in "; and 3 more".
    if (told == kProblemsInACell) {
      text += "; and " + std::to_string(application.problems.size() - told) + " more";
      break;
    }
    if (told++ > 0) text += "; ";
    const std::string lines = LinesOf(problem);
    text += lines.empty() ? problem.message : lines + ": " + problem.message;
  }
  return text;
}

std::string EntryText(const Entry& entry, const ReadSection& section) {
  std::string text;
  bool filled = false;
  for (const EntryField& part : entry.fields) {
    const std::string value = shownField(section, part.field);
    // Only the fields count as filled. The form's own text between them would otherwise make an
    // untouched entry look answered.
    filled = filled || !value.empty();
    text += part.before;  // the form's own characters: plain ASCII, or a line end
    text += value;
  }
  // Past this point, line ends left by empty last fields are dropped: "a", "" and "" on three
  // lines give just "a".
  if (!filled) return "";
  while (text.ends_with('\n')) text.pop_back();
  return text;
}

std::string CsvFileName(int kind) {
  std::string name;
  // Characters other than letters and spaces are dropped, digits too: "A/B C" gives "ab-c.csv".
  for (char c : EntriesOf(kind).name) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c >= 'a' && c <= 'z') {
      name += c;
    } else if (c == ' ') {
      name += '-';
    }
  }
  return name + ".csv";
}

}  // namespace kovra
