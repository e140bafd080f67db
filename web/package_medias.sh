#!/usr/bin/env bash
# Packs a media folder as the page's two data packages, mounted at /Medias in the game's
# file system, each a .data file and its loader .js:
#   DIR/medias.data, medias.js             what the title needs: its picture and sound
#   DIR/medias-game.data, medias-game.js   the rest, which the page loads while the title shows
#   web/package_medias.sh MEDIAS_FOLDER DIR
# Files that are not the game's own media (the folder's LICENSE) are left out; files are
# packed in sorted order and the loader's package id is the data's own sum, so the same
# folder always gives the same bytes.
set -euo pipefail
medias=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
export NODE_PATH=/usr/share/nodejs LC_ALL=C

title_files=(Backgrounds/zorvan.png Sounds/Intro.mp3)

# package NAME FILE...: FILE relative to the media folder.
package() {
    local name=$1 file log sum
    shift
    local args=()
    for file in "$@"; do
        args+=(--preload "$medias/$file@/Medias/$file")
    done
    rm -f "$out/$name.data" "$out/$name.js"
    # The packager's notes are shown only when it fails.
    if ! log=$(cd "$out" && /usr/bin/python3 /usr/share/emscripten/tools/file_packager.py \
        "$name.data" "${args[@]}" --js-output="$name.js" 2>&1); then
        echo "$log" >&2
        exit 1
    fi
    sum=$(sha256sum "$out/$name.data" | cut -c1-32)
    sed -i -E "s/\"package_uuid\": *\"[0-9a-f-]+\"/\"package_uuid\": \"${sum:0:8}-${sum:8:4}-${sum:12:4}-${sum:16:4}-${sum:20:12}\"/" \
        "$out/$name.js"
}

is_title_file() {
    local file=$1 title
    for title in "${title_files[@]}"; do
        [ "$file" = "$title" ] && return 0
    done
    return 1
}

title=() game=()
while IFS= read -r file; do
    if is_title_file "$file"; then
        title+=("$file")
    else
        game+=("$file")
    fi
done < <(cd "$medias" && find . -type f ! -name LICENSE ! -name '.*' | sed 's|^\./||' | sort)

package medias "${title[@]}"
package medias-game "${game[@]}"
