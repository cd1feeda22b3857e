# Installing kovra as a Linux program (cmake --install build --prefix PREFIX) and packaging it as
# a .deb (cpack, from the build folder): the binary, the desktop starter, the man page, the
# desktop entry, the icon and the README.
include(GNUInstallDirs)

# The man page is written by hand; only the version is filled in.
set(KOVRA_MAN_PAGE ${CMAKE_BINARY_DIR}/generated/kovra.1)
configure_file(docs/kovra.1.in ${KOVRA_MAN_PAGE} @ONLY)

# The icon is the logo the program draws: a headless run takes a shot of the menu screen and
# iconbake cuts the logo out of it.
add_executable(iconbake tools/iconbake.cpp)
target_link_libraries(iconbake PRIVATE PNG::PNG)
set(KOVRA_ICON ${CMAKE_BINARY_DIR}/generated/kovra.png)
set(icon_work ${CMAKE_BINARY_DIR}/generated/icon)
add_custom_command(
  OUTPUT ${KOVRA_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_work}
  # The exit notice it leaves on standard output stays out of the build log. In a sanitized
  # build the leak check belongs to the tests, which run with their suppressions.
  COMMAND sh -c "cd \"$1\" && ASAN_OPTIONS=detect_leaks=0 exec \"$2\" --headless --mute \
                 --script \"$3\" >exit-notice.txt"
          icon ${icon_work} $<TARGET_FILE:kovra> ${CMAKE_SOURCE_DIR}/packaging/icon_script.txt
  COMMAND iconbake ${icon_work}/menu.png ${KOVRA_ICON} 128
  DEPENDS kovra iconbake ${CMAKE_SOURCE_DIR}/packaging/icon_script.txt
  COMMENT "Drawing the icon from the program's logo"
  VERBATIM)
add_custom_target(kovra_icon ALL DEPENDS ${KOVRA_ICON})

install(TARGETS kovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS packaging/kovra-desktop DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KOVRA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/kovra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KOVRA_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/menu.png docs/script-format.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# --- the .deb ----------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "the KoVRA Application Generator")
set(CPACK_PACKAGE_DESCRIPTION
    "A faithful port of the KoVRA Application Generator, an MS-DOS program in which members of the KoVRA art and bulletin-board group fill in application forms, in a window, a text terminal or headless.")
set(CPACK_PACKAGE_CONTACT "KoVRA maintainers <maintainers@kovra.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# dpkg-shlibdeps finds the libraries the binary links (libsdl2, libpng, the C++ run-time) and
# names the Debian packages and versions that provide them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
