#include "reader/fresh_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "machine/folder.h"

namespace kovra {

FreshFile::FreshFile(const std::string& dir, const std::string& name) {
  const std::filesystem::path folder = dir.empty() ? "." : dir;
  final_ = (folder / name).string();
  fresh_ = (folder / ("." + name + ".XXXXXX")).string();
  fd_ = ::mkostemp(fresh_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    fail(errno);
    fresh_.clear();
  }
}

FreshFile::~FreshFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!fresh_.empty()) ::unlink(fresh_.c_str());
}

void FreshFile::fail(int error) {
  if (error_.empty()) error_ = platform::errorText(error);
}

bool FreshFile::write(std::string_view bytes) {
  while (ok() && !bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      fail(n < 0 ? errno : EIO);
      break;
    }
    bytes.remove_prefix(size_t(n));
  }
  return ok();
}

bool FreshFile::publish() {
  if (!ok()) return false;
  if (::fsync(fd_) != 0) fail(errno);
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (error_.empty() && ::rename(fresh_.c_str(), final_.c_str()) != 0) fail(errno);
  if (!error_.empty()) return false;
  fresh_.clear();
  return true;
}

}  // namespace kovra
