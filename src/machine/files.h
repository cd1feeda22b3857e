// DOS files as the program uses them: sequential code page 437 text files, deletion, renaming
// and the listing of .app names. Every operation can be made to fail on purpose for tests.
//
// Whatever else lies in the directory (links, FIFOs, devices, huge or changing files, other runs
// saving at the same moment) is never followed, never waited on and never read past a bound:
// files are opened only by their own name in the directory, without following links and without
// blocking, and used only when what was opened is a regular file.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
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

// Who a file is: a file put in the place of another under the same name is someone else.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What lastError() says of a name that holds no regular file (a link, a FIFO, a folder, a device).
constexpr int kNotRegularFile = EINVAL;

// What went wrong, for a message: errorText, or what kNotRegularFile and EFBIG mean here.
std::string fileErrorText(int error);

enum class ReadOutcome {
  Read,
  Missing,
  Refused,
  Failed
};  // Refused: not a regular file, or too big

enum class PublishOutcome { Published, NameTaken, Failed };  // NameTaken: another file has it now

// A complete new file put together in the directory where no one sees it (an unnamed file where
// the file system has them, a uniquely named hidden one elsewhere) until it takes its final name
// in one step. One that never takes it is gone with this object, and an unnamed one is gone with
// the process however it ends.
class NewFile {
 public:
  NewFile(int dirFd, int fd, std::string temporaryName, FaultPlan& faults);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Where the bytes go; closing it puts them on the disk.
  TextFile& text() { return *text_; }
  // Gives the closed file the name `name`. With `replacing` empty only while no file has the
  // name; otherwise only over the file of that identity. Counts as a rename.
  PublishOutcome publishAs(const std::string& name, const std::optional<FileIdentity>& replacing);
  FileIdentity identity() const;
  int error() const { return error_; }  // errno of a publishing that failed

 private:
  PublishOutcome publish(const std::string& name, const std::optional<FileIdentity>& replacing);
  bool linkUnder(const std::string& name);  // false with errno set
  PublishOutcome renameToFreeName(const std::string& name);
  int dirFd_, fd_;
  std::string temporaryName_;  // "" for an unnamed file
  FaultPlan& faults_;
  std::unique_ptr<TextFile> text_;
  int error_ = 0;
};

// While it lives, the other runs that save into the directory wait before they look at it, so
// that two saves in one minute each see the other's file. Never waits long: a directory that
// cannot be locked (a hostile holder, a file system without locks) is used unlocked.
class DirectoryLock {
 public:
  explicit DirectoryLock(int folderFd);
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

 private:
  int fd_ = -1;
};

// What a save found at the folder's path before it began.
enum class FolderState {
  AsItWas,    // the folder held open, or another folder that took its place
  MadeAgain,  // it was gone (removed or moved away) and has been made again
  Failed,     // nothing could be made there, or a link stands there (never followed)
};

// The folder is held open from the start and every file operation goes through that handle, so
// a link or another folder put in its place never redirects a save that is under way. Only a
// save and the listing look at the path again (walking it without following any link).
class FileSystem {
 public:
  // An application holds at most seven sections of at most 72 short lines; anything past this is
  // not one.
  static constexpr size_t kMaxApplicationBytes = 1 << 20;

  explicit FileSystem(std::filesystem::path directory = std::filesystem::current_path());
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // Before a save: the folder now at the path is the one used, made again (with any missing
  // parents) when nothing is there. Failed: lastError() says why (ELOOP for a link).
  FolderState readyForSaving();

  // The whole file, when it is a regular file of at most `limit` bytes. `identity` gets who was
  // read. Counts as an open.
  ReadOutcome readWhole(const std::string& name, std::string& bytes,
                        size_t limit = kMaxApplicationBytes, FileIdentity* identity = nullptr);
  // A new file that is to take the name `finalName`; null on failure. Counts as an open.
  std::unique_ptr<NewFile> createNew(const std::string& finalName);
  // Who has the name now, when it is a regular file (a link is not followed).
  std::optional<FileIdentity> identityOf(const std::string& name) const;
  DirectoryLock lock() const { return DirectoryLock(folderFd_); }
  // The files this run wrote or read, by name, as they were then.
  void remember(const std::string& name, FileIdentity identity) { known_[name] = identity; }
  std::optional<FileIdentity> remembered(const std::string& name) const;

  std::unique_ptr<TextFile> open(const std::string& name, FileMode mode);  // null on failure
  bool remove(const std::string& name);
  bool rename(const std::string& from, const std::string& to);
  bool exists(const std::string& name) const;
  // Names ending in ".app" in any case, sorted ignoring case as DOS sorted them, in the folder
  // now at the path (none when it is gone).
  std::vector<std::string> listApplicationFiles();
  FaultPlan& faults() { return faults_; }
  const std::filesystem::path& directory() const { return dir_; }
  // errno of the last open, read, new file or rename that failed; kNotRegularFile for something
  // that is no regular file, EFBIG for a file too large to read whole.
  int lastError() const { return lastError_; }

 private:
  // The folder at the path, walked from the root without following a link; missing folders
  // are made on the way when `make` is set. -1 with errno set when it cannot be reached.
  int openAtPath(bool make, bool& made) const;
  // Looks at the path again; false (errno set) when no folder can be reached there.
  bool refreshFolder(bool make, bool& made);
  // The held folder; -1 with errno set when there is none.
  int folder() const;
  void noteFailure(int error);

  std::filesystem::path dir_;
  std::filesystem::path resolved_;  // dir_ with the links of the start resolved
  int folderFd_ = -1;
  FileIdentity folderIdentity_;
  FaultPlan faults_;
  int lastError_ = 0;
  std::map<std::string, FileIdentity> known_;
};

}  // namespace kovra::platform
