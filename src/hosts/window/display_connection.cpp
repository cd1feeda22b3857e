// Kept apart from the window host: the X11 headers SDL_syswm.h brings define names (KeyPress,
// None, Status) that clash with the emulated machine's.
#include "hosts/window/display_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include "hosts/window/sdl_library.h"

namespace kovra::platform {

int displayConnectionFd(const SdlLibrary& sdl, SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (sdl.getWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return ConnectionNumber(info.info.x11.display);
  }
#else
  (void)sdl;
  (void)window;
#endif
  return -1;
}

}  // namespace kovra::platform
