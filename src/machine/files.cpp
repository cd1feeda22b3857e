#include "machine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "machine/folder.h"

namespace kovra::platform {

namespace fs = std::filesystem;

// --- faults ------------------------------------------------------------------------------------

void FaultPlan::failAt(FileOp op, int callNumber) {
  failOn_[op] = callNumber;
  calls_[op] = 0;
}

void FaultPlan::clear() {
  failOn_.clear();
  calls_.clear();
}

bool FaultPlan::shouldFail(FileOp op) {
  const int call = ++calls_[op];
  const auto armed = failOn_.find(op);
  return armed != failOn_.end() && armed->second == call;
}

// --- text files --------------------------------------------------------------------------------

TextFile::TextFile(std::FILE* f, FileMode mode, FaultPlan& faults)
    : f_(f), mode_(mode), faults_(faults) {}

TextFile::~TextFile() {
  close();
}

bool TextFile::write(std::string_view bytes) {
  if (!f_ || mode_ == FileMode::Input) return false;
  // A failure made on purpose counts as an input/output error.
  if (faults_.shouldFail(FileOp::Write)) {
    noteFailure(EIO);
    return false;
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), f_) != bytes.size()) {
    noteFailure(errno);
    return false;
  }
  return true;
}

bool TextFile::writeLine(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 2);
  line.append(text).append("\r\n");
  return write(line);
}

bool TextFile::flush() {
  if (!f_) return false;
  if (mode_ == FileMode::Input) return true;
  // fflush only hands the bytes to the kernel; fsync makes them survive a power cut.
  if (faults_.shouldFail(FileOp::Flush)) {
    noteFailure(EIO);
    return false;
  }
  if (std::fflush(f_) != 0 || ::fsync(fileno(f_)) != 0) {
    noteFailure(errno);
    return false;
  }
  return true;
}

void TextFile::noteFailure(int error) {
  if (!failed_) error_ = error ? error : EIO;
  failed_ = true;
}

int TextFile::peek() {
  if (!f_ || mode_ != FileMode::Input) return EOF;
  const int c = std::getc(f_);
  if (c != EOF) std::ungetc(c, f_);
  return c;
}

int TextFile::get() {
  return f_ && mode_ == FileMode::Input ? std::getc(f_) : EOF;
}

std::string TextFile::readLine() {
  std::string line;
  for (int c = get(); c != EOF && c != '\n'; c = get()) {
    if (c == '\r' && peek() == '\n') {
      get();
      break;
    }
    line.push_back(char(c));
  }
  return line;
}

std::string TextFile::readItem() {
  while (peek() == ' ') get();
  std::string item;
  for (int c = get(); c != EOF && c != ',' && c != '\n'; c = get()) {
    if (c == '\r' && peek() == '\n') {
      get();
      break;
    }
    item.push_back(char(c));
  }
  return item;
}

bool TextFile::readAll(std::string& bytes) {
  if (!f_ || mode_ != FileMode::Input) return false;
  char chunk[16384];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, f_)) > 0) bytes.append(chunk, got);
  return std::ferror(f_) == 0;
}

bool TextFile::eof() {
  return peek() == EOF;
}

bool TextFile::close() {
  if (!f_) return !failed_;
  bool ok = flush();
  if (std::fclose(f_) != 0) {
    noteFailure(errno);
    ok = false;
  }
  f_ = nullptr;
  return ok && !failed_;
}

// --- descriptors -------------------------------------------------------------------------------

namespace {

constexpr int kNoFollow = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Closes the descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_;
};

// Only a name of the directory itself: no path, no "." or "..".
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

FileIdentity identityFrom(const struct stat& info) {
  return {uint64_t(info.st_dev), uint64_t(info.st_ino)};
}

// The descriptor, when it is a regular file; closed and -1 otherwise.
int keepIfRegular(int fd) {
  struct stat info {};
  if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// A name no one else uses: the final name hidden behind a dot, a number that differs from run to
// run and call to call, and an ending the file list never shows.
std::string temporaryNameFor(const std::string& finalName, int attempt) {
  static const uint64_t kRunSalt =
      uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (uint64_t(getpid()) << 32);
  const uint64_t number = kRunSalt + uint64_t(attempt) * 0x9E3779B97F4A7C15ULL +
                          uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::string suffix;
  for (uint64_t n = number; suffix.size() < 10; n /= 36) suffix.push_back(kDigits[n % 36]);
  return "." + finalName + "." + suffix + ".saving";
}

constexpr int kTemporaryAttempts = 64;

}  // namespace

std::string fileErrorText(int error) {
  if (error == kNotRegularFile) return "it is no regular file (a link, a FIFO, a folder, a device)";
  if (error == EFBIG) return "it is larger than an application can be";
  if (error == ELOOP) return "it is a link, which is not followed";
  return errorText(error);
}

// --- new files ---------------------------------------------------------------------------------

NewFile::NewFile(int dirFd, int fd, std::string temporaryName, FaultPlan& faults)
    : dirFd_(dirFd), fd_(fd), temporaryName_(std::move(temporaryName)), faults_(faults) {
  // The text file writes through a descriptor of its own, so closing it leaves this one open
  // for giving the file its name.
  std::FILE* f = fdopen(dup(fd_), "wb");
  text_ = std::make_unique<TextFile>(f, FileMode::Output, faults_);
}

NewFile::~NewFile() {
  text_.reset();
  if (!temporaryName_.empty()) unlinkat(dirFd_, temporaryName_.c_str(), 0);
  ::close(fd_);
  ::close(dirFd_);
}

FileIdentity NewFile::identity() const {
  struct stat info {};
  fstat(fd_, &info);
  return identityFrom(info);
}

bool NewFile::linkUnder(const std::string& name) {
  if (!temporaryName_.empty()) {
    return linkat(dirFd_, temporaryName_.c_str(), dirFd_, name.c_str(), 0) == 0;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (linkat(AT_FDCWD, self.c_str(), dirFd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return linkat(fd_, "", dirFd_, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Where the file system has no hard links (the browser's), the name is seen to be free and the
// file renamed to it; only the directory lock keeps another run from taking it in between.
PublishOutcome NewFile::renameToFreeName(const std::string& name) {
  struct stat info {};
  if (temporaryName_.empty()) return PublishOutcome::Failed;
  if (fstatat(dirFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    return PublishOutcome::NameTaken;
  }
  if (errno != ENOENT || renameat(dirFd_, temporaryName_.c_str(), dirFd_, name.c_str()) != 0) {
    return PublishOutcome::Failed;
  }
  temporaryName_.clear();
  return PublishOutcome::Published;
}

PublishOutcome NewFile::publishAs(const std::string& name,
                                  const std::optional<FileIdentity>& replacing) {
  const PublishOutcome outcome = publish(name, replacing);
  if (outcome == PublishOutcome::Failed) error_ = errno ? errno : EIO;
  return outcome;
}

PublishOutcome NewFile::publish(const std::string& name,
                                const std::optional<FileIdentity>& replacing) {
  if (faults_.shouldFail(FileOp::Rename) || !isPlainName(name)) {
    errno = EIO;
    return PublishOutcome::Failed;
  }
  if (!replacing) {
    // A link fails where the name is taken, so a file that appeared meanwhile is never replaced.
    if (linkUnder(name)) return PublishOutcome::Published;
    if (errno == EEXIST) return PublishOutcome::NameTaken;
    return renameToFreeName(name);
  }
  struct stat info {};
  if (fstatat(dirFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode) ||
      identityFrom(info) != *replacing) {
    return PublishOutcome::NameTaken;
  }
  // Replacing takes a rename, which needs a name to rename from.
  for (int attempt = 0; temporaryName_.empty() && attempt < kTemporaryAttempts; ++attempt) {
    std::string hidden = temporaryNameFor(name, attempt);
    if (linkUnder(hidden))
      temporaryName_ = std::move(hidden);
    else if (errno != EEXIST)
      return PublishOutcome::Failed;
  }
  if (temporaryName_.empty()) return PublishOutcome::Failed;
  if (renameat(dirFd_, temporaryName_.c_str(), dirFd_, name.c_str()) != 0) {
    return PublishOutcome::Failed;
  }
  temporaryName_.clear();
  return PublishOutcome::Published;
}

// --- the directory lock ------------------------------------------------------------------------

// A description of its own, so that the lock goes with this object and not with the folder's.
DirectoryLock::DirectoryLock(int folderFd)
    : fd_(folderFd < 0 ? -1 : ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  constexpr auto kLongest = std::chrono::seconds(2);
  const auto until = std::chrono::steady_clock::now() + kLongest;
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

// --- the directory -----------------------------------------------------------------------------

FileSystem::FileSystem(fs::path directory) : dir_(std::move(directory)) {
  std::error_code error;
  resolved_ = fs::weakly_canonical(fs::absolute(dir_, error), error);
  if (error) resolved_ = dir_;
  bool made = false;
  refreshFolder(false, made);
}

FileSystem::~FileSystem() {
  if (folderFd_ >= 0) ::close(folderFd_);
}

int FileSystem::openAtPath(bool make, bool& made) const {
  Descriptor at(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const fs::path& part : resolved_.relative_path()) {
    if (!at) return -1;
    const std::string name = part.string();
    if (name.empty() || name == ".") continue;
    int next = openat(at.get(), name.c_str(), O_RDONLY | O_DIRECTORY | kNoFollow);
    if (next < 0 && errno == ENOENT && make) {
      if (mkdirat(at.get(), name.c_str(), 0777) == 0) made = true;
      next = openat(at.get(), name.c_str(), O_RDONLY | O_DIRECTORY | kNoFollow);
    }
    if (next < 0) {
      // O_NOFOLLOW says ELOOP of a link, or ENOTDIR where O_DIRECTORY looked first.
      struct stat info {};
      const int error = errno;
      errno =
          fstatat(at.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)
              ? ELOOP
              : error;
      return -1;
    }
    at.reset(next);
  }
  return at.release();
}

bool FileSystem::refreshFolder(bool make, bool& made) {
  Descriptor at(openAtPath(make, made));
  struct stat info {};
  if (!at || fstat(at.get(), &info) != 0) return false;
  if (folderFd_ >= 0 && identityFrom(info) == folderIdentity_) return true;
  // Another folder stands at the path now (or one was made there): it is the one used from here.
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = at.release();
  folderIdentity_ = identityFrom(info);
  return true;
}

FolderState FileSystem::readyForSaving() {
  bool made = false;
  if (!refreshFolder(true, made)) {
    noteFailure(errno);
    return FolderState::Failed;
  }
  return made ? FolderState::MadeAgain : FolderState::AsItWas;
}

int FileSystem::folder() const {
  if (folderFd_ < 0) errno = ENOENT;
  return folderFd_;
}

std::unique_ptr<TextFile> FileSystem::open(const std::string& name, FileMode mode) {
  if (faults_.shouldFail(FileOp::Open) || !isPlainName(name)) return noteFailure(EIO), nullptr;
  static constexpr int kFlags[] = {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC,
                                   O_WRONLY | O_CREAT | O_APPEND};
  static constexpr const char* kModes[] = {"rb", "wb", "ab"};
  if (folderFd_ < 0) return noteFailure(ENOENT), nullptr;
  // A FIFO or device opened for writing is refused before it is truncated or waited on.
  const int fd = keepIfRegular(openat(folder(), name.c_str(), kFlags[int(mode)] | kNoFollow, 0666));
  if (fd < 0) return noteFailure(errno), nullptr;
  std::FILE* f = fdopen(fd, kModes[int(mode)]);
  if (!f) {
    noteFailure(errno);
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<TextFile>(f, mode, faults_);
}

ReadOutcome FileSystem::readWhole(const std::string& name, std::string& bytes, size_t limit,
                                  FileIdentity* identity) {
  if (faults_.shouldFail(FileOp::Open) || !isPlainName(name)) {
    noteFailure(EIO);
    return ReadOutcome::Failed;
  }
  if (folderFd_ < 0) {
    noteFailure(ENOENT);
    return ReadOutcome::Missing;
  }
  const Descriptor file(openat(folder(), name.c_str(), O_RDONLY | kNoFollow));
  if (!file) {
    noteFailure(errno);
    return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Refused;
  }
  struct stat info {};
  if (fstat(file.get(), &info) != 0) {
    noteFailure(errno);
    return ReadOutcome::Failed;
  }
  if (!S_ISREG(info.st_mode)) return noteFailure(kNotRegularFile), ReadOutcome::Refused;
  if (uint64_t(info.st_size) > limit) return noteFailure(EFBIG), ReadOutcome::Refused;
  // The size can change while it is read: the bound holds for what is read, not what fstat said.
  std::string content;
  char chunk[16384];
  for (;;) {
    const ssize_t got = ::read(file.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return noteFailure(errno), ReadOutcome::Failed;
    if (got == 0) break;
    if (content.size() + size_t(got) > limit) return noteFailure(EFBIG), ReadOutcome::Refused;
    content.append(chunk, size_t(got));
  }
  bytes += content;
  if (identity) *identity = identityFrom(info);
  return ReadOutcome::Read;
}

std::unique_ptr<NewFile> FileSystem::createNew(const std::string& finalName) {
  if (faults_.shouldFail(FileOp::Open) || !isPlainName(finalName)) {
    return noteFailure(EIO), nullptr;
  }
  // dup, then close-on-exec: the browser's file system knows no F_DUPFD_CLOEXEC.
  Descriptor dir(folder() < 0 ? -1 : dup(folderFd_));
  if (dir) fcntl(dir.get(), F_SETFD, FD_CLOEXEC);
  if (!dir) return noteFailure(errno), nullptr;
  int fd = openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd >= 0) return std::make_unique<NewFile>(dir.release(), fd, "", faults_);
  // No unnamed files here: a hidden name that only this call can have made.
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string name = temporaryNameFor(finalName, attempt);
    fd = openat(dir.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | kNoFollow, 0666);
    if (fd >= 0) return std::make_unique<NewFile>(dir.release(), fd, std::move(name), faults_);
    if (errno != EEXIST) break;
  }
  return noteFailure(errno), nullptr;
}

void FileSystem::noteFailure(int error) {
  lastError_ = error ? error : EIO;
}

std::optional<FileIdentity> FileSystem::identityOf(const std::string& name) const {
  struct stat info {};
  if (!isPlainName(name) || fstatat(folder(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return identityFrom(info);
}

std::optional<FileIdentity> FileSystem::remembered(const std::string& name) const {
  const auto found = known_.find(name);
  if (found == known_.end()) return std::nullopt;
  return found->second;
}

bool FileSystem::remove(const std::string& name) {
  if (faults_.shouldFail(FileOp::Delete) || !isPlainName(name)) return false;
  return unlinkat(folder(), name.c_str(), 0) == 0;
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
  if (faults_.shouldFail(FileOp::Rename)) {
    lastError_ = EIO;
    return false;
  }
  if (!isPlainName(from) || !isPlainName(to)) {
    lastError_ = EINVAL;
    return false;
  }
  if (renameat(folder(), from.c_str(), folder(), to.c_str()) == 0) return true;
  lastError_ = folderFd_ < 0 ? ENOENT : errno;
  return false;
}

bool FileSystem::exists(const std::string& name) const {
  struct stat info {};
  return isPlainName(name) && fstatat(folder(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = char(std::toupper(uint8_t(c)));
  return out;
}

bool isApplicationName(const std::string& name) {
  // Names starting with a dot are hidden files here, which DIR leaves out.
  return name.size() > 4 && name[0] != '.' && upper(name.substr(name.size() - 4)) == ".APP";
}

// DIR /O sorts by name, then extension, ignoring case; the raw bytes break ties so the order
// is the same on every run.
bool dosNameLess(const std::string& a, const std::string& b) {
  const std::string ua = upper(a), ub = upper(b);
  const std::string_view stemA(ua.data(), ua.size() - 4), stemB(ub.data(), ub.size() - 4);
  if (stemA != stemB) return stemA < stemB;
  if (ua != ub) return ua < ub;
  return a < b;
}

}  // namespace

std::vector<std::string> FileSystem::listApplicationFiles() {
  std::vector<std::string> names;
  bool made = false;
  if (!refreshFolder(false, made)) return names;
  const int fd = openat(folderFd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
  if (!listing) {
    if (fd >= 0) ::close(fd);
    return names;
  }
  while (const dirent* entry = readdir(listing)) {
    std::string name = entry->d_name;
    if (!isApplicationName(name)) continue;
    // A link is not listed: loading never follows one.
    struct stat info {};
    if (fstatat(folderFd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    names.push_back(std::move(name));
  }
  closedir(listing);
  std::sort(names.begin(), names.end(), dosNameLess);
  return names;
}

}  // namespace kovra::platform
