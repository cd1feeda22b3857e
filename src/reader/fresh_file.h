// A file the reader writes (a table, a workbook): made under a fresh name beside its final one
// and renamed into place only when it is complete, so that no one sees half of it, nothing is
// written through a link, and a file already there is kept until the new one is whole.
#pragma once

#include <string>
#include <string_view>

namespace kovra {

class FreshFile {
 public:
  // Makes the file; `ok()` says whether that worked, `error()` why not.
  FreshFile(const std::string& dir, const std::string& name);
  ~FreshFile();  // removes the fresh file unless it was published
  FreshFile(const FreshFile&) = delete;
  FreshFile& operator=(const FreshFile&) = delete;

  bool ok() const { return fd_ >= 0 && error_.empty(); }
  const std::string& error() const { return error_; }
  // A path that opens this very file (not its fresh name, which another could replace).
  std::string handlePath() const { return "/proc/self/fd/" + std::to_string(fd_); }
  bool write(std::string_view bytes);
  // Flushes it to the disk and gives it its final name.
  bool publish();

 private:
  void fail(int error);

  std::string final_, fresh_;
  int fd_ = -1;
  std::string error_;
};

}  // namespace kovra
