# Installs Zorvan the way Linux games are laid out, and packs it as a Debian package.
#
#   <prefix>/bin/zorvan                           launcher, on PATH
#   <prefix>/lib/games/zorvan/zorvan              the game itself
#   <prefix>/share/games/zorvan/Medias/...        pictures, sounds and music
#   <prefix>/share/applications, icons/hicolor, metainfo, man/man6, doc/zorvan
#
# The game opens "Medias/..." relative to its working folder, so the launcher changes to
# the data folder first. It finds both folders relative to its own place, which keeps any
# prefix working, and a .deb unpacked anywhere too.
include(${CMAKE_CURRENT_SOURCE_DIR}/packaging/layout.cmake)

set(packaging ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(${packaging}/zorvan.sh.in ${generated}/zorvan @ONLY)
configure_file(${packaging}/zorvan.desktop.in ${generated}/${ZORVAN_APP_ID}.desktop @ONLY)
configure_file(${packaging}/zorvan.metainfo.xml.in
               ${generated}/${ZORVAN_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/zorvan.6.in ${generated}/zorvan.6 @ONLY)

# The release notes' newest entry names the version being built.
file(STRINGS ${packaging}/changelog newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^zorvan \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog begins with \"${newest_entry}\": add an entry "
                      "for ${PROJECT_VERSION} on top")
endif()

# Man pages and the changelog are installed compressed, as Debian's policy asks; -n leaves
# the name and time out, so that the same sources give the same files.
function(zorvan_gzip plain compressed)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${plain} ${compressed}
                     DEPENDS ${plain} VERBATIM)
endfunction()
zorvan_gzip(${generated}/zorvan.6 ${generated}/zorvan.6.gz)
zorvan_gzip(${packaging}/changelog ${generated}/changelog.gz)
add_custom_target(zorvan_compressed_docs ALL
                  DEPENDS ${generated}/zorvan.6.gz ${generated}/changelog.gz)

install(TARGETS zorvan RUNTIME DESTINATION ${ZORVAN_INSTALL_GAMEDIR} COMPONENT game)
install(PROGRAMS ${generated}/zorvan DESTINATION ${ZORVAN_INSTALL_LAUNCHERDIR} COMPONENT game)

# Only what the game opens: its pictures and sounds, in their folders.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Medias
        DESTINATION ${ZORVAN_INSTALL_GAMEDATADIR} COMPONENT game
        FILES_MATCHING PATTERN "*.png" PATTERN "*.mp3")
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ${packaging}/copyright
              ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/Medias/LICENSE)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/Medias/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.Medias COMPONENT game)
endif()

install(FILES ${generated}/${ZORVAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${generated}/${ZORVAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${generated}/zorvan.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6
        COMPONENT game)

# Icons come from tools/media/make_icons.py and are kept in the repo, one per size.
foreach(size ${ZORVAN_ICON_SIZES})
  install(FILES ${packaging}/icons/zorvan-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZORVAN_APP_ID}.png COMPONENT game)
endforeach()

# cpack -G DEB: the runtime libraries come from dpkg-shlibdeps, so the package asks for
# exactly what the binary links. libsdl1.2debian is also provided by libsdl1.2-compat-shim,
# so the package installs on systems that run SDL 1.2 programs on sdl12-compat.
set(CPACK_PACKAGE_NAME zorvan)
set(CPACK_PACKAGE_VENDOR "The Zorvan developers")
set(CPACK_PACKAGE_CONTACT "The Zorvan developers <zorvan@users.noreply.invalid>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: a karate fighter parries hopping balls")
# Lines under 80 characters: dpkg shows the description as it stands.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A karate fighter stands near the bottom of the screen. Balls hop in from\n"
    "both sides, spinning as they go; turn him and change his guard (low,\n"
    "middle or high) to send them back. One ball that gets through ends the\n"
    "game, and every ten seconds the game gets harder.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
