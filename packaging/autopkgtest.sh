#!/usr/bin/env bash
# Runs the package's autopkgtest (debian/tests) against a built .deb, in a fresh Debian root
# for each run (autopkgtest's chroot testbed, in a mount namespace of its own), so that the
# machine's own packages are not touched: the root is unpacked from a tarball kept in the
# cache, which holds what the tests and the game need already (so a run downloads
# nothing), made anew when that list changes.
#   packaging/autopkgtest.sh DEB SOURCE_TREE
#   ZORVAN_AUTOPKGTEST_CACHE   where the tarball lives (~/.cache/zorvan/autopkgtest)
# The tarball's packages come from the machine's own configured Debian archive.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
deb=$(cd "$(dirname "${1:?usage: $0 DEB SOURCE_TREE}")" && pwd)/$(basename "$1")
source_tree=$(cd "${2:?usage: $0 DEB SOURCE_TREE}" && pwd)
cache=${ZORVAN_AUTOPKGTEST_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvan/autopkgtest}
mkdir -p "$cache"
# A Debian root's files belong to root, and chroot is root's.
[ "$(id -u)" -eq 0 ] || {
    echo "autopkgtest: run as root (sudo): the root is made and entered with root's rights" >&2
    exit 1
}
bash "$here/../tools/setup.sh" autopkgtest
. /etc/os-release

# The packages named by debian/tests/control and by the package's Depends, but the game.
needed() {
    {
        sed -n '/^Depends:/,/^[A-Z]/p' "$source_tree/debian/tests/control" | sed '1s/^Depends://;/^[A-Z]/d'
        dpkg-deb -f "$deb" Depends
    } | tr ',' '\n' | sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' | grep -v -e '^$' -e '^zorvan$' -e '^@$' |
        sort -u
}

. "$here/../tools/archive.sh"

packages=$(needed | paste -sd, -)
# Raise the number when the way the tarball is made changes.
recipe=$(printf '1 %s\n' "$packages" | sha256sum | cut -c1-16)
tarball=$cache/root.tar
rm -rf "$tarball.new" # an earlier layout's
exec 9>"$cache/lock"
flock 9
if [ "$(cat "$cache/recipe" 2>/dev/null)" != "$recipe" ] || [ ! -f "$tarball" ]; then
    archive_lines >"$cache/sources.list"
    [ -s "$cache/sources.list" ] || {
        echo "autopkgtest: apt has no Debian archive configured (run apt-get update)" >&2
        exit 1
    }
    acquire_options >"$cache/apt.conf"
    echo "autopkgtest: making the testbed's root with $packages" >&2
    rm -rf "$cache/new.tar"
    mmdebstrap --variant=apt --format=tar --aptopt="$cache/apt.conf" --skip=cleanup/apt/lists \
        --quiet --include="$packages" "$VERSION_CODENAME" "$cache/new.tar" "$cache/sources.list" >&2
    mv "$cache/new.tar" "$tarball"
    echo "$recipe" >"$cache/recipe"
fi
# Each run unpacks the tarball afresh: runs may overlap.
flock -s 9
testbed=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-autopkgtest.XXXXXX")
trap 'rm -rf "$testbed"' EXIT
tar -C "$testbed" -xf "$tarball"
unshare --mount --propagation private -- /bin/sh -euc '
    mount --rbind /dev "$1/dev"
    mount -t proc proc "$1/proc"
    cp -L /etc/resolv.conf "$1/etc/resolv.conf" 2>/dev/null || true
    exec autopkgtest --no-built-binaries "$2" "$3" -- chroot "$1"
' autopkgtest "$testbed" "$deb" "$source_tree/" 2>&1
