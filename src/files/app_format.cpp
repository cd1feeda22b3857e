/*
 * Turns the filled-in forms into the bytes of a saved file and back. One table drives both
 * directions: the writer walks it in order and emits a section for each form whose bit is set,
 * while the reader looks up each header it meets in the same table, so it takes sections in any
 * order. The reader is a cursor over the caller's bytes: its reads return views into them, and
 * text is copied only when a field is stored.
 */
#include "files/app_format.h"

namespace kovra {

// Only Courier and Coder write an empty field as one space; the other five write an empty line.
const std::array<AppSection, kKinds> kAppSections = {{
    {kCourier, 4, "COURIER INFORMATION", "COURI", true},
    {kCoder, 2, "CODER INFORMATION", "CODER", true},
    {kArtist, 1, "ARTIST INFORMATION", "ARTIS", false},
    {kDistro, 64, "DISTRIBUTION SITE INFORMATION", "DISTR", false},
    {kMusician, 8, "MOD MUSICIAN INFORMATION", "MOD M", false},
    {kWriter, 16, "LITERARY INFORMATION", "LITER", false},
    {kRequest, 32, "REQUEST FOR PROGRAM INFO", "REQUE", false},
}};

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr size_t kHeaderMatchLength = 6;  // ESC and the five characters of a reader's key

// An appliedFor of 6 holds bits 2 and 4, so Coder and Courier pass and the other five do not.
bool isAppliedFor(int appliedFor, const AppSection& section) {
  return (appliedFor & section.bit) != 0;
}

void readSectionFields(SequentialText& reader, Records& records, int kind) {
  auto& fields = records.FieldText[kind];
  const int count = records.FieldCount[kind];
  int field = 1;
  // The header test comes before each read, so the next section's header stays unread for the loop
  // in ReadApplications. Lines beyond the form's field count stay unread too, and that loop skips
  // them.
  for (; field <= count && !reader.atEnd() && !reader.nextLineOpensSection(); ++field) {
    // A whole line is read, not an item, because commas and leading blanks belong to the field. An
    // empty Coder field written as one space comes back as one space.
    fields[field].assign(reader.readLine());
  }
  // A section cut short leaves the fields it does not hold empty.
  for (; field <= count; ++field) fields[field].clear();
}

}  // namespace

const AppSection* SectionOpenedBy(std::string_view item) {
  // The length test must come first: it keeps item[0] from being read on an empty item.
  if (item.size() < kHeaderMatchLength || item[0] != kSectionMark) return nullptr;
  const std::string_view key = item.substr(1, kHeaderMatchLength - 1);
  for (const AppSection& section : kAppSections) {
    if (section.key == key) return &section;
  }
  return nullptr;
}

std::string_view SequentialText::readLine() {
  return scan(pos_, line_, false);
}

std::string_view SequentialText::readItem() {
  pos_ = afterBlanks(pos_);
  return scan(pos_, line_, true);
}

// Peeks with copies of the position and line count, so nothing is consumed.
bool SequentialText::nextLineOpensSection() const {
  size_t at = afterBlanks(pos_);
  int line = line_;
  return SectionOpenedBy(scan(at, line, true)) != nullptr;
}

size_t SequentialText::afterBlanks(size_t at) const {
  while (at < bytes_.size() && bytes_[at] == ' ') ++at;
  return at;
}

std::string_view SequentialText::scan(size_t& at, int& line, bool stopAtComma) const {
  const size_t start = at;
  while (at < bytes_.size()) {
    const char c = bytes_[at];
    if (c == '\n' || (stopAtComma && c == ',')) {
      if (c == '\n') ++line;
      // The view stops before the terminator while `at` moves past it: from 0 in "ab\ncd" it
      // returns "ab" and leaves `at` at 3.
      return bytes_.substr(start, at++ - start);
    }
    const bool crLf = c == '\r' && at + 1 < bytes_.size() && bytes_[at + 1] == '\n';
    // With LoneCr::Text a CR without LF fails both tests and stays in the text.
    if (crLf || (c == '\r' && loneCrEndsLine_)) {
      const std::string_view text = bytes_.substr(start, at - start);
      at += crLf ? 2 : 1;
      ++line;
      return text;
    }
    ++at;
  }
  return bytes_.substr(start);
}

// "03-15-1995" and "14:27:09" give "03151427.APP", so two saves within one minute get the same
// name. Each text needs at least three characters, or substr throws.
std::string ApplicationFileName(std::string_view dateText, std::string_view timeText) {
  std::string name;
  name.reserve(12);
  name.append(dateText.substr(0, 2)).append(dateText.substr(3, 2));
  name.append(timeText.substr(0, 2)).append(timeText.substr(3, 2));
  name.append(".APP");
  return name;
}

std::string FormatApplications(const Records& records, int appliedFor) {
  std::string bytes;
  bytes.reserve(32 * 1024);
  for (const AppSection& section : kAppSections) {
    if (!isAppliedFor(appliedFor, section)) continue;
    bytes.push_back(kSectionMark);
    bytes.append(section.title).append(kLineEnd);
    const auto& fields = records.FieldText[section.kind];
    for (int field = 1; field <= records.FieldCount[section.kind]; ++field) {
      const std::string& text = fields[field];
      if (text.empty() && section.emptyAsSpace) {
        bytes.push_back(' ');
      } else {
        bytes.append(text);
      }
      bytes.append(kLineEnd);
    }
  }
  return bytes;
}

void ClearSingleSpaceFields(Records& records, int appliedFor) {
  for (const AppSection& section : kAppSections) {
    if (!isAppliedFor(appliedFor, section)) continue;
    auto& fields = records.FieldText[section.kind];
    // Goes through every form applied for, not just the two whose empty fields are written as a
    // space.
    for (int field = 1; field <= records.FieldCount[section.kind]; ++field) {
      if (fields[field] == " ") fields[field].clear();
    }
  }
}

int ReadApplications(std::string_view bytes, Records& records, int& appliedFor, int& currentKind) {
  // No field of a saved file holds a CR, so a lone one can only be a line end of another system;
  // files made by this program and by the original read as they always did.
  SequentialText reader(bytes, LoneCr::LineEnd);
  int sections = 0;
  // Each readItem consumes at least one byte, so the loop ends on any input. A stray line "a,b"
  // passes through as two items.
  while (!reader.atEnd()) {
    const AppSection* section = SectionOpenedBy(reader.readItem());
    if (!section) continue;  // a line outside any section
    // Bits add to those already set, while the last section in the file decides the current kind.
    appliedFor |= section->bit;
    currentKind = section->kind;
    readSectionFields(reader, records, section->kind);
    ++sections;
  }
  return sections;
}

}  // namespace kovra
