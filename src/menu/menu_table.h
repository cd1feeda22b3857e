// The built-in menu table: four menus with their item labels and command words.
#pragma once

#include <string>
#include <vector>

namespace kovra {

struct Program;
class DataItems;

struct MenuTables {
  std::vector<std::string> MenuTitle;                 // 0: " 4" (the count as text), 1..n titles
  std::vector<std::vector<std::string>> MenuItem;     // (m, 0): count as text; (m, i): padded label
  std::vector<std::vector<std::string>> MenuCommand;  // (m, i): CommandCode

  int menuCount() const;          // element 0 of MenuTitle, converted back
  int itemCount(int menu) const;  // element (menu, 0) of MenuItem, converted back
};

// Reads the table into program.menu and draws the text-mode title bar.
void LoadMenuTable(Program& program);

// Reads a menu table from the start of `data` (the reading half of LoadMenuTable).
MenuTables ReadMenuTable(DataItems& data);

}  // namespace kovra
