/*
 * Walks the bytes of one saved application with a cursor that knows its line number, and gathers
 * the sections and whatever is unusual about them in a single result. A first pass over the raw
 * bytes looks at line ends; then the cursor takes one item at a time, and an item that opens a
 * section hands over to the reading of its field lines. Problems are added in the order they are
 * found, so they are sorted by line and then joined into runs just before the result is returned.
 */
#include "reader/application_reader.h"

#include <algorithm>
#include <cstdio>

#include "machine/text_codec.h"
#include "machine/visible_text.h"

namespace kovra {

namespace {

bool printable(unsigned char byte) {
  // Bytes from 0x80 up pass, since code page 437 has a character for each of them; the control
  // bytes below 0x20 and DEL fail.
  return byte >= 0x20 && byte != 0x7F;
}

std::string quoted(std::string_view cp437) {
  return "\"" + platform::visibleText(platform::cp437ToUtf8(cp437), platform::Shown::Pictured) +
         "\"";
}

class Checker {
 public:
  // Lines end where the loader ends them, a lone CR included, so that what is shown is what the
  // program would load.
  explicit Checker(std::string_view bytes) : bytes_(bytes), text_(bytes, LoneCr::LineEnd) {}

  ReadApplication read() {
    checkLineEnds();
    while (!text_.atEnd()) readItem();
    if (read_.sections.empty()) read_.problems.push_back({0, "holds no section"});
    std::stable_sort(read_.problems.begin(), read_.problems.end(),
                     [](const Problem& a, const Problem& b) {
                       return unsigned(a.line - 1) < unsigned(b.line - 1);  // line 0 last
                     });
    joinRuns(read_.problems);
    return std::move(read_);
  }

 private:
  void readItem() {
    const int line = text_.lineNumber();
    const std::string_view item = text_.readItem();
    if (const AppSection* section = SectionOpenedBy(item)) {
      checkPrintable(line, item.substr(1), 2);
      readSection(*section, line);
    } else if (item.starts_with(kSectionMark)) {
      problem(line, "unknown section header " + quoted(item.substr(1)));
    } else if (!item.empty() && line != lastStrayLine_) {
      lastStrayLine_ = line;  // one report for the items of a line
      problem(line, "text outside any section");
    }
  }

  void readSection(const AppSection& section, int line) {
    for (const ReadSection& earlier : read_.sections) {
      if (earlier.section == &section) {
        problem(line, "a second " + std::string(section.title) +
                          " section; the program keeps only the last");
        break;
      }
    }
    ReadSection& read = read_.sections.emplace_back(ReadSection{&section, line, {}});
    const int count = kFieldCounts[size_t(section.kind)];
    // The next header ends a section early, so a short section does not swallow it. Text lines
    // past the count are left to readItem, which reports them as outside any section.
    while (int(read.fields.size()) < count && !text_.atEnd() && !text_.nextLineOpensSection()) {
      const int fieldLine = text_.lineNumber();
      const std::string_view field = text_.readLine();
      checkPrintable(fieldLine, field, 1);
      read.fields.emplace_back(field);
    }
    if (int(read.fields.size()) < count) {
      problem(line, "the " + std::string(section.title) + " section has " +
                        std::to_string(read.fields.size()) + " of its " + std::to_string(count) +
                        " field lines");
    }
  }

  // The program writes CR LF; a CR alone ends a line too, but only on another system.
  void checkLineEnds() {
    int line = 1;
    for (size_t at = 0; at < bytes_.size(); ++at) {
      if (bytes_[at] == '\n') {
        ++line;
      } else if (bytes_[at] == '\r' && (at + 1 == bytes_.size() || bytes_[at + 1] != '\n')) {
        problem(line++, "a carriage return without a line feed ends the line");
      }
    }
  }

  // One report a line: the first byte that shows no character.
  void checkPrintable(int line, std::string_view text, int firstColumn) {
    for (size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (printable(byte)) continue;
      char message[96];
      // With firstColumn 1, a field of "AB" and a tab gives byte 0x09 in column 3.
      std::snprintf(message, sizeof message,
                    "byte 0x%02X in column %zu is not a printable code page 437 character", byte,
                    i + size_t(firstColumn));
      problem(line, message);
      return;
    }
  }

  static void joinRuns(std::vector<Problem>& problems) {
    std::vector<Problem> joined;
    for (Problem& problem : problems) {
      if (!joined.empty() && problem.line > 0 && joined.back().message == problem.message &&
          joined.back().last() + 1 == problem.line) {
        joined.back().lastLine = problem.line;
      } else {
        joined.push_back(std::move(problem));
      }
    }
    problems = std::move(joined);
  }

  void problem(int line, std::string message) {
    read_.problems.push_back({line, std::move(message)});
  }

  std::string_view bytes_;
  SequentialText text_;
  ReadApplication read_;
  int lastStrayLine_ = 0;
};

}  // namespace

ReadApplication ReadApplicationText(std::string_view bytes) {
  return Checker(bytes).read();
}

}  // namespace kovra
