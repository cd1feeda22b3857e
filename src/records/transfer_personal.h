// Keeps the personal and shared fields of the seven forms equal while the user types.
#pragma once

#include <string>

#include "program/field_tables.h"

namespace kovra {

// Stores a text committed to `field` of `kind` into the same personal or shared field of every
// kind 1..7 (the current one included). Position fields and the five closing lines of the shared
// block belong to their own form and are not copied.
void TransferPersonalText(Records& records, int kind, int field, const std::string& text);

}  // namespace kovra
