# -DZORVAN_SANITIZE=ON: AddressSanitizer and UndefinedBehaviorSanitizer over the game, its
# tests and its tools. Any report ends the process with an error.
option(ZORVAN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(ZORVAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_library(zorvan_sanitizer_support OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_support.cpp)
  find_file(MESA_DRI_DRIVER swrast_dri.so
            PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri /usr/lib64/dri)
  if(MESA_DRI_DRIVER)
    target_compile_definitions(zorvan_sanitizer_support PRIVATE MESA_DRI_DRIVER="${MESA_DRI_DRIVER}")
  endif()
  link_libraries(zorvan_sanitizer_support ${CMAKE_DL_LIBS})
endif()

# -DZORVAN_FUZZ=ON (with clang): libFuzzer targets for the picture and sound loaders.
option(ZORVAN_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(ZORVAN_FUZZ)
  # Our code is instrumented for coverage, so that the fuzzer learns the conversions.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
