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
  int lastLine = 0;     // of a run of lines with the same message; 0 when it is one line
  int last() const { return lastLine > 0 ? lastLine : line; }
  bool operator==(const Problem&) const = default;
};

struct ReadSection {
  const AppSection* section;
  int line;                         // of its header
  std::vector<std::string> fields;  // field 1 first, code page 437; fewer when cut short
};

struct ReadApplication {
  std::vector<ReadSection> sections;  // in the order of the file
  // In line order, those of the file as a whole last; the same message on consecutive lines is
  // one problem naming the run of lines.
  std::vector<Problem> problems;
  bool sound() const { return problems.empty(); }
};

ReadApplication ReadApplicationText(std::string_view bytes);

}  // namespace kovra
