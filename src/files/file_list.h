// The "Files Listing" screen: the saved .APP names in two columns under a framed title, with a
// highlight moved by the cursor keys or the pointer's row.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kovra {

struct Program;

constexpr int kLeftColumnEntries = 24;
constexpr int kListedFiles = 49;  // 24 on the left, 25 on the right

struct FileListState {
  std::vector<std::string> names;  // at most kListedFiles, sorted by name
  int selection = 1;               // entry n is highlighted when this equals n
  int shownCount = 0;              // entries the last drawing showed
};

// The .APP names of the current directory that the list offers.
std::vector<std::string> ListedApplicationFiles(Program& program);

// The screen around the list: graphics mode, palette, frame, tab, "FILE" and the pointer.
void DrawFileListScreen(Program& program);

// The two columns of names with the selected one marked, then the title.
void DrawFileListEntries(Program& program, FileListState& list);

// Shows the list and follows the user until a choice or ESC. Returns the chosen name; without a
// choice (ESC, or choosing when no entry is selected) the screen is left in text mode, cleared.
std::optional<std::string> ChooseApplicationFile(Program& program);

}  // namespace kovra
