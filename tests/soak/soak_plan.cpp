#include "soak/soak_plan.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string_view>

#include "machine/text_codec.h"
#include "soak/soak_random.h"

namespace kovra::soak {

namespace {

using platform::FileOp;

// Menu buttons, numbered as the grid shows them: 4 x (row - 1) + column.
constexpr int kNew = 1, kOpen = 2, kSave = 3, kClear = 11, kKeyMusic = 12, kXferPers = 13;
constexpr int kNavigation = 14, kAppsHelp = 15, kAbout = 16;
constexpr int kExitRow = 5;

struct FormButton {
  int button, kind, bit;
};
constexpr std::array<FormButton, 7> kForms = {{
    {4, 1, 1},    // Artist
    {5, 2, 2},    // Coder
    {6, 3, 4},    // Courier
    {7, 5, 8},    // Musician
    {8, 6, 16},   // Writer
    {9, 7, 32},   // Request
    {10, 4, 64},  // Distro.
}};

// Keys that the menu screen and the file list take without doing anything.
constexpr std::array<std::string_view, 27> kIdleKeys = {
    "Home",   "End",        "PgUp", "PgDn", "F2",  "F3",        "F5",    "F9",        "F10",
    "F11",    "F12",        "Ins",  "Del",  "Tab", "Backspace", "Space", "Shift+Tab", "Alt+x",
    "Ctrl+a", "Ctrl+Enter", "a",    "z",    "7",   "*",         "q",     "Shift+F1",  "Alt+F4"};
// Keys for the field editor besides typed text: moves, rub-outs, the hidden tunes, ignored keys.
constexpr std::array<std::string_view, 24> kEditorKeys = {
    "Enter",  "Tab",    "Down",   "Up",     "Backspace", "Backspace", "Enter", "Left",
    "Right",  "Home",   "End",    "Del",    "Ins",       "F1",        "F10",   "Ctrl+g",
    "Ctrl+z", "Ctrl+a", "Ctrl+j", "Ctrl+m", "Ctrl+b",    "Shift+Tab", "Alt+q", "PgDn"};
// Keys that end the heart monitor: any key but its own three.
constexpr std::array<std::string_view, 11> kMonitorEnders = {
    "Esc", "Enter", "x", "Q", "Down", "F1", "Tab", "Backspace", "7", "Ctrl+c", "End"};
// Keys that close a help page: any key at all.
constexpr std::array<std::string_view, 12> kAnyKeys = {
    "Esc", "Enter", "x", "Q", "Down", "F1", "Tab", "Backspace", "7", "Ctrl+c", "End", "Space"};
// The heart monitor's own keys: faster, slower, flatline now.
constexpr std::array<std::string_view, 3> kMonitorKeys = {"+", "-", "Space"};
constexpr std::array<FileOp, 4> kFailingSteps = {FileOp::Open, FileOp::Write, FileOp::Flush,
                                                 FileOp::Rename};

// The menu screen keeps its highlight between visits and moves it on keys and pointer moves;
// the planner follows it so that it knows which button Enter or a click chooses.
struct MenuModel {
  int column = 1, row = 1;  // the highlight
  int pointerX = 0, pointerY = 0;
  double idleSeconds = 0;  // since the last event the screen read: 60 starts the monitor
};

class Planner {
 public:
  explicit Planner(uint64_t seed) : random_(seed) {}

  SoakPlan plan(double virtualSeconds) {
    line("# kovra soak, " + std::to_string(virtualSeconds) + " s of waits");
    key("Space");  // the disclaimer
    wait(0.5);
    // The pointer goes somewhere known first: off the buttons, so the highlight stays.
    pointerTo(1, 1);
    checkpoint(Session::Start);
    tour();
    plan_.tourEnd = plan_.checkpoints.size();
    while (plan_.waitedSeconds < virtualSeconds) randomSession();
    menuKey("Esc");  // Exit: the run ends with the ownership notice
    return std::move(plan_);
  }

 private:
  // --- script lines ---------------------------------------------------------------------------
  void line(const std::string& text) {
    plan_.script += text;
    plan_.script += '\n';
    ++lineNumber_;
  }
  void key(std::string_view name) { line("key " + std::string(name)); }
  void wait(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "wait %.3f", seconds);
    line(text);
    plan_.waitedSeconds += seconds;
    menu_.idleSeconds += seconds;
  }
  void pointerTo(int x, int y, const char* buttons = nullptr) {
    line("mouse " + std::to_string(x) + " " + std::to_string(y) +
         (buttons ? std::string(" ") + buttons : std::string()));
    menu_.pointerX = x;
    menu_.pointerY = y;
  }
  void click(int x, int y, bool right = false) {
    line("click " + std::to_string(x) + " " + std::to_string(y) + (right ? " right" : ""));
    menu_.pointerX = x;
    menu_.pointerY = y;
  }
  // Random code page 437 text, written as the UTF-8 the `type` command takes.
  void typeText(int length) {
    std::string utf8;
    while (length > 0) {
      const int code = random_.chance(0.7) ? random_.between(32, 126) : random_.between(128, 255);
      const char32_t shown = platform::cp437ToUnicode(uint8_t(code));
      if (platform::unicodeToCp437(shown) != uint8_t(code)) continue;
      utf8 += platform::encodeUtf8(shown);
      --length;
    }
    line("type " + utf8);
  }

  // --- the menu screen ------------------------------------------------------------------------
  static int columnOf(int button) { return (button - 1) % 4 + 1; }
  static int rowOf(int button) { return (button - 1) / 4 + 1; }

  // A key the menu screen reads, with the highlight moves it makes.
  void menuKey(std::string_view name) {
    key(name);
    if (name == "Up" || name == "H") menu_.row = menu_.row == 1 ? kExitRow : menu_.row - 1;
    if (name == "Down" || name == "P") menu_.row = menu_.row == kExitRow ? 1 : menu_.row + 1;
    if (name == "Left" || name == "K") menu_.column = menu_.column == 1 ? 4 : menu_.column - 1;
    if (name == "Right" || name == "M") menu_.column = menu_.column == 4 ? 1 : menu_.column + 1;
    menu_.idleSeconds = 0;
  }
  // A pointer move the menu screen reads; never onto the Exit sign's band, which would hold
  // the highlight there.
  void menuPointer(int x, int y) {
    if (x == menu_.pointerX && y == menu_.pointerY) return;  // no move, no event
    pointerTo(x, y);
    if (y >= 80 && x >= 80 && x <= 550) {
      menu_.column = (x - 80) / 128 + 1;
      menu_.row = y / 80;
    }
    menu_.idleSeconds = 0;
  }
  // A wait on the menu screen that stays well short of the heart monitor's minute.
  void menuWait(double seconds) {
    if (menu_.idleSeconds + seconds > 45) seconds = std::max(0.0, 45 - menu_.idleSeconds);
    if (seconds > 0) wait(seconds);
  }
  void menuNoise(int events) {
    static constexpr std::array<std::string_view, 8> kMoves = {"Up", "Down", "Left", "Right",
                                                               "H",  "P",    "K",    "M"};
    for (int i = 0; i < events; ++i) {
      switch (random_.below(4)) {
        case 0:
          menuKey(random_.pick(kMoves));
          break;
        case 1:
          menuKey(random_.pick(kIdleKeys));
          break;
        case 2:
          menuPointer(random_.between(0, 639), random_.between(0, 380));
          break;
        default:
          menuWait(random_.seconds(0.05, 8));
          break;
      }
    }
  }
  // Moves the highlight to the button and chooses it, by keys or by the pointer; `help` asks for
  // its item help instead (F1, the typed ';' or the right button).
  void choose(int button, bool help = false) {
    if (random_.chance(0.5)) {
      // A move onto the button, then a click where the pointer stands.
      const int x0 = 80 + 128 * (columnOf(button) - 1);
      int x = random_.between(x0, std::min(x0 + 127, 550));
      const int y = random_.between(80 * rowOf(button), std::min(80 * rowOf(button) + 79, 380));
      if (x == menu_.pointerX && y == menu_.pointerY) x += x > x0 ? -1 : 1;
      menuPointer(x, y);
      click(x, y, help);
    } else {
      moveHighlightTo(columnOf(button), rowOf(button));
      menuKey(help ? (random_.chance(0.5) ? "F1" : ";") : "Enter");
    }
    menu_.idleSeconds = 0;
    wait(0.3);  // the chosen screen is up and waiting before anything else is pressed
  }
  void moveHighlightTo(int column, int row) {
    while (menu_.row != row) menuKey(((row - menu_.row + 5) % 5 <= 2) ? "Down" : "Up");
    while (menu_.column != column)
      menuKey(((column - menu_.column + 4) % 4 <= 2) ? "Right" : "Left");
  }

  // --- checkpoints ----------------------------------------------------------------------------
  void checkpoint(Session session, int button = 0, const FormButton* form = nullptr) {
    Checkpoint point;
    point.session = session;
    point.button = button;
    if (form) {
      point.kind = form->kind;
      point.bit = form->bit;
    }
    char name[64];
    std::snprintf(name, sizeof name, "check-%06zu-%s.txt", plan_.checkpoints.size(),
                  SessionName(session));
    point.dump = name;
    line("text " + point.dump);
    point.scriptLine = lineNumber_;
    plan_.checkpoints.push_back(point);
    wait(1);  // the host checks the dump while the menu waits
  }

  // --- sessions -------------------------------------------------------------------------------
  void tour() {
    for (const FormButton& form : kForms) formSession(form);
    saveSession(false);
    openSession(true);
    for (int button : {kNavigation, kAppsHelp, kAbout}) helpSession(button);
    itemHelpSession(kNew);
    itemHelpSession(0);  // the Exit sign
    for (int button : {kKeyMusic, kKeyMusic, kXferPers, kXferPers}) optionSession(button);
    idleSession();
    openSession(false, true);  // the heart monitor from the file list
    clearSession();
    formSession(kForms[1]);
    saveSession(true);
    newSession();
    formSession(kForms[0]);
    saveSession(false);
  }

  void randomSession() {
    const int roll = random_.below(100);
    if (roll < 34) {
      formSession(kForms[size_t(random_.below(int(kForms.size())))]);
    } else if (roll < 46) {
      saveSession(random_.chance(0.15));
    } else if (roll < 56) {
      openSession(random_.chance(0.6), random_.chance(0.1));
    } else if (roll < 58) {
      newSession();
    } else if (roll < 60) {
      clearSession();
    } else if (roll < 65) {
      optionSession(random_.chance(0.5) ? kKeyMusic : kXferPers);
    } else if (roll < 72) {
      static constexpr std::array<int, 3> kHelpButtons = {kNavigation, kAppsHelp, kAbout};
      helpSession(random_.pick(kHelpButtons));
    } else if (roll < 79) {
      itemHelpSession(random_.chance(0.1) ? 0 : random_.between(1, 16));
    } else if (roll < 89) {
      idleSession();
    } else {
      menuNoise(random_.between(1, 12));
      checkpoint(Session::Noise);
    }
  }

  void formSession(const FormButton& form) {
    menuNoise(random_.between(0, 3));
    choose(form.button);
    bool shiftDown = false;
    const int actions = random_.between(3, 40);
    for (int i = 0; i < actions; ++i) {
      const int roll = random_.below(100);
      if (roll < 35) {
        typeText(random_.between(1, 45));
      } else if (roll < 62) {
        key(random_.pick(kEditorKeys));
      } else if (roll < 66) {
        shiftDown = !shiftDown;
        line(shiftDown ? "shift down" : "shift up");
      } else if (roll < 78) {
        // A field by the pointer, or the click outside every field that re-enters the field.
        click(random_.between(0, 639), random_.between(0, 479));
      } else if (roll < 80) {
        click(random_.between(0, 639), random_.between(0, 479), true);
      } else if (roll < 85) {
        pointerTo(random_.between(0, 639), random_.between(0, 479));
      } else if (roll < 86) {
        // Both buttons together neither choose a field nor leave; they are let go again.
        pointerTo(random_.between(0, 639), random_.between(0, 479), "both");
        if (random_.chance(0.5)) key("Enter");
        pointerTo(menu_.pointerX, menu_.pointerY, "none");
      } else if (roll < 98) {
        wait(random_.seconds(0.05, 3));
      } else {
        wait(random_.seconds(30, 200));  // no heart monitor in a form; the cursor spins on
      }
    }
    if (shiftDown) line("shift up");
    key("Esc");
    menu_.idleSeconds = 0;
    checkpoint(Session::Form, form.button, &form);
  }

  void saveSession(bool failing) {
    // The failure is armed by the host at the checkpoint before the save, so nothing else can
    // meet it.
    if (failing) {
      checkpoint(Session::Noise);
      plan_.checkpoints.back().failNextSave = random_.pick(kFailingSteps);
    }
    menuNoise(random_.between(0, 2));
    choose(kSave);
    checkpoint(Session::Save, kSave);
  }

  void openSession(bool choosing, bool idleInList = false) {
    menuNoise(random_.between(0, 2));
    choose(kOpen);
    const int events = random_.between(0, 8);
    for (int i = 0; i < events; ++i) {
      switch (random_.below(4)) {
        case 0:
          key(random_.chance(0.7) ? "Down" : "Up");
          break;
        case 1:
          pointerTo(random_.between(0, 639), random_.between(0, 479));
          break;
        case 2:
          key(random_.pick(kIdleKeys));
          break;
        default:
          wait(random_.seconds(0.05, 10));
          break;
      }
    }
    if (idleInList) {
      // A list event first, so that what the list takes after the monitor is a move.
      key("Down");
      wait(random_.seconds(61, 180));
      key(random_.pick(std::span(kMonitorEnders).subspan(2, 3)));  // x, Q or Down
      wait(0.5);
    }
    if (!choosing) {
      key("Esc");
    } else if (random_.chance(0.7)) {
      key("Enter");
    } else {
      const int x = random_.between(0, 639), y = random_.between(64, 479);
      pointerTo(x, y);
      click(x, y);
    }
    menu_.idleSeconds = 0;
    checkpoint(Session::Open, kOpen);
  }

  void newSession() {
    choose(kNew);
    checkpoint(Session::New, kNew);
  }
  void clearSession() {
    choose(kClear);
    checkpoint(Session::Clear, kClear);
  }
  void optionSession(int button) {
    choose(button);
    checkpoint(Session::Option, button);
  }

  void helpSession(int button) {
    choose(button);
    const int pages = button == kNavigation ? 2 : button == kAppsHelp ? 3 : 1;
    for (int page = 0; page < pages; ++page) {
      if (random_.chance(0.3)) click(random_.between(0, 639), random_.between(0, 479));
      if (random_.chance(0.2)) wait(random_.seconds(0.1, 90));
      key(random_.pick(kAnyKeys));
      wait(0.3);
    }
    menu_.idleSeconds = 0;
    checkpoint(Session::Help, button);
  }

  // Button 0 is the Exit sign, reached with the cursor keys.
  void itemHelpSession(int button) {
    if (button == 0) {
      moveHighlightTo(menu_.column, kExitRow);
      menuKey("F1");
      wait(0.3);
    } else {
      choose(button, true);
    }
    if (random_.chance(0.2)) wait(random_.seconds(0.1, 90));
    key(random_.pick(kAnyKeys));
    menu_.idleSeconds = 0;
    checkpoint(Session::ItemHelp, button);
  }

  void idleSession() {
    menu_.idleSeconds = 0;
    wait(random_.chance(0.8) ? random_.seconds(61, 240) : random_.seconds(240, 1500));
    const int extras = random_.between(0, 4);
    for (int i = 0; i < extras; ++i) {
      key(random_.pick(kMonitorKeys));
      wait(random_.seconds(0.5, 60));
    }
    key(random_.pick(kMonitorEnders));
    menu_.idleSeconds = 0;
    checkpoint(Session::Idle);
  }

  SoakRandom random_;
  SoakPlan plan_;
  MenuModel menu_;
  int lineNumber_ = 0;
};

}  // namespace

const char* SessionName(Session session) {
  switch (session) {
    case Session::Start:
      return "start";
    case Session::Form:
      return "form";
    case Session::Save:
      return "save";
    case Session::Open:
      return "open";
    case Session::New:
      return "new";
    case Session::Clear:
      return "clear";
    case Session::Option:
      return "option";
    case Session::Help:
      return "help";
    case Session::ItemHelp:
      return "itemhelp";
    case Session::Idle:
      return "idle";
    case Session::Noise:
      return "noise";
  }
  return "?";
}

SoakPlan PlanSoak(uint64_t seed, double virtualSeconds) {
  return Planner(seed).plan(virtualSeconds);
}

}  // namespace kovra::soak
