// Preloaded into the real binary by a test: libpng cannot be loaded, as on a system without it.
// The real dlopen is asked for a file that does not exist, so the error is the loader's own.
#include <dlfcn.h>

#include <cstring>

extern "C" void* dlopen(const char* file, int mode) {
  using Open = void* (*)(const char*, int);
  const auto next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
  if (file && std::strstr(file, "libpng")) return next("/nonexistent/libpng16.so.16", mode);
  return next(file, mode);
}
