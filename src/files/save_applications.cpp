#include "files/save_applications.h"

#include <cerrno>
#include <string>

#include "files/app_format.h"
#include "platform/folder.h"
#include "program/program.h"

namespace kovra {

namespace {

using platform::FileMode;
using platform::FileSystem;

constexpr double kErrorToneHz = 220;
constexpr double kErrorToneTicks = 3;  // about a sixth of a second

// Where a save is put together before it takes its name; the leading dot keeps it out of sight
// and it never ends in ".APP", so the file list never shows it.
std::string temporaryNameFor(const std::string& name) {
  return "." + name + ".saving";
}

// The bytes the file of that name holds now, to keep in front of the new sections. Only a file
// that is neither this run's previous file nor the loaded one is kept: those are replaced.
// Returns 0, or the errno of what failed.
int readContentToKeep(FileSystem& files, const std::string& name, const std::string& lastName,
                      std::string& content) {
  if (name == lastName || !files.exists(name)) return 0;
  auto existing = files.open(name, FileMode::Input);
  if (!existing) return files.lastError();
  return existing->readAll(content) ? 0 : EIO;
}

// Writes the whole content under a temporary name, on the disk, then gives it the final name in
// one step, so the final name always holds either the old file or the complete new one.
// Returns 0, or the errno of the step that failed.
int writeCompleteFile(FileSystem& files, const std::string& name, const std::string& content) {
  const std::string temporary = temporaryNameFor(name);
  int error = 0;
  if (auto file = files.open(temporary, FileMode::Output)) {
    const bool written = file->write(content) && file->flush();
    if (!file->close() || !written) error = file->error();
  } else {
    error = files.lastError();
  }
  if (!error && files.rename(temporary, name)) return 0;
  if (!error) error = files.lastError();
  files.remove(temporary);
  return error;
}

std::string saveFailureReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "the folder is read-only";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    default:
      return platform::errorText(error);
  }
}

bool failSave(Program& program, int error) {
  program.pc.notice("could not save: " + saveFailureReason(error));
  program.pc.sound(kErrorToneHz, kErrorToneTicks);
  return false;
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

  std::string content;
  if (const int error = readContentToKeep(files, name, program.LastFileName, content)) {
    return failSave(program, error);
  }
  content += FormatApplications(program.records, program.AppliedFor);
  if (const int error = writeCompleteFile(files, name, content)) return failSave(program, error);

  // The new file is complete; only now may the one it replaces go. A failure here leaves an
  // extra copy behind, never a loss.
  if (!program.LastFileName.empty() && program.LastFileName != name) {
    files.remove(program.LastFileName);
  }
  program.LastFileName = name;
  ClearSingleSpaceFields(program.records, program.AppliedFor);
  program.Saved = true;
  program.pc.notice("saved " + name + " in " + platform::shownPath(files.directory()));
  return true;
}

}  // namespace kovra
