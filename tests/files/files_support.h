// What the tests of saving, loading and the file list share: the hand-written sample files, the
// entries they stand for, and ways to look at a directory and a text dump.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program/field_tables.h"

namespace kovra::testing {

inline std::string TestData(const std::string& name) {
  std::ifstream in(std::filesystem::path(KOVRA_TEST_DATA) / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The entries tests/data/coder_artist.app was written from: Coder and Artist applied for, texts
// with commas, quotes, leading blanks and code page 437 letters, and field 6 of exactly one space.
inline Records CoderArtistRecords() {
  Records records;
  for (int kind : {kCoder, kArtist}) {
    auto& text = records.FieldText[kind];
    text[1] = "Zed";
    text[2] = "Zoltan Ede";
    text[3] = "12 Main St., Apt \"B\"";
    text[4] = "  two leading blanks";
    text[5] =
        "Gr\x81\xE1"
        "e \xB0\xB1\xB2\xDB";
    text[6] = " ";
  }
  records.FieldText[kCoder][17] = "C, Pascal, asm";
  records.FieldText[kCoder][28] = "\"quoted\", then more";
  records.FieldText[kCoder][67] = "last coder line";
  records.FieldText[kArtist][17] = "Deluxe Paint, 3D Studio";
  records.FieldText[kArtist][31] = "x";
  records.FieldText[kArtist][70] = "last artist line";
  return records;
}

// A file with one Coder section whose handle (field 1) is `handle`.
inline std::string CoderFile(const std::string& handle) {
  std::string bytes =
      "\x1B"
      "CODER INFORMATION\r\n" +
      handle + "\r\n";
  for (int field = 2; field <= 67; ++field) bytes += " \r\n";
  return bytes;
}

// Every name in the directory, hidden ones included, sorted.
inline std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kovra::testing
