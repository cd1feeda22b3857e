// Text routines of the form screens: caption lines padded with placeholder dots in the cycling
// form shades, centred titles, and rubbing out the cell left of the cursor.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

struct Program;

// The placeholder dot shown in every empty field cell (code page 437).
constexpr char kPlaceholderDot = '\xFA';

// What FormLine keeps from one call to the next; never reset.
struct FormLineState {
  int row = 0;             // 1-based row of the next line
  int column = 0;          // 1-based column every line of the current run starts at
  int colour = 0;          // attribute of the next line, cycling 1..8
  int colourStep = 0;      // +1 or -1
  int width = 0;           // the length lines are padded to
  int highlight = 0;       // 1 while a highlighted line is printed
  std::string lineBuffer;  // the padded text last printed
};

// "~~RR,CC,NN" starts a run at row RR, column CC in colour NN; any other text is printed as the
// run's next line, padded with dots (38 wide on the left half, 37 on the right). A leading ESC
// prints the line in the highlight colour 9.
void FormLine(Program& program, std::string_view text);

// Prints the text centred on the cursor's row in the current colour and ends the line.
void CenterText(Program& program, std::string_view text);

// Turns the cell left of the cursor back into a placeholder dot and leaves the cursor on it.
void DotLeft(Program& program);

// Prints at the cursor only as much of the text as fits on the row; a text loaded from a file may
// be longer than its field and must neither wrap nor scroll the form.
void PrintWithinRow(Program& program, std::string_view text);

}  // namespace kovra
