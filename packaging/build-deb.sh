#!/usr/bin/env bash
# Builds the Debian packages of a source tree with dpkg-buildpackage, the same bytes from
# any folder at any time (SOURCE_DATE_EPOCH, by default the date of debian/changelog's
# newest entry), and checks them with lintian (no error, no warning):
#   packaging/build-deb.sh SOURCE_TREE OUT_DIR           this machine's architecture: the
#       source package and the .deb, the build dependencies installed here (DEB_BUILD_OPTIONS
#       as given: nocheck leaves the test suite out)
#   packaging/build-deb.sh SOURCE_TREE OUT_DIR arm64     the .deb cross-built for arm64, in
#       the root of tools/arm64/root.sh (the machine's own packages are not touched)
# The tree is copied first, so it stays as it was. OUT_DIR receives what the build made
# (.deb, .changes, .buildinfo; with the source package, .dsc and .tar.xz); the last line
# printed is the path of the game's .deb.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_tree=$(cd "${1:?usage: $0 SOURCE_TREE OUT_DIR [arm64]}" && pwd)
out=${2:?usage: $0 SOURCE_TREE OUT_DIR [arm64]}
arch=${3:-}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$out"
out=$(cd "$out" && pwd)

version=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Version)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_tree/debian/changelog" -S Timestamp)
fi
export SOURCE_DATE_EPOCH
# Nothing of the machine's settings may reach the package.
export TZ=UTC LC_ALL=C.UTF-8
umask 022

# Copies the tree, build output left out, into $1/zorvan-VERSION.
copy_tree() {
    mkdir -p "$1/zorvan-$version"
    tar -C "$source_tree" --exclude=./.git --exclude=./build --exclude='./build-*' \
        --exclude=./dist --exclude=./obj-\* -cf - . | tar -x -C "$1/zorvan-$version"
}

if [ -z "$arch" ]; then
    arch=$(dpkg --print-architecture)
    work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-deb.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    copy_tree "$work"
    (cd "$work/zorvan-$version" &&
        DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$jobs" dpkg-buildpackage -us -uc \
            $(case " ${DEB_BUILD_OPTIONS:-} " in *" nocheck "*) echo -Pnocheck ;; esac)) >&2
    find "$work" -maxdepth 1 -type f -exec cp -t "$out" {} +
elif [ "$arch" = arm64 ]; then
    build_in_root() {
        work=$(mktemp -d "$ZORVAN_ARM64_ROOT/tmp/zorvan-deb.XXXXXX")
        trap 'rm -rf "$work"' EXIT
        copy_tree "$work"
        bash "$tools/in_root.sh" "$ZORVAN_ARM64_ROOT" sh -euc '
            cd "$1" && DEB_BUILD_OPTIONS="nocheck parallel=$2" \
                dpkg-buildpackage -aarm64 -Pcross,nocheck -us -uc -b
        ' build "/${work#"$ZORVAN_ARM64_ROOT/"}/zorvan-$version" "$jobs" >&2
        find "$work" -maxdepth 1 -type f -exec cp -t "$out" {} +
    }
    export -f build_in_root copy_tree
    tools=$here/../tools/arm64
    export tools out version source_tree jobs
    bash "$tools/root.sh" "$source_tree" bash -euc build_in_root
else
    echo "build-deb: no build for architecture $arch" >&2
    exit 2
fi

deb=$out/zorvan_${version}_$arch.deb
changes=$out/zorvan_${version}_$arch.changes
[ -f "$deb" ] && [ -f "$changes" ] || {
    echo "build-deb: dpkg-buildpackage made no $(basename "$deb")" >&2
    exit 1
}
echo "build-deb: lintian $(basename "$changes")" >&2
lintian --fail-on error,warning --display-info "$changes" >&2
echo "$deb"
