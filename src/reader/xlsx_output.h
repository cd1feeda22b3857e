// The group's workbook: a sheet per form that occurs, named as the program names the form, a row
// per application of that form. Written with libxlsxwriter in its constant-memory mode, so that
// a row is on disk once the next one starts.
#pragma once

#include <memory>
#include <string>

#include "reader/read_output.h"

namespace kovra {

class XlsxWorkbook {
 public:
  // Starts the workbook that is to take the name `path`; null with `error` saying why not.
  static std::unique_ptr<XlsxWorkbook> create(const std::string& path, std::string& error);
  virtual ~XlsxWorkbook() = default;

  // A row in the sheet of each form in the file.
  virtual void add(const ReadFile& file) = 0;
  // Writes the workbook whole and gives it its name; false with `error` saying why not.
  virtual bool finish(std::string& error) = 0;
};

}  // namespace kovra
