#!/usr/bin/env bash
# Builds the libraries the game links from their Debian 12 source packages, for a
# platform Debian does not ship them for:
#   tools/deps/build-deps.sh mingw   Windows x86_64, cross-compiled with mingw-w64
#   tools/deps/build-deps.sh fuzz    Linux, clang with the fuzzer and sanitizers' instrumentation
#   tools/deps/build-deps.sh web     WebAssembly, with emscripten
# The last line printed is the prefix the libraries are installed in. Sources and builds
# are cached outside the clone (ZORVAN_DEPS_CACHE, by default ~/.cache/zorvan/deps): a
# package is rebuilt only when its Debian version, its recipe, its patches or a package
# before it changed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
target=${1:?usage: $0 mingw|fuzz|web}
[ -f "$here/$target.sh" ] || {
    echo "build-deps: no recipes for '$target'" >&2
    exit 2
}
. "$here/fetch.sh"
jobs=$(nproc 2>/dev/null || echo 2)

prefix=$deps_cache/$target/prefix
work=$deps_cache/$target/build
mkdir -p "$prefix/.stamps" "$work"

# The recipes: deps_packages (source package names, in build order) and for each one a
# function build_<name> (dashes and dots as underscores), run in a fresh copy of its
# source with $prefix, $jobs and the helpers below at hand.
. "$here/$target.sh"

recipe_of() { printf 'build_%s' "${1//[-.]/_}"; }

# Our changes to a package's source: patches/TARGET/PACKAGE-*.patch, in name order.
patches_of() {
    local patch
    for patch in "$here/patches/$target/$1"-*.patch; do
        [ -f "$patch" ] && printf '%s\n' "$patch"
    done
    return 0
}

# For a recipe: applies the patches of package $1 to its source.
apply_patches() {
    local patch
    while read -r patch; do
        patch -p1 --forward --no-backup-if-mismatch <"$patch"
    done < <(patches_of "$1")
}

# Runs its arguments with output kept in a log, shown only when they fail. The recipe runs
# as a job of its own so that set -e holds inside it: in an if or || it would be off, and a
# failing step in the middle of a recipe would go unnoticed.
logged() {
    local log=$1 status=0
    shift
    (
        set -e
        "$@"
    ) >"$log" 2>&1 &
    wait $! || status=$?
    if [ "$status" -ne 0 ]; then
        echo "build-deps: failed ($status), last lines of $log:" >&2
        tail -n 40 "$log" >&2
        return 1
    fi
}

exec 9>"$deps_cache/$target.lock"
flock 9

{
    exec 8>"$deps_cache/fetch.lock"
    flock 8
    prepare_private_apt
    declare -A versions trees
    for pkg in "${deps_packages[@]}"; do
        read -r "versions[$pkg]" "trees[$pkg]" < <(fetch_source "$pkg") || exit 1
    done
    flock -u 8
}

key=$(cat "$here/build-deps.sh" "$here/fetch.sh" | sha256sum | cut -c1-16)
for pkg in "${deps_packages[@]}"; do
    fn=$(recipe_of "$pkg")
    key=$({
        echo "$key $pkg ${versions[$pkg]}"
        declare -f "$fn"
        declare -f target_flags 2>/dev/null || true
        patches_of "$pkg" | while read -r patch; do cat "$patch"; done
    } | sha256sum | cut -c1-16)
    if [ "$(cat "$prefix/.stamps/$pkg" 2>/dev/null)" = "$key" ]; then
        continue
    fi
    echo "build-deps: building $pkg ${versions[$pkg]} for $target" >&2
    rm -rf "${work:?}/$pkg"
    cp -a "${trees[$pkg]}" "$work/$pkg"
    start=$SECONDS
    (cd "$work/$pkg" && logged "$work/$pkg.log" "$fn")
    echo "$key" >"$prefix/.stamps/$pkg"
    echo "build-deps: $pkg built in $((SECONDS - start)) s" >&2
    rm -rf "${work:?}/$pkg"
done
printf '%s\n' "${deps_packages[@]}" | while read -r pkg; do
    echo "$pkg ${versions[$pkg]}"
done >"$prefix/versions.txt"
echo "$prefix"
