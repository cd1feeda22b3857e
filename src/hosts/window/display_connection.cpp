// Kept apart from the window host: the X11 headers define names (KeyPress, None, Status) that
// clash with the emulated machine's.
#include "hosts/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#if defined(SDL_VIDEO_DRIVER_X11)
#include <xcb/xcb.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/window/sdl_library.h"
#include "machine/shared_library.h"

namespace kovra::platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The routines the direct route calls, from the libX11, libX11-xcb and libxcb SDL already mapped
// for the window. Pictures go through XCB: an image sent through Xlib keeps Xlib asking the
// display for its outcome at every later look, where XCB sends it and forgets it.
struct X11Library {
  decltype(&::XEventsQueued) eventsQueued;
  decltype(&::XGetWindowAttributes) getWindowAttributes;
  xcb_connection_t* (*getXcbConnection)(Display* display);  // Xlib-xcb.h, not always installed
  decltype(&::xcb_get_setup) getSetup;
  decltype(&::xcb_setup_pixmap_formats) pixmapFormats;
  decltype(&::xcb_setup_pixmap_formats_length) pixmapFormatsLength;
  decltype(&::xcb_get_maximum_request_length) maximumRequestLength;
  decltype(&::xcb_generate_id) generateId;
  decltype(&::xcb_create_gc) createGc;
  decltype(&::xcb_free_gc) freeGc;
  decltype(&::xcb_put_image) putImage;
  decltype(&::xcb_put_image_checked) putImageChecked;
  decltype(&::xcb_request_check) requestCheck;
  decltype(&::xcb_flush) flush;
};

std::optional<X11Library> loadX11Library() {
  std::string error;
  SharedLibrary xlib(KOVRA_X11_SONAME, "libX11", error);
  SharedLibrary xlibXcb(KOVRA_X11_XCB_SONAME, "libX11-xcb", error);
  SharedLibrary xcb(KOVRA_XCB_SONAME, "libxcb", error);
  if (!xlib.opened() || !xlibXcb.opened() || !xcb.opened()) return std::nullopt;
  X11Library x{};
  const bool complete =
      xlib.resolve("XEventsQueued", x.eventsQueued) &&
      xlib.resolve("XGetWindowAttributes", x.getWindowAttributes) &&
      xlibXcb.resolve("XGetXCBConnection", x.getXcbConnection) &&
      xcb.resolve("xcb_get_setup", x.getSetup) &&
      xcb.resolve("xcb_setup_pixmap_formats", x.pixmapFormats) &&
      xcb.resolve("xcb_setup_pixmap_formats_length", x.pixmapFormatsLength) &&
      xcb.resolve("xcb_get_maximum_request_length", x.maximumRequestLength) &&
      xcb.resolve("xcb_generate_id", x.generateId) && xcb.resolve("xcb_create_gc", x.createGc) &&
      xcb.resolve("xcb_free_gc", x.freeGc) && xcb.resolve("xcb_put_image", x.putImage) &&
      xcb.resolve("xcb_put_image_checked", x.putImageChecked) &&
      xcb.resolve("xcb_request_check", x.requestCheck) && xcb.resolve("xcb_flush", x.flush);
  if (!complete) return std::nullopt;
  return x;
}

// Bigger updates go through SDL's shared memory, which costs a round trip but no copy of the
// pixels through the connection.
constexpr int64_t kMostDirectPixels = 64 * 1024;
// The pixels of one request at most (a band of a rectangle's rows): the buffer stays small.
constexpr size_t kBandPixels = 4096;

int64_t pixelsOf(std::span<const WindowPicture::Rect> rects) {
  int64_t pixels = 0;
  for (const auto& r : rects) pixels += int64_t(r.w) * r.h;
  return pixels;
}

int bitsPerPixelOf(const X11Library& x, const xcb_setup_t* setup, int depth) {
  const xcb_format_t* formats = x.pixmapFormats(setup);
  for (int i = 0; i < x.pixmapFormatsLength(setup); ++i) {
    if (formats[i].depth == depth) return formats[i].bits_per_pixel;
  }
  return 0;
}

}  // namespace

struct DisplayConnection::Direct {
  X11Library x;
  Display* display;
  xcb_connection_t* connection;
  xcb_window_t window;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0;
  uint8_t depth = 0;
  xcb_gcontext_t gc = 0;
  bool tried = false;              // an image went out and the display took it
  std::vector<uint32_t> pixels{};  // one band's rows, one after the other

  ~Direct() {
    if (gc) x.freeGc(connection, gc);
  }

  // Whether the window's pixels are laid out as the surface's, so that its bytes can be sent as
  // they are (SDL sends them so too, through shared memory).
  bool suits(const X11Library& lib, const XWindowAttributes& attributes) {
    const xcb_setup_t* setup = lib.getSetup(connection);
    const int nativeOrder =
        SDL_BYTEORDER == SDL_BIG_ENDIAN ? XCB_IMAGE_ORDER_MSB_FIRST : XCB_IMAGE_ORDER_LSB_FIRST;
    if (!setup || !attributes.visual || setup->image_byte_order != nativeOrder ||
        bitsPerPixelOf(lib, setup, attributes.depth) != 32) {
      return false;
    }
    redMask = uint32_t(attributes.visual->red_mask);
    greenMask = uint32_t(attributes.visual->green_mask);
    blueMask = uint32_t(attributes.visual->blue_mask);
    depth = uint8_t(attributes.depth);
    return true;
  }

  bool suits(const SDL_Surface* surface) const {
    const SDL_PixelFormat& format = *surface->format;
    return format.BytesPerPixel == 4 && format.Rmask == redMask && format.Gmask == greenMask &&
           format.Bmask == blueMask;
  }

  // Sends the rectangle in bands of rows that fit the buffer.
  bool put(const SDL_Surface* surface, const WindowPicture::Rect& r) {
    const int bandRows = std::max(1, int(kBandPixels / size_t(r.w)));
    for (int y = r.y; y < r.y + r.h; y += bandRows) {
      if (!putBand(surface, {r.x, y, r.w, std::min(bandRows, r.y + r.h - y)})) return false;
    }
    return true;
  }

  // The first image is checked with a round trip: a display that refuses it answers us instead
  // of Xlib's error handler, which would end the program.
  bool putBand(const SDL_Surface* surface, const WindowPicture::Rect& r) {
    pixels.resize(size_t(r.w) * size_t(r.h));
    const auto* source = static_cast<const uint8_t*>(surface->pixels) +
                         size_t(r.y) * size_t(surface->pitch) + size_t(r.x) * 4;
    for (int row = 0; row < r.h; ++row) {
      std::memcpy(pixels.data() + size_t(row) * size_t(r.w), source + size_t(row) * surface->pitch,
                  size_t(r.w) * 4);
    }
    const auto bytes = uint32_t(pixels.size() * 4);
    const auto* data = reinterpret_cast<const uint8_t*>(pixels.data());
    if (tried) {
      x.putImage(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, uint16_t(r.w), uint16_t(r.h),
                 int16_t(r.x), int16_t(r.y), 0, depth, bytes, data);
      return true;
    }
    const xcb_void_cookie_t cookie =
        x.putImageChecked(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, uint16_t(r.w),
                          uint16_t(r.h), int16_t(r.x), int16_t(r.y), 0, depth, bytes, data);
    xcb_generic_error_t* error = x.requestCheck(connection, cookie);
    std::free(error);
    tried = !error;
    return tried;
  }
};

DisplayConnection::DisplayConnection(const SdlLibrary& sdl, SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!sdl.getWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  fd_ = ConnectionNumber(info.info.x11.display);
  std::optional<X11Library> x = loadX11Library();
  if (!x) return;
  direct_.reset(new Direct{.x = *x,
                           .display = info.info.x11.display,
                           .connection = x->getXcbConnection(info.info.x11.display),
                           .window = xcb_window_t(info.info.x11.window)});
  XWindowAttributes attributes;
  if (!direct_->connection ||
      !x->getWindowAttributes(direct_->display, direct_->window, &attributes) ||
      !direct_->suits(*x, attributes)) {
    return;
  }
  direct_->gc = x->generateId(direct_->connection);
  x->createGc(direct_->connection, direct_->gc, direct_->window, 0, nullptr);
  mostBytes_ = int64_t(x->maximumRequestLength(direct_->connection)) * 4;
}

DisplayConnection::~DisplayConnection() = default;

// Events may wait in three places: Xlib's queue, XCB's (read off the connection while a reply or
// room for a write was awaited) and the connection itself. Xlib's look through all three costs a
// read or two; once it has taken everything, Xlib's queue and the connection are the only places
// until the display is talked to again.
bool DisplayConnection::hasEvents() {
  if (!direct_) return true;  // the queues cannot be seen: only a look through SDL tells
  if (!allRead_) return hasReadEvents();
  if (direct_->x.eventsQueued(direct_->display, QueuedAlready) > 0) return true;
  pollfd connection{fd_, POLLIN, 0};
  return poll(&connection, 1, 0) > 0;
}

bool DisplayConnection::hasReadEvents() {
  if (!direct_) return true;
  if (allRead_) return direct_->x.eventsQueued(direct_->display, QueuedAlready) > 0;
  allRead_ = true;
  return direct_->x.eventsQueued(direct_->display, QueuedAfterFlush) > 0;
}

bool DisplayConnection::show(SDL_Surface* surface, std::span<const WindowPicture::Rect> rects) {
  if (!direct_ || !direct_->gc || !direct_->suits(surface)) return false;
  if (pixelsOf(rects) > kMostDirectPixels) return false;
  for (const auto& r : rects) {
    // A row at least and the request's header (of a big request, as the longest) must fit in one.
    if (int64_t(std::max<size_t>(size_t(r.w), kBandPixels)) * 4 + 28 > mostBytes_) return false;
  }
  for (const auto& r : rects) {
    if (!direct_->put(surface, r)) {
      direct_->x.freeGc(direct_->connection, direct_->gc);
      direct_->gc = 0;
      return false;
    }
  }
  direct_->x.flush(direct_->connection);
  allRead_ = false;  // XCB reads what has come while it waits for room to write
  return true;
}

#else  // a display system other than X11: SDL's routes only

struct DisplayConnection::Direct {};
DisplayConnection::DisplayConnection(const SdlLibrary&, SDL_Window*) {}
DisplayConnection::~DisplayConnection() = default;
bool DisplayConnection::hasEvents() {
  return true;
}
bool DisplayConnection::hasReadEvents() {
  return true;
}
bool DisplayConnection::show(SDL_Surface*, std::span<const WindowPicture::Rect>) {
  return false;
}

#endif

}  // namespace kovra::platform
