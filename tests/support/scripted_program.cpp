/*
 * Joins a program to a headless machine whose script can write into the object's own temporary
 * directory. Results are read back from two places: the live screen, cell by cell, and the text
 * dumps the script left on disk. One kind number selects the current kind, the layout block and
 * the draw routine, so the two tables at the end must stay in step.
 */
#include "support/scripted_program.h"

#include "forms/position_forms.h"
#include "machine/text_codec.h"
#include "records/field_layout.h"
#include "support/run_kovra.h"

namespace kovra::testing {

namespace {

std::string withDirectory(std::string script, const std::string& dir) {
  for (size_t at = script.find("$DIR"); at != std::string::npos; at = script.find("$DIR", at)) {
    script.replace(at, 4, dir);
    // Goes on after the inserted path, so a path that itself held the marker would not be expanded
    // again.
    at += dir.size();
  }
  return script;
}

}  // namespace

// The directory is declared before the host and so exists when the script is parsed; the same
// order puts the machine before the program that takes it.
ScriptedProgram::ScriptedProgram(const std::string& script, bool mouseDriver)
    : host(platform::Script::parse(withDirectory(script, dir.path().string()))),
      machine(host, platform::MachineOptions{.mouseDriver = mouseDriver, .directory = dir.path()}),
      program(machine) {}

void ScriptedProgram::openForm(int kind) {
  program.CurrentKind = kind;
  LoadFieldLayout(program, LayoutBlockOf(kind));
  DrawFormOf(program, kind);
}

std::string ScriptedProgram::row(int row) const {
  std::string text;
  for (int col = 1; col <= 80; ++col) text += char(machine.screen().readChar(row, col));
  return text;
}

std::string ScriptedProgram::attrs(int row) const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (int col = 1; col <= 80; ++col) {
    const int attribute = machine.screen().cellForeground(row, col);
    // A negative attribute marks a blank cell; otherwise 10, say, reads as 'a'.
    text += attribute < 0 ? '.' : kHex[attribute & 15];
  }
  return text;
}

std::string ScriptedProgram::dumpedRow(const std::string& name, int row) const {
  const std::vector<std::string> rows = Lines(dir.read(name));
  if (row < 1 || size_t(row) > rows.size()) return "";
  std::string cells;
  for (char32_t ch : platform::decodeUtf8(rows[size_t(row - 1)])) {
    cells += char(platform::unicodeToCp437(ch).value_or('?'));
  }
  return cells;
}

std::string Cp437(const std::string& utf8) {
  return platform::utf8ToCp437(utf8);
}

// The kind indexes the table unchecked, so it must be 0 to 7.
const char* LayoutBlockOf(int kind) {
  static constexpr const char* kBlocks[] = {"",       "ARTIST", "CODER", "COURIER",
                                            "DISTRO", "MUSIC",  "LITER", "PROGRAM"};
  return kBlocks[kind];
}

void DrawFormOf(Program& program, int kind) {
  using Draw = void (*)(Program&);
  static constexpr Draw kDraws[] = {nullptr,         DrawArtistForm, DrawCoderForm,
                                    DrawCourierForm, DrawDistroForm, DrawMusicianForm,
                                    DrawWriterForm,  DrawRequestForm};
  kDraws[kind](program);
}

}  // namespace kovra::testing
