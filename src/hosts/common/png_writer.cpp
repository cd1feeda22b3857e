/*
 * Turns a screen's palette indexes into RGB bytes and has libpng write them to a file. The colours
 * are worked out in full before the file is opened, and the rows are then handed over one at a
 * time from that one buffer. Failures inside libpng come back by longjmp, so what needs a
 * destructor is created before the setjmp.
 */
#include "hosts/common/png_writer.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <optional>

#include "hosts/common/png_library.h"

namespace kovra::platform {

std::vector<uint8_t> screenRgb(const Screen& screen) {
  const ModeGeometry& g = screen.geometry();
  std::array<std::array<uint8_t, 3>, 16> colours{};
  for (int a = 0; a < 16; ++a) {
    const Rgb6 c = screen.paletteEntry(a);
    // The palette is converted once here, not for each pixel; a component of 42 becomes (42 * 255
    // + 31) / 63 = 170.
    colours[a] = {dacTo8Bit(c.r), dacTo8Bit(c.g), dacTo8Bit(c.b)};
  }
  const size_t count = size_t(g.width) * size_t(g.height);
  std::vector<uint8_t> rgb(count * 3);
  const uint8_t* pixels = screen.pixels();
  for (size_t i = 0; i < count; ++i) {
    // The mask keeps the index inside the 16 colours whatever the pixel byte holds.
    const auto& c = colours[pixels[i] & 15];
    rgb[i * 3] = c[0];
    rgb[i * 3 + 1] = c[1];
    rgb[i * 3 + 2] = c[2];
  }
  return rgb;
}

bool writeScreenPng(const Screen& screen, const std::filesystem::path& file, std::string& error) {
  // Loaded first: a run that cannot write PNGs leaves no empty file behind.
  const std::optional<PngLibrary> png = loadPngLibrary(error);
  if (!png) return false;
  const ModeGeometry& g = screen.geometry();
  const std::vector<uint8_t> rgb = screenRgb(screen);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), std::fclose);
  if (!out) return false;

  png_structp writer = png->createWriteStruct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = writer ? png->createInfoStruct(writer) : nullptr;
  if (!info) {
    // The writer may itself be null here; libpng's destroy routine accepts that.
    png->destroyWriteStruct(&writer, nullptr);
    return false;
  }
  // What png_jmpbuf() expands to, through the loaded library.
  if (setjmp(*png->setLongjmpFn(writer, longjmp, sizeof(jmp_buf)))) {
    // An error in the calls below lands here. Neither pointer is changed between the setjmp and
    // those calls, so both still hold their values after the jump.
    png->destroyWriteStruct(&writer, &info);
    return false;
  }
  png->initIo(writer, out.get());
  png->setIhdr(writer, info, png_uint_32(g.width), png_uint_32(g.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png->setCompressionLevel(writer, 6);  // fixed, so equal screens give equal files
  png->writeInfo(writer, info);
  for (int y = 0; y < g.height; ++y) {
    png->writeRow(writer, rgb.data() + size_t(y) * size_t(g.width) * 3);
  }
  png->writeEnd(writer, nullptr);
  png->destroyWriteStruct(&writer, &info);
  // Buffered bytes may fail to reach the disk only now, for instance when it is full, so the flush
  // decides the result.
  return std::fflush(out.get()) == 0 && !std::ferror(out.get());
}

}  // namespace kovra::platform
