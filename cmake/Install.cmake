# Installs Zorvan the way Linux games are laid out; debian/ packs it for Debian.
#
#   <prefix>/bin/zorvan                           launcher, on PATH (/usr/games in the package)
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
# The release notes and the licences in Debian's formats, which every install carries.
set(changelog ${CMAKE_CURRENT_SOURCE_DIR}/debian/changelog)
set(copyright ${CMAKE_CURRENT_SOURCE_DIR}/debian/copyright)

# The version is project()'s alone; the release notes' newest entry must name it, and its
# date is the release date the metainfo and the man page show.
file(STRINGS ${changelog} newest_entry LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^zorvan \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "debian/changelog begins with \"${newest_entry}\": add an entry "
                      "for ${PROJECT_VERSION} on top")
endif()
file(STRINGS ${changelog} newest_trailer REGEX "^ -- " LIMIT_COUNT 1)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
set(month_names January February March April May June July August September October
                November December)
if(NOT newest_trailer MATCHES ", ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "debian/changelog: no date in \"${newest_trailer}\"")
endif()
list(FIND months ${CMAKE_MATCH_2} month_index)
if(month_index LESS 0)
  message(FATAL_ERROR "debian/changelog: no month \"${CMAKE_MATCH_2}\"")
endif()
math(EXPR month "101 + ${month_index}") # 101..112: the last two digits, zero-padded
string(SUBSTRING ${month} 1 2 month)
math(EXPR day "100 + ${CMAKE_MATCH_1}")
string(SUBSTRING ${day} 1 2 day)
list(GET month_names ${month_index} month_name)
set(ZORVAN_RELEASE_DATE "${CMAKE_MATCH_3}-${month}-${day}")
set(ZORVAN_RELEASE_MONTH "${month_name} ${CMAKE_MATCH_3}")

# The game started by its full path finds its data from its own folder, the same way.
file(RELATIVE_PATH program_to_data /prefix/${ZORVAN_INSTALL_GAMEDIR}
     /prefix/${ZORVAN_INSTALL_GAMEDATADIR})
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/data_folder.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS ZORVAN_PROGRAM_TO_DATA="${program_to_data}")

# The launcher finds the game from its own place.
zorvan_launcher_paths(${ZORVAN_INSTALL_LAUNCHERDIR})
configure_file(${packaging}/zorvan.sh.in ${generated}/zorvan @ONLY)
configure_file(${packaging}/zorvan.desktop.in ${generated}/${ZORVAN_APP_ID}.desktop @ONLY)
configure_file(${packaging}/zorvan.metainfo.xml.in
               ${generated}/${ZORVAN_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/zorvan.6.in ${generated}/zorvan.6 @ONLY)

# What shows the version shows project()'s: the first line matching <pattern> must hold
# <expected>.
function(zorvan_require_version file pattern expected)
  file(STRINGS ${file} found REGEX "${pattern}" LIMIT_COUNT 1)
  string(FIND "${found}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${file}: \"${found}\" is not version ${PROJECT_VERSION}: the "
                        "template must take @PROJECT_VERSION@")
  endif()
endfunction()
zorvan_require_version(${generated}/${ZORVAN_APP_ID}.metainfo.xml "<release "
                       "<release version=\"${PROJECT_VERSION}\"")
zorvan_require_version(${generated}/zorvan.6 "^\\.TH " "\"Zorvan ${PROJECT_VERSION}\"")

# Man pages and the changelog are installed compressed, as Debian's policy asks; -n leaves
# the name and time out, so that the same sources give the same files.
function(zorvan_gzip plain compressed)
  add_custom_command(OUTPUT ${compressed}
                     COMMAND sh -c "gzip -9 -n -c \"$0\" > \"$1\"" ${plain} ${compressed}
                     DEPENDS ${plain} VERBATIM)
endfunction()
zorvan_gzip(${generated}/zorvan.6 ${generated}/zorvan.6.gz)
zorvan_gzip(${changelog} ${generated}/changelog.gz)
add_custom_target(zorvan_compressed_docs ALL
                  DEPENDS ${generated}/zorvan.6.gz ${generated}/changelog.gz)

install(TARGETS zorvan RUNTIME DESTINATION ${ZORVAN_INSTALL_GAMEDIR} COMPONENT game)
# A plain install keeps the launcher in bin; the Debian package puts it where Debian puts
# games (policy 11.11), with ZORVAN_INSTALL_LAUNCHERDIR=games (debian/rules).
install(PROGRAMS ${generated}/zorvan DESTINATION ${ZORVAN_INSTALL_LAUNCHERDIR}
        COMPONENT launcher)

# Only what the game opens: its pictures and sounds, in their folders.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/Medias
        DESTINATION ${ZORVAN_INSTALL_GAMEDATADIR} COMPONENT game
        FILES_MATCHING PATTERN "*.png" PATTERN "*.mp3")
install(FILES ${copyright} ${generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)
# The licence texts themselves: a plain install has them; the package does not
# (debian/not-installed), Debian wants no copy beside copyright, which holds both.
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT licences)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/Medias/LICENSE)
  install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/Medias/LICENSE
          DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME LICENSE.Medias COMPONENT licences)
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
