// Reading one file the reader was pointed at: bounded, never through a link, never waiting on
// something that is not a regular file, and never writing to it.
#pragma once

#include <optional>
#include <string>

namespace kovra {

// Far beyond any application the program writes (seven forms of short lines).
constexpr size_t kLargestApplicationFile = 1 << 20;

// The file's bytes, or nullopt with `error` saying why not.
std::optional<std::string> ReadApplicationFile(const std::string& path, std::string& error);

}  // namespace kovra
