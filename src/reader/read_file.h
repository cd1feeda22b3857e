// Reading one file the reader was pointed at, through the platform's bounded reader: never
// through a link, never waiting on something that is not a regular file, never past the size an
// application can have, and never writing to it.
#pragma once

#include <optional>
#include <string>

namespace kovra {

namespace platform {
class FileSystem;
}

// The file's bytes, or nullopt with `error` saying why not.
std::optional<std::string> ReadApplicationFile(const std::string& path, std::string& error);
// The same for a file named in a directory already open as `files`.
std::optional<std::string> ReadApplicationFile(platform::FileSystem& files, const std::string& name,
                                               std::string& error);

}  // namespace kovra
