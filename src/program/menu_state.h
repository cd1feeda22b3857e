// The menu table and the menu screen's variables.
#pragma once

#include <string>
#include <vector>

namespace kovra {

struct MenuTables {
  std::vector<std::string> MenuTitle;                 // 0: " 4" (the count as text), 1..n titles
  std::vector<std::vector<std::string>> MenuItem;     // (m, 0): count as text; (m, i): padded label
  std::vector<std::vector<std::string>> MenuCommand;  // (m, i): CommandCode

  int menuCount() const;          // element 0 of MenuTitle, converted back
  int itemCount(int menu) const;  // element (menu, 0) of MenuItem, converted back
};

// What the menu screen draws when it is entered next.
enum class MenuRedraw {
  Full = 0,          // everything
  LightsOnly = 1,    // the screen still stands after an option command: only the lights
  AfterMonitor = 3,  // the heart monitor had the screen: everything, at once
};

struct MenuScreenVars {
  int HighlightColumn = 0;  // 1..4
  int HighlightRow = 0;     // 1..5, 5 is the Exit sign
  int backdropStyle = 0;    // advanced by DrawBackdrop on every full redraw
};

}  // namespace kovra
