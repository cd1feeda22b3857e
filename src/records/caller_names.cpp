/*
 * Copies the caller's alias and real name into each form's record, from kArtist to kKinds, where
 * the field is empty.
 */
#include "records/caller_names.h"

#include <string>

namespace kovra {

namespace {

void fillIfEmpty(std::string& field, std::string_view text, size_t width) {
  // A text shorter than the width is taken whole.
  if (field.empty()) field = std::string(text.substr(0, width));
}

}  // namespace

void FillCallerNames(Records& records, std::string_view alias, std::string_view realName) {
  for (int kind = kArtist; kind <= kKinds; ++kind) {
    fillIfEmpty(records.FieldText[size_t(kind)][kHandleField], alias, kHandleWidth);
    fillIfEmpty(records.FieldText[size_t(kind)][kRealNameField], realName, kRealNameWidth);
  }
}

}  // namespace kovra
