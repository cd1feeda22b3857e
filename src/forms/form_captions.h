// The captions the form screens draw, each with the fields whose cells lie on its row: the one
// description of the forms that both the screens and the reading of saved files follow.
#pragma once

#include <span>
#include <string_view>

namespace kovra {

// The placeholder dot shown in every empty field cell (code page 437).
constexpr char kPlaceholderDot = '\xFA';

// One caption line. Drawn directly at (row, column) in its colour with a line end, or, with row
// 0, handed to FormLine (a markup line or the next line of the run). `firstField` and
// `fieldCount` name the fields on its row, numbered as their block numbers them (the shared block
// from 1). A caption without fields either asks a question that the answer lines below it take
// (`asks`), or only explains or heads what follows.
struct Caption {
  int row = 0, column = 0, colour = 0;
  std::string_view text;
  int firstField = 0, fieldCount = 0;
  bool asks = false;
};

// What sets one position form apart from the others.
struct PositionForm {
  std::string_view title;             // centred on row 3
  bool showPointer;                   // the Distro site form leaves it to the editor
  std::string_view heading;           // at row 16, column 13; empty for none
  std::span<const Caption> captions;  // the lower left, starting with the run's markup line
  std::string_view closingQuestion;   // replaces the shared closing question; empty for none
};

// The shared form, as it is drawn: the board information, then the affiliations, references and
// closing question (both the shared block), then the personal block.
std::span<const Caption> BoardCaptions();
std::span<const Caption> AffiliationCaptions();
std::span<const Caption> PersonalCaptions();

// The position form of an ApplicationKind, 1 to 7.
const PositionForm& PositionFormOf(int kind);

}  // namespace kovra
