#include "files/save_applications.h"

#include <cerrno>
#include <optional>
#include <string>

#include "files/app_format.h"
#include "machine/folder.h"
#include "program/program.h"

namespace kovra {

namespace {

using platform::FileIdentity;
using platform::FileSystem;
using platform::PublishOutcome;
using platform::ReadOutcome;

constexpr double kErrorToneHz = 220;
constexpr double kErrorToneTicks = 3;  // about a sixth of a second
// Another run that takes the name between a look and the write makes the save look again; more
// than a few such races in a row is no longer bad luck.
constexpr int kSaveAttempts = 4;

// What lies at the new name when the save looks: the bytes to keep in front of the new sections,
// and who had the name.
struct Found {
  int error = 0;  // something at the name is no application file, or cannot be read: no save
  std::string content;
  std::optional<FileIdentity> identity;
};

// Only a file that is neither this run's previous file nor the loaded one is kept: those are
// replaced. A file put in their place under the same name since is someone else's and is kept.
Found lookAtName(FileSystem& files, const std::string& name, const std::string& lastName) {
  Found found;
  FileIdentity identity;
  const ReadOutcome outcome =
      files.readWhole(name, found.content, FileSystem::kMaxApplicationBytes, &identity);
  if (outcome == ReadOutcome::Read) {
    found.identity = identity;
    const auto ours = files.remembered(name);
    if (name == lastName && (!ours || *ours == identity)) found.content.clear();
  } else if (outcome != ReadOutcome::Missing) {
    found.error = files.lastError();
  }
  return found;
}

struct Written {
  PublishOutcome outcome = PublishOutcome::Failed;
  int error = 0;  // of a failure
  FileIdentity identity;
};

// Writes the whole content into a new file, on the disk, then gives it the name in one step, so
// the name always holds either what it held or the complete new file.
Written writeCompleteFile(FileSystem& files, const std::string& name, const Found& found,
                          const std::string& sections) {
  Written result;
  auto file = files.createNew(name);
  if (!file) {
    result.error = files.lastError();
    return result;
  }
  platform::TextFile& text = file->text();
  const bool ok = text.write(found.content) && text.write(sections) && text.flush();
  if (!text.close() || !ok) {
    result.error = text.error();
    return result;
  }
  result.identity = file->identity();
  result.outcome = file->publishAs(name, found.identity);
  result.error = result.outcome == PublishOutcome::NameTaken ? EEXIST : file->error();
  return result;
}

// The file this run saved or loaded before goes once the new one is complete, unless another run
// has put a file of its own under that name since. A failure leaves an extra copy, never a loss.
void removePrevious(FileSystem& files, const std::string& previous) {
  const auto ours = files.remembered(previous);
  if (!ours || files.identityOf(previous) == ours) files.remove(previous);
}

std::string saveFailureReason(int error, const std::string& name) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "the folder is read-only";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EEXIST:
      return "other runs kept taking the name " + name;
    case platform::kNotRegularFile:
    case EFBIG:
    case ELOOP:
      return name + " is there already and " + platform::fileErrorText(error);
    default:
      return platform::errorText(error);
  }
}

// Why the folder cannot take the save, where it is no longer the folder it was.
std::string folderFailureReason(int error, const std::string& folder) {
  switch (error) {
    case ELOOP:
      return folder + " has been replaced by a link, which is not followed";
    case ENOTDIR:
    case EEXIST:
      return folder + " is no longer a folder";
    default:
      return "cannot make the folder " + folder + " again: " + platform::errorText(error);
  }
}

bool failSaveFor(Program& program, const std::string& reason) {
  program.lastSaveFailure = reason;
  program.pc.notice("could not save: " + reason);
  program.pc.sound(kErrorToneHz, kErrorToneTicks);
  return false;
}

bool failSave(Program& program, int error, const std::string& name) {
  return failSaveFor(program, saveFailureReason(error, name));
}

}  // namespace

bool SaveApplications(Program& program) {
  // With nothing applied for there is nothing to write, and the previous file must stay.
  if ((program.AppliedFor & kAllApplicationBits) == 0) {
    program.Saved = true;
    program.pc.notice("nothing to save: no form was filled in");
    return true;
  }
  FileSystem& files = program.pc.files();
  const std::string dateText = program.pc.dateText();
  const std::string name = ApplicationFileName(dateText, program.pc.timeText());
  const std::string sections = FormatApplications(program.records, program.AppliedFor);

  const std::string folder = platform::shownPath(files.directory());
  const platform::FolderState state = files.readyForSaving();
  if (state == platform::FolderState::Failed) {
    return failSaveFor(program, folderFailureReason(files.lastError(), folder));
  }
  // Other runs saving into this directory wait meanwhile, so each sees the other's file.
  const platform::DirectoryLock lock = files.lock();
  Written written;
  written.outcome = PublishOutcome::NameTaken;
  for (int attempt = 0; attempt < kSaveAttempts && written.outcome == PublishOutcome::NameTaken;
       ++attempt) {
    const Found found = lookAtName(files, name, program.LastFileName);
    if (found.error) return failSave(program, found.error, name);
    written = writeCompleteFile(files, name, found, sections);
  }
  if (written.outcome != PublishOutcome::Published) {
    return failSave(program, written.error, name);
  }

  if (!program.LastFileName.empty() && program.LastFileName != name) {
    removePrevious(files, program.LastFileName);
  }
  program.LastFileName = name;
  files.remember(name, written.identity);
  ClearSingleSpaceFields(program.records, program.AppliedFor);
  program.Saved = true;
  program.lastSaveFailure.clear();
  program.pc.notice("saved " + name + " in " + folder +
                    (state == platform::FolderState::MadeAgain
                         ? " (the folder was gone and has been made again)"
                         : ""));
  return true;
}

}  // namespace kovra
