# zorvan.exe's resources on Windows: the game's icon, made from packaging/icons at build
# time, the version information Explorer's Properties show and the application manifest
# (zorvan.exe.manifest.in); and the same names,
# version and icon for the installer (installer.nsh, read by packaging/windows/installer.sh).
# Both are written at configure time, so that the version comes from project() alone and
# the names from LICENSE's copyright line.
enable_language(RC)
find_program(ZORVAN_ICOTOOL icotool)
if(NOT ZORVAN_ICOTOOL)
  message(FATAL_ERROR "icotool (Debian package icoutils) makes the game's Windows icon")
endif()

# The sizes Windows shows (16 to 256 px): small ones as bitmaps, 256 as PNG, as Windows
# stores its own.
set(icons ${CMAKE_CURRENT_SOURCE_DIR}/packaging/icons)
set(ZORVAN_ICON_FILE ${CMAKE_CURRENT_BINARY_DIR}/zorvan.ico)
set(icon_bitmaps)
foreach(size 16 24 32 48 64 128)
  list(APPEND icon_bitmaps ${icons}/zorvan-${size}.png)
endforeach()
add_custom_command(OUTPUT ${ZORVAN_ICON_FILE}
  COMMAND ${ZORVAN_ICOTOOL} --create --output=${ZORVAN_ICON_FILE} ${icon_bitmaps}
          --raw=${icons}/zorvan-256.png
  DEPENDS ${icon_bitmaps} ${icons}/zorvan-256.png
  COMMENT "Making zorvan.ico"
  VERBATIM)

file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE ZORVAN_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9, -]+ " "" ZORVAN_AUTHORS "${ZORVAN_COPYRIGHT}")
if(NOT ZORVAN_COPYRIGHT OR ZORVAN_AUTHORS STREQUAL ZORVAN_COPYRIGHT)
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR NAMES\"")
endif()
set(ZORVAN_MANIFEST_FILE ${CMAKE_CURRENT_BINARY_DIR}/zorvan.exe.manifest)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/zorvan.exe.manifest.in
               ${ZORVAN_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/zorvan.rc.in
               ${CMAKE_CURRENT_BINARY_DIR}/zorvan.rc @ONLY)
# The named mutex the game holds while it runs, which the installer and the uninstaller
# look for.
set(ZORVAN_RUNNING_MUTEX "org.zorvan.zorvan.running")
set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/windows/entry.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS ZORVAN_RUNNING_MUTEX="${ZORVAN_RUNNING_MUTEX}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/packaging/windows/installer.nsh.in
               ${CMAKE_CURRENT_BINARY_DIR}/installer.nsh @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/zorvan.rc PROPERTIES
                            OBJECT_DEPENDS "${ZORVAN_ICON_FILE};${ZORVAN_MANIFEST_FILE}")
target_sources(zorvan PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/zorvan.rc ${ZORVAN_ICON_FILE})
