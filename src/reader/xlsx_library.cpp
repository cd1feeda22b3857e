/*
 * Opens libxlsxwriter at run time and looks up its routines by name, giving the caller either a
 * table with every pointer set or nothing.
 */
#include "reader/xlsx_library.h"

#include <optional>

#include "machine/shared_library.h"

namespace kovra {

std::optional<XlsxLibrary> LoadXlsxLibrary(std::string& error) {
  // `error` is handed over here; this function never writes to it itself.
  platform::SharedLibrary library(KOVRA_XLSXWRITER_SONAME, "libxlsxwriter", error);
  if (!library.opened()) return std::nullopt;
  XlsxLibrary api{};
  // The chain stops at the first name that fails and leaves the later pointers null, so a partly
  // filled table is not returned.
  const bool complete = library.resolve("workbook_new_opt", api.workbookNewOpt) &&
                        library.resolve("workbook_add_format", api.workbookAddFormat) &&
                        library.resolve("workbook_add_worksheet", api.workbookAddWorksheet) &&
                        library.resolve("workbook_close", api.workbookClose) &&
                        library.resolve("lxw_workbook_free", api.workbookFree) &&
                        library.resolve("format_set_bold", api.formatSetBold) &&
                        library.resolve("format_set_num_format", api.formatSetNumFormat) &&
                        library.resolve("format_set_text_wrap", api.formatSetTextWrap) &&
                        library.resolve("worksheet_write_string", api.worksheetWriteString) &&
                        library.resolve("worksheet_set_column", api.worksheetSetColumn) &&
                        library.resolve("worksheet_freeze_panes", api.worksheetFreezePanes) &&
                        library.resolve("lxw_strerror", api.strError);
  if (!complete) return std::nullopt;
  // The copied pointers outlive `library`, so the mapping has to last beyond that object.
  return api;
}

}  // namespace kovra
