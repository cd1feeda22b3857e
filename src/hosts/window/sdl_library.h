// SDL2, loaded by a run that opens a window or the speaker: every other run (each door caller's
// process among them) maps neither SDL nor the display, audio and system libraries it pulls in.
// SDL's headers give the types and constants only.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

struct SDL_SysWMinfo;  // SDL_syswm.h brings X11 names that clash with the machine's

namespace kovra::platform {

// The routines of SDL this program calls.
struct SdlLibrary {
  decltype(&::SDL_Init) init;
  decltype(&::SDL_InitSubSystem) initSubSystem;
  decltype(&::SDL_Quit) quit;
  decltype(&::SDL_QuitSubSystem) quitSubSystem;
  decltype(&::SDL_SetHint) setHint;
  decltype(&::SDL_GetError) getError;
  decltype(&::SDL_GetCurrentVideoDriver) getCurrentVideoDriver;
  decltype(&::SDL_GetDisplayUsableBounds) getDisplayUsableBounds;
  decltype(&::SDL_GetCurrentDisplayMode) getCurrentDisplayMode;
  decltype(&::SDL_CreateWindow) createWindow;
  decltype(&::SDL_DestroyWindow) destroyWindow;
  decltype(&::SDL_GetWindowSurface) getWindowSurface;
  decltype(&::SDL_UpdateWindowSurface) updateWindowSurface;
  decltype(&::SDL_UpdateWindowSurfaceRects) updateWindowSurfaceRects;
  decltype(&::SDL_SetWindowMinimumSize) setWindowMinimumSize;
  decltype(&::SDL_GetWindowDisplayIndex) getWindowDisplayIndex;
  decltype(&::SDL_GetWindowSize) getWindowSize;
  decltype(&::SDL_GetWindowFlags) getWindowFlags;
  decltype(&::SDL_SetWindowFullscreen) setWindowFullscreen;
  decltype(&::SDL_SetWindowTitle) setWindowTitle;
  SDL_bool(SDLCALL* getWindowWMInfo)(SDL_Window* window, SDL_SysWMinfo* info);
  decltype(&::SDL_ShowCursor) showCursor;
  decltype(&::SDL_StartTextInput) startTextInput;
  decltype(&::SDL_PumpEvents) pumpEvents;
  decltype(&::SDL_PeepEvents) peepEvents;
  decltype(&::SDL_WaitEventTimeout) waitEventTimeout;
  decltype(&::SDL_GetModState) getModState;
  decltype(&::SDL_GetPerformanceCounter) getPerformanceCounter;
  decltype(&::SDL_GetPerformanceFrequency) getPerformanceFrequency;
  decltype(&::SDL_MapRGB) mapRGB;
  decltype(&::SDL_FillRect) fillRect;
  decltype(&::SDL_LockSurface) lockSurface;
  decltype(&::SDL_UnlockSurface) unlockSurface;
  decltype(&::SDL_OpenAudioDevice) openAudioDevice;
  decltype(&::SDL_PauseAudioDevice) pauseAudioDevice;
  decltype(&::SDL_CloseAudioDevice) closeAudioDevice;
  decltype(&::SDL_QueueAudio) queueAudio;
  decltype(&::SDL_GetQueuedAudioSize) getQueuedAudioSize;
};

// SDL's routines, the library kept loaded for the run; nothing (with `error` telling why) when
// it cannot be loaded.
std::optional<SdlLibrary> loadSdlLibrary(std::string& error);

}  // namespace kovra::platform
