// Drawing a filled-in form, and one pass of the field editor's wait: an animation frame and the
// echo of a typed key.
#include <benchmark/benchmark.h>

#include <string>

#include "editor/enter_field_text.h"
#include "forms/position_forms.h"
#include "hosts/headless/null_host.h"
#include "machine/machine.h"
#include "program/program.h"
#include "records/field_layout.h"

namespace kovra {
namespace {

// Ties a kind, which indexes the Records arrays, to the block name its layout is loaded by and the
// function that draws it. The three must belong to the same form.
struct FormCase {
  int kind;
  const char* block;
  void (*draw)(Program&);
};

// The benchmark argument is an index into this table, so DenseRange(0, 6) below must change
// whenever an entry is added or removed.
constexpr FormCase kForms[] = {
    {kArtist, "ARTIST", DrawArtistForm},    {kCoder, "CODER", DrawCoderForm},
    {kCourier, "COURIER", DrawCourierForm}, {kDistro, "DISTRO", DrawDistroForm},
    {kMusician, "MUSIC", DrawMusicianForm}, {kWriter, "LITER", DrawWriterForm},
    {kRequest, "PROGRAM", DrawRequestForm},
};

void FilledForm(benchmark::State& state) {
  const FormCase& form = kForms[state.range(0)];
  platform::NullHost host;
  platform::Machine machine(host, {});
  Program program(machine);
  program.CurrentKind = form.kind;
  // The layout has to be loaded before the loop below, which takes each field's length from it.
  LoadFieldLayout(program, form.block);
  Records& records = program.records;
  for (int field = 1; field <= records.FieldCount[form.kind]; ++field) {
    // Entry 3 of a field's layout serves as its text length: a value of 20 gives twenty W's.
    records.FieldText[form.kind][field] =
        std::string(size_t(records.FieldLayout[form.kind][field][3]), 'W');
  }
  for (auto _ : state) {
    form.draw(program);
    benchmark::DoNotOptimize(machine.screen().pixels());
  }
  state.SetLabel(form.block);
}
BENCHMARK(FilledForm)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void AnimationFrameAndEcho(benchmark::State& state) {
  platform::NullHost host;
  platform::Machine machine(host, {});
  Program program(machine);
  program.CurrentKind = kCoder;
  LoadFieldLayout(program, "CODER");
  DrawCoderForm(program);
  auto& screen = machine.screen();
  int column = 10;
  for (auto _ : state) {
    // Printing moves the cursor on, so each pass sets its own position first.
    screen.locate(5, column);
    AnimateCursor(program.pc, program.animation, 1);
    screen.print("a", false);
    // Read after the print, so this is the character at the cursor's new place, not the "a" just
    // typed.
    program.animation.savedCursorChar = screen.readChar(screen.cursorRow(), screen.cursorCol());
    // Columns run from 10 to 39 and start again at 10, so the echo stays within thirty cells of
    // row 5.
    column = column == 39 ? 10 : column + 1;
  }
}
BENCHMARK(AnimationFrameAndEcho)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace kovra
