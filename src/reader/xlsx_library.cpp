#include "reader/xlsx_library.h"

#include <dlfcn.h>

#include <optional>

namespace kovra {

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) error = std::string("libxlsxwriter lacks ") + name;
  return function != nullptr;
}

}  // namespace

// Kept loaded for the run: the routines may be called until the process ends.
std::optional<XlsxLibrary> LoadXlsxLibrary(std::string& error) {
  void* library = dlopen(KOVRA_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = std::string("cannot load libxlsxwriter: ") + (why ? why : KOVRA_XLSXWRITER_SONAME);
    return std::nullopt;
  }
  XlsxLibrary api{};
  const bool complete =
      resolve(library, "workbook_new_opt", api.workbookNewOpt, error) &&
      resolve(library, "workbook_add_format", api.workbookAddFormat, error) &&
      resolve(library, "workbook_add_worksheet", api.workbookAddWorksheet, error) &&
      resolve(library, "workbook_close", api.workbookClose, error) &&
      resolve(library, "lxw_workbook_free", api.workbookFree, error) &&
      resolve(library, "format_set_bold", api.formatSetBold, error) &&
      resolve(library, "format_set_num_format", api.formatSetNumFormat, error) &&
      resolve(library, "format_set_text_wrap", api.formatSetTextWrap, error) &&
      resolve(library, "worksheet_write_string", api.worksheetWriteString, error) &&
      resolve(library, "worksheet_set_column", api.worksheetSetColumn, error) &&
      resolve(library, "worksheet_freeze_panes", api.worksheetFreezePanes, error) &&
      resolve(library, "lxw_strerror", api.strError, error);
  if (!complete) return std::nullopt;
  return api;
}

}  // namespace kovra
