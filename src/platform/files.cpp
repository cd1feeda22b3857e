/*
 * Wraps C streams and one directory so that callers get plain true/false or null results.
 * FileSystem::open hands out a TextFile that keeps a reference to the file system's own FaultPlan,
 * so the FileSystem must outlive its files. Opens, writes, flushes, renames and deletes ask that
 * plan before they touch the disk. A failed write or flush sticks to its TextFile: close then
 * returns false even if later writes went through.
 */
#include "platform/files.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <system_error>

namespace kovra::platform {

namespace fs = std::filesystem;

// --- faults ------------------------------------------------------------------------------------

void FaultPlan::failAt(FileOp op, int callNumber) {
  // Arming again replaces the earlier setting and restarts the count: after failAt(Write, 2) the
  // next write passes and the one after it fails.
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
  // Equality makes just the one call fail; later calls go through again.
  return armed != failOn_.end() && armed->second == call;
}

// --- text files --------------------------------------------------------------------------------

TextFile::TextFile(std::FILE* f, FileMode mode, FaultPlan& faults)
    : f_(f), mode_(mode), faults_(faults) {}

TextFile::~TextFile() {
  // The result is lost here, so a caller who must know that the data reached the disk calls
  // close() first.
  close();
}

bool TextFile::write(std::string_view bytes) {
  if (!f_ || mode_ == FileMode::Input) return false;
  // A failure made on purpose counts as an input/output error.
  if (faults_.shouldFail(FileOp::Write)) {
    noteFailure(EIO);
    return false;
  }
  // The bytes may only reach the C library's buffer here, so a full disk can first show up in
  // flush or close.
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
  // Text and line end go out in one write, so a line counts as one call for the fault plan.
  return write(line);
}

bool TextFile::flush() {
  if (!f_) return false;
  // Nothing is pending on an input file; true lets close() succeed for it.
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
  // Keeps the first error, and puts EIO for 0 so that error() is nonzero after a failure.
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
  // A blank line and the end of the file both give "", so callers tell them apart with eof().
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
    // A CR ends the item only when LF follows. Trailing blanks stay: " a ,b" gives "a " and then
    // "b".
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
  // Bytes read before an error stay appended even when this returns false.
  return std::ferror(f_) == 0;
}

bool TextFile::eof() {
  // Also true for a closed file or one opened for writing, as peek() gives EOF there.
  return peek() == EOF;
}

bool TextFile::close() {
  if (!f_) return !failed_;
  bool ok = flush();
  if (std::fclose(f_) != 0) {
    noteFailure(errno);
    ok = false;
  }
  // Makes a second close, such as the destructor's, skip fclose and just repeat whether anything
  // failed.
  f_ = nullptr;
  return ok && !failed_;
}

// --- the directory -----------------------------------------------------------------------------

FileSystem::FileSystem(fs::path directory) : dir_(std::move(directory)) {}

std::unique_ptr<TextFile> FileSystem::open(const std::string& name, FileMode mode) {
  if (faults_.shouldFail(FileOp::Open)) {
    lastError_ = EIO;
    return nullptr;
  }
  // Indexed by FileMode, so the order must match the enum. Binary mode leaves CR LF bytes as they
  // are.
  static constexpr const char* kModes[] = {"rb", "wb", "ab"};
  std::FILE* f = std::fopen(pathOf(name).c_str(), kModes[int(mode)]);
  if (!f) {
    lastError_ = errno ? errno : EIO;
    return nullptr;
  }
  return std::make_unique<TextFile>(f, mode, faults_);
}

bool FileSystem::remove(const std::string& name) {
  if (faults_.shouldFail(FileOp::Delete)) return false;
  std::error_code error;
  // False for a file that was not there as well as for an error; lastError_ stays unchanged either
  // way.
  return fs::remove(pathOf(name), error);
}

bool FileSystem::rename(const std::string& from, const std::string& to) {
  if (faults_.shouldFail(FileOp::Rename)) {
    lastError_ = EIO;
    return false;
  }
  std::error_code error;
  fs::rename(pathOf(from), pathOf(to), error);
  if (error) lastError_ = error.value();
  return !error;
}

bool FileSystem::exists(const std::string& name) const {
  std::error_code error;
  return fs::exists(pathOf(name), error);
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
  // isApplicationName lets through only names longer than four characters, so the subtraction
  // cannot wrap. Comparing stems first puts A.APP before A-B.APP, although '-' sorts before '.'.
  const std::string ua = upper(a), ub = upper(b);
  const std::string_view stemA(ua.data(), ua.size() - 4), stemB(ub.data(), ub.size() - 4);
  if (stemA != stemB) return stemA < stemB;
  if (ua != ub) return ua < ub;
  return a < b;
}

}  // namespace

std::vector<std::string> FileSystem::listApplicationFiles() const {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads keep a missing or unreadable directory from throwing; the names found
  // so far are returned.
  for (fs::directory_iterator it(dir_, error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (isApplicationName(name)) names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), dosNameLess);
  return names;
}

}  // namespace kovra::platform
