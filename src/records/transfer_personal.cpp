#include "records/transfer_personal.h"

namespace kovra {

namespace {

// The closing free-text lines are the last five fields; they answer a per-form question.
constexpr int kClosingLines = 5;

}  // namespace

void TransferPersonalText(Records& records, int kind, int field, const std::string& text) {
  const int count = records.FieldCount[kind];
  if (field >= 1 && field <= kPersonalFields) {
    for (int other = kArtist; other <= kRequest; ++other) records.FieldText[other][field] = text;
  }
  if (field >= count - kSharedFields + 1 && field <= count - kClosingLines) {
    const int fromEnd = count - field;
    for (int other = kArtist; other <= kRequest; ++other) {
      records.FieldText[other][records.FieldCount[other] - fromEnd] = text;
    }
  }
}

}  // namespace kovra
