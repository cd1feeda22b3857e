// The .APP section reader on any bytes at all, with every line end it takes (CR LF, LF, a lone
// CR): it must never crash, bytes that yield no section must change nothing, and what it read
// must come back unchanged through the writer and the reader again (an empty field of the
// Courier and Coder sections is written, and so read back, as one space).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/app_format.h"
#include "fuzz_check.h"

namespace {

using namespace kovra;

// A field as the file keeps it: where an empty field is written as one space, the two are one.
std::string_view AsStored(const AppSection& section, const std::string& text) {
  return section.emptyAsSpace && text.empty() ? std::string_view(" ") : std::string_view(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // On the heap: the tables are large, and clang 14 crashes evaluating a local one's initializer.
  const auto readRecords = std::make_unique<Records>(), againRecords = std::make_unique<Records>();
  Records& read = *readRecords;
  Records& again = *againRecords;
  int appliedFor = 0, currentKind = kNoForm;
  const int sections = ReadApplications(bytes, read, appliedFor, currentKind);
  if (sections == 0) {
    FUZZ_EXPECT(appliedFor == 0 && currentKind == kNoForm);
    FUZZ_EXPECT(read.FieldText == again.FieldText);  // both as a fresh start left them
    return 0;
  }
  FUZZ_EXPECT((appliedFor & ~kAllApplicationBits) == 0);
  FUZZ_EXPECT(currentKind >= kNoForm && currentKind <= kKinds);
  FUZZ_EXPECT((appliedFor == 0) == (currentKind == kNoForm));

  const std::string written = FormatApplications(read, appliedFor);
  int appliedAgain = 0, kindAgain = kNoForm;
  ReadApplications(written, again, appliedAgain, kindAgain);
  FUZZ_EXPECT(appliedAgain == appliedFor);
  for (const AppSection& section : kAppSections) {
    if ((appliedFor & section.bit) == 0) continue;
    for (int field = 1; field <= read.FieldCount[section.kind]; ++field) {
      FUZZ_EXPECT(AsStored(section, read.FieldText[section.kind][field]) ==
                  AsStored(section, again.FieldText[section.kind][field]));
    }
  }
  FUZZ_EXPECT(FormatApplications(again, appliedAgain) == written);
  return 0;
}
