#include "files/load_applications.h"

#include "files/app_format.h"
#include "files/file_list.h"
#include "machine/folder.h"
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
  // was swapped for something that is no file, is too big to be an application, or fails
  // halfway, leaves the forms as they were.
  platform::FileSystem& files = program.pc.files();
  std::string bytes;
  platform::FileIdentity identity;
  if (files.readWhole(name, bytes, platform::FileSystem::kMaxApplicationBytes, &identity) !=
      platform::ReadOutcome::Read) {
    program.pc.notice("could not load " + name + ": " + platform::fileErrorText(files.lastError()));
    return false;
  }
  // A file without a single section is no application: it must not become the file the next
  // save replaces, or that save would delete it.
  if (ReadApplications(bytes, program.records, program.AppliedFor, program.CurrentKind) == 0) {
    program.pc.notice("could not load " + name + ": it holds no application form");
    return false;
  }
  program.LastFileName = name;
  files.remember(name, identity);
  program.pc.notice("loaded " + name);
  return true;
}

void LoadApplications(Program& program) {
  discardWaitingKeys(program);
  if (const auto chosen = ChooseApplicationFile(program)) LoadApplicationFile(program, *chosen);
}

}  // namespace kovra
