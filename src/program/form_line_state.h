// What the form screens' line printer keeps from one call to the next; never reset.
#pragma once

#include <string>

namespace kovra {

struct FormLineState {
  int row = 0;             // 1-based row of the next line
  int column = 0;          // 1-based column every line of the current run starts at
  int colour = 0;          // attribute of the next line, cycling 1..8
  int colourStep = 0;      // +1 or -1
  int width = 0;           // the length lines are padded to
  bool highlight = false;  // while a highlighted line is printed
  std::string lineBuffer;  // the padded text last printed
};

}  // namespace kovra
