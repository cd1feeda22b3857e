// Splits a fuzz input into the strings a target hands over one by one: one per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kovra::fuzz {

inline std::vector<std::string_view> Lines(const uint8_t* data, size_t size) {
  std::vector<std::string_view> lines;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace kovra::fuzz
