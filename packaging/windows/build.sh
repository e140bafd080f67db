#!/usr/bin/env bash
# Cross-builds zorvan.exe with mingw-w64 and packs it for Windows players:
#   build-windows/zorvan-VERSION-windows-x86_64.zip         (its path is the last line printed)
#   build-windows/zorvan-VERSION-windows-x86_64-setup.exe   (the line before)
# The zip holds one folder: zorvan.exe (with its icon and version information), the DLLs
# it imports that Windows does not provide, Medias, README.txt and the licences; the
# installer (packaging/windows/installer.sh) installs the same files. Two builds of one
# commit give the same bytes, from any folder and at any time: the times come from the
# last commit, the build folder is kept out of the binaries and the members are stored in
# a fixed order with fixed modes.
# ZORVAN_WINDOWS_BUILD_DIR picks another build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
build=${ZORVAN_WINDOWS_BUILD_DIR:-build-windows}
mkdir -p "$build"
build=$(cd "$build" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
host=x86_64-w64-mingw32

bash tools/setup.sh windows >&2

# The fixed time of every file in the zip: the one we are given (a release passes its own),
# else the last commit's when this folder is a checkout of its own, else 1980 (zip's earliest).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$root" && pwd -P)" ]; then
        SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct)
    fi
    SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-315532800}
fi
export SOURCE_DATE_EPOCH TZ=UTC

deps=$(bash tools/deps/build-deps.sh mingw | tail -n1)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
standins=$build/standins/prefix
# pkg-config sees the Windows libraries and none of this machine's.
export PKG_CONFIG_LIBDIR=$deps/lib/pkgconfig:$standins/lib/pkgconfig PKG_CONFIG_PATH=

# SDL_image, SDL_ttf and SDL_gfx as far as the game calls them (see standins/README.txt).
cmake -S packaging/windows/standins -B "$build/standins" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DZORVAN_DEPS_PREFIX="$deps" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$standins" >&2
cmake --build "$build/standins" -j"$jobs" >&2
cmake --install "$build/standins" >&2

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZORVAN_DEPS_PREFIX="$deps;$standins" \
    -DCMAKE_BUILD_TYPE=Release -DZORVAN_TESTS=ON -DZORVAN_OWN_MIXER=ON >&2
cmake --build "$build" -j"$jobs" --target zorvan logic_tests >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# The DLLs a PE file imports, one name a line.
imports() { "$host-objdump" -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
# Windows' own DLLs: those Wine provides as well.
wine_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows

# zorvan.exe's DLLs and theirs in turn: ours come from the dependency prefix, the rest must
# be Windows' own; any other (say libstdc++-6.dll) would be missing on a player's machine.
shipped_dlls() {
    local queue=("$1") seen=" " file dll lower
    while [ ${#queue[@]} -gt 0 ]; do
        file=${queue[0]}
        queue=("${queue[@]:1}")
        while read -r dll; do
            lower=${dll,,}
            [[ $seen == *" $lower "* ]] && continue
            seen+="$lower "
            if [ -f "$deps/bin/$dll" ]; then
                echo "$deps/bin/$dll"
                queue+=("$deps/bin/$dll")
            elif ! [ -f "$wine_dlls/$lower" ]; then
                echo "windows build: $file imports $dll, which is neither ours nor Windows'" >&2
                return 1
            fi
        done < <(imports "$file")
    done
}

name=zorvan-$version
stage=$build/stage
rm -rf "$stage"
mkdir -p "$stage/$name/licences"
"$host-strip" -o "$stage/$name/zorvan.exe" "$build/zorvan.exe"
dlls=$(shipped_dlls "$build/zorvan.exe")
for dll in $dlls; do
    "$host-strip" --strip-unneeded -o "$stage/$name/$(basename "$dll")" "$dll"
done
cp -r Medias "$stage/$name/Medias"
sed "s/@VERSION@/$version/g" packaging/windows/README.txt >"$stage/$name/README.txt"
cp LICENSE "$stage/$name/licences/zorvan.txt"

# Each library's licence as Debian states it, then the upstream licence texts (the LGPL's
# full text among them), from the very source it was built from.
src_root=${ZORVAN_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvan/deps}/src
while read -r pkg pkg_version; do
    [ "$pkg" = googletest ] && continue
    tree=$src_root/${pkg}_${pkg_version#*:}
    for text in debian/copyright COPYING LICENSE LICENSE.TXT docs/FTL.TXT; do
        [ -f "$tree/$text" ] || continue
        printf '==== %s: %s ====\n\n' "$pkg" "$text"
        cat "$tree/$text"
        echo
    done >"$stage/$name/licences/$pkg.txt"
    echo "$pkg $pkg_version" >>"$stage/$name/licences/debian-sources.txt"
done <"$deps/versions.txt"
# The changes made to those sources (tools/deps/mingw.sh applies them): part of the
# corresponding source of the LGPL libraries they change.
for patch in tools/deps/patches/mingw/*.patch; do
    if [ -f "$patch" ]; then cp "$patch" "$stage/$name/licences/"; fi
done

# Windows' Notepad and friends expect CRLF line ends in text files.
find "$stage/$name" -name '*.txt' -exec sed -i 's/\r*$/\r/' {} +

zip_file=$build/$name-windows-x86_64.zip
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/$name/zorvan.exe" "$stage/$name"/*.dll
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$zip_file"
(cd "$stage" && find "$name" -type f | LC_ALL=C sort | zip -X -D -q -9 "$zip_file" -@)

# The installer of the very same files, dated as they are.
setup_file=$build/$name-windows-x86_64-setup.exe
rm -f "$setup_file"
bash packaging/windows/installer.sh "$build/installer.nsh" "$stage/$name" "$setup_file" >/dev/null
echo "$setup_file"
echo "$zip_file"
