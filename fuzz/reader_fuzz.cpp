// The group's reader on any bytes at all: it must never crash, it must see in them what the
// program's own loader would load, and every way it shows them must hold together.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "files/app_format.h"
#include "fuzz_check.h"
#include "reader/application_reader.h"
#include "reader/read_output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kovra;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ReadApplication read = ReadApplicationText(bytes);

  // On the heap: the tables are large.
  const auto loadedRecords = std::make_unique<Records>();
  Records& loaded = *loadedRecords;
  int appliedFor = 0, currentKind = kNoForm;
  ReadApplications(bytes, loaded, appliedFor, currentKind);
  int sectionBits = 0;
  for (const ReadSection& section : read.sections) {
    sectionBits |= section.section->bit;
    FUZZ_EXPECT(section.fields.size() <= size_t(kFieldCounts[size_t(section.section->kind)]));
  }
  FUZZ_EXPECT(sectionBits == appliedFor);
  FUZZ_EXPECT(read.sound() == false || !read.sections.empty());
  // The last section of each form is what the loader keeps.
  for (auto section = read.sections.rbegin(); section != read.sections.rend(); ++section) {
    const int kind = section->section->kind;
    if (section->section->bit & sectionBits) {
      sectionBits &= ~section->section->bit;
      for (int field = 1; field <= kFieldCounts[size_t(kind)]; ++field) {
        const std::string expected =
            size_t(field) <= section->fields.size() ? section->fields[size_t(field - 1)] : "";
        FUZZ_EXPECT(loaded.FieldText[kind][field] == expected);
      }
    }
  }

  const std::vector<ReadFile> files = {{"fuzz.app", read}};
  const auto json = nlohmann::json::parse(JsonOf(files));
  FUZZ_EXPECT(json["applications"][0]["forms"].size() == read.sections.size());
  FUZZ_EXPECT(json["applications"][0]["sound"] == read.sound());
  const std::string csv = CsvOf(files, 0);
  FUZZ_EXPECT(csv.ends_with("\r\n"));
  FUZZ_EXPECT(TextOf(files).starts_with("fuzz.app\n"));
  return 0;
}
