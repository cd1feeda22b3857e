// Today's date as a short English text, weekday first: "Sun, Feb 26, 1995".
#pragma once

#include <string>

namespace kovra {

namespace platform {
class Machine;
}

// The machine's date as text; prints nothing.
std::string DateText(platform::Machine& pc);

// The text for a date given as "MM-DD-YYYY". The weekday formula leaves out the Gregorian
// century rule, so it is right from 1 March 1900 to 28 February 2100.
std::string DateTextFor(const std::string& mmddyyyy);

}  // namespace kovra
