# Recipes for the fuzz targets' libraries (tools/deps/build-deps.sh fuzz): the decoders
# the picture and sound loaders reach, built with clang and the same coverage and
# sanitizer instrumentation as the targets themselves, so that libFuzzer sees every edge
# taken inside them. Static libraries only: a target links these and nothing of
# Debian's copies of them. Only what the loaders use is built: SDL with its dummy video
# and its dummy and disk audio drivers.
#
# SDL_image and SDL_mixer are not among them: the archive lists their source packages but
# serves no files for them. The picture target links Debian's static libSDL_image.a
# (libsdl-image1.2-dev) instead, whose PNG code calls into the libpng and SDL built here;
# the sound target mixes with the game's own SDL_mixer subset (src/platform/mixer), built
# and instrumented with the targets. Once the archive serves them, they belong in the list
# after libsdl1.2, SDL_image with --disable-jpg --disable-tif --disable-webp
# --disable-png-shared, SDL_mixer (which built here while the archive served it) as:
#   build_sdl_mixer1_2() { target_flags; autotools_static --with-sdl-prefix="$prefix"
#       --disable-music-cmd --disable-music-mod --disable-music-midi --disable-music-ogg
#       --disable-music-flac --disable-music-mp3 --disable-music-mp3-mad-gpl
#       --disable-music-fluidsynth-midi --disable-smpegtest; make build;
#       make -j"$jobs" build/libSDL_mixer.la; make install-hdrs install-lib; }

deps_packages=(zlib libpng1.6 libsdl1.2 mpg123)

# Read by every recipe; part of each package's cache key, so a change rebuilds them all.
target_flags() {
    export CC=clang CXX=clang++
    export CFLAGS="-O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
    export CXXFLAGS=$CFLAGS
    export CPPFLAGS="-I$prefix/include"
    export LDFLAGS="-L$prefix/lib -fsanitize=address,undefined"
    export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
    export PATH=$prefix/bin:$PATH
    # configure's own test programs leak and exit early: that must not fail them.
    export ASAN_OPTIONS=detect_leaks=0
}

autotools_static() {
    ./configure --prefix="$prefix" --disable-shared --enable-static "$@"
}

build_zlib() {
    target_flags
    ./configure --static --prefix="$prefix"
    make -j"$jobs" libz.a
    make install
}

build_libpng1_6() {
    target_flags
    autotools_static --disable-hardware-optimizations
    make -j"$jobs"
    make install
}

# Video stays for its surfaces and blitters, with the dummy driver only; the disk audio
# driver lets a fuzz target choose how often the audio thread mixes (SDL_DISKAUDIODELAY).
build_libsdl1_2() {
    target_flags
    autotools_static --disable-rpath --disable-assembly --disable-nasm --disable-joystick \
        --disable-cdrom --disable-loadso --disable-sdl-dlopen \
        --disable-oss --disable-alsa --disable-esd --disable-pulseaudio --disable-arts \
        --disable-nas --enable-diskaudio --enable-dummyaudio \
        --disable-video-x11 --disable-dga --disable-video-fbcon --disable-video-directfb \
        --disable-video-ps3 --disable-video-svga --disable-video-ggi --disable-video-aalib \
        --disable-video-caca --disable-video-opengl --disable-input-tslib \
        --enable-video-dummy
    make -j"$jobs"
    make install
}


# The library only, with the generic C decoder: hand-written assembly is invisible to
# the instrumentation. The synthesis filters and DCTs (layer III's among them) are left
# out of the coverage instrumentation (not of the sanitizers): their comparisons are
# sample arithmetic, and tracing them took most of each input's time. So are the tables
# the decoder computes at every file it opens, the same whatever the file.
#
# Some files get flags of their own (docs/FUZZING.md says what each costs):
# - the layer decoders and the reader without comparison tracing (their edges are still
#   counted): what they compare are bit fields read at bit offsets, loop counters and
#   byte counts, nothing libFuzzer could write into an input as the bytes compared; the
#   frame headers, tags, formats and our own loaders keep it;
# - the synthesis filters and the DCTs at -O2, without UndefinedBehaviorSanitizer, and
#   with AddressSanitizer on their writes only: they read the decoder's own windows and
#   rings at offsets that are loop counters, and write the samples where the input's
#   layer and rate say, which stays checked.
build_mpg123() {
    target_flags
    printf '%s\n' 'src:*/synth*' 'src:*/dct*' 'fun:INT123_dct36' 'fun:dct12' \
        'fun:INT123_make_decode_tables' 'fun:INT123_init_layer12_stuff' \
        'fun:INT123_init_layer12_table' 'fun:INT123_init_layer3_stuff' \
        'fun:INT123_init_layer3_gainpow2' >coverage-ignore.txt
    CFLAGS="$CFLAGS -fsanitize-coverage-ignorelist=$PWD/coverage-ignore.txt"
    cat >per-file-cc <<'WRAPPER'
#!/bin/sh
for arg; do
    case $arg in
    */layer[123].c | */readers.c) set -- "$@" -fno-sanitize-coverage=trace-cmp ;;
    */synth.c | */dct64.c) set -- "$@" -O2 -fno-sanitize=undefined -mllvm -asan-instrument-reads=0 ;;
    esac
done
exec clang "$@"
WRAPPER
    chmod +x per-file-cc
    CC=$PWD/per-file-cc autotools_static --with-cpu=generic_fpu --disable-modules \
        --with-audio=dummy --with-default-audio=dummy --disable-network
    make -j"$jobs" src/libmpg123/libmpg123.la
    make install-libLTLIBRARIES install-nodist_includeHEADERS install-includeHEADERS \
        install-pkgconfigDATA
}
