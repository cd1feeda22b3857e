// A shared library opened at run time, only by the runs that need it (the window's SDL2, the
// shots' libpng, the workbook's libxlsxwriter), and its routines looked up by name. It stays loaded
// for the run: its routines, and threads it started, may run until the process ends.
#pragma once

#include <dlfcn.h>

#include <string>

namespace kovra::platform {

class SharedLibrary {
 public:
  // Opens `soname`; on failure `error` tells why, naming the library as `what`.
  SharedLibrary(const char* soname, const char* what, std::string& error)
      : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), what_(what), error_(error) {
    if (handle_) return;
    const char* why = dlerror();
    error_ = std::string("cannot load ") + what + ": " + (why ? why : soname);
  }
  bool opened() const { return handle_ != nullptr; }

  // Sets `function` to the routine `name`; false, with `error` set, when the library lacks it.
  template <typename Function>
  bool resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle_, name));
    if (!function) error_ = std::string(what_) + " lacks " + name;
    return function != nullptr;
  }

 private:
  void* handle_;
  const char* what_;
  std::string& error_;
};

}  // namespace kovra::platform
