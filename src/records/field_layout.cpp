#include "records/field_layout.h"

#include <string_view>

#include "program/program.h"

namespace kovra {

namespace {

// The layout blocks, one stream of comma-separated items: a block is its name, its kind, its
// count and then one (row, first column, last column) triple per field, rows and columns from 0.
// The two shared blocks have kind 0 and count their own triples; a position block's count is the
// form's FieldCount.
constexpr std::string_view kLayoutStream =
    // Personal block, fields 1-16 of every form.
    "GENERAL,0,16,"
    "4,9,39,5,12,39,6,10,39,7,7,39,8,16,39,9,20,24,9,26,29,"
    "10,18,20,10,22,24,10,26,29,11,18,20,11,22,24,11,26,29,"
    "12,17,18,12,20,21,12,25,26,"
    // Shared block, the last 39 fields of every form.
    "GENERAL2,0,39,"
    "7,51,78,8,54,56,8,58,60,8,62,65,9,54,78,10,49,78,11,51,68,11,73,78,"
    "12,51,56,12,68,78,"
    "15,48,62,15,67,69,15,71,73,15,75,78,"
    "16,48,62,16,67,69,16,71,73,16,75,78,"
    "17,48,62,17,67,69,17,71,73,17,75,78,"
    "19,49,62,19,67,69,19,71,73,19,75,78,"
    "20,49,62,20,67,69,20,71,73,20,75,78,"
    "21,49,62,21,67,69,21,71,73,21,75,78,"
    "24,43,78,25,43,78,26,43,78,27,43,78,"
    "28,43,78,"
    // Position blocks: fields 17 to FieldCount - 39 of their form.
    "CODER,2,67,"
    "14,7,39,15,19,39,16,17,39,18,3,39,20,9,39,21,24,39,22,14,39,23,20,39,24,15,39,"
    "25,27,39,26,14,39,27,14,39,"
    "COURIER,3,62,"
    "17,18,39,18,14,39,19,16,39,20,11,39,21,13,39,22,08,39,23,20,39,"
    "DISTRO,4,65,"
    "17,19,39,18,3,39,19,3,39,20,18,39,21,3,39,22,3,39,23,3,39,24,17,39,25,3,39,26,3,39,"
    "ARTIST,1,70,"
    "14,16,39,15,16,39,16,17,39,17,20,39,18,19,39,20,3,39,21,19,39,22,3,39,23,3,39,"
    "25,6,7,25,22,23,25,37,38,26,6,7,26,22,23,26,37,38,"
    "MUSIC,5,64,"
    "17,29,39,18,31,39,19,16,39,20,3,39,22,3,39,23,30,39,24,14,39,25,3,39,26,34,39,"
    "LITER,6,64,"
    "17,29,39,18,3,39,19,3,39,20,14,39,22,7,39,23,25,39,25,3,39,26,3,39,27,3,39,"
    "PROGRAM,7,72,"
    "14,19,39,15,3,39,16,26,39,17,3,39,18,3,39,19,3,39,20,22,29,"
    "21,10,11,21,13,14,21,18,19,22,30,30,22,38,38,23,19,19,23,38,38,24,3,39,"
    "25,3,39,26,3,39";

// Reads the stream item by item, as a sequential data read does.
class LayoutReader {
 public:
  // Rewinds and reads items until one equals `name`; false when the stream ran out first.
  bool seek(std::string_view name) {
    pos_ = 0;
    while (pos_ <= kLayoutStream.size()) {
      if (item() == name) return true;
    }
    return false;
  }

  int number() {
    int value = 0;
    for (char c : item()) {
      if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
  }

  // One field: row and first column as stored, the last column turned into the width.
  void triple(std::array<int16_t, 4>& layout) {
    layout[1] = int16_t(number());
    layout[2] = int16_t(number());
    layout[3] = int16_t(number() - layout[2] + 1);
  }

 private:
  std::string_view item() {
    if (pos_ > kLayoutStream.size()) return {};
    size_t end = kLayoutStream.find(',', pos_);
    if (end == std::string_view::npos) end = kLayoutStream.size();
    std::string_view text = kLayoutStream.substr(pos_, end - pos_);
    pos_ = end + 1;
    return text;
  }

  size_t pos_ = 0;
};

}  // namespace

void LoadFieldLayout(Program& program, const std::string& blockName) {
  Records& records = program.records;
  const int kind = program.CurrentKind;
  if (kind < kArtist || kind > kRequest) return;
  auto& layout = records.FieldLayout[kind];
  LayoutReader stream;

  if (!stream.seek("GENERAL")) return;
  stream.number();
  const int personal = stream.number();
  for (int field = 1; field <= personal; ++field) stream.triple(layout[field]);

  if (!stream.seek(blockName)) return;
  program.CurrentKind = stream.number();
  const int count = stream.number();
  if (count < personal + kSharedFields || count > kMaxFields) return;
  records.FieldCount[kind] = count;
  for (int field = personal + 1; field <= count - kSharedFields; ++field) {
    stream.triple(layout[field]);
  }

  if (!stream.seek("GENERAL2")) return;
  stream.number();
  stream.number();
  for (int field = count - kSharedFields + 1; field <= count; ++field) {
    stream.triple(layout[field]);
  }
}

}  // namespace kovra
