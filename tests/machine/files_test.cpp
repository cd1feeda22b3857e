/*
 * Runs the program's file layer against a real temporary directory and compares the bytes and
 * names left on disk with what the calls reported. The first tests cover line and item text,
 * listing, renaming and removal, then a fault plan makes chosen calls fail. The later ones follow
 * a save: createNew gives a file that no name shows yet, its text is written and closed, and
 * publishAs gives it the name only if that name is free or still holds the expected file. The last
 * test covers reading a whole file under a size bound.
 */
#include "machine/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace kovra::platform {
namespace {

using namespace std::string_literals;

// The order of the members matters: files is built from dir.path(), so dir has to be constructed
// first and destroyed last.
class Files : public ::testing::Test {
 protected:
  testing::TempDir dir;
  FileSystem files{dir.path()};

  // Asks eof() before each read, so an empty file gives no lines at all rather than one empty
  // line.
  std::vector<std::string> linesOf(const std::string& bytes) {
    dir.write("in.txt", bytes);
    auto file = files.open("in.txt", FileMode::Input);
    std::vector<std::string> lines;
    while (!file->eof()) lines.push_back(file->readLine());
    return lines;
  }
};

TEST_F(Files, WrittenLinesEndInCrLf) {
  auto file = files.open("OUT.APP", FileMode::Output);
  ASSERT_TRUE(file);
  // The literal is split because a \x escape takes in every hex digit that follows, and the C of
  // CODER is one.
  EXPECT_TRUE(
      file->writeLine("\x1b"
                      "CODER INFORMATION"));
  EXPECT_TRUE(file->writeLine(""));
  EXPECT_TRUE(file->writeLine(" "));
  EXPECT_TRUE(file->close());
  EXPECT_EQ(dir.read("OUT.APP"),
            "\x1b"
            "CODER INFORMATION\r\n\r\n \r\n");
}

TEST_F(Files, AppendAddsToWhatTheFileHolds) {
  dir.write("A.APP", "one\r\n");
  auto file = files.open("A.APP", FileMode::Append);
  file->writeLine("two");
  file->close();
  EXPECT_EQ(dir.read("A.APP"), "one\r\ntwo\r\n");
}

TEST_F(Files, FlushReachesTheFileBeforeClose) {
  auto file = files.open("A.APP", FileMode::Output);
  file->writeLine("kept");
  // The file is still open when it is read back, so the bytes can be on disk only if flush() put
  // them there.
  EXPECT_TRUE(file->flush());
  EXPECT_EQ(dir.read("A.APP"), "kept\r\n");
}

struct ReadCase {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST_F(Files, ReadsCrLfLfAndAMissingLastLineEnd) {
  // The s suffix on the last case keeps its zero byte; a plain literal would be cut off there when
  // turned into a string.
  const ReadCase cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\r\nc", {"a", "b", "c"}},
      {"\r\n\r\nx\r\n", {"", "", "x"}},
      {"a\rb\r\n", {"a\rb"}},  // a lone CR is data
      {"", {}},
      {"\0\xff\x1a,\"q\"\r\n"s, {"\0\xff\x1a,\"q\""s}},  // every byte is kept
  };
  for (const ReadCase& c : cases) EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes;
}

TEST_F(Files, VeryLongLinesRoundTrip) {
  // 3 << 20 is 3145728 bytes. The short line behind it shows that reading goes on at the right
  // place after the long one.
  const std::string longLine(3 << 20, 'x');
  auto out = files.open("LONG.APP", FileMode::Output);
  out->writeLine(longLine);
  out->writeLine("after");
  out->close();
  EXPECT_EQ(linesOf(dir.read("LONG.APP")), (std::vector<std::string>{longLine, "after"}));
}

TEST_F(Files, ItemsSkipLeadingBlanksAndEndAtACommaOrTheLineEnd) {
  dir.write("in.txt",
            "   first, second ,third\r\n\x1b"
            "CODER and more\r\n\r\n  \nlast");
  auto file = files.open("in.txt", FileMode::Input);
  // Only leading blanks are dropped: "second " keeps its trailing one, and the blanks inside
  // "CODER and more" do not end the item. The item also uses up its comma or line end, so the next
  // call starts behind it.
  EXPECT_EQ(file->readItem(), "first");
  EXPECT_EQ(file->readItem(), "second ");
  EXPECT_EQ(file->readItem(), "third");
  EXPECT_EQ(file->readItem(),
            "\x1b"
            "CODER and more");
  // Two empty items follow, one from the empty line and one from the line of two blanks; skipping
  // blanks must not run over the line end into "last".
  EXPECT_EQ(file->readItem(), "");
  EXPECT_EQ(file->readItem(), "");
  EXPECT_FALSE(file->eof());
  EXPECT_EQ(file->readItem(), "last");
  EXPECT_TRUE(file->eof());
  EXPECT_EQ(file->readItem(), "");  // reading past the end gives nothing and does not crash
  EXPECT_EQ(file->readLine(), "");
}

TEST_F(Files, ItemThenWholeLinesAsTheSectionReaderUsesThem) {
  dir.write("in.txt",
            "\x1b"
            "CODER INFORMATION\r\n a, b \r\n\r\n");
  auto file = files.open("in.txt", FileMode::Input);
  EXPECT_EQ(file->readItem(),
            "\x1b"
            "CODER INFORMATION");
  // The item has taken its CR LF with it, so this read starts on the next line, and unlike
  // readItem it keeps the blanks and the comma.
  EXPECT_EQ(file->readLine(), " a, b ");
  EXPECT_EQ(file->readLine(), "");
  EXPECT_TRUE(file->eof());
}

TEST_F(Files, ListsApplicationFilesOfAnyCaseSortedIgnoringCase) {
  // The last four names must stay out: a wrong extension, no dot at all, a longer extension, and a
  // hidden file although it ends in .app.
  for (const char* name : {"zeta.app", "02131310.APP", "B.App", "a.app", "A1.APP", "notes.txt",
                           "app", "x.apps", ".hidden.app"})
    dir.write(name, "");
  std::filesystem::create_directory(dir.path() / "folder.app");
  // With case ignored, "a.app" comes before "A1.APP" because '.' sorts before '1'.
  EXPECT_EQ(files.listApplicationFiles(),
            (std::vector<std::string>{"02131310.APP", "a.app", "A1.APP", "B.App", "zeta.app"}));
}

TEST_F(Files, RemoveRenameAndExists) {
  dir.write("OLD.APP", "x");
  EXPECT_TRUE(files.rename("OLD.APP", "NEW.APP"));
  EXPECT_FALSE(files.exists("OLD.APP"));
  EXPECT_EQ(dir.read("NEW.APP"), "x");
  EXPECT_TRUE(files.remove("NEW.APP"));
  EXPECT_FALSE(files.exists("NEW.APP"));
  EXPECT_FALSE(files.remove("NEW.APP"));  // nothing left to remove
  EXPECT_FALSE(files.open("MISSING.APP", FileMode::Input));
}

// Each operation, made to fail on its second call: the first goes through, the second reports
// the failure and leaves the disk as it was, the third goes through again.
TEST_F(Files, FaultPlanFailsTheChosenCallOfEachOperation) {
  files.faults().failAt(FileOp::Open, 2);
  EXPECT_TRUE(files.open("1.APP", FileMode::Output));
  EXPECT_FALSE(files.open("2.APP", FileMode::Output));
  // A failed open for output must not leave an empty file behind.
  EXPECT_FALSE(dir.has("2.APP"));
  EXPECT_TRUE(files.open("3.APP", FileMode::Output));

  files.faults().failAt(FileOp::Write, 2);
  auto file = files.open("W.APP", FileMode::Output);
  EXPECT_TRUE(file->writeLine("one"));
  EXPECT_FALSE(file->writeLine("two"));
  EXPECT_TRUE(file->writeLine("three"));
  EXPECT_FALSE(file->close());  // a lost line makes the whole file a failure
  EXPECT_EQ(dir.read("W.APP"), "one\r\nthree\r\n");

  files.faults().failAt(FileOp::Flush, 2);
  file = files.open("F.APP", FileMode::Output);
  EXPECT_TRUE(file->flush());
  EXPECT_FALSE(file->flush());
  // The failed flush is remembered, so close() reports it even though nothing more goes wrong.
  EXPECT_FALSE(file->close());

  files.faults().failAt(FileOp::Rename, 2);
  dir.write("R1", "");
  dir.write("R2", "");
  EXPECT_TRUE(files.rename("R1", "R1.APP"));
  EXPECT_FALSE(files.rename("R2", "R2.APP"));
  EXPECT_TRUE(dir.has("R2"));
  EXPECT_FALSE(dir.has("R2.APP"));

  files.faults().failAt(FileOp::Delete, 2);
  // Uses the files the rename step left: R1 under its new name, R2 still under its old one because
  // its rename failed.
  EXPECT_TRUE(files.remove("R1.APP"));
  EXPECT_FALSE(files.remove("R2"));
  EXPECT_TRUE(dir.has("R2"));
  EXPECT_TRUE(files.remove("R2"));
}

TEST_F(Files, CloseWritesOutAndReportsAFailedFinalFlush) {
  files.faults().failAt(FileOp::Flush, 1);
  auto file = files.open("C.APP", FileMode::Output);
  file->writeLine("x");
  // No flush() was called before, so the planned failure strikes the flush that close() does
  // itself.
  EXPECT_FALSE(file->close());
  files.faults().clear();
  file = files.open("D.APP", FileMode::Output);
  file->writeLine("y");
  EXPECT_TRUE(file->close());
  EXPECT_EQ(dir.read("D.APP"), "y\r\n");
}

TEST_F(Files, ListsNeitherLinksNorFifos) {
  dir.write("real.app", "");
  std::filesystem::create_symlink("real.app", dir.path() / "link.app");
  std::filesystem::create_symlink("/nowhere", dir.path() / "dangling.app");
  // Asserted so that the listing cannot pass merely because the FIFO was never made.
  ASSERT_EQ(mkfifo((dir.path() / "fifo.app").c_str(), 0644), 0);
  EXPECT_EQ(files.listApplicationFiles(), std::vector<std::string>{"real.app"});
}

// Every name in the directory, hidden ones included.
std::vector<std::string> Everything(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives names in no fixed order, so they are sorted before being compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Gives back a file that is written and closed but not yet published, so each test chooses the
// name and the file it expects there.
std::unique_ptr<NewFile> Written(FileSystem& files, const std::string& bytes) {
  auto file = files.createNew("A.APP");
  EXPECT_TRUE(file);
  EXPECT_TRUE(file->text().write(bytes));
  EXPECT_TRUE(file->text().close());
  return file;
}

TEST_F(Files, ANewFileIsUnseenUntilItTakesAFreeName) {
  auto file = Written(files, "new");
  EXPECT_EQ(Everything(dir.path()), std::vector<std::string>{});
  // std::nullopt says that no file is expected under the name.
  EXPECT_EQ(file->publishAs("A.APP", std::nullopt), PublishOutcome::Published);
  EXPECT_EQ(dir.read("A.APP"), "new");
  // Equal identities show that the name leads to the very file that was written, not to a copy of
  // it.
  EXPECT_EQ(files.identityOf("A.APP"), file->identity());
  file.reset();
  EXPECT_EQ(Everything(dir.path()), std::vector<std::string>{"A.APP"});
}

// Another run's file that took the name, or took the place of the one read, is never replaced.
TEST_F(Files, ANewFileNeverTakesTheNameFromAFileItDidNotExpect) {
  dir.write("A.APP", "theirs");
  EXPECT_EQ(Written(files, "mine")->publishAs("A.APP", std::nullopt), PublishOutcome::NameTaken);
  // Kept from before the swap below, so it names a file that A.APP no longer leads to, and
  // publishing with it must fail.
  const FileIdentity read = *files.identityOf("A.APP");
  dir.write("B.APP", "replacement");
  std::filesystem::rename(dir.path() / "B.APP", dir.path() / "A.APP");
  EXPECT_EQ(Written(files, "mine")->publishAs("A.APP", read), PublishOutcome::NameTaken);
  EXPECT_EQ(dir.read("A.APP"), "replacement");
  // The identity is taken afresh here and matches the file now in place, so this one may be
  // replaced.
  EXPECT_EQ(Written(files, "mine")->publishAs("A.APP", files.identityOf("A.APP")),
            PublishOutcome::Published);
  EXPECT_EQ(dir.read("A.APP"), "mine");
  // The two refused files are gone as well, since their NewFile objects ended with their
  // statements.
  EXPECT_EQ(Everything(dir.path()), std::vector<std::string>{"A.APP"});
}

// A process killed in the middle of a save leaves nothing behind.
TEST_F(Files, ARunKilledWhileWritingLeavesNoTemporaryFile) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto file = files.createNew("A.APP");
    // Flushed first so that the data has left the process before it dies. SIGKILL cannot be caught
    // and runs no destructors, so the clean directory cannot come from the program tidying up.
    if (file && file->text().write(std::string(100000, 'x')) && file->text().flush()) {
      raise(SIGKILL);
    }
    // Reached only if the save or the kill failed. _exit skips the child's copy of the test's
    // clean-up, and the parent then sees a normal exit and fails.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(Everything(dir.path()), std::vector<std::string>{});
}

struct Refusal {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing.
  void (*make)(const std::filesystem::path&);
  ReadOutcome outcome;
};

TEST_F(Files, ReadingWholeTakesOnlyRegularFilesWithinTheBound) {
  const Refusal cases[] = {
      {"missing", [](const std::filesystem::path&) {}, ReadOutcome::Missing},
      {"a link", [](const std::filesystem::path& at) { std::filesystem::create_symlink("x", at); },
       ReadOutcome::Refused},
      {"a FIFO", [](const std::filesystem::path& at) { mkfifo(at.c_str(), 0644); },
       ReadOutcome::Refused},
      {"too big",
       [](const std::filesystem::path& at) {
         std::ofstream(at) << std::string(FileSystem::kMaxApplicationBytes + 1, 'x');
       },
       ReadOutcome::Refused},
      {"just within the bound",
       [](const std::filesystem::path& at) {
         // Exactly kMaxApplicationBytes is still read and one byte more is refused, so the bound
         // is inclusive.
         std::ofstream(at) << std::string(FileSystem::kMaxApplicationBytes, 'x');
       },
       ReadOutcome::Read},
  };
  // Gives the link a real target, so it is refused for being a link and not for leading nowhere.
  dir.write("x", "target");
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link itself, not its target, and does nothing when the name is absent; symlink and
    // FIFO creation need the name free.
    std::filesystem::remove(dir.path() / "R.APP");
    c.make(dir.path() / "R.APP");
    std::string bytes;
    EXPECT_EQ(files.readWhole("R.APP", bytes), c.outcome);
    // A file that is missing or refused must leave the output empty.
    EXPECT_EQ(bytes.size(), c.outcome == ReadOutcome::Read ? FileSystem::kMaxApplicationBytes : 0);
  }
}

}  // namespace
}  // namespace kovra::platform
