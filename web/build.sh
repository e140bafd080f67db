#!/usr/bin/env bash
# ./build.sh web: the game for web browsers, written to build-web/ (ZORVAN_WEB_DIR picks
# another folder), the folder to serve from any static web server:
#   index.html, page.js, page.css       the page (web/index.html, web/page/*.js, web/page.css)
#   zorvan.js, zorvan.wasm              the game, built with emscripten
#   medias.data                         the media, in the order the game needs them
#   manifest.webmanifest, icons/, sw.js installing it (web/app_icons.py: the app's icons),
#                                       and playing it offline
# web/stamp_build.py names the build (a sum of every served file) in index.html and sw.js.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${ZORVAN_WEB_DIR:-build-web}
cmake_dir=${ZORVAN_WEB_CMAKE_DIR:-$out-cmake}
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -le 6 ] || jobs=6

bash tools/setup.sh web
# emscripten's tools are node scripts that need Debian's node modules.
export NODE_PATH=/usr/share/nodejs
prefix=$(bash tools/deps/build-deps.sh web | tail -n1)

emcmake cmake -S . -B "$cmake_dir" -DCMAKE_BUILD_TYPE=Release -DZORVAN_TESTS=OFF \
    -DZORVAN_WEB_DEPS="$prefix" >/dev/null
cmake --build "$cmake_dir" -j"$jobs" --target zorvan

# The page's scripts, one idea per file, served as one file: fewer requests on a slow
# network. Their order is the order in which they are read.
page_scripts=(keys layout notice score touch gamepad fullscreen sound loader start focus offline
    main)

# Only what this script writes is removed (and the media packages of earlier builds): the
# folder may be any the caller names.
mkdir -p "$out"
(cd "$out" && rm -rf index.html page.js page.css sw.js manifest.webmanifest zorvan.js \
    zorvan.wasm medias.data medias.js medias-game.data medias-game.js icons)
mkdir -p "$out/icons"
cp web/page.css web/manifest.webmanifest "$cmake_dir/zorvan.js" "$cmake_dir/zorvan.wasm" "$out/"
chmod 644 "$out/zorvan.wasm"
{
    echo "// Zorvan's page: web/page/*.js, put together by web/build.sh."
    echo "(function () {"
    echo "'use strict';"
    for script in "${page_scripts[@]}"; do
        echo
        cat "web/page/$script.js"
    done
    echo "})();"
} >"$out/page.js"
for size in 32 48 64 128 256; do
    cp "packaging/icons/zorvan-$size.png" "$out/icons/"
done
/usr/bin/python3 web/app_icons.py packaging/icons/zorvan-256.png "$out/icons"
# Mounted at /Medias, the game's working folder being the root of its file system.
/usr/bin/python3 web/package_medias.py Medias "$out"
build=$(/usr/bin/python3 web/stamp_build.py web/index.html web/sw.js "$out")
echo "web: $out is build $build; serve it, e.g. python3 -m http.server -b 127.0.0.1 -d $out 8000"
