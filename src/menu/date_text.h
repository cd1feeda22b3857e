// Today's date as a short English text, weekday first: "Sun, Feb 26, 1995".
#pragma once

#include <string>

namespace kovra {

struct Program;

// The machine's date as text; prints nothing.
std::string DateText(Program& program);

// The text for a date given as "MM-DD-YYYY". The weekday formula leaves out the Gregorian
// century rule, so it is right from 1 March 1900 to 28 February 2100.
std::string DateTextFor(const std::string& mmddyyyy);

}  // namespace kovra
