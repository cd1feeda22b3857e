// The window's connection to its display, for a host that sleeps until the display has
// something for it.
#pragma once

struct SDL_Window;

namespace kovra::platform {

struct SdlLibrary;

// The descriptor of the window's X11 connection, which poll() can watch, or -1 for a display
// system whose connection cannot be watched that way (the host then waits through SDL).
int displayConnectionFd(const SdlLibrary& sdl, SDL_Window* window);

}  // namespace kovra::platform
