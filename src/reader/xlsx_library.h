// libxlsxwriter, loaded when a workbook is first written: every other run (each door caller's
// process among them) then maps neither it nor what it pulls in.
#pragma once

#include <xlsxwriter.h>

#include <optional>
#include <string>

namespace kovra {

// The library's routines this program calls.
struct XlsxLibrary {
  decltype(&::workbook_new_opt) workbookNewOpt;
  decltype(&::workbook_add_format) workbookAddFormat;
  decltype(&::workbook_add_worksheet) workbookAddWorksheet;
  decltype(&::workbook_close) workbookClose;
  decltype(&::lxw_workbook_free) workbookFree;
  decltype(&::format_set_bold) formatSetBold;
  decltype(&::format_set_num_format) formatSetNumFormat;
  decltype(&::format_set_text_wrap) formatSetTextWrap;
  decltype(&::worksheet_write_string) worksheetWriteString;
  decltype(&::worksheet_set_column) worksheetSetColumn;
  decltype(&::worksheet_freeze_panes) worksheetFreezePanes;
  decltype(&::lxw_strerror) strError;
};

// The library's routines, the library kept loaded for the run; nothing (with `error` telling
// why) when it cannot be loaded.
std::optional<XlsxLibrary> LoadXlsxLibrary(std::string& error);

}  // namespace kovra
