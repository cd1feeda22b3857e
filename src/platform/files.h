// DOS files as the program uses them: sequential code page 437 text files, deletion, renaming
// and the listing of .app names. Every operation can be made to fail on purpose for tests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::platform {

enum class FileOp { Open, Write, Flush, Rename, Delete };

// Makes the n-th call (1-based, counted from when it was armed) of an operation fail.
class FaultPlan {
 public:
  void failAt(FileOp op, int callNumber);
  void clear();
  bool shouldFail(FileOp op);  // counts one call

 private:
  std::map<FileOp, int> calls_, failOn_;
};

enum class FileMode { Input, Output, Append };

class TextFile {
 public:
  TextFile(std::FILE* f, FileMode mode, FaultPlan& faults);
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Writes the bytes and CR LF; false when the write failed.
  bool writeLine(std::string_view text);
  bool write(std::string_view bytes);
  bool flush();  // to the disk, not only the C library's buffer
  // Reads up to the next CR LF, LF or the end; the line end is not returned.
  std::string readLine();
  // Skips leading blanks, reads to a comma or the line end (the comma is consumed).
  std::string readItem();
  // Appends every byte from here to the end to `bytes`; false when reading failed on the way.
  bool readAll(std::string& bytes);
  bool eof();
  bool close();                         // false when the final write-out failed
  int error() const { return error_; }  // errno of the first failure, 0 while there was none

 private:
  int peek();
  int get();
  void noteFailure(int error);
  std::FILE* f_;
  FileMode mode_;
  FaultPlan& faults_;
  bool failed_ = false;
  int error_ = 0;
};

class FileSystem {
 public:
  explicit FileSystem(std::filesystem::path directory = std::filesystem::current_path());

  std::unique_ptr<TextFile> open(const std::string& name, FileMode mode);  // null on failure
  bool remove(const std::string& name);
  bool rename(const std::string& from, const std::string& to);
  bool exists(const std::string& name) const;
  // Names ending in ".app" in any case, sorted ignoring case as DOS sorted them.
  std::vector<std::string> listApplicationFiles() const;
  std::filesystem::path pathOf(const std::string& name) const { return dir_ / name; }
  FaultPlan& faults() { return faults_; }
  const std::filesystem::path& directory() const { return dir_; }
  int lastError() const { return lastError_; }  // errno of the last open or rename that failed

 private:
  std::filesystem::path dir_;
  FaultPlan faults_;
  int lastError_ = 0;
};

}  // namespace kovra::platform
