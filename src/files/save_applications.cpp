#include "files/save_applications.h"

#include <string>

#include "files/app_format.h"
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
bool readContentToKeep(FileSystem& files, const std::string& name, const std::string& lastName,
                       std::string& content) {
  if (name == lastName || !files.exists(name)) return true;
  auto existing = files.open(name, FileMode::Input);
  return existing && existing->readAll(content);
}

// Writes the whole content under a temporary name, on the disk, then gives it the final name in
// one step, so the final name always holds either the old file or the complete new one.
bool writeCompleteFile(FileSystem& files, const std::string& name, const std::string& content) {
  const std::string temporary = temporaryNameFor(name);
  bool written = false;
  if (auto file = files.open(temporary, FileMode::Output)) {
    written = file->write(content) && file->flush();
    written = file->close() && written;
  }
  if (written && files.rename(temporary, name)) return true;
  files.remove(temporary);
  return false;
}

bool failSave(Program& program) {
  program.pc.sound(kErrorToneHz, kErrorToneTicks);
  return false;
}

}  // namespace

bool SaveApplications(Program& program) {
  // With nothing applied for there is nothing to write, and the previous file must stay.
  if ((program.AppliedFor & kAllApplicationBits) == 0) {
    program.Saved = true;
    return true;
  }
  FileSystem& files = program.pc.files();
  const std::string dateText = program.pc.dateText();
  const std::string name = ApplicationFileName(dateText, program.pc.timeText());

  std::string content;
  if (!readContentToKeep(files, name, program.LastFileName, content)) return failSave(program);
  content += FormatApplications(program.records, program.AppliedFor);
  if (!writeCompleteFile(files, name, content)) return failSave(program);

  // The new file is complete; only now may the one it replaces go. A failure here leaves an
  // extra copy behind, never a loss.
  if (!program.LastFileName.empty() && program.LastFileName != name) {
    files.remove(program.LastFileName);
  }
  program.LastFileName = name;
  ClearSingleSpaceFields(program.records, program.AppliedFor);
  program.Saved = true;
  return true;
}

}  // namespace kovra
