// `kovra read` as the group runs it: the real binary on files written by hand to the format.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "files/files_support.h"
#include "machine/text_codec.h"
#include "support/run_kovra.h"
#include "support/temp_dir.h"

namespace kovra {
namespace {

using testing::CoderFile;
using testing::RunKovraArgs;
using testing::TempDir;

// A Request section with these fields filled (UTF-8 texts, stored in code page 437).
std::string RequestFile(const std::map<int, std::string>& fields) {
  std::string bytes = "\x1BREQUEST FOR PROGRAM INFO\r\n";
  // Writes all 72 lines, leaving those not in the map empty, so the section is complete however
  // few fields a test names. A key outside 1 to 72 is silently left out.
  for (int field = 1; field <= 72; ++field) {
    const auto found = fields.find(field);
    if (found != fields.end()) bytes += platform::utf8ToCp437(found->second);
    bytes += "\r\n";
  }
  return bytes;
}

TEST(ReadCommand, ShowsEachCaptionWithItsTextAndRowsOfOneAnswerTogether) {
  TempDir dir;
  // Fields 6 and 7 share one row, joined by the form's dash as 12345-6789. Fields 24 to 26 become
  // 12/24/1995, the form supplying the slashes and the 19. Field 69 is left out between 68 and 70,
  // so its empty row must show inside the answer, while the empty rows 71 and 72 after it are
  // dropped.
  dir.write("REQ.APP", RequestFile({{1, "Zed"},
                                    {2, "Zoë Ünal, \"Z\""},
                                    {6, "12345"},
                                    {7, "6789"},
                                    {17, "a game"},
                                    {18, "with sound"},
                                    {23, "ZAP"},
                                    {24, "12"},
                                    {25, "24"},
                                    {26, "95"},
                                    {27, "X"},
                                    {30, "X"},
                                    {31, "menus"},
                                    {68, "fast"},
                                    {70, "small"}}));
  const std::string path = (dir.path() / "REQ.APP").string();
  const auto run = RunKovraArgs({"read", path});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, path + R"(
  Request
    Handle: Zed
    Real Name: Zoë Ünal, "Z"
    Address: (empty)
    City: (empty)
    State/Country: (empty)
    ZIP or Post. Code: 12345-6789
    Voice phone: (empty)
    Data phone: (empty)
    DOB: (empty)
    What do you want:
      a game
      with sound
    What should be involved: (empty)
    Filename when done: ZAP
    Done by: 12/24/1995
    Mouse support X
    VGA (empty)
    Drop-Down Menus (empty)
    MOD Background X
    Features menus
    BBS Name: (empty)
    BBS Number: (empty)
    Other nodes: (empty)
    Affils: (empty)
    Software: (empty)
    Ver. (empty)
    HD Space: (empty)
    Speed: (empty)
    BBS 1: (empty)
    BBS 2: (empty)
    BBS 3: (empty)
    Handle: (2) (empty)
    Handle: (3) (empty)
    Handle: (4) (empty)
    Other Features of Program...
      fast

      small
)");
}

struct StatusCase {
  const char* what;
  std::vector<std::string> args;  // "$" stands for the directory with the files below
  int status;
  const char* err;  // a line standard error must hold
};

// Status 0 means every named file is sound, or help was asked for; 1 means some file could not be
// read or has problems; 2 means the command line itself is wrong. One bad file is enough for 1,
// even beside a good one.
TEST(ReadCommand, ExitStatusSaysWhetherEveryFileIsASoundApplication) {
  TempDir dir;
  dir.write("GOOD.APP", CoderFile("Zed"));
  // 40 bytes hold the 20 of the header, 5 for "Zed" with its CR LF, and five blank fields of 3
  // bytes each, which makes the 6 field lines in the message below.
  dir.write("SHORT.APP", CoderFile("Zed").substr(0, 40));
  // Two MiB of plain text: the size must be what is reported, not text outside a section.
  dir.write("HUGE.APP", std::string(1 << 21, 'x'));
  dir.write("LETTER.APP", "Dear group,\r\nplease\r\ntake me\r\n");
  // The target is a sound file, so only the link itself can be the reason for refusing it.
  std::filesystem::create_symlink(dir.path() / "GOOD.APP", dir.path() / "LINK.APP");
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
  ASSERT_EQ(mkfifo((dir.path() / "PIPE.APP").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.path() / "empty");
  const StatusCase cases[] = {
      {"a sound file", {"read", "$/GOOD.APP"}, 0, ""},
      {"help", {"read", "-h"}, 0, ""},
      {"one cut short",
       {"read", "$/GOOD.APP", "$/SHORT.APP"},
       1,
       "kovra: $/SHORT.APP:1: the CODER INFORMATION section has 6 of its 67 field lines\n"},
      {"a letter: its lines in one message, then the file's own",
       {"read", "$/LETTER.APP"},
       1,
       "kovra: $/LETTER.APP:1-3: text outside any section\nkovra: $/LETTER.APP: holds no "
       "section\n"},
      {"a missing file",
       {"read", "$/NONE.APP"},
       1,
       "kovra: $/NONE.APP: cannot be read: no such file or directory\n"},
      {"a link",
       {"read", "--json", "$/LINK.APP"},
       1,
       "kovra: $/LINK.APP: cannot be read: it is a link, which is not followed\n"},
      {"a pipe, which is never waited on",
       {"read", "--csv", "$/PIPE.APP"},
       1,
       "kovra: $/PIPE.APP: cannot be read: it is no regular file (a link, a FIFO, a folder, a "
       "device)\n"},
      {"a file too large",
       {"read", "$/HUGE.APP"},
       1,
       "kovra: $/HUGE.APP: cannot be read: it is larger than an application can be\n"},
      {"no file named",
       {"read", "--json"},
       2,
       "kovra read: name at least one .APP file or directory (see kovra read --help)\n"},
      {"an unknown option",
       {"read", "--xml", "$/GOOD.APP"},
       2,
       "kovra read: unknown option \"--xml\" (see kovra read --help)\n"},
      {"two formats",
       {"read", "--json", "--csv", "$/GOOD.APP"},
       2,
       "kovra read: choose one of --json, --csv, --csv-dir, --xlsx and --list (see kovra read "
       "--help)\n"},
      {"no directory for the tables",
       {"read", "$/GOOD.APP", "--csv-dir"},
       2,
       "kovra read: --csv-dir needs a directory (see kovra read --help)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args;
    for (std::string arg : c.args) {
      if (arg.starts_with("$")) arg.replace(0, 1, dir.path().string());
      args.push_back(arg);
    }
    std::string err = c.err;
    // Only the "$" is replaced and the slash stays, so the path joins up with the file name. A
    // message can name several files, hence the loop.
    for (size_t at; (at = err.find("$/")) != std::string::npos;) {
      err.replace(at, 1, dir.path().string());
    }
    const auto run = RunKovraArgs(args);
    EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.err;
    // Compares the whole of standard error, so an additional message fails as well as a missing
    // one.
    EXPECT_EQ(run.err, err) << c.what;
  }
}

TEST(ReadCommand, ADirectoryIsReadInTheOrderOfTheProgramsFileList) {
  TempDir dir;
  // The order ignores case: sorted by bytes, "C.App" would come before "b.app". notes.txt holds a
  // sound application but is passed over for its name, and the folder D.APP is skipped without
  // spoiling the status. Each file carries its own name as handle, so the output shows the order.
  for (const char* name : {"b.app", "A.APP", "C.App", "notes.txt"}) {
    dir.write(name, CoderFile(name));
  }
  std::filesystem::create_directory(dir.path() / "D.APP");
  const auto run = RunKovraArgs({"read", "--csv", dir.path().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> handles;
  for (const std::string& row : testing::Lines(run.out)) {
    // file, form, then the handle
    const size_t form = row.find(",Coder,");
    if (form != std::string::npos)
      handles.push_back(row.substr(form + 7, row.find(',', form + 7) - form - 7));
  }
  EXPECT_EQ(handles, (std::vector<std::string>{"A.APP", "b.app", "C.App"}));
}

TEST(ReadCommand, TablesGoIntoTheDirectoryOnePerFormAndNothingElseChanges) {
  TempDir dir;
  dir.write("GOOD.APP", CoderFile("Zed"));
  const auto before = std::filesystem::last_write_time(dir.path() / "GOOD.APP");
  // Does not exist yet, so the command has to create it. It lies inside the directory being read.
  const std::filesystem::path tables = dir.path() / "tables";
  const auto run = RunKovraArgs({"read", "--csv-dir", tables.string(), dir.path().string()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(tables)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives names in no fixed order, so they are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"artist.csv", "coder.csv", "courier.csv", "distro-site.csv",
                                      "musician.csv", "request.csv", "writer.csv"}));
  const std::string coder = dir.read("tables/coder.csv");
  EXPECT_TRUE(coder.starts_with("file,form,Handle:,Real Name:,")) << coder;
  // The leading CR LF ties the match to the start of a row. The two commas after Zed enclose an
  // empty Real Name.
  EXPECT_NE(coder.find("\r\n" + (dir.path() / "GOOD.APP").string() + ",Coder,Zed,,"),
            std::string::npos);
  // A form that no file holds still gets its table: the first CR LF is also the end of the file,
  // so there is a heading row and nothing else.
  EXPECT_EQ(dir.read("tables/artist.csv").find("\r\n"), dir.read("tables/artist.csv").size() - 2);
  EXPECT_EQ(dir.read("GOOD.APP"), CoderFile("Zed"));
  EXPECT_EQ(std::filesystem::last_write_time(dir.path() / "GOOD.APP"), before);
}

}  // namespace
}  // namespace kovra
