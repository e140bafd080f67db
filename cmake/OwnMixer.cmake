# The sound layer's SDL_mixer subset of our own (src/platform/mixer), in the place of the
# SDL_mixer that pkg-config finds elsewhere: the same imported target and include folder.
# Every build mixes with it unless configured with -DZORVAN_OWN_MIXER=OFF (the browser's
# always does: its SDL_mixer is emscripten's JavaScript one).
set(mixer_dir ${CMAKE_CURRENT_LIST_DIR}/../src/platform/mixer)
add_library(zorvan_mixer STATIC ${mixer_dir}/mixer.cpp)
target_include_directories(zorvan_mixer PUBLIC ${mixer_dir})
target_compile_options(zorvan_mixer PRIVATE -Wall -Wextra -Wpedantic -Werror)
target_link_libraries(zorvan_mixer PUBLIC PkgConfig::SDL)
if(NOT TARGET PkgConfig::SDL_MIXER)
  add_library(PkgConfig::SDL_MIXER INTERFACE IMPORTED)
endif()
target_link_libraries(PkgConfig::SDL_MIXER INTERFACE zorvan_mixer)
set(SDL_MIXER_INCLUDE_DIRS ${mixer_dir})
