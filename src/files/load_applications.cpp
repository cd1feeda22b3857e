#include "files/load_applications.h"

#include <cerrno>

#include "files/app_format.h"
#include "files/file_list.h"
#include "platform/folder.h"
#include "program/program.h"

namespace kovra {

namespace {

// Drops the keys typed ahead before the list opened. It looks at the type-ahead buffer instead of
// polling once more when it is empty, so a key that comes after this moment is never lost.
void discardWaitingKeys(Program& program) {
  while (!program.pc.keyboard().empty()) program.pc.inkey();
}

}  // namespace

bool LoadApplicationFile(Program& program, const std::string& name) {
  // The whole file is read before anything changes, so one that vanished since it was listed,
  // or fails halfway, leaves the forms as they were.
  std::string bytes;
  auto file = program.pc.files().open(name, platform::FileMode::Input);
  if (!file || !file->readAll(bytes)) {
    const int error = file ? EIO : program.pc.files().lastError();
    program.pc.notice("could not load " + name + ": " + platform::errorText(error));
    return false;
  }
  file->close();
  ReadApplications(bytes, program.records, program.AppliedFor, program.CurrentKind);
  program.LastFileName = name;
  program.pc.notice("loaded " + name);
  return true;
}

void LoadApplications(Program& program) {
  discardWaitingKeys(program);
  if (const auto chosen = ChooseApplicationFile(program)) LoadApplicationFile(program, *chosen);
}

}  // namespace kovra
