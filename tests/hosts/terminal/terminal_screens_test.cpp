// Every screen of the program on a terminal of 80 x 24 and 80 x 25, against the same screen on
// 80 x 30 in the same run (the terminal is resized at each screen, so nothing differs but the
// rows there are room for): the focus is in view, as many of the screen's text rows as fit are
// shown, the title always, and no row that carries something (text, a line, a frame, a trace) is
// left out while a row of one plain colour stays. One run per tour of screens; the tours run in
// parallel under ctest. Skipped where tmux is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hosts/terminal/terminal_cells.h"
#include "support/screen_rows.h"
#include "support/temp_dir.h"
#include "support/tmux_session.h"
#include "support/vt_screen.h"

namespace kovra {
namespace {

using testing::TempDir;
using testing::TmuxSession;

constexpr char kClock[] = "1995-02-26T12:00:00";

// A cell as it looks: a block element as its quadrant pattern or the complement of it, whichever
// is smaller, with the colours that go with that (the host may draw either).
struct Look {
  char32_t glyph;  // a character, or U'\0' for a block element
  int pattern = 0;
  std::string ink, paper;
  bool operator==(const Look&) const = default;
};

Look LookOf(const testing::VtCell& cell) {
  const int pattern = platform::quadrantPattern(cell.glyph);
  if (pattern < 0) return {cell.glyph, 0, cell.fg, cell.bg};
  if (pattern == 0) return {U'\0', 0, "", cell.bg};
  if (pattern == 15) return {U'\0', 0, "", cell.fg};
  if (pattern < 15 - pattern) return {U'\0', pattern, cell.fg, cell.bg};
  return {U'\0', 15 - pattern, cell.bg, cell.fg};
}

using Row = std::vector<Look>;

bool IsTextRow(const Row& row) {
  return std::any_of(row.begin(), row.end(), [](const Look& l) { return l.glyph != U'\0'; });
}

bool IsPlainRow(const Row& row) {
  return std::all_of(row.begin(), row.end(), [&](const Look& l) { return l == row.front(); });
}

// Cells of the same shape; the field editor's turning cursor counts as one shape.
int SameShapes(const Row& a, const Row& b) {
  int same = 0;
  for (size_t col = 0; col < a.size() && col < b.size(); ++col) {
    const Look &x = a[col], &y = b[col];
    if (x.glyph == y.glyph && x.pattern == y.pattern) {
      ++same;
    } else if (testing::IsCursorPhase(x.glyph) && testing::IsCursorPhase(y.glyph)) {
      ++same;
    }
  }
  return same;
}

std::string Utf8(const Row& row) {
  std::string text;
  for (const Look& l : row) text += platform::encodeUtf8(l.glyph ? l.glyph : U'#');
  return text;
}

struct Capture {
  std::vector<Row> rows;
  std::string text;  // for messages
  bool contains(const std::string& utf8) const { return text.find(utf8) != std::string::npos; }
};

Capture CaptureOf(TmuxSession& tmux, int rows) {
  testing::VtScreen vt(80, rows);
  std::istringstream lines(tmux.ScreenWithColours());
  for (std::string line; std::getline(lines, line);) vt.play(line + "\r\n");
  Capture capture;
  for (int r = 1; r <= rows; ++r) {
    Row row;
    for (int c = 1; c <= 80; ++c) row.push_back(LookOf(vt.at(r, c)));
    capture.rows.push_back(std::move(row));
    for (char32_t c : vt.row(r)) capture.text += platform::encodeUtf8(c);
    capture.text += '\n';
  }
  return capture;
}

// The row of `full` each row of `shown` is, top to bottom, chosen so that the rows match best
// (an animation may have moved a few cells between the two: a row counts as the same with
// `leastSame` of its 80 cells the same); nullopt when some row of `shown` is nowhere in `full`.
std::optional<std::vector<size_t>> RowsOf(const std::vector<Row>& shown,
                                          const std::vector<Row>& full, int leastSame) {
  const int kLeastSame = leastSame;
  const size_t n = shown.size(), m = full.size();
  constexpr int kNone = -1;
  // best[i][j]: the best score matching shown[i..] within full[j..].
  std::vector<std::vector<int>> best(n + 1, std::vector<int>(m + 1, kNone));
  for (size_t j = 0; j <= m; ++j) best[n][j] = 0;
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      best[i][j] = best[i][j + 1];
      const int same = SameShapes(shown[i], full[j]);
      if (same >= kLeastSame && best[i + 1][j + 1] != kNone) {
        best[i][j] = std::max(best[i][j], same + best[i + 1][j + 1]);
      }
    }
  }
  if (best[0][0] == kNone) return std::nullopt;
  std::vector<size_t> rows;
  for (size_t i = 0, j = 0; i < n; ++j) {
    const int same = SameShapes(shown[i], full[j]);
    if (same >= kLeastSame && best[i + 1][j + 1] != kNone &&
        best[i][j] == same + best[i + 1][j + 1]) {
      rows.push_back(j);
      ++i;
    }
  }
  return rows;
}

// What the terminal of `shown` rows shows of the full screen: the problems found, none when
// it is as it should be.
std::vector<std::string> ProblemsOf(const Capture& shown, const Capture& full, int screenRows,
                                    bool animated) {
  const std::vector<Row> screen(full.rows.begin(), full.rows.begin() + screenRows);
  const auto at = RowsOf(shown.rows, screen, animated ? 56 : 72);
  if (!at) return {"rows that the full screen does not have"};
  std::vector<bool> kept(screen.size(), false);
  for (size_t r : *at) kept[r] = true;
  std::vector<std::string> problems;
  std::vector<size_t> text;
  for (size_t r = 0; r < screen.size(); ++r) {
    if (IsTextRow(screen[r])) text.push_back(r);
  }
  const size_t textShown =
      size_t(std::count_if(text.begin(), text.end(), [&](size_t r) { return kept[r]; }));
  const size_t fit = std::min(text.size(), shown.rows.size());
  if (textShown != fit) {
    problems.push_back(std::to_string(textShown) + " of the " + std::to_string(text.size()) +
                       " text rows shown, where " + std::to_string(fit) + " fit");
  }
  if (!text.empty() && !kept[text.front()]) problems.push_back("the title row left out");
  std::optional<size_t> leftOut, plainKept;
  for (size_t r = 0; r < screen.size(); ++r) {
    const bool plain = IsPlainRow(screen[r]);
    if (!kept[r] && !plain && !leftOut) leftOut = r;
    if (kept[r] && plain && !plainKept) plainKept = r;
  }
  if (leftOut && plainKept) {
    problems.push_back("row " + std::to_string(*leftOut + 1) + " (" + Utf8(screen[*leftOut]) +
                       ") left out while plain row " + std::to_string(*plainKept + 1) +
                       " is shown");
  }
  return problems;
}

// The rows of the full screen a terminal leaves out, for the log.
std::string LeftOut(const Capture& shown, const Capture& full, int screenRows) {
  const std::vector<Row> screen(full.rows.begin(), full.rows.begin() + screenRows);
  const auto at = RowsOf(shown.rows, screen, 56);
  std::string rows;
  for (size_t r = 0; at && r < screen.size(); ++r) {
    if (std::find(at->begin(), at->end(), r) == at->end()) rows += " " + std::to_string(r + 1);
  }
  return rows;
}

struct Step {
  const char* what;
  std::vector<std::string> keys;   // tmux key names, or "=text" typed as it is
  std::string ready;               // shown once the screen is there
  std::vector<std::string> shows;  // in view on every terminal: the focus, a tab, a title
  int screenRows = 30;             // 25: the text mode or the heart monitor's
  bool animated = false;           // the picture moves on by itself
};

struct Tour {
  const char* name;
  int files = 0;  // .APP files in the folder the run lists
  std::vector<Step> steps;
  std::string leftBehind;  // on the terminal once the run has ended
};

const std::vector<std::string> kToMenu = {"Space"};

// A form's tour: its first field, a middle one and the last, each typed into, then every field
// filled in one burst of keys (the form says DONE and editing goes back to the first field).
// A field one character wide takes its character and moves on by itself.
Tour FormTour(const char* name, std::vector<std::string> toForm, int fields,
              const std::vector<int>& oneCharacter = {}) {
  const int middle = fields / 2;
  std::string burst;
  for (int f = 2; f <= fields; ++f) {
    const bool full = std::find(oneCharacter.begin(), oneCharacter.end(), f) != oneCharacter.end();
    burst += full ? "x" : "x\r";
  }
  std::vector<std::string> toMiddle = {"Enter"}, toLast = {"Enter"};
  toMiddle.insert(toMiddle.end(), size_t(middle - 2), "Down");
  toLast.insert(toLast.end(), size_t(fields - middle - 1), "Down");
  toMiddle.push_back("=Qb");
  toLast.push_back("=Qc");
  toForm.push_back("=Qa");
  return {name,
          0,
          {{"the disclaimer", {}, "Press a key to continue.", {}, 25},
           {"the menu", kToMenu, "Navigation", {"New"}},
           {"the first field", toForm, "Qa", {"Handle:Qa"}},
           {"a middle field", toMiddle, "Qb", {"Qb"}},
           {"the last field", toLast, "Qc", {"Qc"}},
           {"after DONE", {"Enter", "=" + burst + "Qd"}, "Qd", {"Handle:Qd", "DONE"}}},
          ""};
}

std::vector<Tour> Tours() {
  std::vector<Tour> tours = {
      {"screens",
       0,
       {{"the disclaimer", {}, "Press a key to continue.", {}, 25},
        {"the menu", kToMenu, "Navigation", {"New"}},
        {"the item help", {"F1"}, "Press any key to return to menu.", {}},
        {"the first help text",
         {"Space", "Down", "Down", "Down", "Right", "Enter"},
         "Press a key for Navigational Help",
         {}},
        {"the second help text", {"Space"}, "Press a key to continue.", {}},
        {"the about box", {"Space", "Right", "Right", "Enter"}, "Version 1.COOL", {}, 25},
        {"the menu again", {"Space"}, "Navigation", {}}},
       "All rights reserved by the author."},
      FormTour("artist", {"Right", "Right", "Right", "Enter"}, 70),
      FormTour("coder", {"Down", "Enter"}, 67),
      FormTour("courier", {"Down", "Right", "Enter"}, 62),
      FormTour("musician", {"Down", "Right", "Right", "Enter"}, 64),
      FormTour("writer", {"Down", "Right", "Right", "Right", "Enter"}, 64),
      FormTour("request", {"Down", "Down", "Enter"}, 72, {27, 28, 29, 30}),
      FormTour("distro", {"Down", "Down", "Right", "Enter"}, 65),
      {"files3",
       3,
       {{"the menu", kToMenu, "Navigation", {}},
        {"the first of 3 files", {"Right", "Enter"}, "Files Listing", {"*02260100.APP*", "FILE"}},
        {"the last of 3 files", {"Down", "Down"}, "*02260300.APP*", {"*02260300.APP*", "FILE"}}},
       ""},
      {"files40",
       40,
       {{"the menu", kToMenu, "Navigation", {}},
        {"the first of 40 files",
         {"Right", "Enter"},
         "Files Listing",
         {"*02260100.APP*", "Files Listing", "FILE"}},
        {"the 24th of 40 files",
         std::vector<std::string>(23, "Down"),
         "*02262400.APP*",
         {"*02262400.APP*", "Files Listing", "FILE"}},
        {"the last of 40 files",
         std::vector<std::string>(16, "Down"),
         "*02264000.APP*",
         {"*02264000.APP*", "Files Listing", "FILE"}}},
       ""},
      // The monitor comes after a minute without input.
      {"monitor",
       0,
       {{"the menu", kToMenu, "Navigation", {}},
        {"the heart monitor's beat", {}, "BPM", {"BPM", "1995"}, 25, true},
        {"the flat line", std::vector<std::string>(25, "+"), "BPM = 1", {"BPM", "1995"}, 25, true}},
       ""},
  };
  return tours;
}

class TerminalScreens : public ::testing::TestWithParam<Tour> {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }

  void Send(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      if (key.starts_with("=")) {
        tmux->Type(key.substr(1));
      } else {
        tmux->Keys({key});
      }
    }
  }

  // The screen at this size once it stands still (or, animated, once it has had time to show).
  Capture Settled(int rows, const Step& step) {
    tmux->Resize(80, rows);
    if (!step.ready.empty()) {
      EXPECT_TRUE(tmux->WaitForText(step.ready, 70)) << step.what;
    }
    std::string last;
    for (int i = 0; i < 30; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(step.animated ? 400 : 150));
      if (step.animated) break;
      std::string now = tmux->ScreenWithColours();
      if (now == last) break;
      last = std::move(now);
    }
    return CaptureOf(*tmux, rows);
  }

  void Check(const Step& step) {
    // An animation may change the screen between the captures: a few tries.
    std::vector<std::string> problems;
    for (int attempt = 0; attempt < 3; ++attempt) {
      problems.clear();
      // A screen of 25 rows shows whole on 25 (taken first, so that an animation has had the
      // least time to move on).
      const std::vector<int> sizes =
          step.screenRows == 25 ? std::vector<int>{25, 24, 25} : std::vector<int>{24, 25, 30};
      std::vector<Capture> small;
      for (int rows : sizes) small.push_back(Settled(rows, step));
      const Capture full = small.back();
      small.pop_back();
      if (step.screenRows == 25) std::swap(small[0], small[1]);
      for (size_t k = 0; k < small.size(); ++k) {
        const std::string size = k == 0 ? "80 x 24: " : "80 x 25: ";
        for (const std::string& p : ProblemsOf(small[k], step.screenRows == 25 ? small[1] : full,
                                               step.screenRows, step.animated)) {
          problems.push_back(size + p + "\n" + small[k].text + "full screen:\n" + full.text);
        }
        for (const std::string& text : step.shows) {
          if (!small[k].contains(text))
            problems.push_back(size + "no " + text + "\n" + small[k].text);
        }
      }
      tmux->Resize(80, 24);
      if (problems.empty()) {
        std::cout << step.what << ": 80 x 24 leaves out rows"
                  << LeftOut(small[0], step.screenRows == 25 ? small[1] : full, step.screenRows)
                  << "\n";
        return;
      }
    }
    for (const std::string& p : problems) ADD_FAILURE() << step.what << ", " << p;
  }

  TempDir dir;
  std::optional<TmuxSession> tmux;
};

TEST_P(TerminalScreens, ShowTheFocusTheTextAndTheDrawingsOn24And25Rows) {
  const Tour& tour = GetParam();
  for (int n = 1; n <= tour.files; ++n) {
    const std::string hours = (n < 10 ? "0" : "") + std::to_string(n);
    dir.write("0226" + hours + "00.APP", "");
  }
  dir.write("run.sh", "exec " + testing::ShellQuoted(KOVRA_BINARY) + " --terminal --mute --clock " +
                          kClock + " --dir . 2>err.txt\n");
  tmux.emplace(dir.path(), "sh run.sh; echo ended; exec sleep 600", 80, 24);
  for (const Step& step : tour.steps) {
    Send(step.keys);
    Check(step);
  }
  if (tour.leftBehind.empty()) return;
  tmux->Keys({"Escape"});
  EXPECT_TRUE(tmux->WaitForText("ended")) << testing::RowsText(tmux->Screen());
  EXPECT_TRUE(tmux->WaitForText(tour.leftBehind, 1)) << testing::RowsText(tmux->Screen());
}

INSTANTIATE_TEST_SUITE_P(Tours, TerminalScreens, ::testing::ValuesIn(Tours()),
                         [](const ::testing::TestParamInfo<Tour>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kovra
