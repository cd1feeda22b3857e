// What the window host redraws: only the window pixels of what changed.
#include "hosts/window/window_picture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "hosts/common/png_writer.h"
#include "hosts/window/sdl_library.h"

namespace kovra::platform {
namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

SurfacePtr MakeSurface(int w, int h) {
  return SurfacePtr(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XRGB8888),
                    SDL_FreeSurface);
}

// SDL as the window host loads it.
const SdlLibrary& Sdl() {
  static const SdlLibrary sdl = [] {
    std::string error;
    const std::optional<SdlLibrary> loaded = loadSdlLibrary(error);
    if (!loaded) throw std::runtime_error(error);
    return *loaded;
  }();
  return sdl;
}

uint32_t PixelAt(SDL_Surface* s, int x, int y) {
  return static_cast<uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x];
}

TEST(WindowPicture, TheFirstFrameDrawsEverythingLetterboxedAndThenNothingIsPending) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  screen.fillBox(0, 0, 639, 479, 4);  // red
  auto surface = MakeSurface(1000, 600);
  WindowPicture picture{Sdl()};
  auto update = picture.draw(screen, surface.get());
  ASSERT_TRUE(update);
  EXPECT_TRUE(update->everything);
  // 4:3 in 1000 x 600 is 800 x 600 at x = 100: black bars on both sides.
  EXPECT_EQ(PixelAt(surface.get(), 50, 300), 0u);
  EXPECT_EQ(PixelAt(surface.get(), 950, 300), 0u);
  EXPECT_EQ(PixelAt(surface.get(), 100, 0), 0xAA0000u);
  EXPECT_EQ(PixelAt(surface.get(), 899, 599), 0xAA0000u);
  EXPECT_FALSE(picture.pending(screen));
  EXPECT_FALSE(picture.draw(screen, surface.get()));
}

// A 640 x 480 screen whose blank first frame a 1280 x 960 window shows.
struct ShownScreen {
  ShownScreen() {
    screen.setMode(ScreenMode::Vga640x480);
    picture.draw(screen, surface.get());
  }
  Screen screen;
  SurfacePtr surface = MakeSurface(1280, 960);
  WindowPicture picture{Sdl()};
};

TEST(WindowPicture, OneCellChangedRedrawsOnlyThatCellsWindowRectangle) {
  ShownScreen shown;
  auto& [screen, surface, picture] = shown;
  screen.setColor(14);
  screen.locate(5, 10);
  screen.print("A", false);
  auto update = picture.draw(screen, surface.get());
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->everything);
  // Cell (5, 10) is pixels (72..79, 64..79), twice as large in the window.
  EXPECT_GE(update->x, 144);
  EXPECT_GE(update->y, 128);
  EXPECT_LE(update->x + update->w, 160);
  EXPECT_LE(update->y + update->h, 160);
}

// Drawing what is already there, as a clock reprinted with the same time, shows nothing.
TEST(WindowPicture, ARedrawOfTheSamePixelsShowsNothing) {
  ShownScreen shown;
  auto& [screen, surface, picture] = shown;
  screen.setColor(14);
  for (int frame = 0; frame < 2; ++frame) {
    screen.locate(3, 3);
    screen.print("12:00:00", false);
    screen.fillBox(200, 200, 299, 299, 5);
    if (frame == 0) {
      ASSERT_TRUE(picture.draw(screen, surface.get()));
    }
  }
  screen.setPalette(5, 63);
  screen.setPalette(5, 42 + 42 * 65536);  // and back: magenta shows as it did
  EXPECT_TRUE(picture.pending(screen));
  EXPECT_FALSE(picture.draw(screen, surface.get()));
}

// Changes far apart are shown as their own small rectangles, not as the one that bounds them.
TEST(WindowPicture, ChangesFarApartAreShownAsSeparateRectangles) {
  ShownScreen shown;
  auto& [screen, surface, picture] = shown;
  screen.setColor(14);
  screen.locate(1, 70);
  screen.print("12:00:01", false);  // top right
  screen.pset(10, 300, 2);          // a trace point lower down on the left
  screen.pset(11, 301, 2);          // and its neighbour on the next row
  auto update = picture.draw(screen, surface.get());
  ASSERT_TRUE(update);
  ASSERT_EQ(update->rects.size(), 2u);
  const auto& [text, trace] = std::pair(update->rects[0], update->rects[1]);
  EXPECT_GE(text.x, 69 * 16);
  EXPECT_LE(text.y + text.h, 32);
  EXPECT_EQ(trace.x, 20);
  EXPECT_EQ(trace.y, 600);
  EXPECT_EQ(trace.w, 4);
  EXPECT_EQ(trace.h, 4);
  EXPECT_EQ(PixelAt(surface.get(), 23, 603), 0x00AA00u);
}

TEST(WindowPicture, APaletteChangeRedrawsOnlyThePixelsOfThatColour) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  screen.fillBox(100, 200, 109, 209, 9);
  auto surface = MakeSurface(640, 480);
  WindowPicture picture{Sdl()};
  picture.draw(screen, surface.get());

  screen.setPalette(15, 63);  // a colour shown nowhere: nothing to redraw
  EXPECT_FALSE(picture.draw(screen, surface.get()));

  screen.setPalette(9, 63 + 63 * 256);  // yellow
  auto update = picture.draw(screen, surface.get());
  ASSERT_TRUE(update);
  EXPECT_EQ(update->x, 100);
  EXPECT_EQ(update->y, 200);
  EXPECT_EQ(update->w, 10);
  EXPECT_EQ(update->h, 10);
  EXPECT_EQ(PixelAt(surface.get(), 105, 205), 0xFFFF00u);
}

// The columns a colour spans follow what is drawn over the rows: a palette change redraws the
// colour where it shows now, from a trace drawn on past it to a part painted over, and nothing
// once it shows nowhere.
TEST(WindowPicture, APaletteChangeRedrawsTheColourWhereItShowsNow) {
  Screen screen;
  screen.setMode(ScreenMode::Vga640x480);
  screen.fillBox(100, 200, 109, 209, 9);
  auto surface = MakeSurface(640, 480);
  WindowPicture picture{Sdl()};
  picture.draw(screen, surface.get());
  screen.pset(300, 205, 9);
  screen.fillBox(100, 200, 104, 209, 0);
  picture.draw(screen, surface.get());

  screen.setPalette(9, 63 + 63 * 256);  // yellow
  auto update = picture.draw(screen, surface.get());
  ASSERT_TRUE(update);
  EXPECT_EQ(update->x, 105);
  EXPECT_EQ(update->y, 200);
  EXPECT_EQ(update->w, 300 - 105 + 1);
  EXPECT_EQ(update->h, 10);
  EXPECT_EQ(PixelAt(surface.get(), 300, 205), 0xFFFF00u);
  EXPECT_EQ(PixelAt(surface.get(), 107, 205), 0xFFFF00u);
  EXPECT_EQ(PixelAt(surface.get(), 102, 205), 0u);

  screen.fillBox(105, 200, 109, 209, 0);
  screen.pset(300, 205, 0);
  picture.draw(screen, surface.get());
  screen.setPalette(9, 63);
  EXPECT_FALSE(picture.draw(screen, surface.get()));
}

// Every window pixel of the picture area shows the source pixel it lies over, after a whole
// frame and after a change, in windows that scale by two, by a fraction and not at all.
TEST(WindowPicture, EveryWindowPixelShowsTheSourcePixelUnderIt) {
  for (const auto& [w, h] : {std::pair{1280, 960}, std::pair{1000, 600}, std::pair{700, 531}}) {
    SCOPED_TRACE(testing::Message() << w << " x " << h);
    Screen screen;
    screen.setMode(ScreenMode::Vga640x480);
    for (int y = 0; y < 480; ++y) screen.line(0, y, 639, y, y % 7 + 1);
    screen.line(0, 0, 639, 479, 14);
    auto surface = MakeSurface(w, h);
    WindowPicture picture{Sdl()};
    auto expectEverywhere = [&] {
      const PictureArea area = pictureAreaOf(w, h);
      for (int dy = 0; dy < area.h; ++dy) {
        for (int dx = 0; dx < area.w; ++dx) {
          const int x = int(int64_t(dx) * 640 / area.w), y = int(int64_t(dy) * 480 / area.h);
          const Rgb6 c = screen.paletteEntry(screen.pixels()[y * 640 + x]);
          const uint32_t want =
              uint32_t(dacTo8Bit(c.r)) << 16 | uint32_t(dacTo8Bit(c.g)) << 8 | dacTo8Bit(c.b);
          ASSERT_EQ(PixelAt(surface.get(), area.x + dx, area.y + dy), want) << dx << "," << dy;
        }
      }
    };
    picture.draw(screen, surface.get());
    expectEverywhere();
    screen.fillBox(101, 77, 333, 301, 12);
    screen.line(5, 470, 600, 3, 0);
    picture.draw(screen, surface.get());
    expectEverywhere();
  }
}

TEST(WindowPicture, ScaledSpansCoverEveryWindowPixelOfTheirSourcePixels) {
  for (int area : {480, 600, 959, 960, 1200}) {
    int next = 0;
    for (int s = 0; s < 480; ++s) {
      const Span span = scaledSpan(s, s, 480, area);
      EXPECT_EQ(span.first, next) << area << " " << s;
      for (int d = span.first; d <= span.last; ++d) EXPECT_EQ(int64_t(d) * 480 / area, s);
      next = span.last + 1;
    }
    EXPECT_EQ(next, area);
  }
}

}  // namespace
}  // namespace kovra::platform
