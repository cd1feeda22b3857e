// The .APP bytes the writer makes and what the reader takes from any bytes at all.
#include "files/app_format.h"

#include <gtest/gtest.h>

#include <random>

#include "files/files_support.h"

namespace kovra {
namespace {

using testing::CoderArtistRecords;
using testing::TestData;

// Turns records into application bytes with FormatApplications and bytes back into records with
// ReadApplications, and compares the results with test files and with each other. Read() runs the
// reader on its own copy of a starting state, so a test can tell what reading replaces from what
// it keeps. The two directions do not mirror each other exactly: an empty field comes back as one
// space in the Courier and Coder forms and as an empty text in the others. The last test feeds the
// reader random bytes and checks only the limits of what it may store.
constexpr int kArtistBit = 1, kCoderBit = 2, kCourierBit = 4;

// Holds the three things the reader changes. By default no form is applied for and none is
// current, so whatever a test finds set came from the bytes.
struct Loaded {
  Records records;
  int appliedFor = 0;
  int currentKind = kNoForm;
};

Loaded Read(std::string_view bytes, Loaded start = {}) {
  ReadApplications(bytes, start.records, start.appliedFor, start.currentKind);
  return start;
}

// The last line gets its end too, and an empty string in the list makes an empty line.
std::string Lines(std::initializer_list<std::string_view> lines, std::string_view end = "\r\n") {
  std::string bytes;
  for (auto line : lines) bytes.append(line).append(end);
  return bytes;
}

// The year and the seconds are dropped, so two saves within one minute get the same name.
TEST(AppFormat, NameIsMonthDayHourMinute) {
  EXPECT_EQ(ApplicationFileName("02-13-1995", "13:10:59"), "02131310.APP");
  EXPECT_EQ(ApplicationFileName("12-31-1999", "00:05:00"), "12310005.APP");
}

TEST(AppFormat, CoderAndArtistGiveTheHandWrittenFileByteForByte) {
  const std::string bytes = FormatApplications(CoderArtistRecords(), kCoderBit | kArtistBit);
  EXPECT_EQ(bytes, TestData("coder_artist.app"));
  // Two header lines, 67 Coder fields and 70 Artist fields make 139 line ends.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 139);
}

TEST(AppFormat, SevenSectionsComeInTheirFixedOrderWithTheirOwnEmptyLines) {
  Records records;
  const char* words[] = {"",       "artist",   "coder",  "courier",
                         "distro", "musician", "writer", "request"};
  // A text in the first and the last field of each form shows up a section that starts in the
  // wrong place or has the wrong length. The fields between stay empty.
  for (int kind = 1; kind <= kKinds; ++kind) {
    records.FieldText[kind][1] = words[kind];
    records.FieldText[kind][records.FieldCount[kind]] = std::string("end of ") + words[kind];
  }
  EXPECT_EQ(FormatApplications(records, kAllApplicationBits), TestData("all_seven.app"));
}

TEST(AppFormat, NothingAppliedForIsNoBytes) {
  EXPECT_EQ(FormatApplications(CoderArtistRecords(), 0), "");
}

TEST(AppFormat, AfterASaveOnlySingleSpaceFieldsOfSavedFormsTurnEmpty) {
  Records records = CoderArtistRecords();
  records.FieldText[kCourier][6] = " ";
  // Two spaces are not the single space that stands for an empty field, so they must survive.
  records.FieldText[kCoder][7] = "  ";
  ClearSingleSpaceFields(records, kCoderBit | kArtistBit);
  EXPECT_EQ(records.FieldText[kCoder][6], "");
  EXPECT_EQ(records.FieldText[kArtist][6], "");
  EXPECT_EQ(records.FieldText[kCoder][7], "  ");
  EXPECT_EQ(records.FieldText[kCourier][6], " ");  // not saved, not touched
  EXPECT_EQ(records.FieldText[kCoder][4], "  two leading blanks");
}

TEST(AppFormat, TheHandWrittenFileReadsBackWithSpacesInCoderEmpties) {
  const Loaded loaded = Read(TestData("coder_artist.app"));
  EXPECT_EQ(loaded.appliedFor, kCoderBit | kArtistBit);
  // The Artist section follows the Coder one in the file, although its kind number is lower.
  EXPECT_EQ(loaded.currentKind, kArtist);  // the last section read
  Records expected = CoderArtistRecords();
  for (int field = 1; field <= 67; ++field) {
    // The Coder section has a line of one space for each empty field, and the reader keeps that
    // space. The Artist fields and the forms without a section stay as they were, which the
    // comparison of the whole table checks as well.
    if (expected.FieldText[kCoder][field].empty()) expected.FieldText[kCoder][field] = " ";
  }
  EXPECT_EQ(loaded.records.FieldText, expected.FieldText);
}

// Texts of every awkward kind: separators the item reader stops at, quotes, blanks at both
// ends, control bytes other than the line ends and every byte from 128 to 255.
std::string AwkwardText(int kind, int field) {
  static const std::string kHighBytes = [] {
    std::string bytes;
    // The counter is an int because a char could never get past 255 to end the loop.
    for (int b = 128; b <= 255; ++b) bytes.push_back(char(b));
    return bytes;
  }();
  // Neighbouring fields get different texts, and so does the same field in neighbouring forms.
  // Kind 2, field 4 gives 6 % 6 = 0, the commas; field 3 gives 5 and falls to the default, 2/3.
  switch ((kind + field) % 6) {
    case 0:
      return "a, b,, c,";
    case 1:
      return "\"quoted\" and \"more";
    case 2:
      // Blanks before a header are skipped, but those of a field are part of its text.
      return "   leading and trailing   ";
    case 3:
      return kHighBytes;
    case 4:
      // Byte 1A marks the end of a text file under DOS; inside a field it must read as an ordinary
      // character.
      return "tab\there \x01\x1A\x7F and a \x0B\x0C";
    default:
      return std::to_string(kind) + "/" + std::to_string(field);
  }
}

TEST(AppFormat, EveryFieldOfEveryFormRoundTrips) {
  Records written;
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int field = 1; field <= written.FieldCount[kind]; ++field) {
      // No text here is empty, since an empty Coder or Courier field would come back as a space
      // and the tables would differ.
      written.FieldText[kind][field] = AwkwardText(kind, field);
    }
  }
  const Loaded loaded = Read(FormatApplications(written, kAllApplicationBits));
  EXPECT_EQ(loaded.records.FieldText, written.FieldText);
  EXPECT_EQ(loaded.appliedFor, kAllApplicationBits);
  EXPECT_EQ(loaded.currentKind, kRequest);
}

TEST(AppFormat, EmptyFieldsComeBackAsOneSpaceOnlyInCourierAndCoder) {
  const Loaded loaded = Read(FormatApplications(Records{}, kAllApplicationBits));
  for (int kind = 1; kind <= kKinds; ++kind) {
    const std::string expected = kind == kCourier || kind == kCoder ? " " : "";
    for (int field = 1; field <= loaded.records.FieldCount[kind]; ++field) {
      ASSERT_EQ(loaded.records.FieldText[kind][field], expected) << kind << "/" << field;
    }
  }
}

struct HeaderCase {
  const char* line;
  // The bits do not follow the kind numbers: the distribution form is kind 4 but has bit 64, while
  // the request form, kind 7, has 32.
  int bit;  // 0: not a header
};

class HeaderMatching : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderMatching, OnlyTheFirstSixCharactersOfAnItemCount) {
  // The second line shows where the reader went: it becomes field 1 of the form whose header
  // matched, or is skipped if none did.
  const Loaded loaded = Read(Lines({GetParam().line, "first field"}));
  EXPECT_EQ(loaded.appliedFor, GetParam().bit);
  int filled = 0;
  // Each comparison adds 1 or 0, so this counts the forms that received a first field.
  for (int kind = 1; kind <= kKinds; ++kind) filled += loaded.records.FieldText[kind][1] != "";
  EXPECT_EQ(filled, GetParam().bit ? 1 : 0);
}

// The six characters are ESC and the five after it. MOD M therefore accepts MOD MUSIC but not
// MODEM, CODE is one letter short, and small letters do not match. ESC has a string literal of its
// own because in \x1BCODER the C would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(Lines, HeaderMatching,
                         ::testing::Values(HeaderCase{"\x1B"
                                                      "CODER INFORMATION",
                                                      kCoderBit},
                                           HeaderCase{"\x1B"
                                                      "CODERS and whatever follows",
                                                      kCoderBit},
                                           HeaderCase{"   \x1B"
                                                      "COURIER",
                                                      kCourierBit},  // leading blanks skipped
                                           HeaderCase{"\x1B"
                                                      "MOD M",
                                                      8},
                                           HeaderCase{"\x1B"
                                                      "DISTRIBUTION",
                                                      64},
                                           HeaderCase{"\x1B"
                                                      "LITERARY INFORMATION",
                                                      16},
                                           HeaderCase{"\x1B"
                                                      "REQUEST FOR PROGRAM INFO",
                                                      32},
                                           HeaderCase{"\x1B"
                                                      "ARTIST INFORMATION",
                                                      kArtistBit},
                                           HeaderCase{"junk, \x1B"
                                                      "ARTIST, more",
                                                      kArtistBit},  // an item after a comma
                                           HeaderCase{"\x1B"
                                                      "CODE",
                                                      0},
                                           HeaderCase{"\x1B"
                                                      "coder information",
                                                      0},
                                           HeaderCase{"CODER INFORMATION", 0},
                                           HeaderCase{"\x1B"
                                                      "MOD MUSIC",
                                                      8},
                                           HeaderCase{"\x1B"
                                                      "MODEM",
                                                      0},
                                           HeaderCase{"", 0}));

TEST(AppFormat, ReadingKeepsOtherFormsAndTheBitsAlreadySet) {
  Loaded start;
  start.records.FieldText[kMusician][3] = "kept";
  start.records.FieldText[kCoder][3] = "replaced";
  // The new bits are added to this one: 8, 2 and 1 give 11.
  start.appliedFor = 8;
  const Loaded loaded = Read(TestData("coder_artist.app"), start);
  EXPECT_EQ(loaded.records.FieldText[kMusician][3], "kept");
  EXPECT_EQ(loaded.records.FieldText[kCoder][3], "12 Main St., Apt \"B\"");
  EXPECT_EQ(loaded.appliedFor, 8 | kCoderBit | kArtistBit);
}

TEST(AppFormat, ALaterSectionOfTheSameFormReplacesTheEarlierOne) {
  // Both sections are read in turn into the same fields, so the order in the file decides.
  const std::string bytes = testing::CoderFile("first") + testing::CoderFile("second");
  EXPECT_EQ(Read(bytes).records.FieldText[kCoder][1], "second");
}

TEST(AppFormat, LoneLineFeedsLoneCarriageReturnsAndAMissingLastLineEndReadLikeCrLf) {
  const std::string crlf = TestData("coder_artist.app");
  std::string lfOnly, crOnly;
  for (char c : crlf) {
    // Each copy loses one half of every line end. CR and LF together must count as one end, or an
    // empty line would appear between the fields of the normal file.
    if (c != '\r') lfOnly.push_back(c);
    if (c != '\n') crOnly.push_back(c);
  }
  // Cuts off just the final CR and LF, so the last field ends where the bytes end.
  const std::string noLastEnd = crlf.substr(0, crlf.size() - 2);
  const Loaded expected = Read(crlf);
  EXPECT_EQ(Read(lfOnly).records.FieldText, expected.records.FieldText);
  EXPECT_EQ(Read(crOnly).records.FieldText, expected.records.FieldText);
  EXPECT_EQ(Read(crOnly).appliedFor, expected.appliedFor);
  EXPECT_EQ(Read(noLastEnd).records.FieldText, expected.records.FieldText);
  EXPECT_EQ(Read(noLastEnd).appliedFor, expected.appliedFor);
}

TEST(AppFormat, ASectionCutShortFillsWhatItHasAndEmptiesTheRest) {
  Loaded start;
  // The old texts make the difference visible between a missing field that is emptied and one that
  // is left alone.
  for (int field = 1; field <= 70; ++field) start.records.FieldText[kArtist][field] = "old";
  for (int field = 1; field <= 67; ++field) start.records.FieldText[kCoder][field] = "old";
  // The Artist section ends at the end of the bytes, the Coder one at the next header.
  const std::string bytes =
      Lines({"\x1B"
             "CODER INFORMATION",
             "c1", "c2",
             "\x1B"
             "ARTIST",
             "a1"});
  const Loaded loaded = Read(bytes, start);
  EXPECT_EQ(loaded.appliedFor, kCoderBit | kArtistBit);
  EXPECT_EQ(loaded.records.FieldText[kCoder][2], "c2");
  // A missing line gives an empty text even in the Coder form, where only a line holding a space
  // gives a space.
  EXPECT_EQ(loaded.records.FieldText[kCoder][3], "");
  EXPECT_EQ(loaded.records.FieldText[kCoder][67], "");
  EXPECT_EQ(loaded.records.FieldText[kArtist][1], "a1");
  EXPECT_EQ(loaded.records.FieldText[kArtist][2], "");
  EXPECT_EQ(loaded.records.FieldText[kArtist][70], "");
}

TEST(AppFormat, LinesOutsideSectionsAreSkipped) {
  const std::string bytes = Lines({"Dear KoVRA,", "  here is my application.", ""}) +
                            testing::CoderFile("Zed") + Lines({"P.S. thanks, bye"});
  const Loaded loaded = Read(bytes);
  EXPECT_EQ(loaded.appliedFor, kCoderBit);
  EXPECT_EQ(loaded.records.FieldText[kCoder][1], "Zed");
  // The section ends after its 67 lines, so the postscript does not reach the last field.
  EXPECT_EQ(loaded.records.FieldText[kCoder][67], " ");
}

TEST(AppFormat, EmptyBytesChangeNothing) {
  Loaded start;
  start.records.FieldText[kCoder][1] = "kept";
  start.currentKind = kWriter;
  const Loaded loaded = Read("", start);
  EXPECT_EQ(loaded.records.FieldText, start.records.FieldText);
  EXPECT_EQ(loaded.appliedFor, 0);
  // Without a header the form that was current stays current; it does not fall back to kNoForm.
  EXPECT_EQ(loaded.currentKind, kWriter);
}

TEST(AppFormat, AVeryLongLineIsKeptWhole) {
  // 1 << 20 is 1,048,576 characters, far more than a line buffer of fixed size would be likely to
  // hold.
  const std::string longLine(1 << 20, 'x');
  const Loaded loaded =
      Read(Lines({"\x1B"
                  "COURIER INFORMATION",
                  longLine}));
  EXPECT_EQ(loaded.records.FieldText[kCourier][1], longLine);
}

// Random bytes built from the pieces the reader reacts to: headers, line ends, commas, blanks.
TEST(AppFormat, AnyBytesReadWithoutHarmAndTakeNoMoreThanTheyHold) {
  // The zero byte is built with a count because a string made from the literal \0 would be empty.
  const std::string pieces[] = {
      "\x1B"
      "CODER",
      "\x1B"
      "COURI",
      "\x1B"
      "MOD M",
      "\r\n",
      "\n",
      "\r",
      ",",
      " ",
      "\x1B",
      "text",
      std::string(1, '\0'),
      "\xFF"};
  // The fixed seed gives the same bytes in every run, so the round number in a failure message is
  // enough to find the input again.
  std::mt19937 random(1995);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int count = int(random() % 300);
    for (int i = 0; i < count; ++i) {
      // About one step in four adds a single random byte, and the others add a whole piece. Bytes
      // alone would hardly ever form a six-character header.
      if (random() % 4 == 0) {
        bytes.push_back(char(random() % 256));
      } else {
        bytes += pieces[random() % std::size(pieces)];
      }
    }
    const Loaded loaded = Read(bytes);
    size_t stored = 0;
    for (const auto& kind : loaded.records.FieldText)
      for (const auto& text : kind) stored += text.size();
    // A byte of the input can end up in one field at most, so the texts of all forms together
    // cannot be longer than the input.
    ASSERT_LE(stored, bytes.size()) << round;
    // Masks out the known bits; anything left would be a bit that belongs to no form.
    ASSERT_EQ(loaded.appliedFor & ~kAllApplicationBits, 0) << round;
    ASSERT_GE(loaded.currentKind, kNoForm);
    ASSERT_LE(loaded.currentKind, kRequest);
  }
}

}  // namespace
}  // namespace kovra
