// The graphical menu screen: backdrop, title panel, sixteen buttons, the Exit sign and lights.
#pragma once

namespace kovra {

struct Program;

struct MenuScreenVars {
  int HighlightColumn = 0;  // 1..4
  int HighlightRow = 0;     // 1..5, 5 is the Exit sign
  int backdropStyle = 0;
};

// Shows the menu screen and fills program.MenuChoice with the user's choice.
void MenuScreen(Program& program);

}  // namespace kovra
