# Where an install puts each part of the game, relative to the prefix; read by the install
# rules and by the tests that check an install.
include_guard(DIRECTORY)
include(GNUInstallDirs)

set(ZORVAN_APP_ID "org.zorvan.zorvan" CACHE STRING
    "Reverse-DNS id of the desktop entry, icons and AppStream metainfo")
set(ZORVAN_INSTALL_LAUNCHERDIR "${CMAKE_INSTALL_BINDIR}" CACHE STRING
    "Folder of the zorvan launcher in an install, relative to the prefix")
set(ZORVAN_PACKAGE_LAUNCHERDIR "games" CACHE STRING
    "Folder of the zorvan launcher in the Debian package, relative to /usr (the man page)")
set(ZORVAN_INSTALL_GAMEDIR "lib/games/zorvan" CACHE STRING
    "Folder of the game's binary, relative to the prefix")
set(ZORVAN_INSTALL_GAMEDATADIR "${CMAKE_INSTALL_DATADIR}/games/zorvan" CACHE STRING
    "Folder that holds Medias/, relative to the prefix")

foreach(dir ZORVAN_INSTALL_LAUNCHERDIR ZORVAN_PACKAGE_LAUNCHERDIR ZORVAN_INSTALL_GAMEDIR
            ZORVAN_INSTALL_GAMEDATADIR)
  if(IS_ABSOLUTE "${${dir}}")
    message(FATAL_ERROR "${dir} must be relative to the install prefix: the launcher "
                        "finds the game and its data relative to its own folder")
  endif()
endforeach()

# Paths from a launcher folder to the game and its data, the same under every prefix:
# zorvan_launcher_paths(<launcher dir>) sets ZORVAN_LAUNCHER_TO_GAME and _TO_DATA.
macro(zorvan_launcher_paths launcher_dir)
  file(RELATIVE_PATH ZORVAN_LAUNCHER_TO_GAME /prefix/${launcher_dir} /prefix/${ZORVAN_INSTALL_GAMEDIR})
  file(RELATIVE_PATH ZORVAN_LAUNCHER_TO_DATA
       /prefix/${launcher_dir} /prefix/${ZORVAN_INSTALL_GAMEDATADIR})
endmacro()

# The icon sizes that tools/media/make_icons.py makes into packaging/icons.
set(ZORVAN_ICON_SIZES 16 22 24 32 48 64 128 256)
