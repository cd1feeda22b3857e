/*
 * Starts a machine on the menu screen's terms and answers key waits from inside the host's sync
 * callback, which runs while the code under test is still in its own call. That is why a page can
 * be recorded before it is cleared.
 */
#include "help/help_rig.h"

#include "machine/screen_dump.h"
#include "menu/menu_table.h"
#include "support/run_kovra.h"

namespace kovra::testing {

namespace {

platform::MachineOptions Noon() {
  platform::MachineOptions options;
  options.start = {1995, 2, 26, 12, 0, 0};
  return options;
}

}  // namespace

HelpRig::HelpRig() : machine(host, Noon()), program(machine) {
  machine.mouseReset();
  LoadMenuTable(program.pc.screen(), program.menu);
  auto& screen = machine.screen();
  screen.setMode(platform::ScreenMode::Vga640x480);
  screen.setPalette(0, 63 + 256 * 63 + 65536 * 63);
  screen.setPalette(15, 0);
  screen.setColor(15);
}

void HelpRig::answerWaitsWith(const std::string& key) {
  host.onSync = [this, key](platform::Machine& m, platform::SyncReason reason) {
    // A key already waiting ends the wait by itself, so such a poll neither records a page nor
    // adds a second key.
    if (reason != platform::SyncReason::KeyboardPoll || !m.keyboard().empty()) return;
    pages.push_back({Rows(m.screen()), m.screen().cursorRow(), m.screen().cursorCol()});
    // Two characters mean an extended key whose code is the second one; otherwise the first
    // character is pressed, so `key` must not be empty.
    m.keyboard().press(key.size() == 2 ? platform::KeyPress::extended(uint8_t(key[1]))
                                       : platform::KeyPress::character(uint8_t(key[0])));
  };
}

std::vector<std::string> HelpRig::Rows(const platform::Screen& screen) {
  std::vector<std::string> rows = Lines(platform::textDump(screen));
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row
  // goes.
  for (auto& row : rows) row.erase(row.find_last_not_of(' ') + 1);
  return rows;
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace kovra::testing
