// The .APP file format: one section per form applied for, in a fixed order, each a header line
// (ESC and the section title) followed by one line per field. Pure functions over the records, so
// the format can be checked byte for byte and fed any bytes at all.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "program/field_tables.h"

namespace kovra {

struct AppSection {
  int kind;                // ApplicationKind
  int bit;                 // its AppliedFor bit
  std::string_view title;  // written after ESC on the header line
  std::string_view key;    // what the reader compares, after ESC, with the first six characters
  bool emptyAsSpace;       // an empty field is written as one space instead of an empty line
};

// In the order the sections are written.
extern const std::array<AppSection, kKinds> kAppSections;

constexpr char kSectionMark = 27;  // ESC opens every header line
constexpr int kAllApplicationBits = 1 | 2 | 4 | 8 | 16 | 32 | 64;

// The section a header item opens, by its first six characters; null for any other item.
const AppSection* SectionOpenedBy(std::string_view item);

// What a CR that is not followed by LF is.
enum class LoneCr {
  Text,     // a byte of the line, as the DOS run-time's sequential files took it
  LineEnd,  // a line end, as files from systems that ended lines so need
};

// Reads bytes as a sequential text file: whole lines, or items that skip leading blanks and end
// at a comma. A line ends at LF, at CR LF, at a lone CR when `loneCr` says so, or at the end.
class SequentialText {
 public:
  explicit SequentialText(std::string_view bytes, LoneCr loneCr = LoneCr::Text)
      : bytes_(bytes), loneCrEndsLine_(loneCr == LoneCr::LineEnd) {}

  bool atEnd() const { return pos_ >= bytes_.size(); }
  // The 1-based line the next read starts on.
  int lineNumber() const { return line_; }
  std::string_view readLine();
  std::string_view readItem();
  // Whether the next line, read as an item, would open a section.
  bool nextLineOpensSection() const;

 private:
  size_t afterBlanks(size_t at) const;
  // The text from `at` to the end of its line (or comma); `at` moves past the terminator and
  // `line` past a line end.
  std::string_view scan(size_t& at, int& line, bool stopAtComma) const;

  std::string_view bytes_;
  bool loneCrEndsLine_;
  size_t pos_ = 0;
  int line_ = 1;
};

// The file name for a save at that moment: "MMDDHHMM.APP" from "MM-DD-YYYY" and "HH:MM:SS".
std::string ApplicationFileName(std::string_view dateText, std::string_view timeText);

// The bytes of the sections of every form applied for, each line ended by CR LF.
std::string FormatApplications(const Records& records, int appliedFor);

// What a save does to memory once the file is written: a field of the saved forms holding
// exactly one space becomes empty.
void ClearSingleSpaceFields(Records& records, int appliedFor);

// Reads every section found in `bytes` into the records: each sets its form's bit and the current
// kind and replaces that form's fields; other forms and bits stay as they are. Lines end in CR LF,
// LF or a lone CR, or at the end of the bytes. A section cut short (by the end of the bytes or by
// the next header) leaves its remaining fields empty; lines outside sections are skipped. Returns
// the number of sections read: with none, nothing has changed.
int ReadApplications(std::string_view bytes, Records& records, int& appliedFor, int& currentKind);

}  // namespace kovra
