// The folder where applications are saved and listed, and how a path is shown to the user.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace kovra::platform {

// Why the folder cannot be used, said for the user.
struct FolderError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The folder's absolute path, made first (with any missing parents) when it does not exist;
// throws FolderError when it cannot be made or is not a folder.
std::filesystem::path prepareFolder(const std::filesystem::path& folder);

// The path as the user would type it (inside the home folder it starts with "~"), its control
// bytes made visible.
std::string shownPath(const std::filesystem::path& path);

// An errno value as a phrase for the end of a sentence ("permission denied").
std::string errorText(int error);

}  // namespace kovra::platform
