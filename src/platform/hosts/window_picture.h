// The emulated screen drawn into the window's own surface: a nearest-neighbour 4:3 scaling of
// the indexed framebuffer, redrawing only the part that changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen.h"

struct SDL_Surface;

namespace kovra::platform {

struct PictureArea {
  int x = 0, y = 0, w = 0, h = 0;  // in window pixels
};
// The largest 4:3 rectangle centred in a window of this size: every mode fills it, as on a CRT.
PictureArea pictureAreaOf(int windowW, int windowH);

// Source pixels [x0, x1] land on window columns [first, last] (inclusive) for a scaling of
// `sourceSize` pixels onto `areaSize`, or an empty range (first > last).
struct Span {
  int first, last;
};
Span scaledSpan(int x0, int x1, int sourceSize, int areaSize);

class WindowPicture {
 public:
  // Draws what changed since the last call (everything after a resize, a mode switch or a new
  // surface) into the surface and returns the window rectangles to show; clears the screen's
  // dirty rectangle.
  struct Update {
    bool everything = false;
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::optional<Update> draw(Screen& screen, SDL_Surface* surface);
  // The window was resized or the surface replaced: the next draw redraws all of it.
  void invalidate() { invalidated_ = true; }
  // Something is waiting to be shown.
  bool pending(const Screen& screen) const;

 private:
  void layout(const Screen& screen, SDL_Surface* surface);
  DirtyRect paletteChanges(const Screen& screen) const;
  void blit(const Screen& screen, SDL_Surface* surface, const DirtyRect& rect);

  bool invalidated_ = true;
  uint64_t shownMode_ = ~0ull, shownPaletteVersion_ = ~0ull;
  std::array<Rgb6, 16> shownPalette_{};
  std::array<uint32_t, 16> colours_{};  // the palette in the surface's pixel format
  int surfaceW_ = 0, surfaceH_ = 0;
  PictureArea area_;
  std::vector<int> sourceColumn_;  // per column of the area
  std::vector<int> sourceRow_;     // per row of the area
};

}  // namespace kovra::platform
