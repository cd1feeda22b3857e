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


}  // namespace kovra
