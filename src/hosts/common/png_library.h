// libpng, loaded when a screen is first written as a PNG: every other run (each door caller's
// process among them) maps neither it nor zlib. png.h gives the types and constants only.
#pragma once

#include <png.h>

#include <optional>
#include <string>

namespace kovra::platform {

// The routines of libpng this program calls.
struct PngLibrary {
  decltype(&::png_create_write_struct) createWriteStruct;
  decltype(&::png_create_info_struct) createInfoStruct;
  decltype(&::png_destroy_write_struct) destroyWriteStruct;
  decltype(&::png_set_longjmp_fn) setLongjmpFn;
  decltype(&::png_init_io) initIo;
  decltype(&::png_set_IHDR) setIhdr;
  decltype(&::png_set_compression_level) setCompressionLevel;
  decltype(&::png_write_info) writeInfo;
  decltype(&::png_write_row) writeRow;
  decltype(&::png_write_end) writeEnd;
};

// libpng's routines, the library kept loaded for the run; nothing (with `error` telling why) when
// it cannot be loaded.
std::optional<PngLibrary> loadPngLibrary(std::string& error);

}  // namespace kovra::platform
