# Cross-compiling for Windows x86_64 with Debian's mingw-w64 (the win32 thread model, so
# that nothing needs libwinpthread). ZORVAN_DEPS_PREFIX: where tools/deps/build-deps.sh
# mingw installed the libraries (more prefixes may follow, separated by ";"), searched
# for CMake packages such as GoogleTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(ZORVAN_DEPS_PREFIX "$ENV{ZORVAN_DEPS_PREFIX}" CACHE STRING "Prefixes of the Windows libraries")
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZORVAN_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config must see the Windows libraries only: PKG_CONFIG_LIBDIR names their
# lib/pkgconfig folders (packaging/windows/build.sh sets it). Static libraries need their
# private dependencies listed too.
set(PKG_CONFIG_ARGN --static)

# The C and C++ runtimes go into the executable; PE files carry no link time stamp.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
