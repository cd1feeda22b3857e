/*
 * Turns the counts stored as text in element 0 into numbers: " 4" gives 4.
 */
#include "program/menu_state.h"

#include "machine/text_codec.h"

namespace kovra {

int MenuTables::menuCount() const {
  return MenuTitle.empty() ? 0 : int(platform::numericValue(MenuTitle[0]));
}

int MenuTables::itemCount(int menu) const {
  return int(platform::numericValue(MenuItem[menu][0]));
}

}  // namespace kovra
