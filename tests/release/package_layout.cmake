# Prints the layout arguments of tests/install/check_deb.py for the Debian package, from
# the install layout itself: cmake -DSOURCE=TREE -P package_layout.cmake
set(PROJECT_NAME zorvan) # the doc folder's name
set(CMAKE_INSTALL_LIBDIR lib) # not asked here: no compiler to ask it of
include(${SOURCE}/packaging/layout.cmake)
string(JOIN "," sizes ${ZORVAN_ICON_SIZES})
# Debian's games: the launcher in /usr/games, as debian/rules installs it.
message("--source ${SOURCE} --app-id ${ZORVAN_APP_ID} --launcher-dir ${ZORVAN_PACKAGE_LAUNCHERDIR} "
        "--game-dir ${ZORVAN_INSTALL_GAMEDIR} --data-dir ${ZORVAN_INSTALL_GAMEDATADIR} "
        "--datarootdir ${CMAKE_INSTALL_DATAROOTDIR} --mandir ${CMAKE_INSTALL_MANDIR} "
        "--docdir ${CMAKE_INSTALL_DOCDIR} --icon-sizes ${sizes}")
