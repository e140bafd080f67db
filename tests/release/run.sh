#!/usr/bin/env bash
# The release made twice, from two clones of the last commit in different folders, at
# different times, under a different umask, time zone and locale: every file in dist/
# must be the same bytes. Then the files themselves are checked (the Debian packages'
# fields and files, and the amd64 one installed and played), the source tarball is built,
# tested and installed on its own, and the amd64 package passes its autopkgtest.
#   tests/release/run.sh        (ZORVAN_RELEASE_KEEP=1 keeps the work folder)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-release.XXXXXX")
if [ "${ZORVAN_RELEASE_KEEP:-0}" = 1 ]; then
    echo "release tests: work folder $tmp kept"
else
    trap 'rm -rf "$tmp"' EXIT
fi
# Everything the releases use, before the two start side by side (one apt-get at a time).
bash "$root/tools/setup.sh" base release arm64 windows web

if [ -e "$root/.git" ] && [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
    echo "release tests: of the last commit; uncommitted changes are not in it"
fi

# A copy of what a release is made from: the last commit, or without git the tree itself.
checkout() {
    if [ -e "$root/.git" ]; then
        git clone --quiet "$root" "$1"
    else
        mkdir -p "$1"
        tar -C "$root" --exclude=./build --exclude='./build-*' --exclude=./dist -cf - . |
            tar -x -C "$1"
    fi
}

first=$tmp/one/zorvan
second=$tmp/two/a/longer/path/zorvan-checkout
checkout "$first"
checkout "$second"

# The two side by side, the second started a few seconds after the first: much of a
# release runs on one core (configuring, packaging, compressing), and a machine of two
# cores makes them in little more than the time of one. Each log is shown when both are
# done.
release_in() {
    local dir=$1
    shift
    (cd "$dir" && "$@" ./build.sh release) >"$dir.log" 2>&1
}
start=$SECONDS
echo "== release in $first"
echo "== release in $second (umask 077, TZ=America/Santiago, LC_ALL=POSIX)"
release_in "$first" env &
one=$!
sleep 5
release_in "$second" sh -c 'umask 077 && exec env TZ=America/Santiago LC_ALL=POSIX "$@"' umask &
two=$!
status=0
wait "$one" || status=$?
wait "$two" || status=$?
for dir in "$first" "$second"; do
    echo "== the release in $dir"
    cat "$dir.log"
done
[ "$status" = 0 ] || {
    echo "release tests: a release failed (above)" >&2
    exit 1
}
echo "release tests: two releases in $((SECONDS - start)) s"

bash "$here/compare.sh" "$first/dist" "$second/dist"
version=$(sed -n 's/^project(zorvan VERSION \([0-9][0-9.]*\).*/\1/p' "$first/CMakeLists.txt")
bash "$here/check_dist.sh" "$first/dist" "$first"
read -r -a layout <<<"$(cmake -DSOURCE="$first" -P "$here/package_layout.cmake" 2>&1)"
check_deb() {
    PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$first/tests /usr/bin/python3 \
        "$first/tests/install/check_deb.py" "$first/dist/zorvan_${version}_$1.deb" \
        --version "$version" --architecture "$1" "${layout[@]}" "${@:2}"
}
check_deb "$(dpkg --print-architecture)" --play
check_deb arm64
bash "$here/tarball.sh" "$first/dist/zorvan-$version.tar.gz" "$first" "$tmp/tarball"
# The package's own tests (debian/tests) against the amd64 package, from the tarball's tree.
started=$SECONDS
if ! bash "$first/packaging/autopkgtest.sh" "$first/dist/zorvan_${version}_$(dpkg --print-architecture).deb" \
    "$tmp/tarball/unpacked/zorvan-$version" >"$tmp/autopkgtest.log" 2>&1; then
    tail -n 60 "$tmp/autopkgtest.log" >&2
    echo "release tests: autopkgtest failed" >&2
    exit 1
fi
grep -A2 '@@@ summary' "$tmp/autopkgtest.log"
echo "release tests: autopkgtest passed in $((SECONDS - started)) s"
echo "release tests: passed"
