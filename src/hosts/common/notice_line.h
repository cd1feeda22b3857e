// How the hosts pass on a notice of the program: a line on a log, and a title that leads with it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kovra::platform {

// Said once when a host that plays sound finds no device to play it on.
inline constexpr char kNoSoundDevice[] = "no sound device; running without sound";

// "kovra: TEXT" and a line end, control bytes made visible; nothing when `log` is null.
void logNotice(std::FILE* log, std::string_view text);

// The program's title, led by the notice when there is one.
std::string titleWithNotice(std::string_view text);

}  // namespace kovra::platform
