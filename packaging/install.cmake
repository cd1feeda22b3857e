# Installing kovra as a Linux program (cmake --install build --prefix PREFIX) and packaging it as
# a .deb (cpack, from the build folder): the binary, the desktop starter, the man pages, the
# desktop entry, the icon and AppStream metadata, bash completion, the systemd units for telnet
# callers, the README, the copyright and the changelog.
include(GNUInstallDirs)

# The release's day, for the Debian changelog and the AppStream metadata (the version is
# project()'s); the AppStream id names the program in software centres.
set(KOVRA_RELEASE_DAY 2026-12-25)
set(KOVRA_APPSTREAM_ID invalid.kovra.generator)
set(KOVRA_DEB_VERSION ${PROJECT_VERSION}-1)
set(generated ${CMAKE_BINARY_DIR}/generated)

# Debian's way with documentation: gzip -9n, so that no name or time of the build gets in.
function(kovra_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" gzip ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()
# The man page is written by hand; only the version is filled in.
set(KOVRA_MAN_PAGE ${generated}/kovra.1)
configure_file(docs/kovra.1.in ${KOVRA_MAN_PAGE} @ONLY)
kovra_gzip(${KOVRA_MAN_PAGE} ${generated}/kovra.1.gz)
kovra_gzip(${CMAKE_SOURCE_DIR}/packaging/kovra-desktop.1 ${generated}/kovra-desktop.1.gz)
execute_process(COMMAND date -u -R -d "${KOVRA_RELEASE_DAY} 12:00"
                OUTPUT_VARIABLE KOVRA_RELEASE_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(packaging/changelog.in ${generated}/changelog.Debian @ONLY)
kovra_gzip(${generated}/changelog.Debian ${generated}/changelog.Debian.gz)
set(KOVRA_METAINFO ${generated}/${KOVRA_APPSTREAM_ID}.metainfo.xml)
configure_file(packaging/metainfo.xml.in ${KOVRA_METAINFO} @ONLY)
add_custom_target(kovra_docs ALL DEPENDS ${generated}/kovra.1.gz ${generated}/kovra-desktop.1.gz
                                         ${generated}/changelog.Debian.gz)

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

# Folders made by the installation are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(TARGETS kovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program keeps its build id, as dh_strip leaves it; the compilers' notes go.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kovra\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(PROGRAMS packaging/kovra-desktop DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${generated}/kovra.1.gz ${generated}/kovra-desktop.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/kovra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KOVRA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KOVRA_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/128x128/apps)
install(FILES packaging/kovra.bash-completion RENAME kovra
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES README.md packaging/copyright ${generated}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/menu.png docs/script-format.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The units for telnet callers. The service names the program where this installation puts it,
# which is known only when it runs (cpack installs into /usr, whatever the build was set up for).
install(FILES packaging/systemd/kovra-telnet.socket DESTINATION lib/systemd/system)
# Installations into other places at the same time each fill in a copy of their own.
install(CODE "
  set(KOVRA_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  string(MD5 place \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(unit ${generated}/systemd/\${place}/kovra-telnet@.service)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/systemd/kovra-telnet@.service.in \${unit} @ONLY)
  file(INSTALL \${unit} DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/systemd/system\")
  file(REMOVE_RECURSE ${generated}/systemd/\${place})")

# --- the .deb ----------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MS-DOS application-form generator of an art group, ported faithfully")
# Lines of at most 80 columns, as a Debian description wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The KoVRA Application Generator is an MS-DOS program in which prospective\n"
  "members of the KoVRA art and bulletin-board group fill in application forms\n"
  "and save them as text files to send to the group. This port looks, sounds\n"
  "and behaves as it did on a VGA PC with a PC speaker and a mouse.\n"
  "\n"
  "It runs in a window, in a text terminal, as a bulletin board's door, for\n"
  "telnet callers through systemd's socket activation (kovra-telnet.socket), or\n"
  "headless from a script; kovra read shows, checks and exports the saved\n"
  "applications as text, JSON or CSV.")
set(CPACK_PACKAGE_CONTACT "KoVRA maintainers <maintainers@kovra.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the binary links (the C run-time) and names the Debian
# packages and versions that provide them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 (the window and the speaker), libpng (headless shots) and libxlsxwriter (read --xlsx) are
# loaded at run time, which dpkg-shlibdeps cannot see. 2.0.12 is the oldest version Debian's
# symbols file gives for every SDL routine the program calls; libpng's version is its shlibs'.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libsdl2-2.0-0 (>= 2.0.12), libpng16-16 (>= 1.6.2-1), libxlsxwriter4")
include(CPack)
