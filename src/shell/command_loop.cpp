#include "shell/command_loop.h"

#include <array>
#include <string_view>

#include "editor/navigate_fields.h"
#include "files/load_applications.h"
#include "files/save_applications.h"
#include "forms/position_forms.h"
#include "help/about_box.h"
#include "help/help_pages.h"
#include "help/item_help.h"
#include "menu/menu_screen.h"
#include "menu/menu_table.h"
#include "program/program.h"
#include "records/field_layout.h"

namespace kovra {

namespace {

struct ApplicationCommand {
  std::string_view command;
  int kind;
  const char* block;
  void (*drawForm)(Program&);
  int bit;
};

// In the order the dispatch tests them; the bits do not follow the kind numbers.
constexpr std::array<ApplicationCommand, 7> kApplicationCommands = {{
    {"CODE", kCoder, "CODER", DrawCoderForm, 2},
    {"SEND", kCourier, "COURIER", DrawCourierForm, 4},
    {"ANS", kArtist, "ARTIST", DrawArtistForm, 1},
    {"PROG", kRequest, "PROGRAM", DrawRequestForm, 32},
    {"LIT", kWriter, "LITER", DrawWriterForm, 16},
    {"MOD", kMusician, "MUSIC", DrawMusicianForm, 8},
    {"DSITE", kDistro, "DISTRO", DrawDistroForm, 64},
}};

void fillInApplication(Program& program, const ApplicationCommand& form) {
  program.Saved = false;
  program.CurrentKind = form.kind;
  LoadFieldLayout(program, form.block);
  form.drawForm(program);
  try {
    NavigateFields(program);
  } catch (const platform::HostHangUp&) {
    // Cut off while filling it in: the form counts as left, so its input can be saved.
    program.AppliedFor |= form.bit;
    throw;
  }
  // Leaving the form marks it applied for, whether or not anything was typed.
  program.AppliedFor |= form.bit;
}

void clearAllEntries(Program& program) {
  for (int kind = 1; kind <= kKinds; ++kind) {
    for (int field = 1; field <= program.records.FieldCount[kind]; ++field) {
      program.records.FieldText[kind][field].clear();
    }
  }
  program.AppliedFor = 0;
}

}  // namespace

void StartProgram(Program& program) {
  program.MenuChoice = {};
  program.pc.mouseReset();  // the button count is not used; without a driver the mouse reads 0
  program.TransferPersonal = true;
  LoadMenuTable(program.pc.screen(), program.menu);
}

void CarryOutCommand(Program& program, const std::string& command) {
  if (command == "QUIT") {
    program.QuitRequested = true;
    return;
  }
  for (const auto& form : kApplicationCommands) {
    if (command == form.command) {
      fillInApplication(program, form);
      return;
    }
  }
  if (command == "XFER PERS.") {
    program.TransferPersonal = !program.TransferPersonal;
    program.MenuScreenState = MenuRedraw::LightsOnly;
  } else if (command == "CLICK") {
    program.KeyClick = !program.KeyClick;
    program.MenuScreenState = MenuRedraw::LightsOnly;
  } else if (command == "SAVEIT") {
    // A save that failed keeps the Save light as it was.
    const bool saved = SaveApplications(program);
    program.MenuScreenState = MenuRedraw::LightsOnly;
    if (saved) program.Saved = true;
  } else if (command == "READ") {
    // The file list is made by the program itself, so there is no listing file to remove.
    LoadApplications(program);
    program.Saved = true;
  } else if (command == "NEW") {
    program.MenuScreenState = MenuRedraw::LightsOnly;
    clearAllEntries(program);
    program.Saved = true;
  } else if (command == "NAV") {
    NavigationHelp(program.pc);
  } else if (command == "ENTER") {
    EnteringDataHelp(program.pc);
  } else if (command == "ABOUT") {
    AboutBox(program.pc, program.boxState);
  } else if (command == "CSELECT") {
    program.AppliedFor = 0;
    program.MenuScreenState = MenuRedraw::LightsOnly;
  }
}

void RunCommandLoop(Program& program) {
  while (!program.QuitRequested) {
    MenuScreen(program);
    const int menu = program.MenuChoice[1];
    const int item = program.MenuChoice[2];
    if (program.MenuChoice[3] == -1) {
      ItemHelp(program.pc, program.menu, menu, item);
      program.MenuChoice[3] = 0;
      continue;  // straight back to the menu screen, without testing QuitRequested
    }
    const std::string command = menu == 0 ? "QUIT" : program.menu.MenuCommand[menu][item];
    CarryOutCommand(program, command);
  }
}

}  // namespace kovra
