// The built-in menu table: four menus with their item labels and command words.
#pragma once

#include "program/menu_state.h"

namespace kovra::platform {
class Screen;
}

namespace kovra {

class DataItems;

// Reads the table into `menu` and draws the text-mode title bar.
void LoadMenuTable(platform::Screen& screen, MenuTables& menu);

// Reads a menu table from the start of `data` (the reading half of LoadMenuTable).
MenuTables ReadMenuTable(DataItems& data);

}  // namespace kovra
