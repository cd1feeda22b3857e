// The layout every form loads: personal, position and shared blocks at their screen places.
#include "records/field_layout.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/scripted_program.h"

namespace kovra {
namespace {

using testing::LayoutBlockOf;
using testing::ScriptedProgram;

// Field number, row and first column (both from 0) and width.
struct FieldPlace {
  // The width counts both end columns: a field from column 8 to column 39 is 39 - 8 + 1 = 32 wide.
  int field, row, first, width;
};

// These sixteen fields have the same numbers and places in every form, so the first column is the
// real field number, unlike the one in kSharedPlaces.
const std::vector<FieldPlace> kPersonalPlaces = {
    {1, 4, 9, 31},   {2, 5, 12, 28},  {3, 6, 10, 30},  {4, 7, 7, 33},
    {5, 8, 16, 24},  {6, 9, 20, 5},   {7, 9, 26, 4},   {8, 10, 18, 3},
    {9, 10, 22, 3},  {10, 10, 26, 4}, {11, 11, 18, 3}, {12, 11, 22, 3},
    {13, 11, 26, 4}, {14, 12, 17, 2}, {15, 12, 20, 2}, {16, 12, 25, 2},
};

// Shared-block fields by their place j = 1..39 in the block.
const std::vector<FieldPlace> kSharedPlaces = {
    {1, 7, 51, 28},   {2, 8, 54, 3},    {3, 8, 58, 3},    {4, 8, 62, 4},    {5, 9, 54, 25},
    {6, 10, 49, 30},  {7, 11, 51, 18},  {8, 11, 73, 6},   {9, 12, 51, 6},   {10, 12, 68, 11},
    {11, 15, 48, 15}, {12, 15, 67, 3},  {13, 15, 71, 3},  {14, 15, 75, 4},  {15, 16, 48, 15},
    {16, 16, 67, 3},  {17, 16, 71, 3},  {18, 16, 75, 4},  {19, 17, 48, 15}, {20, 17, 67, 3},
    {21, 17, 71, 3},  {22, 17, 75, 4},  {23, 19, 49, 14}, {24, 19, 67, 3},  {25, 19, 71, 3},
    {26, 19, 75, 4},  {27, 20, 49, 14}, {28, 20, 67, 3},  {29, 20, 71, 3},  {30, 20, 75, 4},
    {31, 21, 49, 14}, {32, 21, 67, 3},  {33, 21, 71, 3},  {34, 21, 75, 4},  {35, 24, 43, 36},
    {36, 25, 43, 36}, {37, 26, 43, 36}, {38, 27, 43, 36}, {39, 28, 43, 36},
};

// `position` lists only the fields a form has to itself. They start at 17, right after the
// personal ones, and end where the shared block begins.
struct KindLayout {
  int kind;
  int fieldCount;
  std::vector<FieldPlace> position;
};

// googletest finds this by argument-dependent lookup and uses it in failure messages, so it has to
// stay in the namespace of KindLayout. Without it the parameter would be printed as raw bytes.
void PrintTo(const KindLayout& layout, std::ostream* out) {
  *out << "kind " << layout.kind;
}

// Each `fieldCount` is 16 personal fields, the position fields listed here and 39 shared ones:
// Artist has 16 + 15 + 39 = 70. A field added to one form moves the numbers of its whole shared
// block.
const std::vector<KindLayout> kKindLayouts = {
    {kArtist,
     70,
     {{17, 14, 16, 24},
      {18, 15, 16, 24},
      {19, 16, 17, 23},
      {20, 17, 20, 20},
      {21, 18, 19, 21},
      {22, 20, 3, 37},
      {23, 21, 19, 21},
      {24, 22, 3, 37},
      {25, 23, 3, 37},
      {26, 25, 6, 2},
      {27, 25, 22, 2},
      {28, 25, 37, 2},
      {29, 26, 6, 2},
      {30, 26, 22, 2},
      {31, 26, 37, 2}}},
    {kCoder,
     67,
     {{17, 14, 7, 33},
      {18, 15, 19, 21},
      {19, 16, 17, 23},
      {20, 18, 3, 37},
      {21, 20, 9, 31},
      {22, 21, 24, 16},
      {23, 22, 14, 26},
      {24, 23, 20, 20},
      {25, 24, 15, 25},
      {26, 25, 27, 13},
      {27, 26, 14, 26},
      {28, 27, 14, 26}}},
    {kCourier,
     62,
     {{17, 17, 18, 22},
      {18, 18, 14, 26},
      {19, 19, 16, 24},
      {20, 20, 11, 29},
      {21, 21, 13, 27},
      {22, 22, 8, 32},
      {23, 23, 20, 20}}},
    {kDistro,
     65,
     {{17, 17, 19, 21},
      {18, 18, 3, 37},
      {19, 19, 3, 37},
      {20, 20, 18, 22},
      {21, 21, 3, 37},
      {22, 22, 3, 37},
      {23, 23, 3, 37},
      {24, 24, 17, 23},
      {25, 25, 3, 37},
      {26, 26, 3, 37}}},
    {kMusician,
     64,
     {{17, 17, 29, 11},
      {18, 18, 31, 9},
      {19, 19, 16, 24},
      {20, 20, 3, 37},
      {21, 22, 3, 37},
      {22, 23, 30, 10},
      {23, 24, 14, 26},
      {24, 25, 3, 37},
      {25, 26, 34, 6}}},
    {kWriter,
     64,
     {{17, 17, 29, 11},
      {18, 18, 3, 37},
      {19, 19, 3, 37},
      {20, 20, 14, 26},
      {21, 22, 7, 33},
      {22, 23, 25, 15},
      {23, 25, 3, 37},
      {24, 26, 3, 37},
      {25, 27, 3, 37}}},
    {kRequest,
     72,
     {{17, 14, 19, 21},
      {18, 15, 3, 37},
      {19, 16, 26, 14},
      {20, 17, 3, 37},
      {21, 18, 3, 37},
      {22, 19, 3, 37},
      {23, 20, 22, 8},
      {24, 21, 10, 2},
      {25, 21, 13, 2},
      {26, 21, 18, 2},
      {27, 22, 30, 1},
      {28, 22, 38, 1},
      {29, 23, 19, 1},
      {30, 23, 38, 1},
      {31, 24, 3, 37},
      {32, 25, 3, 37},
      {33, 26, 3, 37}}},
};

class FieldLayoutOfKind : public ::testing::TestWithParam<KindLayout> {};

// `field` is passed apart from `place` because a shared place holds its number within the block,
// not within the form. Element 0 of the layout is not compared here.
void ExpectPlace(const Records& records, int kind, int field, const FieldPlace& place) {
  const auto& layout = records.FieldLayout[kind][field];
  EXPECT_EQ(layout[1], place.row) << "kind " << kind << " field " << field;
  EXPECT_EQ(layout[2], place.first) << "kind " << kind << " field " << field;
  EXPECT_EQ(layout[3], place.width) << "kind " << kind << " field " << field;
}

// Loads one form into a fresh program and checks its three blocks, then that the rest of the
// layout is still zero. The fresh session matters: a form loaded earlier would break the last
// check.
TEST_P(FieldLayoutOfKind, PlacesEveryFieldOfThePersonalPositionAndSharedBlocks) {
  const KindLayout& expected = GetParam();
  ScriptedProgram session;
  Program& program = session.program;
  // LoadFieldLayout gets no kind as an argument, so CurrentKind is set to match the block name
  // before the call; the call must leave it as it was.
  program.CurrentKind = expected.kind;
  LoadFieldLayout(program, LayoutBlockOf(expected.kind));

  const Records& records = program.records;
  EXPECT_EQ(program.CurrentKind, expected.kind);
  EXPECT_EQ(records.FieldCount[expected.kind], expected.fieldCount);
  for (const FieldPlace& place : kPersonalPlaces) {
    ExpectPlace(records, expected.kind, place.field, place);
  }
  // 55 is the 16 personal and 39 shared fields. This checks the table above against itself, so
  // that a forgotten row stops the test instead of leaving a field unchecked.
  ASSERT_EQ(int(expected.position.size()), expected.fieldCount - 55);
  for (const FieldPlace& place : expected.position) {
    ExpectPlace(records, expected.kind, place.field, place);
  }
  for (const FieldPlace& place : kSharedPlaces) {
    // Place j of the shared block is field `fieldCount` - 39 + j. For Courier, with 62 fields,
    // place 1 is field 24 and place 39 is field 62.
    ExpectPlace(records, expected.kind, expected.fieldCount - 39 + place.field, place);
  }
  // Nothing beyond the form's last field, and no other kind, is touched.
  for (int field = expected.fieldCount + 1; field <= kMaxFields; ++field) {
    EXPECT_EQ(records.FieldLayout[expected.kind][field][3], 0) << field;
  }
  // Field 1 stands for the whole form: it is 31 wide in every loaded form, so a width of 0 shows
  // that this kind was not filled.
  for (int other = 0; other <= kKinds; ++other) {
    if (other == expected.kind) continue;
    EXPECT_EQ(records.FieldLayout[other][1][3], 0) << other;
  }
}

// googletest needs a unique suffix of letters, digits or underscores for each parameter; the block
// names serve, as no two kinds share one.
INSTANTIATE_TEST_SUITE_P(AllKinds, FieldLayoutOfKind, ::testing::ValuesIn(kKindLayouts),
                         [](const auto& info) { return LayoutBlockOf(info.param.kind); });

// Both forms are loaded into one program, so this also shows that the second load leaves the first
// form's fields in place. The shared block starts at 72 - 39 + 1 = 34 for Request and 62 - 39 + 1
// = 24 for Courier.
TEST(FieldLayout, RequestAndCourierPutBbsNameAtTheirOwnNumbers) {
  ScriptedProgram session;
  Program& program = session.program;
  const Records& records = program.records;
  for (int kind : {kRequest, kCourier}) {
    program.CurrentKind = kind;
    LoadFieldLayout(program, LayoutBlockOf(kind));
  }
  const std::array<int16_t, 4> bbsName{0, 7, 51, 28};
  EXPECT_EQ(records.FieldLayout[kRequest][34], bbsName);
  EXPECT_EQ(records.FieldLayout[kCourier][24], bbsName);
  // "22,08,39": a leading zero reads as 8.
  EXPECT_EQ(records.FieldLayout[kCourier][22], (std::array<int16_t, 4>{0, 22, 8, 32}));
}

// Coder is loaded between the two Artist loads, so the second one starts from another form's data.
// The count must be 70 again, not a sum of both loads.
TEST(FieldLayout, LoadingTheSameFormAgainChangesNothing) {
  ScriptedProgram session;
  Program& program = session.program;
  program.CurrentKind = kArtist;
  LoadFieldLayout(program, "ARTIST");
  const auto first = program.records.FieldLayout;
  program.CurrentKind = kCoder;
  LoadFieldLayout(program, "CODER");
  program.CurrentKind = kArtist;
  LoadFieldLayout(program, "ARTIST");
  EXPECT_EQ(program.records.FieldLayout[kArtist], first[kArtist]);
  EXPECT_EQ(program.records.FieldCount[kArtist], 70);
}

}  // namespace
}  // namespace kovra
