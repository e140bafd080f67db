#!/usr/bin/env bash
# The Windows build under Wine: builds the zip (packaging/windows/build.sh), then runs the
# cases of tests/windows/cases.sh and installer_cases.sh side by side, as many at once as
# there are cores, each on an Xvfb of its own, with a Wine prefix of its own and the zip
# unpacked into a folder of its own. Prints one line per case and fails when any case
# does. ZORVAN_WINDOWS_CASES picks cases by name, ZORVAN_WINDOWS_JOBS how many run at once.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
start=$SECONDS

zip=$(bash "$source_root/packaging/windows/build.sh" | tail -n1)
build_dir=$(dirname "$zip")
logic_tests=$build_dir/tests/logic/logic_tests.exe

# A console tool over the zip's own PNG decoder (the one zorvan.exe links).
png_dump=$build_dir/png_dump.exe
prefixes=$(sed -n 's/^ZORVAN_DEPS_PREFIX:STRING=//p' "$build_dir/CMakeCache.txt")
pc_path=$(tr ';' '\n' <<<"$prefixes" | sed 's|$|/lib/pkgconfig|' | paste -sd:)
read -r -a png_flags <<<"$(PKG_CONFIG_LIBDIR=$pc_path PKG_CONFIG_PATH= pkg-config --static --cflags --libs SDL_image)"
x86_64-w64-mingw32-gcc-win32 -std=c99 -O2 -Wall -Wextra -Werror -o "$png_dump" "$here/png_dump.c" \
    "${png_flags[@]}" -static-libgcc
# What the cases ask of the Wine desktop: its windows' texts, a window closed, a file held.
probe=$build_dir/probe.exe
x86_64-w64-mingw32-gcc-win32 -std=c99 -municode -O2 -Wall -Wextra -Werror -o "$probe" \
    "$here/probe.c" -static-libgcc
echo "windows: built $zip in $((SECONDS - start)) s"

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvan-windows.XXXXXX")
keep_work=0
# The cases run on copies, so that a build started meanwhile cannot swap files under them.
cp "$zip" "${zip%.zip}-setup.exe" "$logic_tests" "$png_dump" "$probe" "$work/"
zip=$work/$(basename "$zip")
logic_tests=$work/$(basename "$logic_tests")
png_dump=$work/$(basename "$png_dump")
probe=$work/$(basename "$probe")
cleanup() {
    WINEPREFIX=$work/template wineserver -k >/dev/null 2>&1 || true
    [ $keep_work = 1 ] || rm -rf "$work"
}
trap cleanup EXIT
# The end-to-end tests' frame counter (an X client of the host), for the cases that watch
# the game's frames come.
count_frames=$work/count_frames
g++ -std=c++17 -O2 -Wall -Wextra -Werror -o "$count_frames" "$source_root/tests/e2e/count_frames.cpp" \
    -lXdamage -lX11

# One Wine prefix booted once; each case gets a copy.
template_prefix=$work/template
boot_start=$SECONDS
WINEPREFIX=$template_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" \
    DISPLAY= wineboot --init >"$work/wineboot.log" 2>&1 || {
    cat "$work/wineboot.log" >&2
    echo "windows: wineboot failed" >&2
    exit 1
}
WINEPREFIX=$template_prefix wineserver -w
echo "windows: Wine prefix booted in $((SECONDS - boot_start)) s"

. "$here/lib.sh"
. "$here/cases.sh"
. "$here/installer_cases.sh"
. "$here/screen_cases.sh"
cases=${ZORVAN_WINDOWS_CASES:-$(declare -F | awk '$3 ~ /^case_/ { sub(/^case_/, "", $3); print $3 }')}

# As many cases at once as there are cores (ZORVAN_WINDOWS_JOBS): on a small machine the
# games that play would otherwise share a core with a dozen others and fall below their
# frame rates. (bash keeps the status of a case that wait -n reaped for the wait below.)
jobs_at_once=${ZORVAN_WINDOWS_JOBS:-$(nproc)}
pids=()
for name in $cases; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do
        wait -n || true
    done
    case_dir=$work/$name
    mkdir -p "$case_dir"
    (
        trap stop_all EXIT
        "case_$name"
    ) >"$case_dir/log" 2>&1 &
    pids+=("$!")
done

failed=0
i=0
for name in $cases; do
    case_start=$SECONDS
    if wait "${pids[$i]}"; then
        echo "windows: PASS $name"
    else
        echo "windows: FAIL $name"
        failed=1
    fi
    sed 's/^/    /' "$work/$name/log" | grep -v '^    ALSA'
    i=$((i + 1))
done
echo "windows: $(echo $cases | wc -w) cases in $((SECONDS - start)) s"
if [ $failed = 1 ]; then
    keep_work=1
    echo "windows: screenshots and logs kept in $work" >&2
    exit 1
fi
