#include "hosts/window/window_picture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "hosts/common/png_writer.h"
#include "hosts/window/sdl_library.h"

namespace kovra::platform {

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
  auto firstShowing = [&](int s) {
    return int((int64_t(s) * areaSize + sourceSize - 1) / sourceSize);
  };
  return {firstShowing(x0), firstShowing(x1 + 1) - 1};
}

void WindowPicture::RowChange::add(int x0, int x1) {
  first = std::min(first, x0);
  last = std::max(last, x1);
}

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

void WindowPicture::takeEverything(const Screen& screen) {
  const ModeGeometry& g = screen.geometry();
  shown_.reserve(kMaxFramePixels);  // a mode switch never holds two copies
  shown_.assign(screen.pixels(), screen.pixels() + size_t(g.width) * size_t(g.height));
  colourColumns_.resize(size_t(g.height));
  for (int y = 0; y < g.height; ++y) {
    measureColours(y, g.width);
    changes_[size_t(y)].add(0, g.width - 1);
  }
}

// Where each attribute now appears in row y of the shown frame, for later palette changes.
void WindowPicture::measureColours(int y, int width) {
  ColourColumns& columns = colourColumns_[size_t(y)];
  columns.first.fill(int16_t(width));
  columns.last.fill(-1);
  const uint8_t* row = shown_.data() + size_t(y) * size_t(width);
  for (int x = 0; x < width; ++x) {
    const int a = row[x] & 15;
    if (columns.first[size_t(a)] > x) columns.first[size_t(a)] = int16_t(x);
    columns.last[size_t(a)] = int16_t(x);
  }
}

// Only the cells the program drew into are compared, row of cells by row of cells: the heart
// monitor's trace and its clock, far apart, would otherwise span most of the screen.
void WindowPicture::findPixelChanges(const Screen& screen) {
  const ModeGeometry& g = screen.geometry();
  const DirtyCells& cells = screen.dirtyCells();
  for (int row = 0; row < g.rows; ++row) {
    if (!cells.rowTouched(row)) continue;
    int first = g.cols, last = -1;
    for (int col = 0; col < g.cols; ++col) {
      if (!cells.touched(row, col)) continue;
      first = std::min(first, col);
      last = col;
    }
    findPixelChanges(screen, DirtyRect{first * g.cellW, row * g.cellH, (last + 1) * g.cellW - 1,
                                       (row + 1) * g.cellH - 1});
  }
}

// The program often draws what is already there (a clock reprinted with the same time, a
// figure drawn over itself): of the area it drew, only the pixels that differ count.
void WindowPicture::findPixelChanges(const Screen& screen, DirtyRect rect) {
  const ModeGeometry& g = screen.geometry();
  rect.x0 = std::max(rect.x0, 0);
  rect.y0 = std::max(rect.y0, 0);
  rect.x1 = std::min(rect.x1, g.width - 1);
  rect.y1 = std::min(rect.y1, g.height - 1);
  if (rect.empty()) return;
  const size_t n = size_t(rect.x1 - rect.x0 + 1);
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const size_t at = size_t(y) * size_t(g.width);
    const uint8_t* now = screen.pixels() + at;
    uint8_t* was = shown_.data() + at;
    if (std::memcmp(now + rect.x0, was + rect.x0, n) == 0) continue;
    int first = rect.x0, last = rect.x1;
    while (now[first] == was[first]) ++first;
    while (now[last] == was[last]) --last;
    const bool boundsMayShrink = colourLeavesItsBounds(y, was, first, last);
    std::memcpy(was + first, now + first, size_t(last - first + 1));
    changes_[size_t(y)].add(first, last);
    if (boundsMayShrink) {
      measureColours(y, g.width);
    } else {
      widenColours(y, was, first, last);
    }
  }
}

// Whether a colour that columns [x0, x1] of row y showed may now show nowhere outside them: only
// then must the row be measured again (a trace drawn over a background has no such colour).
bool WindowPicture::colourLeavesItsBounds(int y, const uint8_t* row, int x0, int x1) const {
  const ColourColumns& columns = colourColumns_[size_t(y)];
  for (int x = x0; x <= x1; ++x) {
    const size_t a = row[x] & 15;
    if (columns.first[a] >= x0 || columns.last[a] <= x1) return true;
  }
  return false;
}

void WindowPicture::widenColours(int y, const uint8_t* row, int x0, int x1) {
  ColourColumns& columns = colourColumns_[size_t(y)];
  for (int x = x0; x <= x1; ++x) {
    const size_t a = row[x] & 15;
    columns.first[a] = std::min(columns.first[a], int16_t(x));
    columns.last[a] = std::max(columns.last[a], int16_t(x));
  }
}

// The pixels whose colour a palette change altered: only those need drawing again. The editor
// pulses colours that often show nowhere, so this is usually nothing at all.
void WindowPicture::findPaletteChanges(const Screen& screen) {
  uint16_t changed = 0;
  for (int a = 0; a < 16; ++a) {
    if (!(screen.paletteEntry(a) == shownPalette_[size_t(a)])) changed |= uint16_t(1u << a);
  }
  if (!changed) return;
  for (size_t y = 0; y < colourColumns_.size(); ++y) {
    const ColourColumns& columns = colourColumns_[y];
    for (size_t a = 0; a < 16; ++a) {
      if ((changed >> a & 1) && columns.first[a] <= columns.last[a]) {
        changes_[y].add(columns.first[a], columns.last[a]);
      }
    }
  }
}

// Rows that changed in overlapping or touching columns become one rectangle.
void WindowPicture::findChangedRects(int height) {
  std::vector<DirtyRect>& rects = changedRects_;
  rects.clear();
  for (int y = 0; y < height; ++y) {
    const RowChange& change = changes_[size_t(y)];
    if (change.first > change.last) continue;
    if (!rects.empty()) {
      DirtyRect& last = rects.back();
      if (last.y1 == y - 1 && change.first <= last.x1 + 1 && change.last >= last.x0 - 1) {
        last.add(change.first, y, change.last, y);
        continue;
      }
    }
    DirtyRect rect;
    rect.add(change.first, y, change.last, y);
    rects.push_back(rect);
  }
  while (rects.size() > kMaxRects) {
    const DirtyRect extra = rects.back();
    rects.pop_back();
    rects.back().add(extra.x0, extra.y0, extra.x1, extra.y1);
  }
}

WindowPicture::Rect WindowPicture::windowRect(const Screen& screen, const DirtyRect& rect) const {
  const ModeGeometry& g = screen.geometry();
  const Span columns = scaledSpan(rect.x0, rect.x1, g.width, area_.w);
  const Span rows = scaledSpan(rect.y0, rect.y1, g.height, area_.h);
  return {area_.x + columns.first, area_.y + rows.first, columns.last - columns.first + 1,
          rows.last - rows.first + 1};
}

void WindowPicture::blit(const Screen& screen, SDL_Surface* surface, const DirtyRect& rect) {
  const ModeGeometry& g = screen.geometry();
  const Span columns = scaledSpan(rect.x0, rect.x1, g.width, area_.w);
  const Span rows = scaledSpan(rect.y0, rect.y1, g.height, area_.h);
  auto* base = static_cast<uint8_t*>(surface->pixels);
  const uint32_t* before = nullptr;  // the window row above, when it shows the same source row
  for (int dy = rows.first; dy <= rows.last; ++dy) {
    auto* out = reinterpret_cast<uint32_t*>(base + size_t(area_.y + dy) * surface->pitch) + area_.x;
    // A window row that shows the same source row as the one above is a copy of it.
    if (before && sourceRow_[dy] == sourceRow_[dy - 1]) {
      std::memcpy(out + columns.first, before + columns.first,
                  size_t(columns.last - columns.first + 1) * sizeof(uint32_t));
    } else {
      const uint8_t* source = shown_.data() + size_t(sourceRow_[dy]) * size_t(g.width);
      for (int dx = columns.first; dx <= columns.last; ++dx) {
        out[dx] = colours_[source[sourceColumn_[dx]] & 15];
      }
    }
    before = out;
  }
}

const WindowPicture::Update* WindowPicture::draw(Screen& screen, SDL_Surface* surface) {
  if (!surface || surface->format->BytesPerPixel != 4) return nullptr;
  const ModeGeometry& g = screen.geometry();
  const bool everything = invalidated_ || shownMode_ != screen.modeVersion() ||
                          surface->w != surfaceW_ || surface->h != surfaceH_;
  changes_.assign(size_t(g.height), RowChange{});
  if (everything) {
    takeEverything(screen);
  } else {
    findPixelChanges(screen);
    if (shownPaletteVersion_ != screen.paletteVersion()) findPaletteChanges(screen);
  }
  for (int a = 0; a < 16; ++a) {
    shownPalette_[a] = screen.paletteEntry(a);
    colours_[a] = sdl_.mapRGB(surface->format, dacTo8Bit(shownPalette_[a].r),
                              dacTo8Bit(shownPalette_[a].g), dacTo8Bit(shownPalette_[a].b));
  }
  shownPaletteVersion_ = screen.paletteVersion();
  shownMode_ = screen.modeVersion();
  invalidated_ = false;
  screen.clearDirty();

  findChangedRects(g.height);
  if (!everything && changedRects_.empty()) return nullptr;
  if (SDL_MUSTLOCK(surface)) sdl_.lockSurface(surface);
  Update& update = update_;
  update.everything = everything;
  update.x = update.y = update.w = update.h = 0;
  update.rects.clear();
  if (everything) {
    layout(screen, surface);
    sdl_.fillRect(surface, nullptr, sdl_.mapRGB(surface->format, 0, 0, 0));
  }
  DirtyRect bounds;  // in window pixels
  if (area_.w > 0 && area_.h > 0) {
    for (const DirtyRect& rect : changedRects_) {
      blit(screen, surface, rect);
      const Rect shown = windowRect(screen, rect);
      if (shown.w <= 0 || shown.h <= 0) continue;
      update.rects.push_back(shown);
      bounds.add(shown.x, shown.y, shown.x + shown.w - 1, shown.y + shown.h - 1);
    }
  }
  if (SDL_MUSTLOCK(surface)) sdl_.unlockSurface(surface);
  if (!bounds.empty()) {
    update.x = bounds.x0;
    update.y = bounds.y0;
    update.w = bounds.x1 - bounds.x0 + 1;
    update.h = bounds.y1 - bounds.y0 + 1;
  }
  if (!update.everything && update.rects.empty()) return nullptr;
  return &update;
}

}  // namespace kovra::platform
