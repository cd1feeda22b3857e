// Cuts the program's icon out of a screenshot of its menu screen: the KoVRA logo of the title
// panel, centred on a square of the panel's face, framed like the panel's raised edge.
//
//   iconbake <menu.png> <icon.png> <size>
//
// The screenshot comes from the program itself (a headless run), so the icon is the logo the
// program draws, pixel for pixel.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Where the logo lies on the 640 x 480 menu screen, with a margin of panel face around it.
constexpr int kLogoX = 179, kLogoY = 1, kLogoW = 124, kLogoH = 45;
constexpr int kFrame = 2;  // the dark edge around the square, in pixels

struct Rgba {
  unsigned char r, g, b, a;
};

bool fail(const char* what, const char* file) {
  std::fprintf(stderr, "iconbake: %s %s\n", what, file);
  return false;
}

bool readPng(const char* file, png_image& image, std::vector<Rgba>& pixels) {
  image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file)) return fail("cannot read", file);
  image.format = PNG_FORMAT_RGBA;
  pixels.resize(size_t(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    return fail("cannot decode", file);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iconbake <menu.png> <icon.png> <size>\n");
    return 2;
  }
  const int size = std::atoi(argv[3]);
  png_image shot;
  std::vector<Rgba> screen;
  if (!readPng(argv[1], shot, screen)) return 1;
  if (shot.width != 640 || shot.height != 480 || size < kLogoW + 2 * kFrame) {
    std::fprintf(stderr, "iconbake: %s is not a 640 x 480 menu screen for a %d pixel icon\n",
                 argv[1], size);
    return 1;
  }
  const auto at = [&](int x, int y) { return screen[size_t(y) * shot.width + size_t(x)]; };
  const Rgba face = at(kLogoX, kLogoY + kLogoH / 2);
  const Rgba edge = {0, 0, 0, 255};

  std::vector<Rgba> icon(size_t(size) * size, face);
  const int left = (size - kLogoW) / 2, top = (size - kLogoH) / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Rgba& pixel = icon[size_t(y) * size + size_t(x)];
      if (x < kFrame || y < kFrame || x >= size - kFrame || y >= size - kFrame) {
        pixel = edge;
      } else if (x >= left && x < left + kLogoW && y >= top && y < top + kLogoH) {
        pixel = at(kLogoX + x - left, kLogoY + y - top);
      }
    }
  }

  png_image out = {};
  out.version = PNG_IMAGE_VERSION;
  out.width = png_uint_32(size);
  out.height = png_uint_32(size);
  out.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&out, argv[2], 0, icon.data(), 0, nullptr)) {
    fail("cannot write", argv[2]);
    return 1;
  }
  return 0;
}
