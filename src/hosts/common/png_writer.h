// Writes the screen as a PNG at the mode's own resolution (720x400, 640x480 or 640x350), each
// attribute in the colour the palette gives it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/screen.h"

namespace kovra::platform {

// A 6-bit DAC component as 8 bits: 0 -> 0, 63 -> 255.
constexpr uint8_t dacTo8Bit(uint8_t v) {
  return uint8_t((v * 255 + 31) / 63);
}

// The screen as rows of RGB8 pixels, top row first.
std::vector<uint8_t> screenRgb(const Screen& screen);
// The same bytes every time for the same screen; false when the file cannot be written, with
// `error` telling why when libpng cannot be loaded (empty otherwise).
bool writeScreenPng(const Screen& screen, const std::filesystem::path& file, std::string& error);

}  // namespace kovra::platform
