/*
 * Prints the fixed text on a cleared screen, waits for one key and tells RunKovra whether to go
 * on. On false, RunKovra returns before the menu table is loaded or the caller's names are filled
 * in. Exceptions thrown during the wait are not caught here but pass up to the caller.
 */
#include "shell/disclaimer.h"

#include <array>
#include <string_view>

#include "machine/machine.h"

namespace kovra {

namespace {

constexpr std::array<std::string_view, 21> kDisclaimer = {
    "                         ***DISCLAIMER***",
    "",
    "    Elund Marrowe makes no warranties, expressed or implied as to the",
    "stability of this program.  I cannot be help responsible if it damages",
    "your computer due to the use of this program.  I can, however, say that",
    "it worked perfectly on my computer when it left it.",
    "",
    "Some computers have difficulty displaying the entire application.  This is",
    "because it uses a 640x480 graphics resolution common to a well-known Shell",
    "program.  Anyway, this can easily be fixed by changing your monitor's",
    "vertical size knob so that this text screen is squeezed in the middle like",
    "some movies are.  Most computers will not have this problem.",
    "",
    "The Exit feature of this program does not check if the file has been saved",
    "so be aware of that.",
    "",
    "By pressing a key other than <ESC>, you acknowledge this disclaimer.",
    "",
    "Oh, yeah...  The menus are faster now!",
    "",
    "Press a key to continue.",
};

constexpr char kEsc = 27;

}  // namespace

bool ShowDisclaimer(platform::Machine& pc) {
  auto& screen = pc.screen();
  screen.cls();
  for (std::string_view line : kDisclaimer) screen.print(line);

  std::string key;
  {
    // The inner block ends this object's life as soon as a key has arrived, before the screen is
    // touched again.
    const platform::QuietWait untilAKey(pc, platform::Machine::kUntilInput);
    while (key.empty()) key = pc.inkey();
  }
  // Only a lone character 27 counts as ESC; a longer key string goes on, with the text left on
  // screen.
  if (key.size() == 1 && key[0] == kEsc) {
    screen.cls();
    return false;
  }
  return true;
}

}  // namespace kovra
