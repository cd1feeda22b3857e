/*
 * Holds the fixed text of the application forms as constant tables, together with the numbers of
 * the fields that sit on each line. A caption either carries its own row, column and colour, or
 * takes its place in a run of lines whose start is set by a "~~" markup line, so the order within
 * a table is part of the layout. Personal fields take numbers 1 to 16 and each position form
 * continues from 17; the board and affiliation tables share a separate series from 1 to 39.
 */
#include "forms/form_captions.h"

#include <array>

#include "program/field_tables.h"

namespace kovra {

namespace {

// A caption with its own place on the screen. The default firstField of 0 means that no field lies
// on it, as with the headings.
constexpr Caption direct(int row, int column, int colour, std::string_view text, int firstField = 0,
                         int fieldCount = 0) {
  return {row, column, colour, text, firstField, fieldCount, false};
}

// A line of the current FormLine run (or a markup line), with the fields on its row.
constexpr Caption line(std::string_view text, int firstField = 0, int fieldCount = 1) {
  // The count is forced to 0 when there is no first field, because its default is 1 and a markup
  // line would otherwise claim a field. So line(":", 35) covers field 35 alone, a first field of 2
  // with a count of 3 covers 2, 3 and 4, and "~~08,43,05" covers none.
  return {0, 0, 0, text, firstField, firstField == 0 ? 0 : fieldCount, false};
}

// A line of the run that asks a question answered on the lines below it.
constexpr Caption question(std::string_view text) {
  // The true flag is what sets this apart from a plain line. The answer's field belongs to a later
  // caption, so the question itself carries none.
  return {0, 0, 0, text, 0, 0, true};
}

// A line of the run that carries no field and asks nothing.
constexpr Caption note(std::string_view text) {
  // Yields the same value as line() with text alone; the separate name only tells the reader that
  // the missing field is intended.
  return {0, 0, 0, text, 0, 0, false};
}

// "\xFA" is the placeholder dot; literals are split where a dot is followed by a hex digit.
// Shared block fields are numbered from 1 here.
constexpr std::array kBoardCaptions = {
    direct(5, 53, 1, "BBS Information"),
    direct(6, 43, 2, "If you don't run a BBS, enter"),
    direct(7, 43, 3, "info for your \"Home BBS\"."),
    line("~~08,43,05"),
    line("BBS Name:", 1),
    line("BBS Number:(\xFA\xFA\xFA)\xFA\xFA\xFA-\xFA\xFA\xFA\xFA             ", 2, 3),
    line("Other nodes:", 5),
    line("Affils:", 6),
    line("Software:"
         "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFAVer.\xFA",
         7, 2),
    line("HD Space:\xFA\xFA\xFA\xFA\xFA\xFAMB   Speed:\xFA\xFA\xFA\xFA\xFA\xFA", 9, 2),
};

// Used for three people in a row, each taking four fields: the handle and the three parts of the
// phone number. The first fields are therefore 23, 27 and 31.
constexpr std::string_view kPersonLine =
    "Handle:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA #:(\xFA\xFA\xFA)\xFA\xFA\xFA-";

// Continues the board table's numbering, which ends at 10. The three BBS lines run from row 16 to
// 18, just above the heading placed directly on row 19, and the people fill rows 20 to 22. The
// question on row 24 is spelled out as a Caption because it needs both a position and the question
// flag, and neither direct() nor question() sets both.
constexpr std::array kAffiliationCaptions = {
    line("~~16,43,02"),
    direct(15, 53, 2, "*Affiliations*"),
    line("BBS 1:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA "
         "#:(\xFA\xFA\xFA)\xFA\xFA\xFA-",
         11, 4),
    line("BBS 2:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA "
         "#:(\xFA\xFA\xFA)\xFA\xFA\xFA-",
         15, 4),
    line("BBS 3:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA "
         "#:(\xFA\xFA\xFA)\xFA\xFA\xFA-",
         19, 4),
    direct(19, 49, 5, "*People that know you*"),
    line("~~20,43,06"),
    line(kPersonLine, 23, 4),
    line(kPersonLine, 27, 4),
    line(kPersonLine, 31, 4),
    Caption{24, 43, 2, "Why should you get in KoVRA?", 0, 0, true},
    line("~~25,43,02"),
    line(":", 35),
    line(":", 36),
    line(":", 37),
    line(":", 38),
    line(":", 39),
};

// Every line is placed directly on rows 5 to 13, so reordering entries does not move them. A split
// entry takes one number per part: ZIP has 6 and 7, the phones 8 to 10 and 11 to 13, the birth
// date 14 to 16. The "19" of the year is caption text, so the last field starts after it.
constexpr std::array kPersonalCaptions = {
    direct(5, 3, 1,
           "Handle:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
           "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
           1, 1),
    direct(6, 3, 2,
           "Real Name:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
           "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
           2, 1),
    direct(7, 3, 3,
           "Address:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
           "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
           3, 1),
    direct(8, 3, 4,
           "City:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
           "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
           4, 1),
    direct(9, 3, 5,
           "State/Country:\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA"
           "\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA",
           5, 1),
    direct(10, 3, 6, "ZIP or Post. Code:\xFA\xFA\xFA\xFA\xFA-\xFA\xFA\xFA\xFA", 6, 2),
    direct(11, 3, 7, "Voice phone:   (\xFA\xFA\xFA)\xFA\xFA\xFA-\xFA\xFA\xFA\xFA", 8, 3),
    direct(12, 3, 8, "Data phone:    (\xFA\xFA\xFA)\xFA\xFA\xFA-\xFA\xFA\xFA\xFA", 11, 3),
    direct(13, 3, 7, "DOB:           \xFA\xFA/\xFA\xFA/19\xFA\xFA", 14, 3),
};

// Thirteen lines from row 15 hold fields 17 to 31. The last two lines carry three fields each, 26
// to 28 and 29 to 31, so a field added before them shifts both first numbers.
constexpr std::array kArtistCaptions = {
    line("~~15,03,01"),
    line("Do you do VGA:", 17),
    line("Do you do RIP:", 18),
    line("Do you do ANSi:", 19),
    line("Can you code ANSi:", 20),
    line("Can you code VGA:", 21),
    question("How many examples can we expect:      "),
    line(":", 22),
    line("List past affils:", 23),
    line(":", 24),
    line(":", 25),
    question("How many yrs. Exp.:                   "),
    line("VGA:\xFA\xFA          RiP:\xFA\xFA        ANSI:\xFA\xFA ", 26, 3),
    line("MOD:\xFA\xFA         CODE:\xFA\xFA       OTHER:\xFA\xFA ", 29, 3),
};

// The question about the first computer breaks across two rows, and its field 21 lies on the
// second, after "rammed:". Fourteen lines from row 15 reach row 28.
constexpr std::array kCoderCaptions = {
    line("~~15,03,01"),
    line("Lang:", 17),
    line("Do you do SB/VGA:", 18),
    line("Do you do ANSi:", 19),
    question("How many examples are you doing"),
    line(":", 20),
    question("What was the first computer you prog-"),
    line("rammed:", 21),
    line("Current Computer type:", 22),
    line("Past affils:", 23),
    line("Years programming:", 24),
    line("School Level:", 25),
    line("Years Programming VGA/SB:", 26),
    line("Other Lang.:", 27),
    line("Other Lang.:", 28),
};

// One field per line, 17 to 23, on rows 18 to 24.
constexpr std::array kCourierCaptions = {
    line("~~18,03,04"),         line("Can you call LD:", 17),   line("Past Affils:", 18),
    line("Computer Type:", 19), line("HD Space:", 20),          line("Modem Type:", 21),
    line("Speed:", 22),         line("Best Time to Call:", 23),
};

// A bare ":" continues the answer above it as a field of its own, so past affiliations fill 17 to
// 19 and special talents 20 to 23.
constexpr std::array kDistroCaptions = {
    line("~~18,03,04"),
    line("List Past Affils:", 17),
    line(":", 18),
    line(":", 19),
    line("Special Talents:", 20),
    line(":", 21),
    line(":", 22),
    line(":", 23),
    line("Current Affils:", 24),
    line(":", 25),
    line(":", 26),
};

// Ten lines hold nine fields, 17 to 25, because the question line takes a row but no number.
constexpr std::array kMusicianCaptions = {
    line("~~18,03,04"),
    line("How many years exp. w/ MOD:", 17),
    line("How many years exp. w/ Music:", 18),
    line("Type of music:", 19),
    line(":", 20),
    question("How long does it take to code a MOD:  "),
    line(":", 21),
    line("How many MODs have you done:", 22),
    line("Past affils:", 23),
    line(":", 24),
    line("How many examples can we expect:", 25),
};

// Two question lines take rows without numbers, so eleven lines from row 18 hold only fields 17 to
// 25.
constexpr std::array kWriterCaptions = {
    line("~~18,03,04"),
    line("What is your writing style:", 17),
    line(":", 18),
    line(":", 19),
    line("List Affils:", 20),
    question("How long does it take you to write a  "),
    line("text:", 21),
    line("Can you code HyperText:", 22),
    question("Do you have any special interests:"),
    line(":", 23),
    line(":", 24),
    line(":", 25),
};

// The longest numbering of the position forms, 17 to 33. The ".EXT" after the file name and the
// "19" of the date are caption text. The mouse, VGA, menu and MOD boxes are fields 27 to 30, two
// to a line.
constexpr std::array kRequestCaptions = {
    line("~~15,03,01"),
    line("What do you want:", 17),
    line(":", 18),
    line("What should be involved:", 19),
    line(":", 20),
    line(":", 21),
    line(":", 22),
    line("Filename when done: \xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA.EXT      ", 23),
    line("Done by:\xFA\xFA/\xFA\xFA/19\xFA\xFA                    ", 24, 3),
    line("Features --  Mouse support [\xFA]|VGA [\xFA]", 27, 2),
    line("Drop-Down Menus [\xFA]|MOD Background [\xFA]", 29, 2),
    line(":", 31),
    line(":", 32),
    line(":", 33),
    note("List Other in Box to right            "),
};

// Indexed by ApplicationKind; entry 0 (no form) is never used.
constexpr std::array<PositionForm, kKinds + 1> kPositionForms = {{
    {"", false, "", {}, ""},
    {"\xFA\xFA"
     "Artist\xFA\xFA",
     true, "", kArtistCaptions, ""},
    {"\xFA\xFA"
     "Coder\xFA\xFA",
     true, "", kCoderCaptions, ""},
    {"\xFA\xFA"
     "Courier\xFA\xFA",
     true, "[Courier Data]", kCourierCaptions, ""},
    {"\xFA\xFA"
     "Distro. Site\xFA\xFA",
     false, "[Distro. Data]", kDistroCaptions, ""},
    {"\xFA\xFAMusician\xFA\xFA", true, "[Musical Data]", kMusicianCaptions, ""},
    {"\xFA\xFAWriter\xFA\xFA", true, "[Writer Data]", kWriterCaptions, ""},
    {"\xFA\xFARequest\xFA\xFA", true, "", kRequestCaptions, "Other Features of Program..."},
}};

}  // namespace

// The span covers a constant table with static storage, so it stays valid for the whole run, and
// callers get the length from it when a caption is added.
std::span<const Caption> BoardCaptions() {
  return kBoardCaptions;
}
std::span<const Caption> AffiliationCaptions() {
  return kAffiliationCaptions;
}
std::span<const Caption> PersonalCaptions() {
  return kPersonalCaptions;
}

// The bounds check of at() throws std::out_of_range for a kind above kKinds, and for a negative
// one, which the cast turns into a huge index. Kind 0 passes the check and yields the blank entry
// with no captions.
const PositionForm& PositionFormOf(int kind) {
  return kPositionForms.at(size_t(kind));
}

}  // namespace kovra
