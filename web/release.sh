#!/usr/bin/env bash
# Builds the page and packs it for any static web host:
#   build-web-release/zorvan-VERSION-web.zip   (its path is the last line printed)
# The zip holds one folder, to upload as it is: the page (web/build.sh) with precompressed
# copies of its text and module (web/precompress.py), README.txt and the licences of the game, its media and what the module is built from. Two builds of
# one commit give the same bytes, from any folder and at any time: the times come from
# SOURCE_DATE_EPOCH (the last commit's in a checkout of its own), the members are stored
# in sorted order with fixed modes. ZORVAN_WEB_RELEASE_DIR picks another work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
work=${ZORVAN_WEB_RELEASE_DIR:-build-web-release}
mkdir -p "$work"
work=$(cd "$work" && pwd)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$root" && pwd -P)" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    fi
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-315532800}
fi
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C

version=$(sed -n 's/^project(zorvan VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
name=zorvan-$version-web
stage=$work/stage
rm -rf "$stage"
ZORVAN_WEB_DIR=$stage/$name ZORVAN_WEB_CMAKE_DIR=$work/cmake bash web/build.sh >&2

# Beside each file that hosts compress, its .br and .gz copies, for hosts that serve them.
/usr/bin/python3 web/precompress.py "$stage/$name"
mkdir -p "$stage/$name/licences"
sed "s/@VERSION@/$version/g" web/README.txt >"$stage/$name/README.txt"
cp LICENSE "$stage/$name/licences/zorvan.txt"
cp Medias/LICENSE "$stage/$name/licences/medias.txt"
# The module holds emscripten's runtime, C and C++ libraries and stb_image (its copyright
# file names them all), and libmpg123, built from its Debian source.
cp /usr/share/doc/emscripten/copyright "$stage/$name/licences/emscripten.txt"
deps=$(bash tools/deps/build-deps.sh web | tail -n1)
src_root=${ZORVAN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvan/deps}/src
while read -r pkg pkg_version; do
    tree=$src_root/${pkg}_${pkg_version#*:}
    for text in debian/copyright COPYING; do
        [ -f "$tree/$text" ] || continue
        printf '==== %s: %s ====\n\n' "$pkg" "$text"
        cat "$tree/$text"
        echo
    done >"$stage/$name/licences/$pkg.txt"
    echo "$pkg $pkg_version" >>"$stage/$name/licences/debian-sources.txt"
done <"$deps/versions.txt"
echo "emscripten $(dpkg-query -W -f '${Version}' emscripten)" >>"$stage/$name/licences/debian-sources.txt"

zip_file=$work/$name.zip
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$zip_file"
(cd "$stage" && find "$name" -type f | sort | zip -X -D -q -9 "$zip_file" -@)
echo "$zip_file"
