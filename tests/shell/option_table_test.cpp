// The options of the one table that --help prints are the options the man page and the README
// describe: no option goes undocumented, and no documented option is missing from the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "shell/command_line.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
const fs::path kRoot = fs::path(KOVRA_SOURCE_DIR).parent_path();

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> OptionsIn(const std::string& text) {
  static const std::regex kOption(R"((^|[^-\w])(--?[a-z][a-z0-9-]*))");
  std::set<std::string> options;
  for (std::sregex_iterator it(text.begin(), text.end(), kOption), end; it != end; ++it) {
    options.insert((*it)[2]);
  }
  return options;
}

std::set<std::string> TableOptions() {
  std::set<std::string> options;
  for (const OptionSpec& option : OptionTable()) {
    options.insert(option.name);
    if (option.shortName) options.insert(option.shortName);
  }
  return options;
}

// The first column of the README's option table, but for the rows of `read`, whose options
// are read's own.
std::set<std::string> ReadmeOptions() {
  std::istringstream readme(ReadText(kRoot / "README.md"));
  std::string column, line;
  bool inTable = false;
  while (std::getline(readme, line)) {
    if (line.starts_with("| option | meaning |")) {
      inTable = true;
    } else if (inTable && !line.starts_with("|")) {
      break;
    } else if (inTable && !line.starts_with("|---")) {
      const std::string first = line.substr(1, line.find('|', 1) - 1);
      if (first.find("`read") == std::string::npos) column += first + "\n";
    }
  }
  return OptionsIn(column);
}

// The tags of the man page's OPTIONS section (the line after each .TP).
std::set<std::string> ManPageOptions() {
  std::istringstream page(ReadText(kRoot / "docs/kovra.1.in"));
  std::string tags, line;
  bool inOptions = false, tagNext = false;
  while (std::getline(page, line)) {
    if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
    if (!inOptions) continue;
    if (tagNext) tags += std::regex_replace(line, std::regex(R"(\\-)"), "-") + "\n";
    tagNext = line == ".TP";
  }
  return OptionsIn(tags);
}

TEST(OptionTable, MatchesTheReadme) {
  EXPECT_EQ(ReadmeOptions(), TableOptions());
}

TEST(OptionTable, MatchesTheManPage) {
  EXPECT_EQ(ManPageOptions(), TableOptions());
}

TEST(OptionTable, HelpListsEveryOption) {
  const std::string usage = UsageText();
  for (const std::string& option : TableOptions()) {
    EXPECT_TRUE(std::regex_search(usage, std::regex(" " + option + "[ ,]"))) << option;
  }
}

}  // namespace
}  // namespace kovra
