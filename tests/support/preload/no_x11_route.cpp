// Preloaded into the real binary by a test: the program cannot load the X11 libraries for a route
// of its own to the display, as where they are missing or unsuited. SDL, which links them, still
// gets them. The real dlopen is asked for a file that does not exist, so the error is the loader's.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  Dl_info caller{};
  const bool fromSdl = dladdr(__builtin_return_address(0), &caller) && caller.dli_fname &&
                       std::strstr(caller.dli_fname, "libSDL2");
  const bool x11 = file && (std::strstr(file, "libX11") || std::strstr(file, "libxcb"));
  if (x11 && !fromSdl) return next("/nonexistent/libX11.so.6", mode);
  return next(file, mode);
}
