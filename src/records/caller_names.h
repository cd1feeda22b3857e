// The caller a bulletin board names in its drop file, put into the personal block of every form.
#pragma once

#include <string_view>

#include "program/field_tables.h"

namespace kovra {

// The personal block's Handle (field 1) and Real Name (field 2), as wide as the form shows them.
constexpr int kHandleField = 1, kRealNameField = 2;
constexpr size_t kHandleWidth = 31, kRealNameWidth = 28;

// Fills the Handle and Real Name fields that are still empty, in every form, with the alias and
// the real name (cut to the field's width). They stay ordinary entered text the user may change.
void FillCallerNames(Records& records, std::string_view alias, std::string_view realName);

}  // namespace kovra
