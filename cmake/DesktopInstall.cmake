# Installation for a Linux desktop and the Debian package: the client, its
# desktop entry, icons in the hicolor theme, AppStream metadata and the manual
# page (made from the client's own help tables), and CPack's DEB settings.
if(NOT TARGET quenmar)
  return()
endif()

include(GNUInstallDirs)

set(QUENMAR_APP_ID org.quenmar.Quenmar)
set(quenmar_packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(quenmar_staged_dir ${PROJECT_BINARY_DIR}/packaging)

# The manual page: the generator fills the template's command and key
# sections from the tables "//commands" and "//help" print.
add_executable(quenmar_manpage ${quenmar_packaging_dir}/make_manpage.cpp)
target_link_libraries(quenmar_manpage PRIVATE quenmar_session)
add_custom_command(
  OUTPUT ${quenmar_staged_dir}/quenmar.6 ${quenmar_staged_dir}/quenmar.6.gz
  # A sanitizer build runs the generator too; leak checks need ptrace, which
  # a build sandbox may not allow.
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:quenmar_manpage> ${quenmar_packaging_dir}/quenmar.6.in
          ${quenmar_staged_dir}/quenmar.6 VERSION=${PROJECT_VERSION} BROWSER=${QUENMAR_BROWSER}
  COMMAND gzip -9nf -k ${quenmar_staged_dir}/quenmar.6
  DEPENDS quenmar_manpage ${quenmar_packaging_dir}/quenmar.6.in
  COMMENT "Writing the manual page quenmar.6")

# The icon, drawn with ImageMagick at each hicolor size.
set(quenmar_icon_sizes 16 22 24 32 48 64 128 256 512)
set(quenmar_icons)
foreach(size ${quenmar_icon_sizes})
  list(APPEND quenmar_icons ${quenmar_staged_dir}/icons/${size}x${size}/apps/${QUENMAR_APP_ID}.png)
endforeach()
add_custom_command(
  OUTPUT ${quenmar_icons}
  COMMAND bash ${quenmar_packaging_dir}/make_icons.sh ${quenmar_staged_dir}/icons ${QUENMAR_APP_ID}
  DEPENDS ${quenmar_packaging_dir}/make_icons.sh
  COMMENT "Drawing the application icon")

configure_file(${quenmar_packaging_dir}/${QUENMAR_APP_ID}.metainfo.xml.in
               ${quenmar_staged_dir}/${QUENMAR_APP_ID}.metainfo.xml @ONLY)

add_custom_target(quenmar_desktop_files ALL
  DEPENDS ${quenmar_staged_dir}/quenmar.6.gz ${quenmar_icons})

# Installing and packaging take what is built; scripts/package.sh builds
# exactly the installed targets first, so packaging never builds the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS quenmar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${quenmar_packaging_dir}/${QUENMAR_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${quenmar_staged_dir}/${QUENMAR_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${quenmar_staged_dir}/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${quenmar_staged_dir}/quenmar.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The Debian package. Its library dependencies come from dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenmar)
set(CPACK_PACKAGE_VENDOR "The Quenmar developers")
set(CPACK_PACKAGE_CONTACT "The Quenmar developers <developers@quenmar.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "graphical client for the Quenmar text role-playing game")
set(CPACK_PACKAGE_DESCRIPTION
    "Quenmar is a text-based online role-playing game. This client keeps one TLS\n"
    "connection to the game server, shows its ANSI-coloured text in a scrollback\n"
    "pane and draws status bars, an automap, buttons, channel windows and popups\n"
    "from the records the server sends.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The icons need the theme they extend.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hicolor-icon-theme")
include(CPack)
