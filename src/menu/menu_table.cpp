#include "menu/menu_table.h"

#include <algorithm>
#include <cmath>

#include "machine/screen.h"
#include "machine/text_codec.h"
#include "menu/data_items.h"
#include "menu/menu_data.h"

namespace kovra {

namespace {

// Every label of a menu but a lone "+" is padded with blanks to the menu's longest label.
void padLabels(std::vector<std::string>& items, int count) {
  size_t width = 1;
  for (int i = 1; i <= count; ++i) width = std::max(width, items[i].size());
  for (int i = 1; i <= count; ++i) {
    if (items[i].size() < width && items[i] != "+") items[i].resize(width, ' ');
  }
}

// Black on grey over the first text row, one title every `longest title + 3` columns from 4;
// the rest of the text screen then scrolls below it.
void drawTitleBar(platform::Screen& screen, const MenuTables& menu) {
  const int menus = menu.menuCount();
  size_t longest = 1;
  for (int m = 1; m <= menus; ++m) longest = std::max(longest, menu.MenuTitle[m].size());
  const double spacing = double(longest) + 3;

  screen.setColor(0, 7);
  screen.resetViewport();
  screen.locate(1, 1);
  screen.print(std::string(79, ' '), false);
  for (int m = 1; m <= menus; ++m) {
    screen.locate(1, int(std::nearbyint((m - 1) * spacing + 4)));
    screen.print(menu.MenuTitle[m]);
  }
  screen.setViewport(2, 25);
  screen.setColor(7, 0);
}

}  // namespace

MenuTables ReadMenuTable(DataItems& data) {
  data.restore();
  const int menus = int(data.readNumber());
  const int largestItem = int(data.readNumber());

  MenuTables menu;
  menu.MenuTitle.assign(menus + 1, "");
  menu.MenuItem.assign(menus + 1, std::vector<std::string>(largestItem + 1));
  menu.MenuCommand.assign(menus + 1, std::vector<std::string>(largestItem + 1));
  menu.MenuTitle[0] = platform::numberText(menus);

  for (int m = 1; m <= menus; ++m) {
    menu.MenuTitle[m] = data.readText();
    menu.MenuItem[m][0] = data.readText();
    const int count = std::max(0, menu.itemCount(m));
    if (count > largestItem) {  // never with the built-in table; keeps a bad count in bounds
      menu.MenuItem[m].resize(count + 1);
      menu.MenuCommand[m].resize(count + 1);
    }
    for (int i = 1; i <= count; ++i) {
      menu.MenuItem[m][i] = data.readText();
      menu.MenuCommand[m][i] = data.readText();
    }
    padLabels(menu.MenuItem[m], count);
  }
  return menu;
}

void LoadMenuTable(platform::Screen& screen, MenuTables& menu) {
  DataItems data({kMenuTableData});
  menu = ReadMenuTable(data);
  drawTitleBar(screen, menu);
}

}  // namespace kovra
