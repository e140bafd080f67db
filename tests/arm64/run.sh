#!/usr/bin/env bash
# The game on arm64 (a Raspberry Pi's Debian 12), run on this machine under Debian's
# qemu-user-static with the arm64 root of tools/arm64/root.sh, on Xvfb through Mesa's
# software renderer:
#   - the Debian package cross-built for arm64 (packaging/build-deb.sh), and the rules'
#     tests and the frame script (tests/arm64/frame_script.cpp) cross-built beside it;
#   - the rules' tests, run under qemu;
#   - the packaged game played under qemu as a player would (tests/install/
#     test_installed_game.py): its title, held keys, the fighter's death, the title again,
#     ESC with status 0; a missing picture, its line and status 3;
#   - the same scripted game played by the amd64 build (twice) and by the arm64 package
#     (same_frames.py): every float drawn the same, and the pictures of its frames.
# ZORVAN_ARM64_CASES: some of logic, game, frames (all by default).
set -euo pipefail
arm64_tests=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$arm64_tests/../.." && pwd)
build_dir=${ZORVAN_BUILD_DIR:-build}
case "$build_dir" in /*) ;; *) build_dir=$source_root/$build_dir ;; esac
cases=${ZORVAN_ARM64_CASES:-logic game frames}
jobs=$(nproc 2>/dev/null || echo 2)
start=$SECONDS

bash "$source_root/tools/setup.sh" base arm64
# The amd64 game the arm64 one is held against, and the X helpers of the game's tests.
cmake -S "$source_root" -B "$build_dir" ${ZORVAN_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" -j"$jobs" --target zorvan frame_script close_window watch_windows count_frames >/dev/null
echo "arm64: the amd64 game and the test helpers built in $((SECONDS - start)) s"

# Everything of this run in one folder of the root, so that the cross builds see it.
run_in_root() {
    local work status=0
    work=$(mktemp -d "$ZORVAN_ARM64_ROOT/tmp/zorvan-arm64.XXXXXX")
    # shellcheck disable=SC2064
    trap "rm -rf '$work'" EXIT
    local built=$SECONDS
    deb=$(bash "$source_root/packaging/build-deb.sh" "$source_root" "$work/deb" arm64 \
        2>"$work/deb.log" | tail -n 1) || {
        tail -n 60 "$work/deb.log" >&2
        echo "arm64: the package's cross build failed" >&2
        return 1
    }
    dpkg-deb -x "$deb" "$work/package"
    echo "arm64: $(basename "$deb") built in $((SECONDS - built)) s"

    built=$SECONDS
    mkdir -p "$work/source"
    tar -C "$source_root" --exclude=./.git --exclude=./build --exclude='./build-*' \
        --exclude=./dist --exclude=./obj-\* -cf - . | tar -x -C "$work/source"
    bash "$source_root/tools/arm64/in_root.sh" "$ZORVAN_ARM64_ROOT" sh -euc '
        cmake -S "$1" -B "$1/build" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo >"$1/configure.log" || {
            cat "$1/configure.log" >&2
            exit 1
        }
        cmake --build "$1/build" -j"$2" --target logic_tests frame_script >"$1/build.log" || {
            tail -n 50 "$1/build.log" >&2
            exit 1
        }
    ' cross "/${work#"$ZORVAN_ARM64_ROOT/"}/source" "$jobs"
    echo "arm64: the rules' tests and the frame script cross-built in $((SECONDS - built)) s"

    # No binfmt_misc: every arm64 program is started through qemu. GoogleTest's death
    # tests start the test program again by its argv[0]: a script that does the same.
    local qemu=(qemu-aarch64-static -L "$ZORVAN_ARM64_ROOT")
    local game=$work/package/usr/lib/games/zorvan/zorvan
    printf '#!/bin/sh\nexec %s -0 "$0" %s "$@"\n' "${qemu[*]}" \
        "$work/source/build/tests/logic/logic_tests" >"$work/logic_tests"
    printf '#!/bin/sh\nexec %s %s "$@"\n' "${qemu[*]}" "$game" >"$work/zorvan"
    chmod +x "$work/logic_tests" "$work/zorvan"
    local medias=$work/package/usr/share/games/zorvan/Medias

    local name result
    for name in $cases; do
        local began=$SECONDS
        result=0
        case $name in
        logic)
            "$work/logic_tests" --gtest_brief=1 || result=1
            ;;
        game)
            PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$source_root/tests:$source_root/tests/e2e:$source_root/tests/install \
                /usr/bin/python3 "$source_root/tests/e2e/run.py" --binary "$work/zorvan" \
                --medias "$medias" --helpers "$build_dir/tests/e2e" test_installed_game || result=1
            ;;
        frames)
            PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=$source_root/tests /usr/bin/python3 \
                "$arm64_tests/same_frames.py" --script "$arm64_tests/frames.script" --medias "$medias" \
                --amd64 "$build_dir/zorvan" "$build_dir/tests/arm64/libframe_script.so" \
                --arm64 "$work/zorvan" "$work/source/build/tests/arm64/libframe_script.so" ||
                result=1
            ;;
        *)
            echo "arm64: no case $name (logic, game, frames)" >&2
            result=1
            ;;
        esac
        [ $result = 0 ] || status=1
        echo "arm64: $name: $([ $result = 0 ] && echo passed || echo FAILED) in $((SECONDS - began)) s"
    done
    return $status
}
export -f run_in_root
export source_root arm64_tests build_dir cases jobs
status=0
bash "$source_root/tools/arm64/root.sh" "$source_root" bash -euc run_in_root || status=1
echo "arm64: $([ $status = 0 ] && echo passed || echo FAILED) in $((SECONDS - start)) s"
exit $status
