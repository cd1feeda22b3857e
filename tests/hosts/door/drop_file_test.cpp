/*
 * Checks how a door's drop file becomes a DropFile: which line carries the caller, the names, the
 * time left, the emulation and the speed. Most tests hand parseDropFile a text built in place, so
 * the layout, DOOR32.SYS or DOOR.SYS, has to be told from the content alone. The first and last
 * tests go through readDropFile, which adds the path and the checks on the file itself. Refusals
 * arrive as DropFileError, and its text is compared by fragment. Each test walks a table, with
 * SCOPED_TRACE naming the row that failed.
 */
#include "hosts/door/drop_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace kovra::platform {
namespace {

struct GoodFile {
  const char* name;  // in tests/data/dropfiles
  const char* format;
  DoorLineKind line;
  // Stays -1 where the file gives no descriptor to use, as in the local rows and the serial
  // DOOR.SYS one.
  int handle;
  const char* realName;
  const char* alias;
  // Always in seconds, whatever unit the file uses: 45 minutes in a DOOR32.SYS must come out as
  // 2700.
  int64_t secondsLeft;
  DoorEmulation emulation;
  int node;
  // 0 in the DOOR32.SYS rows, 24 in the DOOR.SYS rows.
  int screenRows;
  int64_t baud;
};

TEST(DropFile, BoardsFilesGiveTheLineTheCallerAndTheTimeLeft) {
  const std::vector<GoodFile> table = {
      {"door32_telnet.sys", "DOOR32.SYS", DoorLineKind::Telnet, 7, "Ann Lee", "Zed", 45 * 60,
       DoorEmulation::Ansi, 3, 0, 38400},
      {"door32_local.sys", "DOOR32.SYS", DoorLineKind::Local, -1, "Sysop Real", "The Sysop",
       600 * 60, DoorEmulation::Ansi, 1, 0, 0},
      {"door_52.sys", "DOOR.SYS", DoorLineKind::Serial, -1, "Ann Lee", "Zed", 1800,
       DoorEmulation::Ansi, 4, 24, 38400},
      // The older 31-line form has no alias; a bad seconds line falls back to the minutes.
      {"door_31_local.sys", "DOOR.SYS", DoorLineKind::Local, -1, "Ann Lee", "", 15 * 60,
       DoorEmulation::Ascii, 4, 24, 38400},
  };
  for (const GoodFile& want : table) {
    SCOPED_TRACE(want.name);
    const DropFile drop =
        readDropFile(std::filesystem::path(KOVRA_TEST_DATA) / "dropfiles" / want.name);
    EXPECT_EQ(drop.format, want.format);
    EXPECT_EQ(drop.line, want.line);
    EXPECT_EQ(drop.handle, want.handle);
    EXPECT_EQ(drop.realName, want.realName);
    EXPECT_EQ(drop.alias, want.alias);
    EXPECT_EQ(drop.secondsLeft, want.secondsLeft);
    EXPECT_EQ(drop.emulation, want.emulation);
    EXPECT_EQ(drop.node, want.node);
    EXPECT_EQ(drop.screenRows, want.screenRows);
    EXPECT_EQ(drop.baud, want.baud);
  }
}

std::string Door32(const std::string& comm, const std::string& handle, const std::string& minutes,
                   const std::string& emulation = "1", const std::string& node = "1") {
  return comm + "\r\n" + handle + "\r\n0\r\nBBS\r\n1\r\nAnn Lee\r\nZed\r\n20\r\n" + minutes +
         "\r\n" + emulation + "\r\n" + node + "\r\n";
}

TEST(DropFile, NamesLoseControlCharactersAndSurroundingBlanksAndHugeTimesAreCapped) {
  // Only the escape byte itself goes, so the printable "[2J" after it stays in the name. The alias
  // literal is split after \x07 because the compiler would otherwise read the following "ed" as
  // more hex digits.
  const DropFile drop = parseDropFile(
      "2\n5\n0\nBBS\n1\n  Ann\x1b[2J Lee \t\nZ\x07"
      "ed\n20\n999999999999\n1\n");
  EXPECT_EQ(drop.realName, "Ann[2J Lee");
  EXPECT_EQ(drop.alias, "Zed");
  EXPECT_EQ(drop.secondsLeft, kMaxSecondsLeft);
  EXPECT_EQ(drop.node, 1);  // the node line may be left out
}

// A time left of any length is capped, however far past the largest number it goes.
TEST(DropFile, ATimeLeftPastTheCapIsTheCapHoweverLong) {
  // The first number still fits in an int64_t, but multiplying it by 60 would overflow; the other
  // two do not fit at all.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"9223372036854775807", "minutes"},
      {"1" + std::string(30, '0'), "minutes"},
      {std::string(200, '9'), "minutes"},
  };
  for (const auto& [number, unit] : table) {
    SCOPED_TRACE(number);
    EXPECT_EQ(parseDropFile(Door32("2", "5", number)).secondsLeft, kMaxSecondsLeft);
    const std::string doorSys =
        "COM1:\n0\n8\n1\n0\nY\nY\nY\nY\nAnn\nx\nx\nx\nx\n1\n1\nx\n" + number + "\n5\nGR\n";
    EXPECT_EQ(parseDropFile(doorSys).secondsLeft, kMaxSecondsLeft);
  }
}

// A name the board wrote in UTF-8 is taken over into code page 437; any other bytes are code
// page 437 already (0xEB is a lone byte, no UTF-8).
TEST(DropFile, NamesInUtf8AreTakenOverIntoCodePage437) {
  // In the euro row the blank before the dropped sign disappears too, so blanks are trimmed from
  // the converted name. The mixed row shows that a name is judged as a whole: one stray byte keeps
  // the valid pair before it from being converted.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"Zo\xc3\xab", "Zo\x89"},  // Zoë
      {"J\xc3\xbcrgen M\xc3\xbcller", "J\x81rgen M\x81ller"},
      {"\xce\xb1\xc3\x9f \xe2\x82\xac", "\xe0\xe1"},  // the euro sign has no code page 437 form
      {"Zo\x89", "Zo\x89"},                           // code page 437 as it is
      {"Zo\xc3", "Zo\xc3"},                           // cut-off UTF-8: code page 437
      {"\xc3\xab\xeb", "\xc3\xab\xeb"},               // mixed: code page 437
      {"Ann Lee", "Ann Lee"},
  };
  for (const auto& [written, read] : table) {
    SCOPED_TRACE(written);
    const DropFile drop =
        parseDropFile("2\n5\n0\nBBS\n1\n" + written + "\n" + written + "\n20\n30\n1\n");
    EXPECT_EQ(drop.realName, read);
    EXPECT_EQ(drop.alias, read);
  }
}

// The line speed paces what a slow caller is sent; one a board wrote oddly is no speed, never a
// reason to refuse the caller.
TEST(DropFile, TheLineSpeedIsReadAsBoardsWriteIt) {
  // Leading digits count and a trailing word is ignored; text without a number gives 0.
  const std::vector<std::pair<std::string, int64_t>> table = {
      {"2400", 2400}, {" 19200 ", 19200}, {"38400 BPS", 38400}, {"0", 0}, {"fast", 0}, {"", 0}};
  for (const auto& [text, baud] : table) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parseDropFile("1\n5\n" + text + "\nBBS\n1\nAnn\nZed\n20\n30\n1\n").baud, baud);
    EXPECT_EQ(parseDropFile("COM1:\n" + text +
                            "\n8\n1\n0\nY\nY\nY\nY\nAnn\nx\nx\nx\nx\n1\n1\nx\n60\n1\nGR\n")
                  .baud,
              baud);
  }
}

struct BadFile {
  const char* what;
  std::string text;
  const char* message;  // part of the error
};

TEST(DropFile, MalformedFilesAreRefusedWithTheReason) {
  // The binary row passes its length, 3, because a plain literal would end at the zero byte. The
  // row without a time left spoils both the seconds and the minutes, since one bad seconds line
  // alone falls back to the minutes.
  const std::vector<BadFile> table = {
      {"empty", "", "empty"},
      {"only line ends", "\r\n\r\n", "neither"},
      {"binary", std::string("2\0\n", 3), "binary"},
      {"free text", "hello there\n", "neither"},
      {"too few DOOR32 lines", "2\n5\n0\nBBS\n", "4 lines, at least 10"},
      {"communication type 3", Door32("3", "5", "20"), "line 1: the communication type"},
      {"socket without a handle", Door32("2", "", "20"), "line 2: no valid line handle"},
      {"negative handle", Door32("2", "-4", "20"), "line 2"},
      {"time left not a number", Door32("2", "5", "lots"), "line 9: the time left"},
      {"negative time left", Door32("2", "5", "-1"), "line 9"},
      {"unknown emulation", Door32("2", "5", "20", "7"), "line 10: unknown emulation"},
      {"node not a number", Door32("2", "5", "20", "1", "x"), "line 11"},
      {"too few DOOR.SYS lines", "COM1:\n38400\n8\n1\n", "4 lines, at least 20"},
      {"DOOR.SYS without a time left",
       "COM1:\n0\n8\n1\n0\nY\nY\nY\nY\nAnn\nx\nx\nx\nx\n1\n1\nx\nnone\nnone\nGR\n", "line 18"},
      {"DOOR.SYS graphics mode unknown",
       "COM1:\n0\n8\n1\n0\nY\nY\nY\nY\nAnn\nx\nx\nx\nx\n1\n1\nx\n60\n1\nRIP\n", "line 20"},
  };
  for (const BadFile& bad : table) {
    SCOPED_TRACE(bad.what);
    try {
      parseDropFile(bad.text);
      // Reached only when the parser returns normally, so a malformed text that is accepted fails
      // its row.
      ADD_FAILURE() << "accepted";
    } catch (const DropFileError& error) {
      EXPECT_NE(std::string(error.what()).find(bad.message), std::string::npos) << error.what();
    }
  }
}

TEST(DropFile, OnlyARegularFileOfBoundedSizeIsRead) {
  testing::TempDir dir;
  // The padding follows a well-formed file, leaving size as the reason to refuse it.
  dir.write("big.sys", Door32("0", "0", "20") + std::string(kMaxDropFileBytes, ' '));
  const std::filesystem::path fifo = dir.path() / "fifo.sys";
  // Nothing ever writes to this pipe, so a reader that opened it in the ordinary blocking way
  // would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::pair<std::filesystem::path, const char*>> table = {
      {dir.path() / "missing.sys", "No such file"},
      {dir.path(), "not a regular file"},
      {fifo, "not a regular file"},  // refused at once, never waited on
      {dir.path() / "big.sys", "too large"},
  };
  for (const auto& [path, message] : table) {
    SCOPED_TRACE(path.string());
    try {
      readDropFile(path);
      ADD_FAILURE() << "accepted";
    } catch (const DropFileError& error) {
      const std::string text = error.what();
      // The message must name the file as well as the reason.
      EXPECT_NE(text.find(path.string()), std::string::npos) << text;
      EXPECT_NE(text.find(message), std::string::npos) << text;
    }
  }
}

}  // namespace
}  // namespace kovra::platform
