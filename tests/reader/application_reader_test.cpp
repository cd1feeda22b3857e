// Reading and checking .APP bytes: what the program's loader would take from them, and what in
// them the program would never have written, by line.
#include "reader/application_reader.h"

#include <gtest/gtest.h>

#include "files/app_format.h"
#include "files/files_support.h"

namespace kovra {

// GoogleTest finds this printer by argument-dependent lookup, which would not look into the
// anonymous namespace below.
void PrintTo(const Problem& problem, std::ostream* out) {
  *out << problem.line << "-" << problem.last() << ": " << problem.message;
}

namespace {

using testing::CoderArtistRecords;
using testing::CoderFile;

// A section of that title with `lines` field lines "f1", "f2", ..., each ended by CR LF.
std::string Section(const std::string& title, int lines) {
  std::string bytes = "\x1B" + title + "\r\n";
  for (int line = 1; line <= lines; ++line) bytes += "f" + std::to_string(line) + "\r\n";
  return bytes;
}

TEST(ApplicationReader, WhatTheProgramWritesIsSoundAndReadsBackFieldForField) {
  const Records records = CoderArtistRecords();
  const ReadApplication read = ReadApplicationText(FormatApplications(records, 1 | 2));
  EXPECT_TRUE(read.sound());
  ASSERT_EQ(read.sections.size(), 2u);
  EXPECT_EQ(read.sections[0].section->kind, kCoder);
  EXPECT_EQ(read.sections[1].section->kind, kArtist);
  EXPECT_EQ(read.sections[1].line, 69);
  for (const ReadSection& section : read.sections) {
    const int kind = section.section->kind;
    ASSERT_EQ(section.fields.size(), size_t(records.FieldCount[kind]));
    for (int field = 1; field <= records.FieldCount[kind]; ++field) {
      const std::string& text = records.FieldText[kind][field];
      // An empty Coder field is written as one blank and reads back as that blank, while an empty
      // Artist field stays empty. Field numbers start at 1 but the vector at 0, hence the field -
      // 1.
      EXPECT_EQ(section.fields[size_t(field - 1)], text.empty() && kind == kCoder ? " " : text);
    }
  }
}

std::string LineFeedsOnly(std::string bytes) {
  // Erasing one byte at the match drops the carriage return and keeps the line feed, so each pass
  // leaves one pair fewer and the loop ends.
  for (size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at, 1);
  return bytes;
}

struct CheckCase {
  const char* what;
  std::string bytes;
  std::vector<Problem> problems;
};

TEST(ApplicationReader, SaysByLineWhatIsWrong) {
  const std::string coder = CoderFile("Zed");
  // The header is 20 bytes: the escape, 17 letters and CR LF. So substr(20) starts at the first
  // field, and substr(23) just after "Zed". The escape stands in a literal of its own because the
  // C of CODER would otherwise be read as another hex digit.
  const CheckCase cases[] = {
      {"line feeds alone end lines too", LineFeedsOnly(coder), {}},
      {"a header with more after its key",
       "\x1B"
       "CODER, and more\r\n" +
           coder.substr(20),
       {}},
      {"nothing at all", "", {{0, "holds no section"}}},
      {"text only: one message for the run of lines, the file's own after the lines'",
       "Dear group,\r\nplease\r\n\r\nthanks\r\n",
       {{1, "text outside any section", 2},
        {4, "text outside any section"},
        {0, "holds no section"}}},
      {"an unknown header",
       "\x1B"
       "FOO INFO\r\n" +
           coder,
       {{1, "unknown section header \"FOO INFO\""}}},
      {"cut short by the end",
       Section("CODER INFORMATION", 10),
       {{1, "the CODER INFORMATION section has 10 of its 67 field lines"}}},
      {"cut short by the next header",
       Section("COURIER INFORMATION", 3) + Section("ARTIST INFORMATION", 70),
       {{1, "the COURIER INFORMATION section has 3 of its 62 field lines"}}},
      {"a control character",
       coder.substr(0, 20) +
           "Z\x01"
           "d" +
           coder.substr(23),
       {{2, "byte 0x01 in column 2 is not a printable code page 437 character"}}},
      {"a carriage return alone, which ends the line as it does for the loader",
       coder.substr(0, 20) + "Ze\rd" + coder.substr(23),
       {{2, "a carriage return without a line feed ends the line"}}},
      {"the same form twice",
       coder + coder,
       {{69, "a second CODER INFORMATION section; the program keeps only the last"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadApplicationText(c.bytes).problems, c.problems) << c.what;
  }
}

TEST(ApplicationReader, ASectionCutShortByTheNextHeaderLeavesTheNextSectionWhole) {
  const ReadApplication read =
      ReadApplicationText(Section("COURIER INFORMATION", 3) + Section("ARTIST INFORMATION", 70));
  ASSERT_EQ(read.sections.size(), 2u);
  EXPECT_EQ(read.sections[0].fields, (std::vector<std::string>{"f1", "f2", "f3"}));
  EXPECT_EQ(read.sections[1].line, 5);
  EXPECT_EQ(read.sections[1].fields.size(), 70u);
  EXPECT_EQ(read.sections[1].fields.back(), "f70");
}

}  // namespace
}  // namespace kovra
