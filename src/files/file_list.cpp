#include "files/file_list.h"

#include <cstdint>
#include <string_view>

#include "forms/form_line.h"
#include "input/input_event.h"
#include "program/program.h"

namespace kovra {

namespace {

using platform::ScreenMode;

constexpr int kEntryRowOffset = 3;  // entry n lies on the pointer's zero-based row n + 3
constexpr int kEntryLeadDots = 11;
constexpr uint32_t kRed = 63;
constexpr uint32_t kYellow = 63 + 256 * 63;
constexpr std::string_view kTitle =
    "\xFA\xF9"
    "Files Listing"
    "\xF9\xFA";

uint32_t orange(int shade) {
  return 63 + 256 * uint32_t(4 * shade + 8);
}

void setFileListPalette(platform::Screen& screen) {
  screen.setPalette(15, kRed);
  screen.setPalette(0, 0);
  screen.cls();
  for (int shade = 1; shade <= 8; ++shade) screen.setPalette(shade, orange(shade));
  screen.setPalette(9, kYellow);
}

// Eight outlines a pixel apart, shading from black outside to colour 7 inside, with the title box
// at the top and the divider between the columns.
void drawFrame(platform::Screen& screen) {
  for (int i = 8; i >= 1; --i) {
    const int colour = 8 - i;
    screen.box(i, i, i + 632, i + 472, colour);
    screen.box(i, i, i + 632, i + 49, colour);
    screen.box(i + 224, i + 8, i + 408, i + 49, colour);
    screen.line(i + 320, i + 50, i + 320, i + 472, colour);
    screen.floodFill(i + 1, i + 1, colour, colour);
  }
}

// The tab at the bottom left that carries "FILE": stacked bars, each 20 pixels shorter at both
// ends than the one above.
void drawTab(platform::Screen& screen) {
  screen.line(1, 448, 320, 448, 7);
  for (int i = 1; i <= 8; ++i) {
    screen.fillBox((i - 1) * 20 + 1, i + 448, 320 - (i - 1) * 20, i + 471, 8 - i);
  }
}

// The line of entry n: dots, the name between its marks, highlighted when selected. A name too
// long for its column is cut so the line keeps to the column.
std::string entryLine(const std::string& name, int entry, int selection) {
  const bool selected = entry == selection;
  const char mark = selected ? '*' : ' ';
  const int width = entry > kLeftColumnEntries ? 37 : 38;
  const size_t room = size_t(width - kEntryLeadDots - 2);
  std::string line;
  if (selected) line.push_back('\x1B');
  line.append(kEntryLeadDots, kPlaceholderDot);
  line.push_back(mark);
  line.append(name, 0, room);
  line.push_back(mark);
  return line;
}

// The text row of entry n (1-based) in its column; 0 for no entry.
int entryRow(int entry) {
  if (entry < 1) return 0;
  const int inColumn = entry > kLeftColumnEntries ? entry - kLeftColumnEntries : entry;
  return inColumn + kEntryRowOffset + 1;
}

void leaveInTextMode(platform::Screen& screen) {
  screen.setMode(ScreenMode::Text80x25);
  screen.cls();
}

// Applies one event to the selection; true when it chose the selected entry.
bool applyEvent(Program& program, FileListState& list, const std::string& key) {
  if (key == "D") list.selection += 1;
  if (key == "U") {
    list.selection -= 1;
    if (list.selection == 0) list.selection = 1;
  }
  if (key == "MOUSE") {
    // Only the pointer's row counts; rows above the list select nothing.
    const int row = program.pc.mouseState().y / 16;
    if (row > 0) list.selection = row - kEntryRowOffset;
  }
  const bool chosen = key == "S" || key == "LBUTTON";
  if (list.selection > list.shownCount) list.selection = list.shownCount;
  return chosen;
}

}  // namespace

std::vector<std::string> ListedApplicationFiles(Program& program) {
  std::vector<std::string> names = program.pc.files().listApplicationFiles();
  if (names.size() > size_t(kListedFiles)) names.resize(kListedFiles);
  return names;
}

void DrawFileListScreen(Program& program) {
  platform::Screen& screen = program.pc.screen();
  screen.keyLabelsOff();
  screen.setMode(ScreenMode::Vga640x480);
  setFileListPalette(screen);
  drawFrame(screen);
  drawTab(screen);
  screen.setColor(1);
  screen.locate(30, 19);
  screen.print("FILE", false);
  screen.locate(1, 1);
  program.pc.mouseShow();
}

void DrawFileListEntries(Program& program, FileListState& list) {
  int entry = 0;
  const int count = int(list.names.size());
  FormLine(program.pc.screen(), program.formLine, "~~05,03,01");
  for (; entry < count && entry < kLeftColumnEntries; ++entry) {
    FormLine(program.pc.screen(), program.formLine,
             entryLine(list.names[entry], entry + 1, list.selection));
  }
  FormLine(program.pc.screen(), program.formLine, "~~05,43,01");
  for (; entry < count && entry < kListedFiles; ++entry) {
    FormLine(program.pc.screen(), program.formLine,
             entryLine(list.names[entry], entry + 1, list.selection));
  }
  list.shownCount = entry;

  platform::Screen& screen = program.pc.screen();
  screen.setColor(1);
  screen.locate(2, 1);
  CenterText(program.pc.screen(), kTitle);
  const int selectedRow = entryRow(list.selection);
  screen.setFocusRows(selectedRow, selectedRow);
}

std::optional<std::string> ChooseApplicationFile(Program& program) {
  FileListState list;
  list.names = ListedApplicationFiles(program);
  DrawFileListScreen(program);
  DrawFileListEntries(program, list);
  for (;;) {
    const std::string key = ReadInputEvent(program, Pulse::FileList);
    if (program.MenuScreenState == MenuRedraw::AfterMonitor) {
      // The idle display left text mode behind, and its name is no event: build the list
      // screen again in full and wait for a real one.
      program.MenuScreenState = MenuRedraw::Full;
      DrawFileListScreen(program);
      DrawFileListEntries(program, list);
      continue;
    }
    if (key == "Q") {
      leaveInTextMode(program.pc.screen());
      return std::nullopt;
    }
    if (!applyEvent(program, list, key)) {
      DrawFileListEntries(program, list);
      continue;
    }
    if (list.selection < 1) {
      // Nothing is selected (an empty list, or the pointer above it): leave as ESC does.
      leaveInTextMode(program.pc.screen());
      return std::nullopt;
    }
    return list.names[size_t(list.selection - 1)];
  }
}

}  // namespace kovra
