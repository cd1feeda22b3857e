/*
 * Keeps a file's bytes under a temporary name until publish() renames it. The first error is kept
 * and turns later writes into no-ops, so a caller may write on and look only at the result of
 * publish(), which comes last.
 */
#include "reader/fresh_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "machine/folder.h"

namespace kovra {

FreshFile::FreshFile(const std::string& dir, const std::string& name) {
  const std::filesystem::path folder = dir.empty() ? "." : dir;
  final_ = (folder / name).string();
  // Made exclusively, never through a link, with the permissions the umask gives new files.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    fresh_ =
        (folder / ("." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt)))
            .string();
    fd_ = ::open(fresh_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    fail(errno);
    // No file was made here, and after EEXIST the name belongs to another file, so the destructor
    // must not unlink it.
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
  // The data goes to the disk before the rename, so that after a crash the final name does not
  // stand for bytes never written.
  if (::fsync(fd_) != 0) fail(errno);
  if (::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (error_.empty() && ::rename(fresh_.c_str(), final_.c_str()) != 0) fail(errno);
  if (!error_.empty()) return false;
  fresh_.clear();
  return true;
}

}  // namespace kovra
