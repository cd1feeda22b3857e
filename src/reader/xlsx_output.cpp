/*
 * Writes applications into an .xlsx workbook, adding a form's sheet and header when the form first
 * occurs. create starts the book on a FreshFile, add writes a row per section, and finish sets the
 * widths, closes the book and publishes the file. Failures while adding are kept by note, the
 * first one only, and come out in finish. finish must be the last call, as it leaves no open book.
 */
#include "reader/xlsx_output.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "machine/text_codec.h"
#include "machine/visible_text.h"
#include "reader/fresh_file.h"
#include "reader/xlsx_library.h"

namespace kovra {

namespace {

// Columns as wide as their longest line, within what still fits a screen.
constexpr double kNarrowestColumn = 6, kWidestColumn = 60;
// In the order in which add writes the three texts after the captions.
constexpr const char* kTrailingColumns[] = {"File", "Saved", "Problems"};

// Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx), and takes the
// longest line: "é\nab" gives 2.
size_t widthOf(const std::string& utf8) {
  size_t widest = 0, line = 0;
  for (char c : utf8) {
    if (c == '\n') {
      line = 0;
    } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      widest = std::max(widest, ++line);
    }
  }
  return widest;
}

struct Sheet {
  lxw_worksheet* sheet = nullptr;
  // Row 0 is the header.
  lxw_row_t nextRow = 1;
  std::vector<size_t> widths;  // by column
};

class Workbook : public XlsxWorkbook {
 public:
  Workbook(const XlsxLibrary& lxw, const std::filesystem::path& path)
      : lxw_(lxw),
        file_(path.has_parent_path() ? path.parent_path().string() : ".",
              path.filename().string()) {
    if (!file_.ok()) return;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const std::string handle = file_.handlePath();
    book_ = lxw_.workbookNewOpt(handle.c_str(), &options);
    if (!book_) return;
    header_ = lxw_.workbookAddFormat(book_);
    lxw_.formatSetBold(header_);
    lxw_.formatSetNumFormat(header_, "@");
    cell_ = lxw_.workbookAddFormat(book_);
    lxw_.formatSetNumFormat(cell_, "@");  // text, so that nothing typed is taken for a number
    lxw_.formatSetTextWrap(cell_);        // the rows of an answer on lines of their own
  }

  ~Workbook() override {
    // Only for a workbook that was never finished; workbook_close frees the book itself.
    if (book_) lxw_.workbookFree(book_);
  }

  std::string startError() const {
    if (!file_.ok()) return file_.error();
    return book_ ? "" : "the workbook could not be started";
  }

  void add(const ReadFile& file) override {
    const std::string name = platform::visibleText(file.name);
    const std::string saved = SavedOf(file.name);
    const std::string problems = ProblemsText(file.application);
    for (const ReadSection& section : file.application.sections) {
      Sheet* sheet = sheetOf(section.section->kind);
      if (!sheet) return;
      // Rows count from 0, so LXW_ROW_MAX itself is already one too many.
      if (sheet->nextRow >= LXW_ROW_MAX) {
        note("more applications of one form than a sheet has rows");
        return;
      }
      const std::vector<Entry>& entries = EntriesOf(section.section->kind).entries;
      lxw_col_t column = 0;
      for (const Entry& entry : entries) write(*sheet, column++, EntryText(entry, section), cell_);
      for (const std::string* text : {&name, &saved, &problems}) {
        write(*sheet, column++, *text, cell_);
      }
      // Rows only move forward, as constant-memory mode needs: an earlier row can no longer be
      // changed.
      ++sheet->nextRow;
    }
  }

  bool finish(std::string& error) override {
    for (Sheet& sheet : sheets_) {
      if (!sheet.sheet) continue;
      for (size_t column = 0; column < sheet.widths.size(); ++column) {
        // The widths are known only after the last row, yet must be set before the close writes
        // them. A longest line of 3 gives 5, raised to 6; 20 gives 22; 100 is held at 60.
        const double width =
            std::clamp(double(sheet.widths[column]) + 2, kNarrowestColumn, kWidestColumn);
        lxw_.worksheetSetColumn(sheet.sheet, lxw_col_t(column), lxw_col_t(column), width, cell_);
      }
    }
    // Even a run that found no application gives a workbook that opens.
    if (std::all_of(sheets_.begin(), sheets_.end(), [](const Sheet& s) { return !s.sheet; })) {
      lxw_.workbookAddWorksheet(book_, nullptr);
    }
    const lxw_error closed = lxw_.workbookClose(book_);
    // Keeps the destructor from freeing the book a second time.
    book_ = nullptr;
    if (closed != LXW_NO_ERROR) note(lxw_.strError(closed));
    // Published only when nothing has failed, so an incomplete workbook never takes the final
    // name.
    if (error_.empty() && !file_.publish()) note(file_.error());
    error = error_;
    return error_.empty();
  }

 private:
  // The form's sheet, started with its header row when the form first occurs.
  Sheet* sheetOf(int kind) {
    Sheet& sheet = sheets_[size_t(kind)];
    if (sheet.sheet) return &sheet;
    const FormEntries& form = EntriesOf(kind);
    sheet.sheet = lxw_.workbookAddWorksheet(book_, form.name.c_str());
    if (!sheet.sheet) {
      note("cannot add the sheet " + form.name);
      return nullptr;
    }
    lxw_col_t column = 0;
    for (const Entry& entry : form.entries) {
      // The row is given because nextRow already points past the header.
      write(sheet, column++, platform::cp437ToUtf8(entry.caption), header_, 0);
    }
    for (const char* caption : kTrailingColumns) write(sheet, column++, caption, header_, 0);
    lxw_.worksheetFreezePanes(sheet.sheet, 1, 0);
    return &sheet;
  }

  void write(Sheet& sheet, lxw_col_t column, const std::string& text, lxw_format* format,
             std::optional<lxw_row_t> row = std::nullopt) {
    if (sheet.widths.size() <= column) sheet.widths.resize(column + 1);
    // Measured before the empty texts leave, so that widths covers every column passed here.
    sheet.widths[column] = std::max(sheet.widths[column], widthOf(text));
    if (text.empty()) return;
    const lxw_error written = lxw_.worksheetWriteString(sheet.sheet, row.value_or(sheet.nextRow),
                                                        column, text.c_str(), format);
    if (written != LXW_NO_ERROR) note(lxw_.strError(written));
  }

  void note(const std::string& error) {
    if (error_.empty()) error_ = error;
  }

  // A copy, since the table in create is gone once create returns.
  const XlsxLibrary lxw_;
  FreshFile file_;
  lxw_workbook* book_ = nullptr;
  lxw_format* header_ = nullptr;
  lxw_format* cell_ = nullptr;
  // Indexed by the kind itself, hence one slot more than there are kinds.
  std::array<Sheet, kKinds + 1> sheets_;
  std::string error_;
};

}  // namespace

std::unique_ptr<XlsxWorkbook> XlsxWorkbook::create(const std::string& path, std::string& error) {
  const std::optional<XlsxLibrary> lxw = LoadXlsxLibrary(error);
  if (!lxw) return nullptr;
  auto workbook = std::make_unique<Workbook>(*lxw, path);
  error = workbook->startError();
  // Dropping the workbook here also frees a book already started.
  if (!error.empty()) return nullptr;
  return workbook;
}

}  // namespace kovra
