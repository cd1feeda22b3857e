// The seven application forms, each drawn complete with every stored field text.
#pragma once

namespace kovra {

struct Program;

void DrawArtistForm(Program& program);
void DrawCoderForm(Program& program);
void DrawCourierForm(Program& program);
void DrawDistroForm(Program& program);
void DrawMusicianForm(Program& program);
void DrawWriterForm(Program& program);
void DrawRequestForm(Program& program);

}  // namespace kovra
