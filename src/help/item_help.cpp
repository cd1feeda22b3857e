/*
 * Looks up the help text for one menu button and shows it on a cleared screen until a key is
 * pressed. ItemHelp takes the button's menu and item numbers, reads the title, label and command
 * code from the caller's tables through tableEntry, and hands the code to helpLinesFor, which
 * searches a fixed table. Bad numbers and unknown codes do not stop this path: the first become
 * empty strings, the second a one-line notice, and the prompt and the wait follow either way.
 */
#include "help/item_help.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "help/key_wait.h"
#include "machine/machine.h"

namespace kovra {

namespace {

// One row of the help table. The views point at string literals, so a row owns only the vector
// that lists its lines.
struct HelpEntry {
  // Has to equal the menu's command code byte for byte, with case, spaces and full stops, as in
  // "XFER PERS.".
  std::string_view command;
  // Each element is printed by its own call and not wrapped, so long text is broken by hand.
  std::vector<std::string_view> lines;
};

const std::vector<HelpEntry>& helpTable() {
  // Built on the first call and kept until the program ends, so references to its lines stay valid
  // after helpLinesFor returns.
  static const std::vector<HelpEntry> kTable = {
      {"NEW", {"This clears the memory of all applications and starts anew."}},
      {"READ",
       {"You may load an application into memory. The application's filenames work",
        "like this:", "MMDDHHMM.APP", "(Month)(Day)(Hour)(Minute).APP",
        "Generally the last one, when looking at a sorted list, is the most recent."}},
      {"SAVEIT",
       {"This will allow you to save your application(s) to work on them later.",
        "It is advisable to do this often.  The exit feature does NOT tie into the",
        "save feature yet."}},
      {"ANS",
       {"An ANSi artist is one of the few, the proud, the people that can actually",
        "draw graphics on a text-based screen.  RiP?  Good RiP artists are hard to ",
        "come by.  VGA?  How many VGA artists are there, anyway?",
        "These artists represent a cross between logical computer-type thinking",
        "and the creative minds of a conventional artist.  If you think you're",
        "good enough, fill out the application and send it in with a copy of your",
        "best work in the categories you've applied for."}},
      {"CODE",
       {"If you want to be a coder for KoVRA, you must fill out this application.",
        "Also, remember to attach a sample of your work to the application .ZIP file."}},
      {"SEND",
       {"As a courier for KoVRA, you will be among the first to receive KoVRA's",
        "publication, but that honor has responsibility:  You must send our packs",
        "out to your assigned areas."}},
      {"MOD",
       {"Music is a rare gift.  Very few people can actually write music.  Send us a",
        "sample of your music in .MOD form along with your completed application and",
        "we'll review it."}},
      {"LIT",
       {"Forget Logic.  Here is a person that can write freely about anything he/she",
        "wishes to.  This is for the creative minds only.  If you consider yourself",
        "creative, give it a shot.  Fill out the application and send it to us.",
        "Include some of your best work."}},
      {"PROG",
       {"The Coder.  Here is a person that must be so logical he or she can seem to",
        "talk straight to the machine but be creative enough to surprise everyone",
        "with nothing short of art.  If you think yo can code well, fill out this",
        "application.  Attach work that is 100% your code.  We will not accept work",
        "that is thrown together modifications of everyone else's stuff.",
        "Include source code as well."}},
      {"DSITE",
       {"Distro. Sites are where people call to get KOVRAPAKs.  Your board must be up",
        "continually and must be accessible to a lot of people that KoVRA was intend-",
        "ed for.  If you qualify, one of our couriers will be assigned to you.  Our",
        "goal is to get at least one distro site in every area code of the US.",
        "As a distro site, you will get a chance to see the KOVRA pak before the gen-",
        "eral public."}},
      {"CSELECT",
       {"Clear Selections will tell the computer that you did not apply for",
        "anything, but it will hold your application information in its memory.",
        "This is useful if you filled out applications for distro, courier, and",
        "artist, but decided you don't want to be a courier.  You would clear all",
        "selections and then go into distro and then artist.  Your applications would",
        "be saved in memory and the computer would only save to disk the distro and",
        "artist information.", "If you want to clear all information, use NEW in the File menu."}},
      {"CLICK",
       {"Keyboard Click will cause a clicking sound every time you type information.",
        "It is set to off by default, but you can turn it on if you want."}},
      {"XFER PERS.",
       {"What Transfer Personal does is it transfers your personal data from one",
        "application to the next so you don't have to fill it out more than once.",
        "you can, if you want, fill out information for you and some of your friends",
        "that would fit different categories by turning this option off.  As long as",
        "it's on, though, information from one application, when typed, will be",
        "carbon-copied to the next."}},
      {"NAV",
       {"This gives you help on how to navigate throughout the menus and app-", "lications."}},
      {"ENTER",
       {"This gives you help on how to enter data into the computer.  There is",
        "also detailed instructions on load and save."}},
      {"ABOUT", {"This is information about KOVRAAPP V1.COOL, written by Elund Marrowe."}},
      {"QUIT", {"This will allow you to exit KOVRAAPP.  Make sure you saved your applications!"}},
  };
  return kTable;
}

// A vector like the lines of an entry, so that helpLinesFor can return a reference to either one.
const std::vector<std::string_view> kHelpNotFound = {"Help not found on that subject"};

// A menu or item number outside the table reads as an empty entry, as an unset array element.
std::string tableEntry(const std::vector<std::string>& row, int index) {
  // The index is tested before use because operator[] checks nothing. In a row of 3 strings, index
  // 2 gives the last one, while 3 and -1 give an empty string.
  return index >= 0 && index < int(row.size()) ? row[index] : std::string();
}

// Only the menu number is checked here. The item goes to the overload above, which tests it
// against that menu's own row, so rows may differ in length.
std::string tableEntry(const std::vector<std::vector<std::string>>& table, int menu, int item) {
  return menu >= 0 && menu < int(table.size()) ? tableEntry(table[menu], item) : std::string();
}

const std::vector<std::string_view>& helpLinesFor(std::string_view commandCode) {
  for (const HelpEntry& entry : helpTable()) {
    // The first match wins, so a second entry with the same command would never be shown.
    if (entry.command == commandCode) return entry.lines;
  }
  // The empty code that tableEntry gives for a bad number ends here too, as no entry has an empty
  // command.
  return kHelpNotFound;
}

}  // namespace

void ItemHelp(platform::Machine& pc, const MenuTables& tables, int menu, int item) {
  auto& screen = pc.screen();
  // Nothing in this function shows the pointer again; that is left to the caller.
  pc.mouseHide();
  screen.cls();
  screen.print("");
  // With a menu number outside the table, the label is printed with nothing after the colon.
  screen.print("Menu used:" + tableEntry(tables.MenuTitle, menu));
  screen.print("Item selected:" + tableEntry(tables.MenuItem, menu, item));
  // The command code is a temporary string that may be gone before the loop body runs. That does
  // no harm because helpLinesFor returns a reference to static lines, never to its argument.
  for (std::string_view line : helpLinesFor(tableEntry(tables.MenuCommand, menu, item))) {
    screen.print(line);
  }
  screen.print("");
  screen.print("Press any key to return to menu.");
  WaitForAnyKey(pc);
  // Leaves the screen blank, so the caller has to draw the menu again.
  screen.cls();
}

}  // namespace kovra
