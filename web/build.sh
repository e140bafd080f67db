#!/usr/bin/env bash
# ./build.sh web: the game for web browsers, written to build-web/ (ZORVAN_WEB_DIR picks
# another folder): index.html, zorvan.js and zorvan.wasm, and the media as a data package
# (medias.data, loaded by medias.js). Any static web server can serve the folder.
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

mkdir -p "$out"
cp web/index.html "$cmake_dir/zorvan.js" "$cmake_dir/zorvan.wasm" "$out/"
# Served at /Medias, the game's working folder being the root of its file system.
bash web/package_medias.sh Medias "$out"
echo "web: $out is ready; serve it, e.g. python3 -m http.server -b 127.0.0.1 -d $out 8000"
