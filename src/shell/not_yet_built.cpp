// Commands whose screens are not built yet: each returns at once, and the menu screen is then
// redrawn in full. Each definition goes away when its real one lands.
#include "editor/navigate_fields.h"
#include "files/load_applications.h"
#include "files/save_applications.h"
#include "forms/position_forms.h"
#include "heart/heart_monitor.h"
#include "help/about_box.h"
#include "help/help_pages.h"
#include "help/item_help.h"
#include "records/field_layout.h"
#include "shell/program.h"

namespace kovra {

// --- field tables, forms and editor ---
void LoadFieldLayout(Program&, const std::string&) {}
void DrawArtistForm(Program&) {}
void DrawCoderForm(Program&) {}
void DrawCourierForm(Program&) {}
void DrawDistroForm(Program&) {}
void DrawMusicianForm(Program&) {}
void DrawWriterForm(Program&) {}
void DrawRequestForm(Program&) {}
void NavigateFields(Program&) {}
// --- files ---
void SaveApplications(Program&) {}
void LoadApplications(Program&) {}
// --- help ---
void ItemHelp(Program&, int, int) {}
void NavigationHelp(Program&) {}
void EnteringDataHelp(Program&) {}
void AboutBox(Program&) {}
// --- heart monitor ---
void HeartMonitor(Program&) {}

}  // namespace kovra
