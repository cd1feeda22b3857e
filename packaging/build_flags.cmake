# Flags a Debian package is built with (dpkg-buildflags' defaults, as lintian checks them), and
# what makes two builds of one commit in different folders give the same bytes.
if(EMSCRIPTEN)
  return()
endif()

# The folders the build happens in never reach the binary: not in __FILE__ nor in the debug
# information, which the build id is a hash of.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)

# Hardening. The sanitizers bring checks of their own and do not mix with _FORTIFY_SOURCE.
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)
if(NOT KOVRA_SANITIZE AND NOT KOVRA_FUZZ)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
