#include "hosts/window/sdl_library.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <type_traits>

namespace kovra::platform {

static_assert(
    std::is_same_v<decltype(SdlLibrary::getWindowWMInfo), decltype(&::SDL_GetWindowWMInfo)>);

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  if (!function) error = std::string("SDL2 lacks ") + name;
  return function != nullptr;
}

}  // namespace

// Kept loaded for the run: SDL's own threads (audio, the display's) may run until the process
// ends.
std::optional<SdlLibrary> loadSdlLibrary(std::string& error) {
  void* library = dlopen(KOVRA_SDL2_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    error = std::string("cannot load SDL2: ") + (why ? why : KOVRA_SDL2_SONAME);
    return std::nullopt;
  }
  SdlLibrary api{};
  const bool complete =
      resolve(library, "SDL_Init", api.init, error) &&
      resolve(library, "SDL_InitSubSystem", api.initSubSystem, error) &&
      resolve(library, "SDL_Quit", api.quit, error) &&
      resolve(library, "SDL_QuitSubSystem", api.quitSubSystem, error) &&
      resolve(library, "SDL_SetHint", api.setHint, error) &&
      resolve(library, "SDL_GetError", api.getError, error) &&
      resolve(library, "SDL_GetCurrentVideoDriver", api.getCurrentVideoDriver, error) &&
      resolve(library, "SDL_GetDisplayUsableBounds", api.getDisplayUsableBounds, error) &&
      resolve(library, "SDL_GetCurrentDisplayMode", api.getCurrentDisplayMode, error) &&
      resolve(library, "SDL_CreateWindow", api.createWindow, error) &&
      resolve(library, "SDL_DestroyWindow", api.destroyWindow, error) &&
      resolve(library, "SDL_GetWindowSurface", api.getWindowSurface, error) &&
      resolve(library, "SDL_UpdateWindowSurface", api.updateWindowSurface, error) &&
      resolve(library, "SDL_UpdateWindowSurfaceRects", api.updateWindowSurfaceRects, error) &&
      resolve(library, "SDL_SetWindowMinimumSize", api.setWindowMinimumSize, error) &&
      resolve(library, "SDL_GetWindowDisplayIndex", api.getWindowDisplayIndex, error) &&
      resolve(library, "SDL_GetWindowSize", api.getWindowSize, error) &&
      resolve(library, "SDL_GetWindowFlags", api.getWindowFlags, error) &&
      resolve(library, "SDL_SetWindowFullscreen", api.setWindowFullscreen, error) &&
      resolve(library, "SDL_SetWindowTitle", api.setWindowTitle, error) &&
      resolve(library, "SDL_GetWindowWMInfo", api.getWindowWMInfo, error) &&
      resolve(library, "SDL_ShowCursor", api.showCursor, error) &&
      resolve(library, "SDL_StartTextInput", api.startTextInput, error) &&
      resolve(library, "SDL_PumpEvents", api.pumpEvents, error) &&
      resolve(library, "SDL_PeepEvents", api.peepEvents, error) &&
      resolve(library, "SDL_WaitEventTimeout", api.waitEventTimeout, error) &&
      resolve(library, "SDL_GetModState", api.getModState, error) &&
      resolve(library, "SDL_GetPerformanceCounter", api.getPerformanceCounter, error) &&
      resolve(library, "SDL_GetPerformanceFrequency", api.getPerformanceFrequency, error) &&
      resolve(library, "SDL_MapRGB", api.mapRGB, error) &&
      resolve(library, "SDL_FillRect", api.fillRect, error) &&
      resolve(library, "SDL_LockSurface", api.lockSurface, error) &&
      resolve(library, "SDL_UnlockSurface", api.unlockSurface, error) &&
      resolve(library, "SDL_OpenAudioDevice", api.openAudioDevice, error) &&
      resolve(library, "SDL_PauseAudioDevice", api.pauseAudioDevice, error) &&
      resolve(library, "SDL_CloseAudioDevice", api.closeAudioDevice, error) &&
      resolve(library, "SDL_QueueAudio", api.queueAudio, error) &&
      resolve(library, "SDL_GetQueuedAudioSize", api.getQueuedAudioSize, error);
  if (!complete) return std::nullopt;
  return api;
}

}  // namespace kovra::platform
