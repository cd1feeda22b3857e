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

// The file name for a save at that moment: "MMDDHHMM.APP" from "MM-DD-YYYY" and "HH:MM:SS".
std::string ApplicationFileName(std::string_view dateText, std::string_view timeText);

// The bytes of the sections of every form applied for, each line ended by CR LF.
std::string FormatApplications(const Records& records, int appliedFor);

// What a save does to memory once the file is written: a field of the saved forms holding
// exactly one space becomes empty.
void ClearSingleSpaceFields(Records& records, int appliedFor);

// Reads every section found in `bytes` into the records: each sets its form's bit and the current
// kind and replaces that form's fields; other forms and bits stay as they are. Lines end in CR LF
// or LF, or at the end of the bytes. A section cut short (by the end of the bytes or by the next
// header) leaves its remaining fields empty; lines outside sections are skipped.
void ReadApplications(std::string_view bytes, Records& records, int& appliedFor, int& currentKind);

}  // namespace kovra
