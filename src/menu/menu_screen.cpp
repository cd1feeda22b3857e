#include "menu/menu_screen.h"

#include <cmath>
#include <numbers>
#include <string>

#include "input/input_event.h"
#include "menu/backdrop.h"
#include "menu/logo.h"
#include "menu/raised_panel.h"
#include "program/program.h"
#include "services/date_text.h"

namespace kovra {

namespace {

constexpr int kExitRow = 5;
constexpr int kColumns = 4;
constexpr int kLightOn = 12, kLightOff = 13, kHighlightedLabel = 14, kInk = 15;
constexpr int kExitLetters = 11;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) {
  return r + 256 * g + 65536 * b;
}

// White text background, a grey ramp 1..8 (8 is the white panel face), red EXIT letters, lights
// red and dark red, blue highlighted label, black ink (15 is set before the screen is filled).
void setMenuPalette(platform::Screen& screen) {
  for (uint32_t a = 1; a <= 8; ++a) screen.setPalette(int(a), rgb(8 * a - 1, 8 * a - 1, 8 * a - 1));
  screen.setPalette(0, rgb(63, 63, 63));
  screen.setPalette(kExitLetters, rgb(63, 0, 0));
  screen.setPalette(kLightOn, rgb(63, 0, 0));
  screen.setPalette(kLightOff, rgb(32, 0, 0));
  screen.setPalette(kHighlightedLabel, rgb(0, 0, 63));
}

struct Rect {
  int x0, y0, x1, y1;
};

// The face of the button in column q, row r (both 1..4).
constexpr Rect kExitPanel{81, 381, 554, 433};

Rect buttonFace(int q, int r) {
  return {128 * q - 48, 80 * r, 128 * q + 42, 80 * r + 24};
}

void drawTitle(Program& program) {
  platform::Screen& screen = program.pc.screen();
  constexpr double kPi = std::numbers::pi;
  DrawRaisedPanel(screen, 0, 0, 633, 50);
  screen.setColor(kInk);
  DrawLogo(screen);
  screen.locate(2, 3);
  screen.print(DateText(program.pc));
  screen.locate(2, 41);
  screen.print("Application");
  screen.locate(3, 41);
  screen.print("Generator");
  screen.arc(448, 45, 20, kInk, 0, kPi / 2, 2.5);
  screen.arc(502, 45, 45, kInk, kPi / 2, kPi, 0.75);
  screen.locate(3, 59);
  screen.print("1.7");
}

void drawButtons(platform::Screen& screen) {
  for (int q = 1; q <= kColumns; ++q) {
    for (int r = 1; r <= 4; ++r) {
      const Rect face = buttonFace(q, r);
      DrawRaisedPanel(screen, face.x0, face.y0, face.x1, face.y1);
    }
  }
}

// The word EXIT in attribute 11: E and T from boxes, X and I outlined and filled.
void drawExitLetters(platform::Screen& screen) {
  screen.fillBox(280, 390, 300, 395, kExitLetters);
  screen.fillBox(280, 390, 284, 420, kExitLetters);
  screen.fillBox(280, 400, 300, 405, kExitLetters);
  screen.fillBox(280, 415, 300, 420, kExitLetters);

  screen.line(300, 415, 320, 390, kExitLetters);
  screen.line(320, 390, 325, 390, kExitLetters);
  screen.line(325, 390, 300, 420, kExitLetters);
  screen.floodFill(320, 392, kExitLetters, kExitLetters);
  screen.line(305, 390, 310, 390, kExitLetters);
  screen.line(310, 390, 330, 415, kExitLetters);
  screen.line(330, 420, 305, 390, kExitLetters);
  screen.floodFill(308, 392, kExitLetters, kExitLetters);

  screen.line(330, 420, 335, 420, kExitLetters);
  screen.line(335, 420, 335, 390, kExitLetters);
  screen.line(335, 390, 330, 390, kExitLetters);
  screen.line(330, 390, 330, 415, kExitLetters);
  screen.floodFill(332, 392, kExitLetters, kExitLetters);

  screen.fillBox(330, 390, 360, 395, kExitLetters);
  screen.fillBox(345, 390, 350, 420, kExitLetters);
}

void drawLight(platform::Screen& screen, const Rect& light, bool on) {
  screen.fillBox(light.x0, light.y0, light.x1, light.y1, on ? kLightOn : kLightOff);
}

// Hides the pointer and draws the whole screen, or only the lights when the command loop left
// the screen standing (MenuRedraw::LightsOnly); the highlight starts on the first button.
void enterMenuScreen(Program& program) {
  platform::Machine& pc = program.pc;
  pc.mouseHide();
  if (program.MenuScreenState == MenuRedraw::LightsOnly) {
    program.MenuScreenState = MenuRedraw::Full;
    pc.mouseShow();
  } else {
    program.MenuScreenState = MenuRedraw::Full;
    DrawMenuScreen(program);
  }
  DrawMenuLights(program);
  MenuScreenVars& vars = program.menuScreen;
  if (vars.HighlightColumn == 0) {
    vars.HighlightColumn = 1;
    vars.HighlightRow = 1;
  }
  pc.mouseShow();
}

struct MenuItemRef {
  int menu = 0, item = 0;
};

// The menu and item number of the `number`-th item counted through the table in order.
MenuItemRef itemByNumber(const MenuTables& menu, int number) {
  int running = 0;
  for (int m = 1; m <= menu.menuCount(); ++m) {
    for (int i = 1; i <= menu.itemCount(m); ++i) {
      if (++running == number) return {m, i};
    }
  }
  return {};
}

int wrapped(int value, int low, int high) {
  if (value > high) return low;
  if (value < low) return high;
  return value;
}

struct PointerPosition {
  int x = 0, y = 0;
};

// Moves the highlight by one event; S and HELP turn into the button they stand for.
void applyEvent(Program& program, std::string& event, PointerPosition& pointer) {
  MenuScreenVars& vars = program.menuScreen;
  if (event == "D") vars.HighlightRow = wrapped(vars.HighlightRow + 1, 1, kExitRow);
  if (event == "U") vars.HighlightRow = wrapped(vars.HighlightRow - 1, 1, kExitRow);
  if (event == "R") vars.HighlightColumn = wrapped(vars.HighlightColumn + 1, 1, kColumns);
  if (event == "L") vars.HighlightColumn = wrapped(vars.HighlightColumn - 1, 1, kColumns);
  if (event == "S") event = "LBUTTON";
  if (event == "HELP") event = "RBUTTON";
  if (event == "MOUSE") {
    const platform::MouseState mouse = program.pc.mouseState();
    pointer = {mouse.x, mouse.y};
    if (pointer.y >= 80 && pointer.x >= 80 && pointer.x <= 550) {
      vars.HighlightColumn = (pointer.x - 80) / 128 + 1;
      vars.HighlightRow = pointer.y / 80;
    }
  }
  // A pointer resting on the Exit sign's band keeps the highlight there after every event.
  if (pointer.y >= 381 && pointer.y <= 431) vars.HighlightRow = kExitRow;
}

// The rows of the highlighted button, or of the Exit sign's panel, with the panel's shading.
void setHighlightFocus(platform::Screen& screen, const MenuScreenVars& vars) {
  constexpr int kShadingBelow = 7;  // DrawRaisedPanel's steps below the face
  const Rect face = vars.HighlightRow == kExitRow ? kExitPanel : buttonFace(1, vars.HighlightRow);
  const int cellH = screen.geometry().cellH;
  screen.setFocusRows(face.y0 / cellH + 1, (face.y1 + kShadingBelow) / cellH + 1);
}

}  // namespace

void DrawMenuScreen(Program& program, double figureSeconds) {
  platform::Screen& screen = program.pc.screen();
  screen.setMode(platform::ScreenMode::Vga640x480);
  screen.setPalette(kInk, rgb(0, 0, 0));
  screen.fillBox(0, 0, 640, 480, kInk);
  setMenuPalette(screen);
  DrawBackdrop(program.pc, program.menuScreen, figureSeconds);
  screen.markBackdrop();
  drawTitle(program);
  DrawRaisedPanel(screen, kExitPanel.x0, kExitPanel.y0, kExitPanel.x1, kExitPanel.y1);
  drawButtons(screen);
  drawExitLetters(screen);
}

void DrawMenuLights(Program& program) {
  platform::Screen& screen = program.pc.screen();
  constexpr int kFirstPositionButton = 4, kLastPositionButton = 10;
  for (int b = kFirstPositionButton; b <= kLastPositionButton; ++b) {
    const int q = (b - 1) % kColumns + 1, r = (b - 1) / kColumns + 1;
    const bool applied = (program.AppliedFor & (1 << (b - kFirstPositionButton))) != 0;
    drawLight(screen, {128 * q - 14, 80 * r + 15, 128 * q + 1, 80 * r + 20}, applied);
  }
  drawLight(screen, {500, 256, 514, 260}, program.KeyClick);
  drawLight(screen, {115, 336, 129, 340}, program.TransferPersonal);
  drawLight(screen, {373, 96, 387, 100}, program.Saved);
}

// The labels in table order, four to a row from text row 6 and column 12; the highlighted one
// in blue. Items past the sixteenth (Exit) are not printed: the Exit sign stands for them.
void DrawMenuLabels(Program& program) {
  platform::Screen& screen = program.pc.screen();
  const MenuTables& menu = program.menu;
  const MenuScreenVars& vars = program.menuScreen;
  setHighlightFocus(screen, vars);
  int row = 6, col = 12, columnCount = 0, rowCount = 1;
  for (int m = 1; m <= menu.menuCount(); ++m) {
    for (int i = 1; i <= menu.itemCount(m); ++i) {
      ++columnCount;
      const bool highlighted = columnCount == vars.HighlightColumn && rowCount == vars.HighlightRow;
      screen.setColor(highlighted ? kHighlightedLabel : kInk);
      screen.locate(row, col);
      if (row < 22) screen.print(menu.MenuItem[m][i].substr(0, 10));
      col += 16;
      if (col > 63) {
        col = 12;
        row += 5;
        columnCount = 0;
        ++rowCount;
        if (row > 22) col = 37;
      }
    }
  }
}

void MenuScreen(Program& program) {
  MenuScreenVars& vars = program.menuScreen;
  enterMenuScreen(program);

  PointerPosition pointer;
  std::string event;
  while (event != "LBUTTON" && event != "RBUTTON") {
    DrawMenuLabels(program);
    event = ReadInputEvent(program, vars.HighlightRow < kExitRow ? Pulse::None : Pulse::ExitSign);
    if (program.MenuScreenState == MenuRedraw::AfterMonitor) {  // the heart monitor had the screen
      enterMenuScreen(program);
      event.clear();
      continue;
    }
    if (event == "Q") {
      program.MenuChoice[1] = 0;
      program.MenuChoice[2] = 0;
      return;
    }
    applyEvent(program, event, pointer);
  }

  if (vars.HighlightRow == kExitRow) {
    program.MenuChoice[1] = 0;
    program.MenuChoice[2] = 0;
  } else {
    const MenuItemRef chosen =
        itemByNumber(program.menu, kColumns * (vars.HighlightRow - 1) + vars.HighlightColumn);
    if (chosen.menu != 0) {
      program.MenuChoice[1] = chosen.menu;
      program.MenuChoice[2] = chosen.item;
    }
  }
  if (event == "RBUTTON") program.MenuChoice[3] = -1;
  program.pc.mouseHide();
}

}  // namespace kovra
