#!/usr/bin/env bash
# A Debian root of our own for arm64, beside the machine's own packages, which it never
# touches: Debian's amd64 tool chain with the arm64 cross compilers, the arm64 build
# dependencies of debian/control through multiarch, and the arm64 libraries the game and
# the rules' tests run on under qemu (Mesa's software renderer included).
#   tools/arm64/root.sh SOURCE_TREE COMMAND [ARG...]
# makes the root or brings it up to date with SOURCE_TREE/debian/control, then runs
# COMMAND on the machine (not inside the root) with ZORVAN_ARM64_ROOT set to the root's
# path: `chroot "$ZORVAN_ARM64_ROOT" ...` builds there (tools/arm64/in_root.sh), and
# `qemu-aarch64-static -L "$ZORVAN_ARM64_ROOT" PROGRAM` runs an arm64 program. Runs may
# overlap; the root is changed only while no command uses it (a lock in the cache).
#   ZORVAN_ARM64_CACHE   where the root lives (~/.cache/zorvan/arm64)
# Its packages come from the machine's own configured Debian archive, read from apt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_tree=${1:?usage: $0 SOURCE_TREE COMMAND [ARG...]}
shift
[ $# -gt 0 ] || {
    echo "usage: $0 SOURCE_TREE COMMAND [ARG...]" >&2
    exit 2
}
# Inside a command of this script already: the root is ready, and this run's lock held.
[ -z "${ZORVAN_ARM64_ROOT:-}" ] || exec "$@"
cache=${ZORVAN_ARM64_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvan/arm64}
root=$cache/root
mkdir -p "$cache"
# A Debian root's files belong to root, and chroot is root's.
[ "$(id -u)" -eq 0 ] || {
    echo "arm64 root: run as root (sudo): the root is made and entered with root's rights" >&2
    exit 1
}
bash "$here/../setup.sh" arm64

# What the root holds besides debian/control's build dependencies: the cross tool chain,
# and what the arm64 tests build and run with.
base_packages=(build-essential crossbuild-essential-arm64 debhelper dpkg-dev cmake pkg-config
    python3 libgtest-dev:arm64 libgl1:arm64 libglx-mesa0:arm64 libgl1-mesa-dri:arm64)

. "$here/../archive.sh"

make_root() {
    local sources options
    sources=$(archive_lines)
    [ -n "$sources" ] || {
        echo "arm64 root: apt has no Debian archive configured (run apt-get update)" >&2
        return 1
    }
    . /etc/os-release
    options=$cache/apt.conf
    acquire_options >"$options"
    rm -rf "$root.new"
    echo "arm64 root: making $root from $(awk '{print $2}' <<<"$sources" | sort -u | tr '\n' ' ')" >&2
    printf '%s\n' "$sources" >"$cache/sources.list"
    # Kept: apt's lists (build-dep reads them later); the downloaded packages are not.
    mmdebstrap --mode=root --variant=apt --architectures=amd64,arm64 --format=directory \
        --aptopt="$options" --skip=cleanup/apt/lists --quiet \
        --include="$(IFS=,; echo "${base_packages[*]}")" \
        "$VERSION_CODENAME" "$root.new" "$cache/sources.list" >&2
    rm -rf "$root"
    mv "$root.new" "$root"
}

# debian/control's build dependencies for arm64, as a cross build without tests needs them.
add_build_dependencies() {
    local work
    bash "$here/in_root.sh" "$root" dpkg-checkbuilddeps -aarm64 -Pcross,nocheck \
        /dev/stdin <"$source_tree/debian/control" 2>/dev/null && return 0
    work=$(mktemp -d "$root/tmp/control.XXXXXX")
    mkdir -p "$work/debian"
    cp "$source_tree/debian/control" "$work/debian/"
    echo "arm64 root: installing debian/control's arm64 build dependencies" >&2
    bash "$here/in_root.sh" "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q -y \
        --no-install-recommends build-dep -aarm64 -Pcross,nocheck "/${work#"$root/"}" >&2
    rm -rf "$work"
}

# Raise the number when the way the root is made changes.
recipe=$(printf '1 %s\n' "${base_packages[@]}" | sha256sum | cut -c1-16)
exec 9>"$cache/lock"
flock 9
if [ "$(cat "$root/.zorvan-recipe" 2>/dev/null)" != "$recipe" ]; then
    make_root
    echo "$recipe" >"$root/.zorvan-recipe"
fi
add_build_dependencies
# Others may use the root alongside; none may change it meanwhile.
flock -s 9
ZORVAN_ARM64_ROOT=$root "$@"
