#!/usr/bin/env bash
# The source tarball on its own: it holds exactly the commit's files (Medias included, no
# .git), and unpacked into an empty folder with no git and no network it configures,
# builds, passes the rules' tests, installs into a prefix and the install checks pass.
#   tarball.sh TARBALL SOURCE_TREE WORK_DIR
set -euo pipefail
tarball=$1 source=$2 work=$3
name=$(basename "$tarball" .tar.gz)
jobs=$(nproc 2>/dev/null || echo 2)
fail() {
    echo "release: tarball: $*" >&2
    exit 1
}

mkdir -p "$work/unpacked"
[ -z "$(ls -A "$work/unpacked")" ] || fail "$work/unpacked is not empty"
tar -xzf "$tarball" -C "$work/unpacked"
top=$(ls -A "$work/unpacked")
[ "$top" = "$name" ] || fail "unpacks to [$top], not to the one folder $name"
src=$work/unpacked/$name

[ ! -e "$src/.git" ] || fail "holds .git"
for kind in png mp3; do
    [ -n "$(find "$src/Medias" -name "*.$kind" | head -n 1)" ] || fail "no Medias/*.$kind"
done
if [ -e "$source/.git" ]; then
    if ! diff <(git -C "$source" ls-tree -r --name-only HEAD | sort) \
        <(cd "$src" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort); then
        fail "holds other files than the commit (< commit, > tarball)"
    fi
fi
echo "tarball: $(tar -tzf "$tarball" | wc -l) members, the commit's files exactly"

# No git: a stand-in that refuses. No network: a network namespace of its own (as root,
# or in a user namespace of our own), when the kernel lets us make one.
mkdir -p "$work/no-git"
printf '#!/bin/sh\necho "git is not there for a tarball build" >&2\nexit 127\n' >"$work/no-git/git"
chmod +x "$work/no-git/git"
isolate=()
if unshare -n true 2>/dev/null; then
    isolate=(unshare -n)
elif unshare -r -n true 2>/dev/null; then
    isolate=(unshare -r -n)
else
    echo "tarball: cannot make a network namespace here; the build keeps the network"
fi

start=$SECONDS
env PATH="$work/no-git:$PATH" GIT_CEILING_DIRECTORIES="$work" "${isolate[@]}" bash -euc '
    src=$1 build=$2 jobs=$3
    cmake -S "$src" -B "$build"
    cmake --build "$build" -j"$jobs" --target zorvan zorvan_compressed_docs logic_tests
    "$build/tests/logic/logic_tests" --gtest_brief=1
    ctest --test-dir "$build" --output-on-failure -R "^install\.(prefix|tree)$"
' tarball-build "$src" "$work/build" "$jobs"
echo "tarball: built, tested and installed on its own in $((SECONDS - start)) s"
