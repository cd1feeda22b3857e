// Bakes the three adapter fonts from the fonts-pc TrueType files into a C++ source file.
//
//   fontbake <fontdir> <out.cpp>
//
// Each TrueType font is rendered by FreeType at 16 px in monochrome, which reproduces the
// original ROM bitmaps exactly. Glyphs are looked up through the code page 437 table, so codes
// 1-31 and 127 get their graphic symbols. Fails when a glyph is missing or does not fit its cell;
// reports codes whose bitmaps coincide, since reading a character back could not tell them apart.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "machine/text_codec.h"

namespace {

struct FontSource {
  const char* file;
  const char* function;  // the accessor in font.h
  int width, height;
  int ascender;             // rows from the cell's top to the baseline at 16 px
  bool lineGraphicsColumn;  // the text-mode 9th column rule
};

constexpr FontSource kFonts[] = {
    {"Px_IBM_VGA9.ttf", "fontVga9x16", 9, 16, 12, true},
    {"Px_IBM_VGA8.ttf", "fontVga8x16", 8, 16, 12, false},
    {"Px_IBM_EGA8.ttf", "fontEga8x14", 8, 14, 11, false},
};

constexpr int kPixelSize = 16;
constexpr int kCodes = 256;

bool isBlankCode(int code) {
  return code == 0 || code == 32 || code == 255;
}

using Glyph = std::vector<uint16_t>;  // one row per entry, bit (width - 1 - x) for pixel x

struct Baked {
  std::vector<Glyph> glyphs;
  int fixedColumns = 0;  // 9th-column pixels the rule changed
};

bool bitmapPixel(const FT_Bitmap& bitmap, int x, int y) {
  const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

bool renderGlyph(FT_Face face, const FontSource& source, int code, Glyph& glyph) {
  glyph.assign(source.height, 0);
  if (code == 0) return true;  // NUL shows as a blank cell; the font has no glyph for it
  const char32_t ch = kovra::platform::cp437ToUnicode(static_cast<uint8_t>(code));
  const FT_UInt index = FT_Get_Char_Index(face, ch);
  if (index == 0) {
    std::fprintf(stderr, "fontbake: %s has no glyph for code %d (U+%04X)\n", source.file, code,
                 unsigned(ch));
    return false;
  }
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
    std::fprintf(stderr, "fontbake: %s: cannot render code %d\n", source.file, code);
    return false;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int top = source.ascender - slot->bitmap_top;
  const int left = slot->bitmap_left;
  for (int y = 0; y < int(bitmap.rows); ++y) {
    for (int x = 0; x < int(bitmap.width); ++x) {
      if (!bitmapPixel(bitmap, x, y)) continue;
      const int cx = left + x, cy = top + y;
      if (cx < 0 || cx >= source.width || cy < 0 || cy >= source.height) {
        std::fprintf(stderr, "fontbake: %s: code %d has a pixel outside its %dx%d cell\n",
                     source.file, code, source.width, source.height);
        return false;
      }
      glyph[cy] |= uint16_t(1u << (source.width - 1 - cx));
    }
  }
  return true;
}

// Text mode shows a 9th column: line-drawing characters C0h-DFh repeat their 8th column there so
// horizontal lines join up, every other character leaves it background.
int applyNinthColumnRule(Glyph& glyph, int code) {
  const bool repeat = code >= 0xC0 && code <= 0xDF;
  int changed = 0;
  for (uint16_t& row : glyph) {
    const uint16_t eighth = (row >> 1) & 1;
    const uint16_t wanted = repeat ? eighth : 0;
    if ((row & 1) != wanted) ++changed;
    row = uint16_t((row & ~1u) | wanted);
  }
  return changed;
}

bool bakeFont(FT_Library library, const std::string& dir, const FontSource& source, Baked& baked) {
  FT_Face face = nullptr;
  const std::string path = dir + "/" + source.file;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    std::fprintf(stderr, "fontbake: cannot open %s\n", path.c_str());
    return false;
  }
  bool ok = FT_Set_Pixel_Sizes(face, 0, kPixelSize) == 0;
  baked.glyphs.resize(kCodes);
  for (int code = 0; ok && code < kCodes; ++code) {
    ok = renderGlyph(face, source, code, baked.glyphs[code]);
    if (ok && source.lineGraphicsColumn)
      baked.fixedColumns += applyNinthColumnRule(baked.glyphs[code], code);
  }
  FT_Done_Face(face);
  return ok;
}

// Every code must have a bitmap of its own, except the three blanks.
void reportDuplicates(const FontSource& source, const Baked& baked) {
  std::map<Glyph, int> firstCode;
  for (int code = 0; code < kCodes; ++code) {
    const Glyph& glyph = baked.glyphs[code];
    const bool blank = glyph == Glyph(source.height, 0);
    if (blank != isBlankCode(code)) {
      std::fprintf(stderr, "fontbake: warning: %s code %d is %sblank\n", source.file, code,
                   blank ? "" : "not ");
    }
    auto [at, inserted] = firstCode.emplace(glyph, code);
    if (!inserted && !(blank && isBlankCode(code))) {
      std::fprintf(stderr, "fontbake: warning: %s codes %d and %d share a bitmap\n", source.file,
                   at->second, code);
    }
  }
}

void writeFont(std::ofstream& out, const FontSource& source, const Baked& baked) {
  out << "const uint16_t k" << source.function << "Rows[" << kCodes * source.height << "] = {\n";
  for (int code = 0; code < kCodes; ++code) {
    out << "    ";
    for (uint16_t row : baked.glyphs[code]) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%03X,", unsigned(row));
      out << hex;
    }
    out << "  // " << code << "\n";
  }
  out << "};\n\n";
}

void writeAccessors(std::ofstream& out) {
  out << "}  // namespace\n\n";
  for (const FontSource& source : kFonts) {
    out << "const Font& " << source.function << "() {\n"
        << "  static const Font font{" << source.width << ", " << source.height << ", k"
        << source.function << "Rows};\n"
        << "  return font;\n"
        << "}\n\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fontbake <fontdir> <out.cpp>\n");
    return 2;
  }
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "fontbake: cannot start FreeType\n");
    return 1;
  }
  std::vector<Baked> baked(std::size(kFonts));
  bool ok = true;
  for (size_t i = 0; ok && i < std::size(kFonts); ++i) {
    ok = bakeFont(library, argv[1], kFonts[i], baked[i]);
    if (!ok) break;
    reportDuplicates(kFonts[i], baked[i]);
    if (kFonts[i].lineGraphicsColumn && baked[i].fixedColumns > 0) {
      std::fprintf(stderr, "fontbake: %s: the 9th-column rule changed %d pixels\n", kFonts[i].file,
                   baked[i].fixedColumns);
    }
  }
  FT_Done_FreeType(library);
  if (!ok) return 1;

  std::ofstream out(argv[2]);
  out << "// Generated by tools/fontbake from the fonts-pc TrueType files (CC BY-SA 4.0).\n"
      << "// Do not edit.\n"
      << "#include \"machine/font.h\"\n\n"
      << "namespace kovra::platform {\n"
      << "namespace {\n\n";
  for (size_t i = 0; i < std::size(kFonts); ++i) writeFont(out, kFonts[i], baked[i]);
  writeAccessors(out);
  out << "}  // namespace kovra::platform\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "fontbake: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
