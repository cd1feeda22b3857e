// The menu table at the start of the program's built-in data: the menu count and the largest
// item number, then per menu its title and item count followed by (label, command word) pairs.
// The field layout blocks come after it in the same stream.
#pragma once

#include <string_view>

namespace kovra {

inline constexpr std::string_view kMenuTableData = R"(4,9
File,3
New,NEW
Open,READ
Save,SAVEIT
Apps,8
Artist,ANS
Coder,CODE
Courier,SEND
Musician,MOD
Writer,LIT
Request,PROG
Distro.,DSITE
Clear,CSELECT
Options,2
Key MUSIC,CLICK
Xfer Pers.,XFER PERS.
Help,4
Navigation,NAV
Apps.,ENTER
About,ABOUT
Exit,QUIT
)";

}  // namespace kovra
