// The window's connection to its display, for a host that sleeps until the display has something
// for it and shows small changes without waiting for the display to answer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "hosts/window/window_picture.h"

struct SDL_Window;
struct SDL_Surface;

namespace kovra::platform {

struct SdlLibrary;

class DisplayConnection {
 public:
  // The window's X11 connection when SDL shows the window through X11; otherwise one that can
  // be neither watched nor written (the host then waits and presents through SDL).
  DisplayConnection(const SdlLibrary& sdl, SDL_Window* window);
  ~DisplayConnection();
  DisplayConnection(const DisplayConnection&) = delete;
  DisplayConnection& operator=(const DisplayConnection&) = delete;

  // The descriptor poll() can watch, or -1.
  int fd() const { return fd_; }
  // Whether events wait, read off the connection already or on it to be read; true when that
  // cannot be seen. A look costs at most a read or two that find nothing, where a look through
  // SDL costs several and its own work besides.
  bool hasEvents();
  // Whether events wait that were read off the connection already (while SDL waited for a reply,
  // say): a wait on the connection would not end for them. Sends what waits to go out.
  bool hasReadEvents();
  // SDL did something that may have talked to the display, and read from it meanwhile.
  void noteTalked() { allRead_ = false; }
  // Shows these rectangles of the window's surface straight through X11, without SDL's round
  // trip to the display after every update; false when that route is not open (or not suited
  // to an update this large), and the caller presents through SDL.
  bool show(SDL_Surface* surface, std::span<const WindowPicture::Rect> rects);

 private:
  struct Direct;
  int fd_ = -1;
  int64_t mostBytes_ = 0;  // the longest request the display takes
  bool allRead_ = false;   // every event read so far is in Xlib's queue, the rest on the connection
  std::unique_ptr<Direct> direct_;
};

}  // namespace kovra::platform
