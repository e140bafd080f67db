# Recipes of build-deps.sh for Windows x86_64, cross-compiled with mingw-w64 (win32 threads).
# Sourced by build-deps.sh; each build_<package> runs in a fresh copy of its source.
#
# SDL 1.2 and libmpg123 (LGPL) are built as DLLs that ship beside zorvan.exe; the others
# (zlib, libpng, FreeType: permissive licences) are linked statically. Only what the game
# uses is built: PNG without extras, FreeType without harfbuzz, bzip2, brotli or png, SDL
# without joystick and CD-ROM.
#
# sdl-image1.2, sdl-ttf2.0, sdlgfx and sdl-mixer1.2 are missing from the list because the
# archive lists their source packages but serves no files for them: the game's few calls
# of the first three come from packaging/windows/standins instead, and SDL_mixer's from
# src/platform/mixer (-DZORVAN_OWN_MIXER=ON). Once they can be fetched, these recipes (not
# yet tried, but for SDL_mixer's, which built here while the archive served it) go into
# the list after libsdl1.2 and mpg123, and the stand-ins go:
#   build_sdl_mixer1_2() { target_flags; ./configure "${host_configure[@]}" --disable-shared
#       --enable-static --with-sdl-prefix="$prefix" --disable-music-cmd --disable-music-mod
#       --disable-music-midi --disable-music-ogg --disable-music-flac --disable-music-mp3
#       --disable-music-mp3-mad-gpl --disable-sdltest --disable-smpegtest;
#       make -j"$jobs" build build/libSDL_mixer.la; make install-hdrs install-lib; }
#   build_sdl_image1_2() { target_flags; ./configure "${host_configure[@]}" --disable-shared
#       --with-sdl-prefix="$prefix" --disable-sdltest --disable-bmp --disable-gif --disable-jpg
#       --disable-lbm --disable-pcx --disable-pnm --disable-tga --disable-tif --disable-xcf
#       --disable-xpm --disable-xv --disable-webp --enable-png --disable-png-shared;
#       make -j"$jobs"; make install; }
#   build_sdl_ttf2_0() { target_flags; ./configure "${host_configure[@]}" --disable-shared
#       --with-sdl-prefix="$prefix" --with-freetype-prefix="$prefix" --disable-sdltest
#       --without-x; make -j"$jobs" libSDL_ttf.la; make install-libLTLIBRARIES
#       install-libSDL_ttfincludeHEADERS install-pkgconfigDATA; }
#   build_sdlgfx() { target_flags; ./configure "${host_configure[@]}" --disable-shared
#       --with-sdl-prefix="$prefix" --disable-sdltest --disable-mmx; make -j"$jobs"; make install; }
deps_packages=(zlib libpng1.6 freetype libsdl1.2 mpg123 googletest)

# The cross tools and flags every recipe uses. The PE files carry no time stamp and no
# build folder, so that the DLLs come out the same on every machine and every run.
target_flags() {
    export CC=x86_64-w64-mingw32-gcc-win32 CXX=x86_64-w64-mingw32-g++-win32
    export AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib
    export STRIP=x86_64-w64-mingw32-strip RC=x86_64-w64-mingw32-windres
    export WINDRES=x86_64-w64-mingw32-windres
    export CPPFLAGS="-I$prefix/include"
    export CFLAGS="-O2 -ffile-prefix-map=$PWD=."
    export CXXFLAGS="$CFLAGS"
    export LDFLAGS="-L$prefix/lib -static-libgcc -Wl,--no-insert-timestamp"
    export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
    export SOURCE_DATE_EPOCH=0
    host_configure=(--host=x86_64-w64-mingw32 --prefix="$prefix" --disable-dependency-tracking)
}

build_zlib() {
    target_flags
    CHOST=x86_64-w64-mingw32 ./configure --static --prefix="$prefix"
    make -j"$jobs" libz.a
    make install
}

build_libpng1_6() {
    target_flags
    ./configure "${host_configure[@]}" --disable-shared --enable-static --without-binconfigs \
        --disable-tools
    make -j"$jobs" libpng16.la
    make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS \
        install-pkgconfigDATA
    # The unversioned names the others look for.
    ln -sf libpng16.a "$prefix/lib/libpng.a"
    ln -sf libpng16.pc "$prefix/lib/pkgconfig/libpng.pc"
    for h in png.h pngconf.h pnglibconf.h; do ln -sf libpng16/$h "$prefix/include/$h"; done
}

build_freetype() {
    target_flags
    ./configure "${host_configure[@]}" --disable-shared --enable-static --without-harfbuzz \
        --without-bzip2 --without-brotli --without-png --with-zlib=yes
    make -j"$jobs"
    make install
}

build_libsdl1_2() {
    target_flags
    # The Windows audio drivers turn a device that can no longer play off instead of
    # waiting for it for ever (patches/mingw/libsdl1.2-audio-device-loss.patch).
    apply_patches libsdl1.2
    # SDLmain keeps its standard output and error redirection (stdout.txt, stderr.txt).
    ./configure "${host_configure[@]}" --enable-shared --disable-static --disable-joystick \
        --disable-cdrom --disable-nasm --disable-video-dummy --disable-rpath
    make -j"$jobs"
    make install
}

build_mpg123() {
    target_flags
    ./configure "${host_configure[@]}" --enable-shared --disable-static --with-cpu=x86-64 \
        --disable-modules --with-audio=dummy --with-default-audio=dummy --disable-network
    # The decoding library alone: none of the players, libout123 or libsyn123.
    make -j"$jobs" src/libmpg123/libmpg123.la
    mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
    ./libtool --mode=install install -c src/libmpg123/libmpg123.la "$prefix/lib"
    install -m 644 src/libmpg123/mpg123.h src/libmpg123/fmt123.h "$prefix/include"
    install -m 644 libmpg123.pc "$prefix/lib/pkgconfig"
}


build_googletest() {
    target_flags
    # gtest 1.12's Notification wants std::mutex, which GCC 12's win32 thread model lacks;
    # the rest of its Windows threading (death tests too) is its own. A Notification over a
    # Windows event, put in gtest's own place for such settings, which the tests see too.
    local custom=googletest/include/gtest/internal/custom/gtest-port.h
    {
        sed '$d' "$custom"
        cat <<'EOF'
#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#define GTEST_HAS_NOTIFICATION_ 1
namespace testing {
namespace internal {
class Notification {
  public:
    Notification() : event_(CreateEventW(NULL, TRUE, FALSE, NULL)) {}
    ~Notification() { CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { SetEvent(event_); }
    void WaitForNotification() { WaitForSingleObject(event_, INFINITE); }

  private:
    HANDLE event_;
};
} // namespace internal
} // namespace testing
#endif
EOF
        tail -n1 "$custom"
    } >"$custom.new"
    mv "$custom.new" "$custom"
    cmake -S . -B out -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$CC" \
        -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_RC_COMPILER="$RC" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON \
        -DCMAKE_FIND_ROOT_PATH="$prefix"
    cmake --build out -j"$jobs"
    cmake --install out
}
