/*
 * Makes the save folder and words paths and errno values for messages. prepareFolder normalises
 * the path before creating anything, and its errors name it through shownPath, which shortens the
 * home part first and then makes control bytes visible. Home is compared lexically, without
 * resolving links.
 */
#include "machine/folder.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "machine/visible_text.h"

namespace kovra::platform {

namespace fs = std::filesystem;

namespace {

fs::path withoutTrailingSlash(fs::path path) {
  // "/a/b/" has an empty filename, so its parent "/a/b" is returned; the root stays as it is.
  return path.has_filename() || !path.has_parent_path() || path == path.root_path()
             ? path
             : path.parent_path();
}

}  // namespace

fs::path prepareFolder(const fs::path& folder) {
  if (folder.empty()) throw FolderError("no folder named");
  const fs::path absolute = withoutTrailingSlash(fs::absolute(folder).lexically_normal());
  std::error_code error;
  fs::create_directories(absolute, error);
  // Kept apart so that these checks cannot overwrite the creation error quoted in the last
  // message.
  std::error_code ignored;
  if (fs::is_directory(absolute, ignored)) return absolute;
  if (fs::exists(absolute, ignored)) throw FolderError(shownPath(absolute) + " is not a folder");
  throw FolderError("cannot make the folder " + shownPath(absolute) + ": " + error.message());
}

namespace {

std::string typedPath(const fs::path& path) {
  const char* home = std::getenv("HOME");
  if (!home || !*home || !path.is_absolute()) return path.string();
  const fs::path homePath = withoutTrailingSlash(fs::path(home).lexically_normal());
  if (homePath == homePath.root_path()) return path.string();
  // With home /home/ann, /home/ann/x gives x, but /home/annex gives ../annex and is shown whole.
  const fs::path inside = path.lexically_relative(homePath);
  if (inside.empty() || *inside.begin() == "..") return path.string();
  return inside == "." ? "~" : "~/" + inside.string();
}

}  // namespace

std::string shownPath(const fs::path& path) {
  return visibleText(typedPath(path));
}

std::string errorText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace kovra::platform
