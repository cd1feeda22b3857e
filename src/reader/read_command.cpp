/*
 * Turns the arguments of the read command into options, makes one destination for them and passes
 * every file through it. Reading takes each path, or each file of a directory, has its bytes
 * checked, prints the problems to standard error and hands the result to the destination, which
 * formats and stores it. A destination gets one add() per file and then one finish(), whose result
 * decides the exit status together with the soundness of the files. A file that cannot be read
 * takes the same way as one that can, as an application with one problem.
 */
#include "reader/read_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "files/app_format.h"
#include "machine/files.h"
#include "machine/folder.h"
#include "machine/visible_text.h"
#include "reader/fresh_file.h"
#include "reader/read_file.h"
#include "reader/read_output.h"
#include "reader/xlsx_output.h"

namespace kovra {

namespace {

namespace fs = std::filesystem;
using platform::visibleText;

constexpr char kReadUsage[] =
    "Usage: kovra read [--json | --csv [--bom] | --csv-dir DIR [--bom] | --xlsx FILE\n"
    "                  | --list [--json]] FILE.APP|DIR...\n"
    "\n"
    "Shows saved applications with every field under its caption, and checks them.\n"
    "A directory stands for every .APP file in it, in the order of the program's file\n"
    "list.\n"
    "\n"
    "  --json          one JSON document with every application\n"
    "  --csv           one CSV table, a row per file and form, a column per caption\n"
    "  --csv-dir DIR   one CSV table per form, written into DIR\n"
    "  --bom           begin each CSV table with the UTF-8 byte-order mark\n"
    "  --xlsx FILE     one workbook, a sheet per form, a row per application\n"
    "  --list          a line per file: name, saved, forms, handle, real name,\n"
    "                  problems\n"
    "  --list --json   the same as JSON Lines\n"
    "  -h, --help      show this text\n"
    "\n"
    "CSV cells starting with = + - @ TAB or CR get a leading ' so that no spreadsheet\n"
    "takes them for a formula. Control characters are shown, never passed on.\n"
    "\n"
    "Exit status: 0 when every file is a sound application, 1 when any is not (or the\n"
    "output could not be written), 2 for usage errors. Problems are reported on\n"
    "standard error as FILE:LINE: message.\n";

enum class Format { Text, Json, Csv, CsvDir, Xlsx, List };

// Filled by parseArguments and settled by settleFormat; until then `format` is still the default.
// Afterwards `json` is true for --json alone and for --list --json, and `target` is empty unless
// the format writes to a named place.
struct ReadOptions {
  Format format = Format::Text;
  bool json = false, bom = false;
  std::string target;  // the directory of --csv-dir, the file of --xlsx
  std::vector<std::string> paths;
};

constexpr char kOneFormat[] = "choose one of --json, --csv, --csv-dir, --xlsx and --list";

// Returns the exit status, so that a caller can report and leave in one statement. The message may
// quote an argument, hence visibleText.
int usageError(const std::string& message) {
  std::fprintf(stderr, "kovra read: %s (see kovra read --help)\n", visibleText(message).c_str());
  return 2;
}

// --list and --json go together; any other two formats do not.
std::optional<std::string> settleFormat(ReadOptions& options, const std::vector<Format>& chosen) {
  const bool list = std::find(chosen.begin(), chosen.end(), Format::List) != chosen.end();
  // Both flags present and exactly two formats chosen means one of each, in either order. A
  // repeated option counts twice, so --json --json falls to the next branch and is refused.
  if (list && options.json && chosen.size() == 2) {
    options.format = Format::List;
  } else if (chosen.size() > 1) {
    return kOneFormat;
  } else if (!chosen.empty()) {
    options.format = chosen.front();
  }
  if (options.format != Format::List) options.json = options.format == Format::Json;
  if (options.bom && options.format != Format::Csv && options.format != Format::CsvDir) {
    return "--bom goes with --csv or --csv-dir";
  }
  return std::nullopt;
}

// Fills `options`; returns the exit status when the command ends here.
std::optional<int> parseArguments(const std::vector<std::string>& args, ReadOptions& options) {
  std::vector<Format> chosen;
  bool onlyPaths = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" count as paths, as does everything after "--", which lets a
    // file name begin with a dash.
    if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
    } else if (arg == "--") {
      onlyPaths = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kReadUsage, stdout);
      // Help ends the parsing at once: later arguments are not looked at, but a bad one before it
      // has already ended the command with status 2.
      return 0;
    } else if (arg == "--json") {
      options.json = true;
      chosen.push_back(Format::Json);
    } else if (arg == "--csv") {
      chosen.push_back(Format::Csv);
    } else if (arg == "--list") {
      chosen.push_back(Format::List);
    } else if (arg == "--bom") {
      options.bom = true;
    } else if (arg == "--csv-dir" || arg.starts_with("--csv-dir=") || arg == "--xlsx" ||
               arg.starts_with("--xlsx=")) {
      const bool csvDir = arg.starts_with("--csv-dir");
      const std::string option = csvDir ? "--csv-dir" : "--xlsx";
      chosen.push_back(csvDir ? Format::CsvDir : Format::Xlsx);
      if (arg == option) {
        if (i + 1 >= args.size())
          return usageError(option + (csvDir ? " needs a directory" : " needs a file"));
        // The next argument is taken whatever it looks like, and the increment keeps the loop from
        // reading it again as a path or an option.
        options.target = args[++i];
      } else {
        // Skips the option and its equals sign: for "--xlsx=out.xlsx" the option has 6 characters,
        // so the target starts at index 7.
        options.target = arg.substr(option.size() + 1);
      }
      // Catches both "--xlsx=" and a separate argument that is empty.
      if (options.target.empty())
        return usageError(option + (csvDir ? " needs a directory" : " needs a file"));
    } else {
      return usageError("unknown option \"" + arg + "\"");
    }
  }
  if (const auto problem = settleFormat(options, chosen)) return usageError(*problem);
  if (options.paths.empty()) return usageError("name at least one .APP file or directory");
  return std::nullopt;
}

void reportProblems(const ReadFile& file) {
  const std::string name = visibleText(file.name);
  for (const Problem& problem : file.application.problems) {
    const std::string lines = LinesOf(problem);
    const std::string place = lines.empty() ? name : name + ":" + lines;
    std::fprintf(stderr, "kovra: %s: %s\n", place.c_str(), visibleText(problem.message).c_str());
  }
}

// Where the applications go, one at a time as they are read.
class Destination {
 public:
  // Destinations are owned and deleted through a pointer to this base, so the destructor has to be
  // virtual.
  virtual ~Destination() = default;
  virtual void add(const ReadFile& file) = 0;
  virtual bool finish() = 0;  // false when the output could not be written whole
};

// Standard output, written out every few kilobytes.
class StreamDestination : public Destination {
 public:
  explicit StreamDestination(std::unique_ptr<ReadOutput> output) : output_(std::move(output)) {
    output_->begin(pending_);
  }
  void add(const ReadFile& file) override {
    output_->add(pending_, file);
    // The limit is 65536 bytes, tested after a whole file has been added, so the buffer can grow
    // past it by the size of one file's output.
    if (pending_.size() >= kFlushBytes) flush();
  }
  bool finish() override {
    output_->end(pending_);
    flush();
    // flush() ignores the result of fwrite; the error flag of stdout stays set after a failed
    // write, so this one test covers the earlier flushes too.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
  }

 private:
  static constexpr size_t kFlushBytes = 1 << 16;
  void flush() {
    std::fwrite(pending_.data(), 1, pending_.size(), stdout);
    pending_.clear();
  }
  std::unique_ptr<ReadOutput> output_;
  std::string pending_;
};

// One CSV table per form in a directory, each made whole before it takes its name.
class TablesDestination : public Destination {
 public:
  // A file that could not be made is not reported here. Its writes do nothing, and publish() in
  // finish() fails with the error kept from the start.
  TablesDestination(const std::string& dir, bool bom) : dir_(dir) {
    for (const AppSection& section : kAppSections) {
      // The reference holds only until the next emplace_back, which may move the tables, so the
      // header is written within the same turn of the loop.
      Table& table =
          tables_.emplace_back(Table{CsvFileName(section.kind), CsvOutput(section.kind, bom),
                                     std::make_unique<FreshFile>(dir, CsvFileName(section.kind))});
      std::string header;
      table.output->begin(header);
      table.file->write(header);
    }
  }
  void add(const ReadFile& file) override {
    // Each table is offered every file and its output decides on the rows; when there are none,
    // the empty write changes nothing.
    for (Table& table : tables_) {
      std::string rows;
      table.output->add(rows, file);
      table.file->write(rows);
    }
  }
  bool finish() override {
    bool ok = true;
    // The loop goes on after a failure, so the other tables still get their final names and each
    // failed one is named.
    for (Table& table : tables_) {
      if (!table.file->publish()) {
        std::fprintf(stderr, "kovra: cannot write %s in %s: %s\n", table.name.c_str(),
                     visibleText(dir_).c_str(), table.file->error().c_str());
        ok = false;
      }
    }
    return ok;
  }

 private:
  struct Table {
    std::string name;
    std::unique_ptr<ReadOutput> output;
    // Held by pointer because a FreshFile can be neither copied nor moved, while the vector moves
    // its tables as it grows.
    std::unique_ptr<FreshFile> file;
  };
  std::string dir_;
  std::vector<Table> tables_;
};

class WorkbookDestination : public Destination {
 public:
  WorkbookDestination(std::unique_ptr<XlsxWorkbook> workbook, const std::string& path)
      : workbook_(std::move(workbook)), path_(path) {}
  void add(const ReadFile& file) override { workbook_->add(file); }
  bool finish() override {
    std::string error;
    if (workbook_->finish(error)) return true;
    std::fprintf(stderr, "kovra: cannot write %s: %s\n", visibleText(path_).c_str(),
                 visibleText(error).c_str());
    return false;
  }

 private:
  std::unique_ptr<XlsxWorkbook> workbook_;
  std::string path_;
};

// The destination of the options; null (with the reason told) when it cannot be made.
std::unique_ptr<Destination> destinationOf(const ReadOptions& options) {
  switch (options.format) {
    case Format::Text:
      return std::make_unique<StreamDestination>(TextOutput());
    case Format::Json:
      return std::make_unique<StreamDestination>(JsonOutput());
    case Format::Csv:
      // Kind 0 asks for one table over all forms, where TablesDestination passes the kind of a
      // single section.
      return std::make_unique<StreamDestination>(CsvOutput(0, options.bom));
    case Format::List:
      return std::make_unique<StreamDestination>(ListOutput(options.json));
    case Format::CsvDir:
      // A directory that is already there is used as it is. Parent directories are not made, so a
      // missing one ends here with an error.
      if (::mkdir(options.target.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "kovra: cannot make %s: %s\n", visibleText(options.target).c_str(),
                     platform::errorText(errno).c_str());
        return nullptr;
      }
      return std::make_unique<TablesDestination>(options.target, options.bom);
    case Format::Xlsx: {
      std::string error;
      auto workbook = XlsxWorkbook::create(options.target, error);
      if (!workbook) {
        std::fprintf(stderr, "kovra: cannot write %s: %s\n", visibleText(options.target).c_str(),
                     visibleText(error).c_str());
        return nullptr;
      }
      return std::make_unique<WorkbookDestination>(std::move(workbook), options.target);
    }
  }
  return nullptr;
}

// Reads each file named, a directory's in the order of the program's own file list, and hands
// each on as soon as it is read.
class Reading {
 public:
  explicit Reading(Destination& destination) : destination_(destination) {}

  void readPath(const std::string& path) {
    std::error_code error;
    // With an error code the test does not throw: a path that is missing or cannot be examined
    // counts as no directory, and the reading below then tells why it failed.
    if (!fs::is_directory(path, error)) {
      std::string why;
      const std::optional<std::string> bytes = ReadApplicationFile(path, why);
      take(path, bytes, why);
      return;
    }
    platform::FileSystem files(path);
    const std::vector<std::string> names = files.listApplicationFiles();
    if (names.empty()) {
      // Only a message: a directory without applications leaves allSound_ as it was.
      std::fprintf(stderr, "kovra: %s holds no .APP file\n", visibleText(path).c_str());
    }
    for (const std::string& name : names) {
      std::string why;
      const std::optional<std::string> bytes = ReadApplicationFile(files, name, why);
      take((fs::path(path) / name).string(), bytes, why);
    }
  }

  bool allSound() const { return allSound_; }

 private:
  void take(const std::string& name, const std::optional<std::string>& bytes,
            const std::string& why) {
    ReadFile file{name, bytes ? ReadApplicationText(*bytes)
                              : ReadApplication{{}, {{0, "cannot be read: " + why}}}};
    reportProblems(file);
    destination_.add(file);
    allSound_ = allSound_ && file.application.sound();
  }

  Destination& destination_;
  bool allSound_ = true;
};

}  // namespace

int RunReadCommand(const std::vector<std::string>& args) {
  ReadOptions options;
  if (const auto status = parseArguments(args, options)) return *status;
  // Made before any file is read, so that an output that cannot be set up ends the command early.
  const std::unique_ptr<Destination> destination = destinationOf(options);
  if (!destination) return 1;
  Reading reading(*destination);
  for (const std::string& path : options.paths) reading.readPath(path);
  // Called on its own line, not inside the condition below, so that the output is completed even
  // when some file is unsound.
  const bool written = destination->finish();
  return written && reading.allSound() ? 0 : 1;
}

}  // namespace kovra
