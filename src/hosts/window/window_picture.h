// The emulated screen drawn into the window's own surface: a nearest-neighbour 4:3 scaling of
// the indexed framebuffer, redrawing only the pixels that look different from the last frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/screen.h"

struct SDL_Surface;

namespace kovra::platform {

struct SdlLibrary;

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
  struct Rect {
    int x = 0, y = 0, w = 0, h = 0;  // in window pixels
  };
  // What a draw changed in the window: every pixel, or these rectangles; x, y, w, h bound them.
  struct Update {
    bool everything = false;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<Rect> rects;
  };
  // Most rectangles one update shows; more are joined into the last.
  static constexpr size_t kMaxRects = 32;

  explicit WindowPicture(const SdlLibrary& sdl) : sdl_(sdl) {}

  // Draws what looks different since the last call (everything after a resize, a mode switch or
  // a new surface) into the surface and returns the window rectangles to show (until the next
  // call), or nothing when the picture looks as it did; clears the screen's dirty rectangle.
  const Update* draw(Screen& screen, SDL_Surface* surface);
  // The window was resized or the surface replaced: the next draw redraws all of it.
  void invalidate() { invalidated_ = true; }
  // The program drew or recoloured something since the last draw (it may look the same).
  bool pending(const Screen& screen) const;

 private:
  // Columns [first, last] of one source row that look different; empty when first > last.
  struct RowChange {
    int first = 1 << 30, last = -1;
    void add(int x0, int x1);
  };
  struct ColourColumns {  // where each attribute appears in a row of the shown frame
    std::array<int16_t, 16> first, last;
  };

  void layout(const Screen& screen, SDL_Surface* surface);
  void takeEverything(const Screen& screen);
  void findPixelChanges(const Screen& screen);
  void findPixelChanges(const Screen& screen, DirtyRect rect);
  void findPaletteChanges(const Screen& screen);
  void measureColours(int y, int width);
  bool colourLeavesItsBounds(int y, const uint8_t* row, int x0, int x1) const;
  void widenColours(int y, const uint8_t* row, int x0, int x1);
  void findChangedRects(int height);
  Rect windowRect(const Screen& screen, const DirtyRect& rect) const;
  void blit(const Screen& screen, SDL_Surface* surface, const DirtyRect& rect);

  const SdlLibrary& sdl_;
  bool invalidated_ = true;
  uint64_t shownMode_ = ~0ull, shownPaletteVersion_ = ~0ull;
  std::array<Rgb6, 16> shownPalette_{};
  std::array<uint32_t, 16> colours_{};  // the palette in the surface's pixel format
  int surfaceW_ = 0, surfaceH_ = 0;
  PictureArea area_;
  std::vector<int> sourceColumn_;             // per column of the area
  std::vector<int> sourceRow_;                // per row of the area
  std::vector<uint8_t> shown_;                // the attributes of the frame last drawn
  std::vector<ColourColumns> colourColumns_;  // per row of `shown_`
  std::vector<RowChange> changes_;            // per source row, for the draw under way
  std::vector<DirtyRect> changedRects_;       // of the draw under way, in source pixels
  Update update_;                             // what the last draw changed
};

}  // namespace kovra::platform
