// A program on a recording host that sits in the menu screen's mode and colours, and answers
// every key wait of an information screen with one key, keeping what each page showed.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"
#include "program/program.h"
#include "support/recording_host.h"

namespace kovra::testing {

struct ShownPage {
  std::vector<std::string> rows;  // every text row, UTF-8, trailing blanks dropped
  int cursorRow = 0, cursorCol = 0;
};

class HelpRig {
 public:
  // Loads the menu table and leaves the 640 x 480 screen with black ink (15) on white (0).
  HelpRig();

  // Each time the keyboard is polled with nothing waiting, the screen is kept and `key` is
  // pressed.
  void answerWaitsWith(const std::string& key);

  static std::vector<std::string> Rows(const platform::Screen& screen);

  RecordingHost host;
  platform::Machine machine;
  Program program;
  std::vector<ShownPage> pages;
};

// `piece` written `times` times over, for the expected rows of a box.
std::string Repeat(const std::string& piece, int times);

}  // namespace kovra::testing
