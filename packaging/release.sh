#!/usr/bin/env bash
# Makes the release files in dist/ from the last commit, the same bytes on every run:
#   zorvan_VERSION_amd64.deb             the Debian package (debian/, lintian: no error, no
#                                        warning), built on this machine
#   zorvan_VERSION_arm64.deb             the same package cross-built for arm64, in the root
#                                        of tools/arm64/root.sh
#   zorvan-VERSION-windows-x86_64.zip    the Windows game (packaging/windows/build.sh)
#   zorvan-VERSION-windows-x86_64-setup.exe   its installer, built beside the zip
#   zorvan-VERSION-web.zip               the page, for any static web host (web/release.sh)
#   zorvan-VERSION.tar.gz                the sources, to build, test and install from
#   SHA256SUMS                           the checksums of the others
# Everything is built from the committed sources, unpacked into the build folder, so
# uncommitted changes never reach a release. Without git (an unpacked tarball) the tree
# as it stands is used.
#   ZORVAN_RELEASE_BUILD_DIR   work folder (build-release), emptied first
#   ZORVAN_RELEASE_DIST_DIR    output folder (dist), emptied first
#   SOURCE_DATE_EPOCH          the time every file carries; by default the last commit's
#   ZORVAN_RELEASE_CHECK=1     run the plain test suite inside the amd64 package's build
#                              (dh_auto_test); by default the build has DEB_BUILD_OPTIONS=nocheck
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
work=$root/${ZORVAN_RELEASE_BUILD_DIR:-build-release}
dist=$root/${ZORVAN_RELEASE_DIST_DIR:-dist}
jobs=$(nproc 2>/dev/null || echo 2)

# Nothing of the machine running the release may reach the files: not the time zone, the
# locale (sort orders, dates) nor the umask (modes of what the builds stage).
export TZ=UTC LC_ALL=C.UTF-8
umask 022

bash tools/setup.sh base release arm64

version=$(sed -n 's/^project(zorvan VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || {
    echo "release: no version in CMakeLists.txt's project()" >&2
    exit 1
}
name=zorvan-$version

in_git() {
    [ -e "$root/.git" ] && [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]
}

# The newest changelog entry's date: fixed for a release, and known without git.
changelog_epoch() {
    dpkg-parsechangelog -l debian/changelog -S Timestamp
}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if in_git; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    else
        SOURCE_DATE_EPOCH=$(changelog_epoch)
    fi
fi
export SOURCE_DATE_EPOCH
echo "release: $name, files dated $(date -d "@$SOURCE_DATE_EPOCH" -R)"

rm -rf "$work" "$dist"
mkdir -p "$work/$name" "$dist"
src=$work/$name

# The sources: the last commit's tree, or without git everything but build output.
if in_git; then
    if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
        echo "release: uncommitted changes are left out; the release is of $(git rev-parse --short HEAD)"
    fi
    git archive --format=tar HEAD | tar -x -C "$src"
else
    tar -C "$root" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist \
        -cf - . | tar -x -C "$src"
fi

# Members sorted by name, owned by root, modes 644 or 755, all of one time; gzip -n
# leaves the name and time out of its header.
tar -C "$work" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
    --mode='u=rwX,go=rX' --mtime="@$SOURCE_DATE_EPOCH" -cf - "$name" |
    gzip -9 -n >"$work/$name.tar.gz"

# The Debian packages, from the unpacked sources: amd64 with the source package (lintian
# on both), and arm64 cross-built. The test suite ran on this commit already (the test
# command): the package's build leaves it out unless asked.
if [ "${ZORVAN_RELEASE_CHECK:-0}" = 1 ]; then
    export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-}
else
    export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} nocheck"
fi
deb=$(bash packaging/build-deb.sh "$src" "$work/deb" | tail -n 1)
arm64_deb=$(bash packaging/build-deb.sh "$src" "$work/deb-arm64" arm64 | tail -n 1)

files=("$deb" "$arm64_deb" "$work/$name.tar.gz")
if [ -f "$src/packaging/windows/build.sh" ]; then
    zip=$(cd "$src" && bash packaging/windows/build.sh | tail -n 1)
    case "$zip" in
    /*) ;;
    *) zip=$src/$zip ;;
    esac
    [ "$(basename "$zip")" = "$name-windows-x86_64.zip" ] && [ -f "$zip" ] || {
        echo "release: packaging/windows/build.sh gave \"$zip\", not $name-windows-x86_64.zip" >&2
        exit 1
    }
    files+=("$zip")
    setup=${zip%.zip}-setup.exe
    [ -f "$setup" ] || {
        echo "release: packaging/windows/build.sh wrote no $(basename "$setup") beside the zip" >&2
        exit 1
    }
    files+=("$setup")
else
    echo "release: no packaging/windows/build.sh in this commit: no Windows zip" >&2
fi

# The page for web browsers, from the same sources.
if [ -f "$src/web/release.sh" ]; then
    web_zip=$(cd "$src" && bash web/release.sh | tail -n 1)
    [ "$web_zip" = "$src/build-web-release/$name-web.zip" ] && [ -f "$web_zip" ] || {
        echo "release: web/release.sh gave \"$web_zip\", not $name-web.zip" >&2
        exit 1
    }
    files+=("$web_zip")
fi

cp "${files[@]}" "$dist/"
(cd "$dist" && ls | grep -v '^SHA256SUMS$' | sort | xargs sha256sum -- >SHA256SUMS)
echo "release: written"
(cd "$dist" && cat SHA256SUMS)
echo "$dist"
