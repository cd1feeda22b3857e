/*
 * Reads one file by opening its folder as a FileSystem and asking that for the bare name; the path
 * overload ends in the folder overload, so read failures are worded alike.
 */
#include "reader/read_file.h"

#include <cerrno>
#include <filesystem>

#include "machine/files.h"
#include "machine/folder.h"

namespace kovra {

std::optional<std::string> ReadApplicationFile(const std::string& path, std::string& error) {
  const std::filesystem::path file(path);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code missing;
  // The error_code overload does not throw; a missing folder and a path that is no folder both
  // give the ENOENT text.
  if (!std::filesystem::is_directory(folder, missing)) {
    error = platform::errorText(ENOENT);
    return std::nullopt;
  }
  platform::FileSystem files(folder);
  return ReadApplicationFile(files, file.filename().string(), error);
}

std::optional<std::string> ReadApplicationFile(platform::FileSystem& files, const std::string& name,
                                               std::string& error) {
  std::string bytes;
  if (files.readWhole(name, bytes) == platform::ReadOutcome::Read) return bytes;
  error = platform::fileErrorText(files.lastError());
  return std::nullopt;
}

}  // namespace kovra
