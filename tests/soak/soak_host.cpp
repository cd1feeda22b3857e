/*
 * Checks the program's tables and files after each session of a soak run and aborts at the first
 * mismatch. sync finds a checkpoint by the appearance of its dump file; reached then checks the
 * menu screen, captures the state and has checkSession compare it with the previous capture. That
 * capture becomes the baseline for the next session, so watch must supply the first one before the
 * program runs. next_ names the checkpoint being waited for, both for sync and for the failure
 * text. finalCheck closes the run and needs the program still alive, because capture reads its
 * tables.
 */
#include "soak/soak_host.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "files/app_format.h"
#include "machine/machine.h"
#include "machine/text_codec.h"
#include "program/program.h"

namespace kovra::soak {

namespace fs = std::filesystem;

namespace {

// A quarter of a second on the machine's clock, so that the file system is not asked at each
// keyboard poll.
constexpr int64_t kLookEveryMicros = 250'000;

// Row and column count from 1, as on the screen; MenuProblem subtracts 1 from both.
struct Label {
  int row, column;
  std::string_view text;
};
// The labels of the menu screen, padded as the menu table pads them, and its title text.
constexpr std::array<Label, 17> kMenuTexts = {{
    {2, 41, "Application"},
    {6, 12, "New "},
    {6, 28, "Open"},
    {6, 44, "Save"},
    {6, 60, "Artist  "},
    {11, 12, "Coder   "},
    {11, 28, "Courier "},
    {11, 44, "Musician"},
    {11, 60, "Writer  "},
    {16, 12, "Request "},
    {16, 28, "Distro. "},
    {16, 44, "Clear   "},
    {16, 60, "Key MUSIC "},
    {21, 12, "Xfer Pers."},
    {21, 28, "Navigation"},
    {21, 44, "Apps.     "},
    {21, 60, "About     "},
}};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Empty when the text dump shows the menu screen; otherwise what is missing, and the dump.
std::string MenuProblem(const std::string& dump) {
  // Decoded to one element per code point, so that an index into a row is a screen column even
  // after characters that take several bytes in UTF-8. The label at row 6, column 12 is looked for
  // in rows[5] from index 11.
  std::vector<std::u32string> rows;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) rows.push_back(platform::decodeUtf8(line));
  for (const Label& label : kMenuTexts) {
    const size_t row = size_t(label.row - 1), column = size_t(label.column - 1);
    const std::u32string want(label.text.begin(), label.text.end());
    if (row >= rows.size() || rows[row].compare(column, want.size(), want) != 0) {
      return "the menu screen is not back (no \"" + std::string(label.text) + "\" at row " +
             std::to_string(label.row) + ", column " + std::to_string(label.column) +
             "); the screen was:\n" + dump;
    }
  }
  return "";
}

// Names the soak itself puts in the directory; capture leaves them out of otherFiles, where any
// entry fails the session.
bool IsSoakFile(const std::string& name) {
  return name == "soak.txt" || (name.starts_with("check-") && name.ends_with(".txt"));
}

// The case of the extension does not matter here, so a starting file named in small letters is
// tracked too. checkSave is stricter and wants capitals from the program's own saves.
bool IsAppName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = char(std::tolower(uint8_t(c)));
  return ext == ".app";
}

// A field as a save leaves it: a field of exactly one space is written as such and emptied.
std::string_view Unspaced(const std::string& text) {
  return text == " " ? std::string_view() : std::string_view(text);
}

// The second number in statm is the resident size in pages, hence the page size factor. If the
// file cannot be read the result is 0.
int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

const AppSection& SectionOf(int kind) {
  for (const AppSection& section : kAppSections) {
    if (section.kind == kind) return section;
  }
  return kAppSections[0];
}

// Fields 17 .. FieldCount - 39 are the form's own; Transfer Personal never copies them.
bool IsPositionField(const Records& records, int kind, int field) {
  // With a count of 60 this holds for fields 17 to 21; with 55 or fewer it holds for none.
  return field > 16 && field <= records.FieldCount[kind] - 39;
}

}  // namespace

// The cast to uint8_t keeps bytes above 0x7F from being sign-extended, which would change the
// upper bits of the hash. No bytes at all give size 0 and the starting hash, which checkSave uses
// for "nothing kept".
FileMark MarkOf(std::string_view bytes) {
  uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a
  for (char c : bytes) hash = (hash ^ uint8_t(c)) * 0x100000001B3ULL;
  return {bytes.size(), hash};
}

SoakFailure::SoakFailure(const Checkpoint& at, size_t index, const std::string& problem)
    : platform::HostAbort(4, "checkpoint " + std::to_string(index) + " (after a " +
                                 SessionName(at.session) + " session, script line " +
                                 std::to_string(at.scriptLine) + "): " + problem) {}

// The plan is held by reference and must outlive the host; the directory is copied or moved in.
SoakHost::SoakHost(platform::Script script, const SoakPlan& plan, fs::path directory)
    : HeadlessHost(std::move(script)), plan_(plan), dir_(std::move(directory)) {
  // Room for every sample up front, so that the soak's own bookkeeping does not grow the memory
  // it measures.
  figures_.residentBytes.assign(plan.checkpoints.size(), {0.0, 0});
}

// The files found now are entered as not written by this run, so loading one of them does not
// count as loading an own save.
void SoakHost::watch(const Program& program) {
  program_ = &program;
  last_ = capture();
  for (const auto& [name, bytes] : last_.appFiles) ownSaves_[name] = false;
}

void SoakHost::sync(platform::Machine& machine, platform::SyncReason reason) {
  HeadlessHost::sync(machine, reason);
  // Other sync reasons and the time after the last checkpoint need no look, and the second test
  // also keeps plan_.checkpoints[next_] below in range.
  if (reason != platform::SyncReason::KeyboardPoll || next_ >= plan_.checkpoints.size()) return;
  const int64_t now = machine.clock().elapsedMicros();
  if (now < nextLookMicros_) return;
  nextLookMicros_ = now + kLookEveryMicros;
  const Checkpoint& point = plan_.checkpoints[next_];
  // The script's dump is the signal that the session is over; until it exists the same checkpoint
  // is tried again at a later look.
  if (!fs::exists(dir_ / point.dump)) return;
  reached(machine, point);
}

// Reads the checkpoint at next_, so it may be called only while next_ is within the plan. The
// problem text is built by the caller even when the check holds.
void SoakHost::expect(bool holds, const std::string& problem) const {
  if (!holds) throw SoakFailure(plan_.checkpoints[next_], next_, problem);
}

void SoakHost::reached(platform::Machine& machine, const Checkpoint& point) {
  const std::string dump = ReadFile(dir_ / point.dump);
  // Removed before capture lists the directory, so the dump never becomes part of the state
  // compared.
  fs::remove(dir_ / point.dump);
  const std::string problem = MenuProblem(dump);
  expect(problem.empty(), problem);

  ProgramState now = capture();
  // Uses failingSave_ as set at the previous checkpoint, so it has to run before that flag is
  // renewed below.
  checkSession(point, last_, now);
  last_ = std::move(now);
  figures_.sessions[point.session] += 1;
  figures_.checkpointsPassed += 1;
  figures_.virtualSeconds = machine.clock().elapsedSeconds();
  // At most one sample per checkpoint, so the index stays within the room taken in the
  // constructor.
  if (next_ >= plan_.tourEnd) {
    figures_.residentBytes[figures_.residentSamples++] = {machine.clock().elapsedSeconds(),
                                                          ResidentBytes()};
  }

  // Cleared first, so that a fault armed for the session just checked cannot reach into the next
  // one. The flag and the fault set here concern the session that ends at the next checkpoint.
  machine.files().faults().clear();
  failingSave_ = point.failNextSave.has_value();
  if (failingSave_) machine.files().faults().failAt(*point.failNextSave, 1);
  // Advanced last, because a failure in any check above must name this checkpoint.
  ++next_;
}

// Copies the tables out of the running program and replaces file contents by marks, reading each
// .APP file in full once per call.
ProgramState SoakHost::capture() const {
  ProgramState state;
  const Program& program = *program_;
  state.texts = program.records.FieldText;
  state.appliedFor = program.AppliedFor;
  state.saved = program.Saved;
  state.keyClick = program.KeyClick;
  state.transferPersonal = program.TransferPersonal;
  state.lastFileName = program.LastFileName;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    if (IsAppName(name)) {
      state.appFiles[name] = MarkOf(ReadFile(entry.path()));
    } else if (!IsSoakFile(name)) {
      state.otherFiles.push_back(name);
    }
  }
  return state;
}

void SoakHost::checkSession(const Checkpoint& point, const ProgramState& before,
                            const ProgramState& after) {
  if (!after.otherFiles.empty()) {
    expect(false, "a file that is not an .APP file appeared: " + after.otherFiles.front());
  }
  const Records& records = program_->records;
  const bool textsKept = after.texts == before.texts;
  const bool filesKept = after.appFiles == before.appFiles;
  const bool optionsKept =
      after.keyClick == before.keyClick && after.transferPersonal == before.transferPersonal;
  switch (point.session) {
    case Session::Form: {
      // An OR, so opening a form that was already applied for passes as well.
      expect(after.appliedFor == (before.appliedFor | point.bit),
             "leaving the form did not mark it applied for");
      expect(after.saved == 0, "the Save light is on after a form was opened");
      expect(filesKept && optionsKept && after.lastFileName == before.lastFileName,
             "a form changed a file or an option");
      for (int kind = 1; kind <= kKinds; ++kind) {
        if (kind == point.kind) continue;
        for (int field = 1; field <= records.FieldCount[kind]; ++field) {
          // A copiable field of another form may change or stay; it is not compared. The option's
          // value before the session decides, and with it off every field of the other forms must
          // be unchanged.
          const bool copiable =
              before.transferPersonal == 1 && !IsPositionField(records, kind, field);
          expect(copiable || after.texts[kind][field] == before.texts[kind][field],
                 "the form changed field " + std::to_string(field) + " of kind " +
                     std::to_string(kind) + ", which is not copied to it");
        }
      }
      return;
    }
    case Session::Save:
      checkSave(before, after, failingSave_);
      return;
    case Session::Open:
      checkOpen(before, after);
      return;
    case Session::New:
      for (int kind = 1; kind <= kKinds; ++kind) {
        for (int field = 1; field <= records.FieldCount[kind]; ++field) {
          expect(after.texts[kind][field].empty(), "New left a text");
        }
      }
      expect(after.appliedFor == 0 && after.saved == 1 && filesKept && optionsKept,
             "New did not clear the positions, light the Save light or keep the files");
      return;
    case Session::Clear:
      expect(after.appliedFor == 0 && textsKept && filesKept && after.saved == before.saved,
             "Clear did more or less than clearing the positions");
      return;
    case Session::Option: {
      const bool keyMusic = point.button == 12;
      // The options are 0 or 1, so 1 - x is the toggled value. Button 12 must flip keyClick and
      // leave transferPersonal alone; any other button the reverse.
      expect(after.keyClick == (keyMusic ? 1 - before.keyClick : before.keyClick) &&
                 after.transferPersonal ==
                     (keyMusic ? before.transferPersonal : 1 - before.transferPersonal),
             "the option was not toggled");
      expect(textsKept && filesKept && after.appliedFor == before.appliedFor,
             "an option changed the texts or the files");
      return;
    }
    case Session::Idle:
      figures_.idleMonitors += 1;
      [[fallthrough]];
    case Session::Start:
    case Session::Help:
    case Session::ItemHelp:
    case Session::Noise:
      expect(
          textsKept && filesKept && optionsKept && after.appliedFor == before.appliedFor &&
              after.saved == before.saved && after.lastFileName == before.lastFileName,
          std::string("the ") + SessionName(point.session) + " session changed the program's data");
      return;
  }
}

// The case of nothing applied for comes before the failing one: such a save must leave the files
// alone whether or not a fault was armed, and it is counted as a save of nothing.
void SoakHost::checkSave(const ProgramState& before, const ProgramState& after, bool failing) {
  if (before.appliedFor == 0) {
    // Nothing applied for: nothing written, nothing deleted.
    expect(after.appFiles == before.appFiles && after.lastFileName == before.lastFileName &&
               after.texts == before.texts,
           "a save with no form applied for changed the files");
    figures_.savesOfNothing += 1;
    return;
  }
  if (failing) {
    expect(after.appFiles == before.appFiles, "a failed save changed the files on disk");
    expect(after.lastFileName == before.lastFileName && after.saved == before.saved,
           "a failed save changed the last file name or the Save light");
    expect(after.texts == before.texts, "a failed save changed the texts");
    figures_.failedSaves += 1;
    return;
  }
  const std::string& name = after.lastFileName;
  expect(name.size() == 12 && name.ends_with(".APP") && after.appFiles.count(name),
         "no file \"" + name + "\" after the save");
  expect(after.saved == 1, "the Save light is off after a save");

  // The file holds the sections of the forms applied for, byte for byte, after whatever a file
  // of that name that belonged to no one held before.
  Records formatted;
  // Formatted from the texts before the save, because the save itself may empty one-space fields
  // in memory.
  formatted.FieldText = before.texts;
  const std::string sections = FormatApplications(formatted, before.appliedFor);
  const std::string bytes = ReadFile(dir_ / name);
  FileMark kept = MarkOf("");
  const auto existing = before.appFiles.find(name);
  // A file under the previous file name is replaced, so nothing of it is kept. Any other existing
  // file stays as the beginning: if it had 300 bytes and the sections take 500, the result must
  // have 800, the first 300 with the old mark.
  if (existing != before.appFiles.end() && name != before.lastFileName) kept = existing->second;
  // The size is compared first; once it matches, both substr calls are within the bytes.
  expect(bytes.size() == kept.size + sections.size() &&
             MarkOf(std::string_view(bytes).substr(0, kept.size)) == kept &&
             std::string_view(bytes).substr(kept.size) == sections,
         "the saved file \"" + name + "\" does not hold the texts that were saved");

  // Only the previous file of this run went away.
  auto remaining = before.appFiles;
  // Erased before the new name is entered, so saving under the same name again still leaves that
  // file in the expected set.
  if (!before.lastFileName.empty()) remaining.erase(before.lastFileName);
  remaining[name] = MarkOf(bytes);
  expect(after.appFiles == remaining, "the save left other files than the one it wrote");

  // Read back, the file gives exactly the texts that were saved; memory keeps them.
  Records read;
  int bits = 0, kind = 0;
  ReadApplications(bytes, read, bits, kind);
  // Masked, because the part kept from an older file may bring sections of forms that were not
  // applied for.
  expect((bits & before.appliedFor) == before.appliedFor, "a saved section cannot be read back");
  for (const AppSection& section : kAppSections) {
    if ((before.appliedFor & section.bit) == 0) continue;
    for (int field = 1; field <= read.FieldCount[section.kind]; ++field) {
      const std::string& saved = before.texts[section.kind][field];
      expect(Unspaced(read.FieldText[section.kind][field]) == Unspaced(saved),
             "field " + std::to_string(field) + " of kind " + std::to_string(section.kind) +
                 " reads back differently from how it was saved");
      expect(after.texts[section.kind][field] == Unspaced(saved),
             "the save changed a text in memory");
    }
  }
  // Names no longer on disk are dropped, so the map does not grow with each replaced save.
  std::erase_if(ownSaves_, [&](const auto& entry) { return !after.appFiles.count(entry.first); });
  ownSaves_[name] = true;
  figures_.savesWritten += 1;
}

// An Open may end without loading. If texts, positions and last file name are all unchanged it is
// counted as such, which also covers loading a file that changes none of them.
void SoakHost::checkOpen(const ProgramState& before, const ProgramState& after) {
  expect(after.appFiles == before.appFiles, "opening a file changed the files on disk");
  expect(after.saved == 1, "the Save light is off after Open");
  if (after.texts == before.texts && after.appliedFor == before.appliedFor &&
      after.lastFileName == before.lastFileName) {
    figures_.opensWithoutLoad += 1;
    return;
  }
  expect(before.appFiles.count(after.lastFileName) == 1,
         "the forms changed, but \"" + after.lastFileName + "\" is not a file that was listed");
  // The files are as they were before the session, so the loaded one can be read again.
  Records read;
  int bits = 0, kind = 0;
  ReadApplications(ReadFile(dir_ / after.lastFileName), read, bits, kind);
  // Loading adds positions and takes none away: with 1 set before and a file giving 6, the result
  // must be 7.
  expect(after.appliedFor == (before.appliedFor | bits),
         "loading did not add exactly the file's positions");
  for (int k = 1; k <= kKinds; ++k) {
    const bool inFile = (bits & SectionOf(k).bit) != 0;
    // Whole forms are compared: one the file holds must equal the file's texts in every field,
    // with nothing left over from before, and one it does not hold must be untouched.
    expect(
        after.texts[k] == (inFile ? read.FieldText[k] : before.texts[k]),
        inFile
            ? "a loaded form does not show the texts of its file (kind " + std::to_string(k) + ")"
            : "loading changed a form the file does not hold (kind " + std::to_string(k) + ")");
  }
  figures_.loads += 1;
  if (ownSaves_[after.lastFileName]) figures_.loadsOfOwnSaves += 1;
}

// Call it after the program has ended. The virtual time is stored before the checks, so the
// figures are right even when one throws. Comparing marks with the last checkpoint shows that no
// .APP file was changed, added or removed since.
void SoakHost::finalCheck(platform::Machine& machine) {
  figures_.virtualSeconds = machine.clock().elapsedSeconds();
  if (next_ < plan_.checkpoints.size()) {
    throw SoakFailure(plan_.checkpoints[next_], next_, "the run ended before this checkpoint");
  }
  const ProgramState end = capture();
  if (end.appFiles != last_.appFiles) {
    throw platform::HostAbort(4, "the files changed after the last checkpoint");
  }
}

}  // namespace kovra::soak
