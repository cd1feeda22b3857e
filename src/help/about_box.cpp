/*
 * Shows the about text as a framed box in text mode, waits for a key, then clears the screen and
 * shows the pointer again. The layout lies in the markup strings: BoxLine takes them one by one
 * and keeps position, alignment and borders in the BoxState, so their order matters.
 */
#include "help/about_box.h"

#include <string>

#include "help/box_line.h"
#include "help/key_wait.h"
#include "machine/machine.h"

namespace kovra {

namespace {

// The version the menu screen shows.
constexpr std::string_view kVersionText = "1.7";

}  // namespace

void AboutBox(platform::Machine& pc, BoxState& box) {
  auto& screen = pc.screen();
  screen.setMode(platform::ScreenMode::Text80x25);
  pc.mouseHide();
  screen.cls();

  // The list below holds views that own no text, so this string has to outlive the loop.
  const std::string thanks = "For help with version " + std::string(kVersionText) + "!";
  // The first entry gives width 60 and row 4, so left is 40 - 30 = 10 and right is 70; its literal
  // is split to keep the digits out of the hex escape. "_C" alone prints nothing, while "_L "
  // prints a blank row.
  for (std::string_view markup : {
           std::string_view("\xE1\xE1"
                            "60,04"),
           std::string_view("_C"),
           std::string_view("_1***About KOVRAAPP Version 1.COOL***"),
           std::string_view("_L "),
           std::string_view("KOVRAAPP was written by Elund Marrowe."),
           std::string_view("Every line of it is the author's own work."),
           std::string_view("Concept and first version: Elund Marrowe.  This program"),
           std::string_view("was written to demonstrate what 100% original code can"),
           std::string_view("do.  This is, by the way, 100% original code."),
           std::string_view("_C "),
           std::string_view("Program Date:02-12-1995"),
           std::string_view("Last revision Date:02-17-1995"),
           std::string_view(" "),
           std::string_view("Thanks to Tobin Ashgrove (Lantern)"),
           std::string_view(thanks),
           std::string_view(" "),
           std::string_view("100% Original Code...  Always"),
           std::string_view("_3-==Marrow==-"),
       }) {
    BoxLine(screen, box, markup);
  }

  // Replaces the colours BoxLine selected before the screen is cleared.
  screen.setColor(7, 0);
  WaitForAnyKey(pc);
  screen.cls();
  pc.mouseShow();
}

}  // namespace kovra
