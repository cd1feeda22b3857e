/*
 * Checks that comma-separated text becomes the menu arrays and the title bar. DataItems hands out
 * items in order, and ReadMenuTable turns them into MenuTables; LoadMenuTable does this for the
 * built-in table and also draws on the screen it is given. Index 0 holds counts, so real menus and
 * items start at 1.
 */
#include "menu/menu_table.h"

#include <gtest/gtest.h>

#include "menu/data_items.h"
#include "support/menu_test_program.h"

namespace kovra {
namespace {

TEST(DataItems, ReadsCommaSeparatedItemsAcrossLinesAndTexts) {
  DataItems data({"  a b ,\"  quoted, kept  \",7\n\nlast", "08,  -2.5 "});
  // Blanks go from around a bare item but stay within quotes, where a comma is text too. The empty
  // line gives no item, and the end of the first text ends "last" as a comma would.
  const std::vector<std::string> expected = {"a b", "  quoted, kept  ", "7", "last", "08", "-2.5"};
  for (const std::string& item : expected) EXPECT_EQ(data.readText(), item);
  EXPECT_TRUE(data.atEnd());
  // Reading past the end gives an empty string instead of failing, and restore goes back to the
  // first item.
  EXPECT_EQ(data.readText(), "");
  data.restore();
  EXPECT_EQ(data.readText(), "a b");
}

TEST(DataItems, ConvertsNumbersAsTheRuntimeDoes) {
  DataItems data({"4,08, 12 ,-3,x,2.5abc"});
  // "08" is decimal 8, "x" counts as 0 and "2.5abc" gives its leading 2.5.
  for (double expected : {4.0, 8.0, 12.0, -3.0, 0.0, 2.5}) EXPECT_EQ(data.readNumber(), expected);
}

struct MenuRow {
  int menu;
  std::string title, count;
  std::vector<std::pair<std::string, std::string>> items;  // padded label, command word
};

TEST(MenuTable, BuiltInTableFillsTheArraysWithPaddedLabels) {
  testing::MenuTestProgram run("");
  LoadMenuTable(run.program.pc.screen(), run.program.menu);
  const MenuTables& menu = run.program.menu;

  const std::vector<MenuRow> expected = {
      {1, "File", "3", {{"New ", "NEW"}, {"Open", "READ"}, {"Save", "SAVEIT"}}},
      {2,
       "Apps",
       "8",
       {{"Artist  ", "ANS"},
        {"Coder   ", "CODE"},
        {"Courier ", "SEND"},
        {"Musician", "MOD"},
        {"Writer  ", "LIT"},
        {"Request ", "PROG"},
        {"Distro. ", "DSITE"},
        {"Clear   ", "CSELECT"}}},
      {3, "Options", "2", {{"Key MUSIC ", "CLICK"}, {"Xfer Pers.", "XFER PERS."}}},
      {4,
       "Help",
       "4",
       {{"Navigation", "NAV"},
        {"Apps.     ", "ENTER"},
        {"About     ", "ABOUT"},
        {"Exit      ", "QUIT"}}},
  };
  // Four menus plus index 0. The menu count carries a leading blank, " 4", while item counts such
  // as "3" do not.
  ASSERT_EQ(menu.MenuTitle.size(), 5u);
  EXPECT_EQ(menu.MenuTitle[0], " 4");
  EXPECT_EQ(menu.MenuCommand[0][0], "");
  for (const MenuRow& row : expected) {
    SCOPED_TRACE(row.title);
    ASSERT_EQ(menu.MenuItem[row.menu].size(), 10u);
    EXPECT_EQ(menu.MenuTitle[row.menu], row.title);
    EXPECT_EQ(menu.MenuItem[row.menu][0], row.count);
    for (size_t i = 0; i < row.items.size(); ++i) {
      EXPECT_EQ(menu.MenuItem[row.menu][i + 1], row.items[i].first);
      EXPECT_EQ(menu.MenuCommand[row.menu][i + 1], row.items[i].second);
    }
    for (size_t i = row.items.size() + 1; i < 10; ++i) {
      EXPECT_EQ(menu.MenuItem[row.menu][i], "");
      EXPECT_EQ(menu.MenuCommand[row.menu][i], "");
    }
  }
}

TEST(MenuTable, PadsPerMenuNeverALonePlusAndReadsNoItemsForAnEmptyMenu) {
  // After the first line come a title, an item count and that many label and command pairs.
  // Reading a pair for "Empty,0" would swallow "B,1" and shift the last menu. "ab" is padded to
  // the four letters of "abcd", but "+" stays one character.
  DataItems data({"3,4\nA,3\nab,X\n+,Y\nabcd,Z\nEmpty,0\nB,1\n+,W\n"});
  const MenuTables menu = ReadMenuTable(data);
  EXPECT_EQ(menu.MenuTitle[0], " 3");
  EXPECT_EQ(menu.MenuItem[1][1], "ab  ");
  EXPECT_EQ(menu.MenuItem[1][2], "+");
  EXPECT_EQ(menu.MenuItem[1][3], "abcd");
  EXPECT_EQ(menu.MenuItem[2][0], "0");
  EXPECT_EQ(menu.MenuTitle[3], "B");
  EXPECT_EQ(menu.MenuItem[3][1], "+");
  EXPECT_EQ(menu.MenuCommand[3][1], "W");
}

TEST(MenuTable, TitleBarIsBlackOnGreyOverTheFirstRow) {
  testing::MenuTestProgram run("");
  platform::Screen& screen = run.screen();
  screen.locate(1, 1);
  screen.print("disclaimer text under the bar");
  LoadMenuTable(run.program.pc.screen(), run.program.menu);

  std::string row1;
  for (int col = 1; col <= 80; ++col) row1 += char(screen.readChar(1, col));
  // Titles start ten columns apart; their 37 characters and 43 blanks replace the whole earlier
  // row.
  EXPECT_EQ(row1, "   File      Apps      Options   Help" + std::string(43, ' '));
  // Grey behind the first 79 cells (the top pixel row of a cell is background), black letters.
  const platform::ModeGeometry& geo = screen.geometry();
  for (int col = 1; col <= 80; ++col) {
    EXPECT_EQ(screen.pixels()[(col - 1) * geo.cellW], col <= 79 ? 7 : 0) << "column " << col;
  }
  for (int col : {4, 14, 24, 34}) EXPECT_EQ(screen.cellForeground(1, col), 0);

  // What follows prints in grey on black below the bar and scrolls under it.
  EXPECT_EQ(screen.foreground(), 7);
  screen.locate(25, 1);
  screen.print("scrolled");
  EXPECT_EQ(screen.readChar(1, 4), 'F');
  EXPECT_EQ(screen.readChar(24, 1), 's');
}

}  // namespace
}  // namespace kovra
