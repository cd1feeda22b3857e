// Reads a saved .APP file as the program's own loader reads it, and says by line what in it is
// not as the program writes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/app_format.h"

namespace kovra {

struct Problem {
  int line;             // 1-based; 0 for the file as a whole
  std::string message;  // UTF-8
  bool operator==(const Problem&) const = default;
};

struct ReadSection {
  const AppSection* section;
  int line;                         // of its header
  std::vector<std::string> fields;  // field 1 first, code page 437; fewer when cut short
};

struct ReadApplication {
  std::vector<ReadSection> sections;  // in the order of the file
  std::vector<Problem> problems;      // in the order of the file
  bool sound() const { return problems.empty(); }
};

ReadApplication ReadApplicationText(std::string_view bytes);

}  // namespace kovra
