/*
 * Returns the machine to text mode and prints the notice after a quit, a closed window or a
 * hang-up, but not after ESC at the disclaimer. Nothing clears the screen afterwards, because main
 * copies its text to the console.
 */
#include "shell/exit_sequence.h"

#include <array>
#include <string_view>

#include "machine/machine.h"

namespace kovra {

namespace {

constexpr std::array<std::string_view, 5> kOwnershipNotice = {
    "KoVRA Application Generator v1.7 was written by Elund Marrowe.",
    "All rights reserved by the author.",
    "This generator may not be copied, in whole or in part, without the",
    "written, signed permission of Elund Marrowe.",
    "",
};

}  // namespace

void RunExitSequence(platform::Machine& pc) {
  auto& screen = pc.screen();
  screen.resetViewport();
  screen.setMode(platform::ScreenMode::Text80x25);
  screen.setColor(7, 0);
  screen.cls();
  for (std::string_view line : kOwnershipNotice) screen.print(line);
  pc.mouseHide();
  // The editor's keyboard lights switch the lock states; leave them all off.
  pc.setKeyboardFlags(0);
}

}  // namespace kovra
