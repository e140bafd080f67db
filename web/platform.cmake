# The libraries the game links, for the browser (included by CMakeLists.txt when building
# with emscripten), under the names the Linux build finds with pkg-config. SDL 1.2,
# SDL_image, SDL_ttf and OpenGL are emscripten's own; libmpg123 is built from its Debian
# source by tools/deps/build-deps.sh web (ZORVAN_WEB_DEPS is its prefix); SDL_gfx's frame
# manager and the part of SDL_mixer the sound layer uses are the game's own
# (src/platform/framerate, and src/platform/mixer through cmake/OwnMixer.cmake).
set(ZORVAN_WEB_DEPS "" CACHE PATH "Prefix of the libraries built by tools/deps/build-deps.sh web")
# The rules' tests under Node instead of the game: they link recording doubles of SDL, so
# they are compiled against SDL 1.2's own headers (Debian's), as on Linux.
option(ZORVAN_WEB_LOGIC_TESTS "Build the rules' tests for Node instead of the game" OFF)
if(ZORVAN_WEB_LOGIC_TESTS)
  foreach(lib SDL SDL_IMAGE SDL_TTF SDL_GFX SDL_MIXER MPG123 GL GLU)
    add_library(PkgConfig::${lib} INTERFACE IMPORTED)
  endforeach()
  set(SDL_INCLUDE_DIRS /usr/include/SDL)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  enable_testing()
  add_subdirectory(tests/logic)
  return()
endif()
if(NOT ZORVAN_WEB_DEPS)
  message(FATAL_ERROR "Set ZORVAN_WEB_DEPS to the prefix printed by tools/deps/build-deps.sh web")
endif()

foreach(lib SDL SDL_IMAGE SDL_TTF SDL_GFX SDL_MIXER MPG123 GL GLU)
  add_library(PkgConfig::${lib} INTERFACE IMPORTED)
endforeach()

# The module is downloaded before the title shows: built for size. -Oz shrinks the code
# emscripten's optimiser sees at the link, the libraries' included.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
# emmalloc, the small allocator: the game's few allocations (a ball, a sound, a picture)
# need no more. The runtime's JavaScript: TextDecoder is everywhere, nothing reads errno
# from JavaScript, and the OpenGL calls need no error tracking nor extension names of
# their own.
add_link_options(-sMALLOC=emmalloc -sTEXTDECODER=2 -sSUPPORT_ERRNO=0 -sGL_TRACK_ERRORS=0
  -sGL_EXTENSIONS_IN_PREFIXED_FORMAT=0 -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0)

set(web_dir ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/web)
set(framerate_dir ${CMAKE_CURRENT_SOURCE_DIR}/src/platform/framerate)
add_library(zorvan_web_platform STATIC ${framerate_dir}/framerate.c ${web_dir}/glibc_rand.cpp)
target_include_directories(zorvan_web_platform PUBLIC ${framerate_dir})
target_compile_options(zorvan_web_platform PRIVATE -Wall -Wextra -Wpedantic -Werror)

set(SDL_GFX_INCLUDE_DIRS ${framerate_dir})
target_link_libraries(PkgConfig::SDL_GFX INTERFACE zorvan_web_platform)
target_include_directories(PkgConfig::MPG123 INTERFACE ${ZORVAN_WEB_DEPS}/include)
target_link_libraries(PkgConfig::MPG123 INTERFACE ${ZORVAN_WEB_DEPS}/lib/libmpg123.a)
# Pictures are decoded from memory synchronously (stb_image) rather than by the browser.
# emscripten's IMG_Load_RW calls stb_image through the module's exports, which the linker
# sends to our PNG-only build of it (png_decoder.c). STB_IMAGE exports the three itself:
# named here too, they would be looked for before the linker renames them.
# An object, not an archive: the wrapped names must be defined before the linker looks.
add_library(zorvan_web_png OBJECT ${web_dir}/png_decoder.c)
target_include_directories(zorvan_web_png PRIVATE ${EMSCRIPTEN_ROOT_PATH}/third_party)
target_link_libraries(PkgConfig::SDL_IMAGE INTERFACE $<TARGET_OBJECTS:zorvan_web_png>)
target_link_options(PkgConfig::SDL_IMAGE INTERFACE -sSTB_IMAGE=1
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  "-Wl,--wrap=stbi_load_from_memory,--wrap=stbi_load,--wrap=stbi_image_free"
  "SHELL:--post-js ${web_dir}/png_decoder_names.js")
set_property(TARGET PkgConfig::SDL_IMAGE APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${web_dir}/png_decoder_names.js)
# The game's immediate-mode OpenGL 1.1 over WebGL.
# WebGL 2: WebGL 1 leaves textures whose sides are not powers of two black when they
# repeat, as the game asks of every texture.
target_link_options(PkgConfig::GL INTERFACE -sLEGACY_GL_EMULATION=1 -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2 -lGL)
# The game's blocking loops run unchanged: SDL_Delay unwinds to the browser and resumes
# (ASYNCIFY); the game sleeps through direct calls only, so calls through pointers need no
# unwinding code (a third of the module). exit() runs the exit functions and tells the
# page (EXIT_RUNTIME). The page writes the media into the game's file system as they
# come (FORCE_FILESYSTEM). The page's clock (page_clock.js) stops while the page is
# hidden; the sound layer watches the page's audio context (audio_context.js) and hears
# from the page when the music it is still fetching is in (coming_files.js).
target_link_options(PkgConfig::SDL INTERFACE -sASYNCIFY=1 -sASYNCIFY_IGNORE_INDIRECT=1
  -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  "SHELL:--js-library ${web_dir}/page_clock.js" "SHELL:--js-library ${web_dir}/audio_context.js"
  "SHELL:--js-library ${web_dir}/coming_files.js")
set_property(TARGET PkgConfig::SDL APPEND PROPERTY INTERFACE_LINK_DEPENDS ${web_dir}/page_clock.js
  ${web_dir}/audio_context.js ${web_dir}/coming_files.js)
