/*
 * Opens libpng at run time and fills a table of function pointers, through which the PNG writer
 * makes its calls. The table is returned complete or not at all, so a caller that got one needs no
 * null checks.
 */
#include "hosts/common/png_library.h"

#include "machine/shared_library.h"

namespace kovra::platform {

std::optional<PngLibrary> loadPngLibrary(std::string& error) {
  SharedLibrary library(KOVRA_PNG_SONAME, "libpng", error);
  if (!library.opened()) return std::nullopt;
  PngLibrary api{};
  // The chain stops at the first name that does not resolve. A routine added to PngLibrary needs
  // its line here too, or its pointer stays null in a table that passes as complete.
  const bool complete = library.resolve("png_create_write_struct", api.createWriteStruct) &&
                        library.resolve("png_create_info_struct", api.createInfoStruct) &&
                        library.resolve("png_destroy_write_struct", api.destroyWriteStruct) &&
                        library.resolve("png_set_longjmp_fn", api.setLongjmpFn) &&
                        library.resolve("png_init_io", api.initIo) &&
                        library.resolve("png_set_IHDR", api.setIhdr) &&
                        library.resolve("png_set_compression_level", api.setCompressionLevel) &&
                        library.resolve("png_write_info", api.writeInfo) &&
                        library.resolve("png_write_row", api.writeRow) &&
                        library.resolve("png_write_end", api.writeEnd);
  if (!complete) return std::nullopt;
  return api;
}

}  // namespace kovra::platform
