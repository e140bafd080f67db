#!/usr/bin/env bash
# Packs a media folder as the page's data package: DIR/medias.data and its loader
# DIR/medias.js, mounted at /Medias in the game's file system.
#   web/package_medias.sh MEDIAS_FOLDER DIR
set -euo pipefail
medias=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
export NODE_PATH=/usr/share/nodejs
# The packager's notes are shown only when it fails.
if ! log=$(cd "$out" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py \
    medias.data --preload "$medias@/Medias" --js-output=medias.js 2>&1); then
    echo "$log" >&2
    exit 1
fi
