/*
 * Prints fixed pages of text one after another and holds each until a key is pressed. Both entry
 * points repeat one cycle: showPage clears the screen and prints a page, then WaitForAnyKey polls
 * the machine until a key arrives and throws it away. The order matters, because the next showPage
 * wipes what the reader is looking at. No state is kept between calls, and a return means only
 * that the last page was dismissed.
 */
#include "help/help_pages.h"

#include <initializer_list>
#include <string_view>

#include "help/key_wait.h"
#include "machine/machine.h"

namespace kovra {

namespace {

// The leading spaces place the title on the line, as showPage prints each string as it stands and
// does no centring. Both navigation pages open with it.
constexpr std::string_view kNavigateTitle = "                     ***How to Navigate***";
// Indented like the title above, so that both start in the same column.
constexpr std::string_view kEnteringTitle = "                     ***Entering Data***";

using PageLines = std::initializer_list<std::string_view>;

// Clears the screen and prints one page, every line ended.
void showPage(platform::Machine& pc, PageLines lines) {
  // The list is only borrowed for the call: the braces at the call site live until showPage
  // returns, and the views point at string literals. Keeping the list for later would leave it
  // dangling.
  auto& screen = pc.screen();
  // Clearing first keeps a short page from leaving the tail of a longer one below it, as when 14
  // lines follow 19 in the data entry help.
  screen.cls();
  // An empty string is printed too, which is how the pages space their paragraphs. Nothing is
  // wrapped here: each element is one print call, so long sentences are split by hand in the page
  // text.
  for (std::string_view line : lines) screen.print(line);
}

}  // namespace

// Shows the graphic menu page, then the page on fields, and returns after the second key.
void NavigationHelp(platform::Machine& pc) {
  showPage(pc, {
                   kNavigateTitle,
                   "",
                   "ON GRAPHIC MENU:",
                   "  MOUSE:",
                   "    Move to the button you want to select.  The writing on the button",
                   "    will be blue.  Click on the left mouse button.",
                   "  CURSOR KEYS:",
                   "    select the button you want using the cursor keys.  If you are at the",
                   "    extreme side of the menu and you try to go further, the button on the",
                   "    other side will be highlighted.  Hit <RETURN> to make the selection",
                   "",
                   "  NOTE:  The Exit sign will fade in and out if you are highlighting it.",
                   "",
                   "Press a key for Navigational Help in Application.",
               });
  // Without this wait the next showPage would clear the first page as soon as it was printed.
  WaitForAnyKey(pc);

  // The closing prompt is not in this list, because showPage ends every line it prints.
  showPage(pc, {
                   kNavigateTitle,
                   "",
                   "IN APPLICATION:",
                   "  Cursor Keys:",
                   "    Use the Up and Down directional keys to choose fields.  The fields will",
                   "scroll one-by-one.  If you're at the last field and you hit <DOWN>, it will",
                   "return to the top.  If you're at the top and yo hit <UP>, it will go to the",
                   "last field.",
                   "",
                   "  Mouse:",
                   "    Point to the field you want to edit.  Anywhere in the field.  Click on",
                   "the left mouse button.",
                   "",
                   "Anytime you want to exit, click on the right mouse button or hit the <ESC>",
                   "key.  Your information will be saved in memory.  You may go back to it",
                   "at any time before yo exit the program.",
               });
  // The last prompt keeps the cursor behind it.
  pc.screen().print("Press a key to continue.", false);
  WaitForAnyKey(pc);
}

// Three pages in a fixed order, each ended by one key. There is no way back and no early exit,
// whichever key is pressed.
void EnteringDataHelp(platform::Machine& pc) {
  showPage(pc, {
                   kEnteringTitle,
                   "",
                   "",
                   "",
                   "Once you have selected the field to work with, Type the information.",
                   "Pressing the backspace key will erase the last character you typed.  If",
                   "you hit the backspace key at the beginning of a line, the cursor will go to",
                   "the beginning of the previous field.",
                   "    Pressing Enter at the beginning of a field that has already been filled",
                   "will go to the next field while leaving the one you were on untouched.",
                   "    Pressing any key at the beginning of a field will erase the information",
                   "on that field and allow you to retype it.  If you then backspace to the beg-",
                   "inning of that field and hit enter (at the beginning) it will restore the",
                   "information that was there.",
                   "",
                   "You may choose another field at any time using the up/down arrows or by ",
                   "selecting the field with the mouse.",
                   "",
                   "Press any key to continue.",
               });
  WaitForAnyKey(pc);

  showPage(pc, {
                   kEnteringTitle,
                   "",
                   "",
                   "",
                   "   If you cannot complete all your applications or cannot complete the",
                   "one you are working on, you can save it and exit KOVRAAPP at any time.",
                   "   When you run KOVRAAPP the next time, load the last file listed to re-",
                   "sume work on your applications.  When you finish your applications, save",
                   "them and ZIP together the applications (something like 02131310.APP) and",
                   "your examples, then send them to a KoVRA board.  One is listed when you",
                   "Exit this program.",
                   "",
                   "We will not accept an application that has been tampered with.  If you need",
                   "to change information on your application, load it in our program.  It's",
                   "easier that way, anyway.",
                   "We will also not accept any application in which we find that you are",
                   "dishonest.",
                   "",
                   "Press any key to continue.",
               });
  WaitForAnyKey(pc);

  showPage(pc, {
                   kEnteringTitle,
                   "",
                   "",
                   "",
                   "    The Transfer Personal Feature is finally finished.  With this feature",
                   "on you will not have to type any information more than once, unless there",
                   "are redundant questions in the lower left section of the application.",
                   "You will, however, have to retype the lowest right section as it applies to",
                   "the position you are applying for, or as it applies to the program you are",
                   "requesting from us.  If you want to enter more than one person in the",
                   "applications, turn this feature off.",
                   "",
                   "",
                   "Press a key to return to main menu.",
               });
  // The page is still on the screen after this key. Its prompt promises the main menu, but drawing
  // that is left to the caller.
  WaitForAnyKey(pc);
}

}  // namespace kovra
