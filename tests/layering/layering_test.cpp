// The include structure of src/: every include names its file by the path from src/, runs down
// the layers or stays in its folder, and no folders include each other, directly or round a loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The layers from the bottom up. A folder belongs to the longest entry that is it or contains
// it; any other folder is a subsystem, so a new subsystem needs no entry here.
struct Layer {
  std::string folder;
  int rank;
};
constexpr int kSubsystemRank = 4;
const std::vector<Layer> kLayers = {
    {"machine", 0},   // the emulated PC
    {"hosts", 1},     // the thin hosts beside it: window, terminal, door, headless, page
    {"program", 2},   // the program-wide state
    {"services", 3},  // routines every subsystem may use
    {"shell", 5},     // start-up, command loop, exit, main
};

bool Inside(const std::string& folder, const std::string& layer) {
  return folder == layer || folder.starts_with(layer + "/");
}

// The hosts stand beside the program, not under it: only the hosts include them, and the shell
// through the one header that chooses the host.
constexpr char kHostChoice[] = "hosts/host_choice.h";

int RankOf(const std::string& folder) {
  int rank = kSubsystemRank;
  size_t matched = 0;
  for (const Layer& layer : kLayers) {
    if (Inside(folder, layer.folder) && layer.folder.size() > matched) {
      rank = layer.rank;
      matched = layer.folder.size();
    }
  }
  return rank;
}

struct Include {
  std::string file;    // the including file, relative to the root
  std::string target;  // the included file, relative to the root
  bool fromRoot;       // the include names the target's path from the root
};

std::string Folder(const std::string& path) {
  return fs::path(path).parent_path().generic_string();
}

// Quoted includes that name a file of the tree, either beside the including file or from the root.
std::vector<Include> ReadIncludes(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> includes;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    const std::string file = entry.path().lexically_relative(root).generic_string();
    std::ifstream in(entry.path());
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
      if (!std::regex_search(line, match, kInclude)) continue;
      const fs::path beside = (fs::path(Folder(file)) / match[1].str()).lexically_normal();
      const fs::path fromRoot = fs::path(match[1].str()).lexically_normal();
      if (fs::is_regular_file(root / fromRoot)) {
        includes.push_back({file, fromRoot.generic_string(), true});
      } else if (fs::is_regular_file(root / beside)) {
        includes.push_back({file, beside.generic_string(), false});
      }
    }
  }
  std::sort(includes.begin(), includes.end(),
            [](const Include& a, const Include& b) { return a.file < b.file; });
  return includes;
}

using FolderGraph = std::map<std::string, std::set<std::string>>;

// One loop of folders that include each other ("a -> b -> a"), or "" when there is none.
std::string FindLoop(const FolderGraph& graph) {
  std::map<std::string, int> state;  // 1 on the current path, 2 done
  std::vector<std::string> path;
  std::string loop;
  std::function<bool(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    if (auto edges = graph.find(folder); edges != graph.end()) {
      for (const std::string& next : edges->second) {
        if (state[next] == 1) {
          auto start = std::find(path.begin(), path.end(), next);
          for (auto it = start; it != path.end(); ++it) loop += *it + " -> ";
          loop += next;
          return true;
        }
        if (state[next] == 0 && visit(next)) return true;
      }
    }
    path.pop_back();
    state[folder] = 2;
    return false;
  };
  for (const auto& [folder, edges] : graph) {
    if (state[folder] == 0 && visit(folder)) break;
  }
  return loop;
}

// Every include that names a path from its own folder or runs up the layers, and one loop of
// folders if there is one.
std::vector<std::string> LayeringFaults(const fs::path& root) {
  std::vector<std::string> faults;
  FolderGraph graph;
  for (const Include& include : ReadIncludes(root)) {
    if (!include.fromRoot)
      faults.push_back(include.file + " includes " + include.target + " by a short path");
    const std::string from = Folder(include.file), to = Folder(include.target);
    if (from == to) continue;
    graph[from].insert(to);
    const bool besideTheProgram = Inside(to, "hosts") && !Inside(from, "hosts") &&
                                  !(Inside(from, "shell") && include.target == kHostChoice);
    if (RankOf(to) > RankOf(from) || besideTheProgram)
      faults.push_back(include.file + " includes " + include.target);
  }
  if (std::string loop = FindLoop(graph); !loop.empty()) faults.push_back("loop: " + loop);
  return faults;
}

TEST(Layering, EveryIncludeOfTheSourcesNamesItsPathAndRunsDownTheLayers) {
  const std::vector<std::string> faults = LayeringFaults(KOVRA_SOURCE_DIR);
  std::string report;
  for (const std::string& fault : faults) report += fault + "\n";
  EXPECT_TRUE(faults.empty()) << report;
}

TEST(Layering, TheSourcesAreReadThroughEveryLayer) {
  // Guards the test above against passing on an empty or misplaced tree.
  std::set<int> ranks;
  for (const Include& include : ReadIncludes(KOVRA_SOURCE_DIR)) {
    ranks.insert(RankOf(Folder(include.file)));
  }
  for (int rank : {0, 1, 2, kSubsystemRank, 5}) EXPECT_TRUE(ranks.contains(rank)) << rank;
}

struct FaultCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // path, text
  std::vector<std::string> faults;
};

TEST(Layering, FindsIncludesAgainstTheLayersAndLoops) {
  const std::vector<FaultCase> cases = {
      {"down the layers and within a folder",
       {{"machine/screen.h", ""},
        {"machine/machine.h", "#include \"machine/screen.h\"\n"},
        {"program/program.h", "#include \"machine/machine.h\"\n"},
        {"forms/form.cpp", "  #  include \"program/program.h\"\n#include <vector>\n"},
        {"shell/main.cpp", "#include \"forms/form.h\"\n#include \"missing.h\"\n"}},
       {}},
      {"a subsystem reaching into the shell",
       {{"shell/loop.h", ""}, {"help/about.cpp", "#include \"shell/loop.h\"\n"}},
       {"help/about.cpp includes shell/loop.h"}},
      {"the state reaching into a subsystem",
       {{"menu/table.h", ""}, {"program/program.h", "#include \"menu/table.h\"\n"}},
       {"program/program.h includes menu/table.h"}},
      {"the machine reaching into its hosts",
       {{"hosts/window/sdl.h", ""}, {"machine/machine.cpp", "#include \"hosts/window/sdl.h\"\n"}},
       {"machine/machine.cpp includes hosts/window/sdl.h"}},
      {"a subsystem or the shell reaching into a host",
       {{"hosts/host_choice.h", ""},
        {"hosts/window/sdl_host.h", ""},
        {"shell/main.cpp", "#include \"hosts/host_choice.h\"\n"},
        {"shell/web_main.cpp", "#include \"hosts/window/sdl_host.h\"\n"},
        {"files/save.cpp", "#include \"hosts/host_choice.h\"\n"}},
       {"files/save.cpp includes hosts/host_choice.h",
        "shell/web_main.cpp includes hosts/window/sdl_host.h"}},
      {"a new host reaching into a subsystem",
       {{"files/save.h", ""}, {"hosts/phone/door.cpp", "#include \"files/save.h\"\n"}},
       {"hosts/phone/door.cpp includes files/save.h"}},
      {"a path from the including file's folder",
       {{"machine/screen.h", ""},
        {"machine/machine.h", "#include \"screen.h\"\n"},
        {"hosts/web/page.h", ""},
        {"hosts/web_host.cpp", "#include \"web/page.h\"\n"}},
       {"hosts/web_host.cpp includes hosts/web/page.h by a short path",
        "machine/machine.h includes machine/screen.h by a short path"}},
      {"two subsystems including each other",
       {{"menu/a.h", "#include \"heart/b.h\"\n"}, {"heart/b.h", "#include \"menu/a.h\"\n"}},
       {"loop: heart -> menu -> heart"}},
      {"a loop round three subsystems",
       {{"a/x.h", "#include \"b/x.h\"\n"},
        {"b/x.h", "#include \"c/x.h\"\n"},
        {"c/x.h", "#include \"a/x.h\"\n"}},
       {"loop: a -> b -> c -> a"}},
  };
  for (const FaultCase& c : cases) {
    testing::TempDir root;
    for (const auto& [path, text] : c.files) {
      fs::create_directories((root.path() / path).parent_path());
      std::ofstream(root.path() / path) << text;
    }
    EXPECT_EQ(LayeringFaults(root.path()), c.faults) << c.name;
  }
}

}  // namespace
}  // namespace kovra
