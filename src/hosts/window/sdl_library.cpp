/*
 * Fills a table of SDL function pointers at run time, so the program itself need not be linked
 * against SDL. The library is opened first, then each routine is looked up by name and stored in
 * the member that callers use. The result is all or nothing: callers get a full table or none.
 */
#include "hosts/window/sdl_library.h"

#include <SDL_syswm.h>

#include <type_traits>

#include "machine/shared_library.h"

namespace kovra::platform {

// The header spells this one pointer type by hand because it only forward-declares SDL_SysWMinfo.
// Here the real declaration is visible, so a mismatch stops the build instead of becoming a call
// through the wrong type. decltype does not evaluate its operand, so this adds no link dependency
// on SDL.
static_assert(
    std::is_same_v<decltype(SdlLibrary::getWindowWMInfo), decltype(&::SDL_GetWindowWMInfo)>);

// The table holds bare addresses and no handle, so they stay valid only while the library remains
// mapped after the local `library` is gone.
std::optional<SdlLibrary> loadSdlLibrary(std::string& error) {
  SharedLibrary library(KOVRA_SDL2_SONAME, "SDL2", error);
  if (!library.opened()) return std::nullopt;
  SdlLibrary api{};
  // The chain stops at the first name not found. A member added to SdlLibrary needs its own entry
  // here, or it stays null from the initialisation above without any compile error. Name and
  // member must be paired with care: SDL_Init and SDL_InitSubSystem share a signature, so the
  // types cannot reveal a swap.
  const bool complete =
      library.resolve("SDL_Init", api.init) &&
      library.resolve("SDL_InitSubSystem", api.initSubSystem) &&
      library.resolve("SDL_Quit", api.quit) &&
      library.resolve("SDL_QuitSubSystem", api.quitSubSystem) &&
      library.resolve("SDL_SetHint", api.setHint) &&
      library.resolve("SDL_GetError", api.getError) &&
      library.resolve("SDL_GetCurrentVideoDriver", api.getCurrentVideoDriver) &&
      library.resolve("SDL_GetDisplayUsableBounds", api.getDisplayUsableBounds) &&
      library.resolve("SDL_GetCurrentDisplayMode", api.getCurrentDisplayMode) &&
      library.resolve("SDL_CreateWindow", api.createWindow) &&
      library.resolve("SDL_DestroyWindow", api.destroyWindow) &&
      library.resolve("SDL_GetWindowSurface", api.getWindowSurface) &&
      library.resolve("SDL_UpdateWindowSurface", api.updateWindowSurface) &&
      library.resolve("SDL_UpdateWindowSurfaceRects", api.updateWindowSurfaceRects) &&
      library.resolve("SDL_SetWindowMinimumSize", api.setWindowMinimumSize) &&
      library.resolve("SDL_GetWindowDisplayIndex", api.getWindowDisplayIndex) &&
      library.resolve("SDL_GetWindowSize", api.getWindowSize) &&
      library.resolve("SDL_GetWindowFlags", api.getWindowFlags) &&
      library.resolve("SDL_SetWindowFullscreen", api.setWindowFullscreen) &&
      library.resolve("SDL_SetWindowTitle", api.setWindowTitle) &&
      library.resolve("SDL_GetWindowWMInfo", api.getWindowWMInfo) &&
      library.resolve("SDL_ShowCursor", api.showCursor) &&
      library.resolve("SDL_StartTextInput", api.startTextInput) &&
      library.resolve("SDL_PumpEvents", api.pumpEvents) &&
      library.resolve("SDL_PeepEvents", api.peepEvents) &&
      library.resolve("SDL_WaitEventTimeout", api.waitEventTimeout) &&
      library.resolve("SDL_GetModState", api.getModState) &&
      library.resolve("SDL_GetPerformanceCounter", api.getPerformanceCounter) &&
      library.resolve("SDL_GetPerformanceFrequency", api.getPerformanceFrequency) &&
      library.resolve("SDL_MapRGB", api.mapRGB) && library.resolve("SDL_FillRect", api.fillRect) &&
      library.resolve("SDL_LockSurface", api.lockSurface) &&
      library.resolve("SDL_UnlockSurface", api.unlockSurface) &&
      library.resolve("SDL_OpenAudioDevice", api.openAudioDevice) &&
      library.resolve("SDL_PauseAudioDevice", api.pauseAudioDevice) &&
      library.resolve("SDL_CloseAudioDevice", api.closeAudioDevice) &&
      library.resolve("SDL_QueueAudio", api.queueAudio) &&
      library.resolve("SDL_GetQueuedAudioSize", api.getQueuedAudioSize);
  // One missing routine rejects the whole library, which lets callers use the pointers without
  // null checks.
  if (!complete) return std::nullopt;
  return api;
}

}  // namespace kovra::platform
