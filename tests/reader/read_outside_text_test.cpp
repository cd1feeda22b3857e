// What members send reaches the group's terminal and spreadsheet only as text: no control byte
// in a file name or field acts on the terminal or forges a line, and no cell becomes a formula.
#include <gtest/gtest.h>

#include <filesystem>

#include "files/files_support.h"
#include "support/run_kovra.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

using namespace std::string_literals;
using testing::CoderFile;
using testing::RunKovraArgs;
using testing::TempDir;

// The first byte that could act on a terminal: C0 codes but the line end (and `allowed`), DEL,
// and the C1 codes in UTF-8; npos when there is none.
size_t firstControlByte(const std::string& text, std::string_view allowed = "") {
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    // `allowed` is for output whose own format uses control codes, such as CSV. The line end
    // passes wherever it stands, so a forged line has to be caught by other checks.
    if (byte == '\n' || allowed.find(char(byte)) != std::string_view::npos) continue;
    if (byte < 0x20 || byte == 0x7F) return at;
    // A C1 code takes two bytes in UTF-8, C2 80 to C2 9F. C2 A0 is the no-break space and passes,
    // and the bound on `at + 1` keeps a C2 at the very end from reading past the text.
    if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
        static_cast<unsigned char>(text[at + 1]) < 0xA0) {
      return at;
    }
  }
  return std::string::npos;
}

// Runs five `read` commands over one folder whose file names and fields carry escape sequences,
// some with such bytes in a missing or output path too. Both streams are searched byte by byte,
// then single runs pin the exact replacement text.
TEST(ReadOutsideText, NoControlByteOfANameOrFieldReachesTheTerminal) {
  TempDir dir;
  // OSC 52, which a terminal that supports it takes as a write to the clipboard; BEL ends the
  // sequence.
  const std::string osc52 = "\x1B]52;c;cm0gLXJmIH4=\x07";
  const std::vector<std::string> names = {"\x1B]0;retitled\x07.APP", osc52 + ".APP", "cr\rback.APP",
                                          "lf\nkovra: forged.APP", "bell\x07.APP"};
  for (const std::string& name : names) {
    dir.write(name, CoderFile("Z\0"s + osc52 + "\r"));  // a CR alone ends the line, too
  }
  // NUL stands between two letters, so output that handled the field as a C string would lose
  // everything after the a.
  dir.write("NUL.APP", CoderFile("a\0b\x1B[2Jc"s));
  const std::string path = dir.path().string();
  const std::string missing = path + "/gone\x1B[2J.APP";
  const std::filesystem::path empty = dir.path() / "empty\x1B]0;x\x07";
  std::filesystem::create_directory(empty);
  struct Case {
    std::vector<std::string> args;
    std::string_view allowedOut;  // CSV ends its rows with CR LF; the list parts fields by TAB
  } const cases[] = {
      {{"read", path, missing, empty.string()}, ""},
      {{"read", "--csv", path}, "\r"},
      {{"read", "--list", path}, "\t"},
      {{"read", "--csv-dir", path + "/tables\x1B[2J", path}, ""},
      {{"read", "--xlsx", path + "/gone\x1B[2J/book.xlsx", path}, ""},
  };
  for (const Case& c : cases) {
    const auto run = RunKovraArgs(c.args);
    // The files with control bytes are enough for status 1: the plain `--csv` case has no missing
    // path. `c.args[1]` labels a failure with the option, or with the folder in the first case.
    EXPECT_EQ(run.status, 1) << c.args[1];
    EXPECT_EQ(firstControlByte(run.out, c.allowedOut), std::string::npos) << c.args[1] << run.out;
    EXPECT_EQ(firstControlByte(run.err), std::string::npos) << c.args[1] << run.err;
    for (const std::string& line : testing::Lines(run.err)) {
      EXPECT_TRUE(line.starts_with("kovra: ")) << line;  // no name forged a line
    }
  }
  // In a field's readable form each control byte becomes one visible character, NUL as ␀ and ESC
  // as ←, and the rest of the sequence stays as plain text.
  const auto text = RunKovraArgs({"read", path + "/NUL.APP"});
  EXPECT_NE(text.out.find("    Handle: a␀b←[2Jc\n"), std::string::npos) << text.out;
  const auto list = RunKovraArgs({"read", "--list", path});
  // Five names and NUL.APP make six rows. A raw line feed in the "lf" name would split its row and
  // give seven.
  EXPECT_EQ(testing::Lines(list.out).size(), names.size() + 1) << list.out;
  // Names are escaped as \x and two hex digits, unlike the field text above. The two TABs after
  // the path mean that the next field is empty.
  EXPECT_NE(list.out.find(path + "/lf\\x0Akovra: forged.APP\t\t"), std::string::npos) << list.out;
  const auto messages = RunKovraArgs({"read", path + "/bell\x07.APP"});
  EXPECT_NE(messages.err.find("kovra: " + path + "/bell\\x07.APP:2: byte 0x00 in column 2"),
            std::string::npos)
      << messages.err;
  EXPECT_NE(RunKovraArgs({"read", missing}).err.find("gone\\x1B[2J.APP: cannot be read"),
            std::string::npos);
}

// A cell that begins with =, +, - or @ gets an apostrophe in front and is quoted, so -3 becomes
// "'-3" with its quotes; an = further in, as in a=b, changes nothing. JSON keeps the value without
// the apostrophe.
TEST(ReadOutsideText, CsvCellsASpreadsheetWouldTakeForAFormulaStayText) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {"=HYPERLINK(\"http://x.test\",\"x\")", "\"'=HYPERLINK(\"\"http://x.test\"\",\"\"x\"\")\""},
      {"+1+2", "\"'+1+2\""},
      {"-3", "\"'-3\""},
      {"@SUM(A1)", "\"'@SUM(A1)\""},
      {"a=b", "a=b"},
  };
  int number = 0;
  for (const auto& [typed, cell] : cases)
    dir.write("F" + std::to_string(++number) + ".APP", CoderFile(typed));
  const std::filesystem::path tables = dir.path() / "tables";
  const auto csv = RunKovraArgs({"read", "--csv", dir.path().string()});
  const auto csvDir = RunKovraArgs({"read", "--csv-dir", tables.string(), dir.path().string()});
  const auto json = RunKovraArgs({"read", "--json", dir.path().string()});
  ASSERT_EQ(csv.status, 0) << csv.err;
  ASSERT_EQ(csvDir.status, 0) << csvDir.err;
  const std::string coder = dir.read("tables/coder.csv");
  // Starts the count again so that each case meets the file it was written to, F1.APP to F5.APP in
  // table order.
  number = 0;
  for (const auto& [typed, cell] : cases) {
    // The handle is the first column after file and form. The line end put before the row in the
    // searches ties the match to the start of a row.
    const std::string row =
        dir.path().string() + "/F" + std::to_string(++number) + ".APP,Coder," + cell + ",";
    EXPECT_NE(csv.out.find("\r\n" + row), std::string::npos) << typed << "\n" << csv.out;
    EXPECT_NE(coder.find("\r\n" + row), std::string::npos) << typed;
    // Only the first case holds quotes, which JSON escapes with a backslash; the others must
    // appear just as typed.
    EXPECT_NE(
        json.out.find("\"value\": \"" +
                      (typed[0] == '=' ? "=HYPERLINK(\\\"http://x.test\\\",\\\"x\\\")"s : typed) +
                      "\""),
        std::string::npos)
        << typed;
  }
}

TEST(ReadOutsideText, TheByteOrderMarkStartsEachTableWhenAskedFor) {
  TempDir dir;
  dir.write("02131310.APP", CoderFile("Zoë"));
  const std::filesystem::path tables = dir.path() / "tables";
  const auto plain = RunKovraArgs({"read", "--csv", dir.path().string()});
  const auto bom = RunKovraArgs({"read", "--csv", "--bom", dir.path().string()});
  const auto csvDir =
      RunKovraArgs({"read", "--bom", "--csv-dir", tables.string(), dir.path().string()});
  ASSERT_EQ(bom.status, 0) << bom.err;
  ASSERT_EQ(csvDir.status, 0) << csvDir.err;
  EXPECT_TRUE(plain.out.starts_with("file,form,"));
  // The mark is the only difference: the bytes after it equal the run without `--bom`.
  EXPECT_EQ(bom.out, "\xEF\xBB\xBF" + plain.out);
  EXPECT_TRUE(dir.read("tables/coder.csv")
                  .starts_with("\xEF\xBB\xBF"
                               "file,form,"));
  // The folder holds only a Coder form, yet the Artist table is written too, with the mark and its
  // header.
  EXPECT_TRUE(dir.read("tables/artist.csv")
                  .starts_with("\xEF\xBB\xBF"
                               "file,form,"));
  // The file name 02131310 is read as month, day, hour and minute. The comma before the line end
  // leaves the last column empty.
  EXPECT_NE(plain.out.find(",02-13 13:10,\r\n"), std::string::npos) << plain.out;
  // Without a CSV output to put the mark in, `--bom` is refused as a usage error.
  EXPECT_EQ(RunKovraArgs({"read", "--bom", dir.path().string()}).status, 2);
}

}  // namespace
}  // namespace kovra
