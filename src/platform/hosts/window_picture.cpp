/*
 * Scales the 16-colour framebuffer into a centred 4:3 area of a 32-bit SDL surface and reports
 * what changed. draw joins the screen's dirty rectangle with the pixels a palette change
 * recoloured, then blits them through the column and row tables built by layout. Those tables hold
 * only for one mode and surface size, so a change in either redraws everything.
 */
#include "platform/hosts/window_picture.h"

#include <SDL.h>

#include <algorithm>

#include "platform/hosts/png_writer.h"

namespace kovra::platform {

// Width leads unless the height runs out: 1000x600 first gives h = 750, so h becomes 600, w 800
// and x 100.
PictureArea pictureAreaOf(int windowW, int windowH) {
  int w = windowW, h = windowW * 3 / 4;
  if (h > windowH) {
    h = windowH;
    w = windowH * 4 / 3;
  }
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

// Window column d shows source pixel floor(d * sourceSize / areaSize); invert that for a range.
Span scaledSpan(int x0, int x1, int sourceSize, int areaSize) {
  // Rounds s * areaSize / sourceSize up. With 320 pixels on 800 columns, pixel 1 starts at 3 and
  // pixel 2 at 5, giving 3..4; with 640 on 320, pixel 1 gives the empty range 1..0.
  auto firstShowing = [&](int s) {
    return int((int64_t(s) * areaSize + sourceSize - 1) / sourceSize);
  };
  return {firstShowing(x0), firstShowing(x1 + 1) - 1};
}

// The surface is not compared here, so a resize shows up only through invalidate().
bool WindowPicture::pending(const Screen& screen) const {
  return invalidated_ || !screen.dirty().empty() || shownMode_ != screen.modeVersion() ||
         shownPaletteVersion_ != screen.paletteVersion();
}

void WindowPicture::layout(const Screen& screen, SDL_Surface* surface) {
  const ModeGeometry& g = screen.geometry();
  surfaceW_ = surface->w;
  surfaceH_ = surface->h;
  area_ = pictureAreaOf(surface->w, surface->h);
  sourceColumn_.resize(size_t(std::max(area_.w, 0)));
  for (int d = 0; d < area_.w; ++d) sourceColumn_[d] = int(int64_t(d) * g.width / area_.w);
  sourceRow_.resize(size_t(std::max(area_.h, 0)));
  for (int d = 0; d < area_.h; ++d) sourceRow_[d] = int(int64_t(d) * g.height / area_.h);
}

// The pixels whose colour a palette change altered: only those need drawing again. The editor
// pulses colours that often show nowhere, so this is usually nothing at all.
DirtyRect WindowPicture::paletteChanges(const Screen& screen) const {
  uint16_t changed = 0;
  for (int a = 0; a < 16; ++a) {
    if (!(screen.paletteEntry(a) == shownPalette_[a])) changed |= uint16_t(1u << a);
  }
  DirtyRect rect;
  if (!changed) return rect;
  const ModeGeometry& g = screen.geometry();
  const uint8_t* pixels = screen.pixels();
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(g.width);
    int first = -1, last = -1;
    for (int x = 0; x < g.width; ++x) {
      // Bit n of changed stands for attribute n.
      if (changed >> (row[x] & 15) & 1) {
        if (first < 0) first = x;
        last = x;
      }
    }
    if (first >= 0) rect.add(first, y, last, y);
  }
  return rect;
}

void WindowPicture::blit(const Screen& screen, SDL_Surface* surface, const DirtyRect& rect) {
  const ModeGeometry& g = screen.geometry();
  const Span columns = scaledSpan(rect.x0, rect.x1, g.width, area_.w);
  const Span rows = scaledSpan(rect.y0, rect.y1, g.height, area_.h);
  const uint8_t* pixels = screen.pixels();
  auto* base = static_cast<uint8_t*>(surface->pixels);
  for (int dy = rows.first; dy <= rows.last; ++dy) {
    const uint8_t* source = pixels + size_t(sourceRow_[dy]) * size_t(g.width);
    // The pitch counts bytes, so the row offset is added before the cast to 32-bit pixels.
    auto* out = reinterpret_cast<uint32_t*>(base + size_t(area_.y + dy) * surface->pitch) + area_.x;
    for (int dx = columns.first; dx <= columns.last; ++dx) {
      out[dx] = colours_[source[sourceColumn_[dx]] & 15];
    }
  }
}

std::optional<WindowPicture::Update> WindowPicture::draw(Screen& screen, SDL_Surface* surface) {
  // Leaving before any state is touched keeps the changes pending for a later draw.
  if (!surface || surface->format->BytesPerPixel != 4) return std::nullopt;
  const ModeGeometry& g = screen.geometry();
  const bool everything = invalidated_ || shownMode_ != screen.modeVersion() ||
                          surface->w != surfaceW_ || surface->h != surfaceH_;
  DirtyRect rect = screen.dirty();
  // Must run before the loop below overwrites shownPalette_, the only record of the old colours.
  if (shownPaletteVersion_ != screen.paletteVersion() && !everything) {
    const DirtyRect recoloured = paletteChanges(screen);
    if (!recoloured.empty()) rect.add(recoloured.x0, recoloured.y0, recoloured.x1, recoloured.y1);
  }
  for (int a = 0; a < 16; ++a) {
    shownPalette_[a] = screen.paletteEntry(a);
    colours_[a] = SDL_MapRGB(surface->format, dacTo8Bit(shownPalette_[a].r),
                             dacTo8Bit(shownPalette_[a].g), dacTo8Bit(shownPalette_[a].b));
  }
  shownPaletteVersion_ = screen.paletteVersion();
  shownMode_ = screen.modeVersion();
  invalidated_ = false;
  // rect already holds its own copy of the dirty area.
  screen.clearDirty();

  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  Update update;
  if (everything) {
    layout(screen, surface);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    rect = {0, 0, g.width - 1, g.height - 1};
    update.everything = true;
  }
  // blit indexes the tables unchecked, so the rectangle must lie within the mode.
  rect.x0 = std::max(rect.x0, 0);
  rect.y0 = std::max(rect.y0, 0);
  rect.x1 = std::min(rect.x1, g.width - 1);
  rect.y1 = std::min(rect.y1, g.height - 1);
  if (!rect.empty() && area_.w > 0 && area_.h > 0) {
    blit(screen, surface, rect);
    const Span columns = scaledSpan(rect.x0, rect.x1, g.width, area_.w);
    const Span rows = scaledSpan(rect.y0, rect.y1, g.height, area_.h);
    update.x = area_.x + columns.first;
    update.y = area_.y + rows.first;
    update.w = columns.last - columns.first + 1;
    update.h = rows.last - rows.first + 1;
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  // In a shrunken picture a small change may land on no window pixel; a full redraw is still
  // reported, because the borders were cleared.
  if (!update.everything && (update.w <= 0 || update.h <= 0)) return std::nullopt;
  return update;
}

}  // namespace kovra::platform
