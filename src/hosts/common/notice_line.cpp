/*
 * Formats notices for the log and the title, passing the text through visibleText for both.
 */
#include "hosts/common/notice_line.h"

#include "machine/version.h"
#include "machine/visible_text.h"

namespace kovra::platform {

void logNotice(std::FILE* log, std::string_view text) {
  if (!log) return;
  std::fprintf(log, "kovra: %s\n", visibleText(text).c_str());
  // Flushed at once, so no notice lingers in the buffer.
  std::fflush(log);
}

std::string titleWithNotice(std::string_view text) {
  if (text.empty()) return kProgramTitle;
  return visibleText(text) + " - " + kProgramTitle;
}

}  // namespace kovra::platform
