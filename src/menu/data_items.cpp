/*
 * Splits texts into lines and lines into comma-separated items, all at construction, keeping them
 * in one flat list. Reading then takes the items in order through a single position, which text
 * and number reads share, so callers must read in the order the items were written.
 */
#include "menu/data_items.h"

#include "machine/text_codec.h"

namespace kovra {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

}  // namespace

DataItems::DataItems(std::initializer_list<std::string_view> texts) {
  for (std::string_view text : texts) {
    while (!text.empty()) {
      const auto end = text.find('\n');
      std::string_view line = text.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      splitLine(line);
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
  }
}

// A blank line holds no items; otherwise every comma separates two items, and a quoted item
// runs to its closing quote (commas inside it included).
void DataItems::splitLine(std::string_view line) {
  if (trimmed(line).empty()) return;
  size_t pos = 0;
  while (true) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    std::string item;
    size_t comma;
    if (pos < line.size() && line[pos] == '"') {
      const auto close = line.find('"', pos + 1);
      item = std::string(line.substr(
          pos + 1, close == std::string_view::npos ? std::string_view::npos : close - pos - 1));
      // Anything between the closing quote and the next comma is dropped. Without a closing quote,
      // the rest of the line is the item.
      comma = close == std::string_view::npos ? std::string_view::npos : line.find(',', close);
    } else {
      comma = line.find(',', pos);
      item = std::string(trimmed(line.substr(
          pos, comma == std::string_view::npos ? std::string_view::npos : comma - pos)));
    }
    items_.push_back(std::move(item));
    if (comma == std::string_view::npos) return;
    // A comma at the line's end leads to one more pass, which adds an empty item: "1," gives two.
    pos = comma + 1;
  }
}

std::string DataItems::readText() {
  // Reading past the end yields an empty text, which readNumber turns into 0.
  if (atEnd()) return {};
  return items_[next_++];
}

double DataItems::readNumber() {
  return platform::numericValue(readText());
}

}  // namespace kovra
