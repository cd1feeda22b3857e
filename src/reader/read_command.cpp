#include "reader/read_command.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "files/app_format.h"
#include "machine/files.h"
#include "reader/read_file.h"
#include "reader/read_output.h"

namespace kovra {

namespace {

namespace fs = std::filesystem;

constexpr char kReadUsage[] =
    "Usage: kovra read [--json | --csv | --csv-dir DIR] FILE.APP|DIR...\n"
    "\n"
    "Shows saved applications with every field under its caption, and checks them.\n"
    "A directory stands for every .APP file in it, in the order of the program's file list.\n"
    "\n"
    "  --json          one JSON document with every application\n"
    "  --csv           one CSV table, a row per file and form, a column per caption\n"
    "  --csv-dir DIR   one CSV table per form, written into DIR\n"
    "  -h, --help      show this text\n"
    "\n"
    "Exit status: 0 when every file is a sound application, 1 when any is not, 2 for usage\n"
    "errors. Problems are reported on standard error as FILE:LINE: message.\n";

enum class Format { Text, Json, Csv, CsvDir };

struct ReadOptions {
  Format format = Format::Text;
  std::string csvDir;
  std::vector<std::string> paths;
};

int usageError(const std::string& message) {
  std::fprintf(stderr, "kovra read: %s (see kovra read --help)\n", message.c_str());
  return 2;
}

// Fills `options`; returns the exit status when the command ends here.
std::optional<int> parseArguments(const std::vector<std::string>& args, ReadOptions& options) {
  bool formatChosen = false, onlyPaths = false;
  auto choose = [&](Format format) {
    if (formatChosen) return false;
    formatChosen = true;
    options.format = format;
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (onlyPaths || arg.empty() || arg[0] != '-' || arg == "-") {
      options.paths.push_back(arg);
    } else if (arg == "--") {
      onlyPaths = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kReadUsage, stdout);
      return 0;
    } else if (arg == "--json" || arg == "--csv") {
      if (!choose(arg == "--json" ? Format::Json : Format::Csv))
        return usageError("choose one of --json, --csv and --csv-dir");
    } else if (arg == "--csv-dir" || arg.starts_with("--csv-dir=")) {
      if (!choose(Format::CsvDir)) return usageError("choose one of --json, --csv and --csv-dir");
      if (arg == "--csv-dir") {
        if (i + 1 >= args.size()) return usageError("--csv-dir needs a directory");
        options.csvDir = args[++i];
      } else {
        options.csvDir = arg.substr(10);
      }
      if (options.csvDir.empty()) return usageError("--csv-dir needs a directory");
    } else {
      return usageError("unknown option \"" + arg + "\"");
    }
  }
  if (options.paths.empty()) return usageError("name at least one .APP file or directory");
  return std::nullopt;
}

ReadFile readOne(const std::string& name) {
  std::string error;
  const std::optional<std::string> bytes = ReadApplicationFile(name, error);
  if (!bytes) return {name, {{}, {{0, "cannot be read: " + error}}}};
  return {name, ReadApplicationText(*bytes)};
}

// A directory's .APP files in the order of the program's own file list.
void readDirectory(const std::string& dir, std::vector<ReadFile>& files) {
  const std::vector<std::string> names = platform::FileSystem(dir).listApplicationFiles();
  if (names.empty()) std::fprintf(stderr, "kovra: %s holds no .APP file\n", dir.c_str());
  for (const std::string& name : names) files.push_back(readOne((fs::path(dir) / name).string()));
}

void writeOut(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void reportProblems(const std::vector<ReadFile>& files) {
  for (const ReadFile& file : files) {
    for (const Problem& problem : file.application.problems) {
      if (problem.line > 0) {
        std::fprintf(stderr, "kovra: %s:%d: %s\n", file.name.c_str(), problem.line,
                     problem.message.c_str());
      } else {
        std::fprintf(stderr, "kovra: %s: %s\n", file.name.c_str(), problem.message.c_str());
      }
    }
  }
}

// Writes the whole text under a fresh name in the directory, then renames it into place, so a
// reader of the directory never sees half a table and no link is followed.
bool writeWhole(const fs::path& dir, const std::string& name, const std::string& text) {
  std::string temporary = (dir / ("." + name + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return false;
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += size_t(n);
  }
  const bool complete = written == text.size() && ::fsync(fd) == 0;
  const bool closed = ::close(fd) == 0;
  if (complete && closed && ::rename(temporary.c_str(), (dir / name).c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

bool writeCsvDirectory(const std::string& dir, const std::vector<ReadFile>& files) {
  if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "kovra: cannot make %s: %s\n", dir.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = true;
  for (const AppSection& section : kAppSections) {
    const std::string name = CsvFileName(section.kind);
    if (!writeWhole(dir, name, CsvOf(files, section.kind))) {
      std::fprintf(stderr, "kovra: cannot write %s in %s\n", name.c_str(), dir.c_str());
      ok = false;
    }
  }
  return ok;
}

}  // namespace

int RunReadCommand(const std::vector<std::string>& args) {
  ReadOptions options;
  if (const auto status = parseArguments(args, options)) return *status;

  std::vector<ReadFile> files;
  for (const std::string& path : options.paths) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
      readDirectory(path, files);
    } else {
      files.push_back(readOne(path));
    }
  }
  reportProblems(files);

  bool ok = true;
  switch (options.format) {
    case Format::Text:
      writeOut(TextOf(files));
      break;
    case Format::Json:
      writeOut(JsonOf(files));
      break;
    case Format::Csv:
      writeOut(CsvOf(files, 0));
      break;
    case Format::CsvDir:
      ok = writeCsvDirectory(options.csvDir, files);
      break;
  }
  for (const ReadFile& file : files) ok = ok && file.application.sound();
  return ok ? 0 : 1;
}

}  // namespace kovra
