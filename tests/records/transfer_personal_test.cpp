// Which fields of which forms a committed text reaches with Transfer Personal on.
#include "records/transfer_personal.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace kovra {
namespace {

using Place = std::pair<int, int>;  // kind, field

// `reached` includes the field the text was typed in, so a text that goes nowhere else still has
// one entry.
struct TransferCase {
  const char* name;
  int kind, field;
  std::set<Place> reached;
};

void PrintTo(const TransferCase& c, std::ostream* out) {
  *out << c.name;
}

// A shared field keeps its place in the block, not its number. Writer's block follows field 25, so
// its field 59 is place 34; Artist's follows field 31, which makes it 31 + 34 = 65 there. The
// closing lines tested, places 35 and 39, and the position field stay in their own form.
const TransferCase kCases[] = {
    {"CourierBbsNameReachesEveryBbsName",
     kCourier,
     24,
     {{1, 32}, {2, 29}, {3, 24}, {4, 27}, {5, 26}, {6, 26}, {7, 34}}},
    {"CourierFirstClosingLineStaysHome", kCourier, 58, {{3, 58}}},
    {"HandleReachesFieldOneEverywhere",
     kArtist,
     1,
     {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
    {"YearOfBirthReachesFieldSixteen",
     kRequest,
     16,
     {{1, 16}, {2, 16}, {3, 16}, {4, 16}, {5, 16}, {6, 16}, {7, 16}}},
    {"LastReferenceDigitsReachEveryForm",
     kWriter,
     59,
     {{1, 65}, {2, 62}, {3, 57}, {4, 60}, {5, 59}, {6, 59}, {7, 67}}},
    {"PositionFieldStaysHome", kDistro, 17, {{4, 17}}},
    {"LastClosingLineStaysHome", kRequest, 72, {{7, 72}}},
};

class TransferPersonal : public ::testing::TestWithParam<TransferCase> {};

// Stores the text into exactly the matching fields.
TEST_P(TransferPersonal, StoresIntoMatchingFields) {
  const TransferCase& c = GetParam();
  Records records;
  // Set beforehand, so the expected set holds the source field whether or not TransferPersonalText
  // writes to it.
  records.FieldText[c.kind][c.field] = "typed";  // the editor's own commit
  TransferPersonalText(records, c.kind, c.field, "typed");

  std::set<Place> reached;
  // Both loops start at 0, so a text stored in the unused row or column shows up as an extra
  // place.
  for (int kind = 0; kind <= kKinds; ++kind) {
    for (int field = 0; field <= kMaxFields; ++field) {
      if (records.FieldText[kind][field] == "typed") reached.insert({kind, field});
    }
  }
  EXPECT_EQ(reached, c.reached);
}

INSTANTIATE_TEST_SUITE_P(Examples, TransferPersonal, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovra
