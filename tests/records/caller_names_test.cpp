/*
 * Gives FillCallerNames a forty-letter handle and a short real name, then checks that a typed
 * handle stays, empty ones take the first kHandleWidth letters, field 3 stays empty, and the
 * kNoForm row gets no handle.
 */
#include "records/caller_names.h"

#include <gtest/gtest.h>

namespace kovra {
namespace {

TEST(CallerNames, FillOnlyEmptyHandleAndNameFieldsOfEveryFormCutToTheirWidth) {
  Records records;
  records.FieldText[kCoder][kHandleField] = "Typed";
  FillCallerNames(records, std::string(40, 'A'), "Ann Lee");
  for (int kind = kArtist; kind <= kKinds; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(records.FieldText[size_t(kind)][kHandleField],
              kind == kCoder ? "Typed" : std::string(kHandleWidth, 'A'));
    EXPECT_EQ(records.FieldText[size_t(kind)][kRealNameField], "Ann Lee");
    EXPECT_EQ(records.FieldText[size_t(kind)][3], "");
  }
  EXPECT_EQ(records.FieldText[kNoForm][kHandleField], "");
}

}  // namespace
}  // namespace kovra
