# Recipes for the browser build (tools/deps/build-deps.sh web): what emscripten's own
# SDL 1.2 (a JavaScript library) does not provide, compiled with emcc into static
# WebAssembly libraries. SDL itself, SDL_image and SDL_ttf are emscripten's: the game
# only calls TTF_Init, and emscripten decodes pictures itself. SDL_gfx's source package
# is listed but not served by the archive, so the web build has its own frame-rate
# manager (web/sdl_gfx).

deps_packages=(mpg123)

# Read by every recipe; part of each package's cache key, so a change rebuilds them all.
target_flags() {
    # emscripten's tools are node scripts that need Debian's node modules.
    export NODE_PATH=/usr/share/nodejs
    export CC=emcc CXX=em++ AR=emar RANLIB=emranlib
    # For size: the module is downloaded before the title shows.
    export CFLAGS="-Os"
    export CXXFLAGS=$CFLAGS
}

# The library only, with the generic C decoder (no assembly for WebAssembly); "none" is
# the system name this config.sub knows for a host without an OS of its own. The steps
# are chained: a recipe's failure must not be hidden by a later step's success.
# Only what the browser build decodes: the game's MP3 files (layer III, 44.1 kHz, the
# rate the page's device opens at) to 16-bit samples, read from its own file system.
# Layers I and II, resampling, the float and 32-bit outputs, ID3 and ICY tags, the
# equaliser and the feeder were two fifths of the module; the tables are computed at the
# first decoder rather than stored in it. (The 8-bit output stays: this release does not
# build without it.)
build_mpg123() {
    target_flags
    emconfigure ./configure --host=wasm32-unknown-none --prefix="$prefix" --disable-shared --enable-static \
        --with-cpu=generic_fpu --disable-modules --with-audio=dummy \
        --with-default-audio=dummy --disable-network \
        --disable-layer1 --disable-layer2 --disable-ntom --disable-downsample --disable-32bit \
        --disable-real --disable-id3v2 --disable-string --disable-icy --disable-equalizer \
        --disable-feeder --disable-messages --disable-feature_report --enable-runtime-tables &&
        emmake make -j"$jobs" src/libmpg123/libmpg123.la &&
        emmake make install-libLTLIBRARIES install-nodist_includeHEADERS install-includeHEADERS \
            install-pkgconfigDATA
}
