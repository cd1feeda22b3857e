// What a reader of saved applications sees of a form: its fields grouped under the captions the
// form shows them with, taken from the form screens' own caption data.
#pragma once

#include <string>
#include <vector>

namespace kovra {

// One field of an entry and the text the form shows between the previous field and it ("(" before
// an area code, "-" before the last digits); "\n" when it answers on the next row.
struct EntryField {
  int field;
  std::string before;
};

// A caption (code page 437, without the dots) and the fields that answer it. No two entries of
// the seven forms that mean different things share a caption: a repeated caption is numbered
// ("Handle: (2)").
struct Entry {
  std::string caption;
  std::vector<EntryField> fields;
};

struct FormEntries {
  std::string name;               // the form's title without its dots ("Distro. Site")
  std::vector<Entry> entries;     // in field order: personal, position, shared block
  std::vector<int> entryOfField;  // by field number, the index of its entry
};

// The entries of an ApplicationKind, 1 to 7.
const FormEntries& EntriesOf(int kind);

}  // namespace kovra
