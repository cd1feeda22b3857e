// The captions the reader files each field under, taken from the forms' own caption data.
#include "reader/form_entries.h"

#include <gtest/gtest.h>

#include <set>

#include "forms/form_captions.h"
#include "program/field_tables.h"

namespace kovra {
namespace {

// The fields of all entries, strung together, must be exactly 1 up to the form's field count, so a
// field that is missing, doubled or out of order fails. Captions must differ within a form, which
// is why repeated ones carry a number, as in "Handle: (2)".
TEST(FormEntries, EveryFieldOfEveryFormStandsUnderOneCaptionInFieldOrder) {
  for (int kind = 1; kind <= kKinds; ++kind) {
    std::vector<int> fields, expected;
    std::set<std::string> captions;
    for (const Entry& entry : EntriesOf(kind).entries) {
      EXPECT_FALSE(entry.caption.empty()) << kind;
      EXPECT_EQ(entry.caption.find(kPlaceholderDot), std::string::npos) << entry.caption;
      EXPECT_TRUE(captions.insert(entry.caption).second) << kind << ": " << entry.caption;
      for (const EntryField& part : entry.fields) fields.push_back(part.field);
    }
    for (int field = 1; field <= kFieldCounts[size_t(kind)]; ++field) expected.push_back(field);
    EXPECT_EQ(fields, expected) << kind;
  }
}

struct FieldCaption {
  int kind, field;
  const char* caption;
  const char* before;  // what the form shows between the previous field of the entry and this
};

TEST(FormEntries, QuestionsOverSeveralRowsAndRowsOfSeveralFieldsGetTheFormsWords) {
  // A "\n" before a field means it continues the answer on a new row. Other texts are printed
  // parts of the form: "/19" stands before the year in the date of birth, so only its last two
  // digits are typed. Captions may also join a row's question with the field's own word, as in
  // "How many yrs. Exp.: ANSI:".
  const FieldCaption cases[] = {
      {kCoder, 8, "Voice phone:", "("},
      {kCoder, 10, "Voice phone:", "-"},
      {kArtist, 16, "DOB:", "/19"},
      {kCoder, 20, "How many examples are you doing", ""},
      {kCoder, 21, "What was the first computer you programmed:", ""},
      {kWriter, 21, "How long does it take you to write a text:", ""},
      {kWriter, 24, "Do you have any special interests:", "\n"},
      {kDistro, 19, "List Past Affils:", "\n"},
      {kArtist, 28, "How many yrs. Exp.: ANSI:", ""},
      {kArtist, 30, "How many yrs. Exp.: CODE:", ""},
      {kRequest, 23, "Filename when done:", ""},
      {kRequest, 28, "VGA", ""},
      {kRequest, 30, "MOD Background", ""},
      {kRequest, 31, "Features", ""},
      {kRequest, 69, "Other Features of Program...", "\n"},
      {kArtist, 66, "Why should you get in KoVRA?", ""},
      {kCoder, 36, "Ver.", ""},
      {kCourier, 20, "HD Space: (2)", ""},
      {kCourier, 32, "HD Space:", ""},
      {kCourier, 33, "Speed:", ""},
      {kCoder, 30, "BBS Number:", "("},
      {kCoder, 40, "BBS 1:", " #:("},
      {kCoder, 51, "Handle: (2)", ""},
      {kCoder, 28, "Other Lang.: (2)", ""},
  };
  for (const auto& c : cases) {
    const FormEntries& form = EntriesOf(c.kind);
    // entryOfField is indexed by the field number itself and gives a position in entries. With
    // at(), a wrong number throws and fails the test instead of reading outside the vectors.
    const Entry& entry = form.entries.at(size_t(form.entryOfField.at(size_t(c.field))));
    EXPECT_EQ(entry.caption, c.caption) << c.kind << "/" << c.field;
    const auto part = std::find_if(entry.fields.begin(), entry.fields.end(),
                                   [&](const EntryField& p) { return p.field == c.field; });
    // Must stop the test here, since the next check dereferences part.
    ASSERT_NE(part, entry.fields.end());
    EXPECT_EQ(part->before, c.before) << c.kind << "/" << c.field;
  }
}

TEST(FormEntries, FormsAreNamedByTheirTitles) {
  // Listed in kind order, so kind 1 is names[0]; a changed numbering of the kinds fails here.
  const char* names[] = {"Artist",   "Coder",  "Courier", "Distro. Site",
                         "Musician", "Writer", "Request"};
  for (int kind = 1; kind <= kKinds; ++kind) EXPECT_EQ(EntriesOf(kind).name, names[kind - 1]);
}

}  // namespace
}  // namespace kovra
