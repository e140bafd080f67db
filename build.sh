#!/usr/bin/env bash
# One entry point for players and developers:
#   ./build.sh run       set up, build and play
#   ./build.sh check     set up, build, check the code's format and run the plain suite
#                        but its long cases: the quick loop between two edits
#   ./build.sh test      set up, build and run every test (no display or sound card needed):
#                        the plain build, a sanitizer build, then the passes listed below
#   ./build.sh bench     set up, build and run the benchmark
#   ./build.sh build     set up and build only
#   ./build.sh release   set up and write the release files into dist/ (packaging/release.sh)
#   ./build.sh fuzz      set up and fuzz the loaders against instrumented decoders (fuzz/run.sh)
#   ./build.sh windows   set up and cross-build the Windows zip (packaging/windows/build.sh)
#   ./build.sh web       set up and build the page for web browsers into build-web/ (web/build.sh)
set -euo pipefail
cd "$(dirname "$0")"
what=${1:-build}
build_dir=${ZORVAN_BUILD_DIR:-build}
jobs=$(nproc 2>/dev/null || echo 2)

build_linux() {
    bash tools/setup.sh base
    cmake -S . -B "$build_dir" ${ZORVAN_CMAKE_ARGS:-}
    cmake --build "$build_dir" -j"$jobs"
}

# A virtual display and a silent audio driver, so that CI needs neither. -noreset: a
# server that resets when its last client leaves drops a client connecting meanwhile,
# and the tests come and go on this display in parallel.
# ctest options may follow the build folder.
run_suite() {
    local dir=$1
    shift
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
        ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" ${ZORVAN_CTEST_ARGS:-}
}

# Our C and C++ sources as .clang-format lays them out; lists the files that differ.
check_format() {
    local files
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        mapfile -t files < <(git ls-files '*.c' '*.cpp' '*.h')
    else # an unpacked source tarball
        mapfile -t files < <(find src tests bench fuzz tools packaging \( -name '*.c' -o \
            -name '*.cpp' -o -name '*.h' \) -type f | LC_ALL=C sort)
    fi
    if ! clang-format --dry-run -Werror "${files[@]}"; then
        echo "check: the files above are not formatted: clang-format -i FILE" >&2
        return 1
    fi
}

# Whether a pass of the test command after the two suites runs: not when its variable is
# 0, nor when ZORVAN_PASSES is (the two suites alone).
pass_wanted() {
    [ "${ZORVAN_PASSES:-1}" = 1 ] && [ "${!1:-1}" = 1 ]
}

# One pass of the test command after the two suites.
run_pass() {
    local variable=$1 script=$2
    shift 2
    if pass_wanted "$variable"; then
        echo "== $script (skip with $variable=0)"
        timed "$script" bash "$script" "$@"
    fi
}

# What the later steps build is built while the suites run, at the lowest priority: it
# takes the processor time the tests leave idle (games waiting on their frame clocks, a
# sound server, a browser) and little else, so that the tests of a busy machine lose
# nothing to it. Once the test command waits for a build, the build is back at the test
# command's own priority: at the lowest, a busy machine's other work would leave it
# nothing. Each build writes a log of its own, shown if it fails.
background_logs=$build_dir/background
background_pids=()
in_background() {
    local name=$1
    shift
    mkdir -p "$background_logs"
    (
        renice -n 19 -p "$BASHPID" >/dev/null
        "$@"
    ) >"$background_logs/$name.log" 2>&1 &
    background_pids+=($!)
}
# Waits for a build started with in_background; the test command ends if it failed.
await() {
    local name=$1 pid=$2
    at_our_priority "$pid"
    if ! wait "$pid"; then
        tail -n 60 "$background_logs/$name.log" >&2
        echo "test: a build run beside the suites failed: $background_logs/$name.log" >&2
        exit 1
    fi
}
# A process and all it started, at this shell's priority: each before its children, which
# then start their own at that priority too. Raising a priority is root's (as on CI); for
# anyone else the build goes on where it was.
at_our_priority() {
    local child
    renice -n "$(nice)" -p "$1" >/dev/null 2>&1 || return 0
    for child in $(pgrep -P "$1" || true); do
        at_our_priority "$child"
    done
}
# A build still running when the test command ends goes with it, with what it started.
stop_tree() {
    local child
    for child in $(pgrep -P "$1" || true); do
        stop_tree "$child"
    done
    kill "$1" 2>/dev/null || true
}
stop_background() {
    local pid
    for pid in ${background_pids[@]+"${background_pids[@]}"}; do
        stop_tree "$pid"
    done
}

sanitizer_build() {
    cmake -S . -B "$build_dir-sanitize" -DZORVAN_SANITIZE=ON ${ZORVAN_CMAKE_ARGS:-}
    cmake --build "$build_dir-sanitize" -j"$jobs"
}

# The sanitizer suite comes first: what is built for later waits for its build.
after_the_sanitizer_build() {
    while [ -n "$sanitizer_pid" ] && kill -0 "$sanitizer_pid" 2>/dev/null; do
        sleep 1
    done
    "$@"
}

# The packages of the passes that will run, installed before anything runs beside the
# suites (apt-get may ask for a password, and takes one caller at a time).
pass_packages() {
    local groups=()
    pass_wanted ZORVAN_FUZZ_TESTS && groups+=(fuzz)
    pass_wanted ZORVAN_WINDOWS_TESTS && groups+=(windows)
    pass_wanted ZORVAN_RELEASE_TESTS && groups+=(release arm64 windows web autopkgtest)
    pass_wanted ZORVAN_ARM64_TESTS && groups+=(arm64)
    pass_wanted ZORVAN_WEB_TESTS && groups+=(web)
    [ ${#groups[@]} -eq 0 ] || bash tools/setup.sh base "${groups[@]}"
}

# The passes' libraries and builds, one after the other; each pass builds again what it
# needs, which is then already there.
pass_builds() {
    if pass_wanted ZORVAN_FUZZ_TESTS; then
        bash fuzz/run.sh --build-only
    fi
    if pass_wanted ZORVAN_WINDOWS_TESTS; then
        bash packaging/windows/build.sh
    elif pass_wanted ZORVAN_RELEASE_TESTS; then
        bash tools/deps/build-deps.sh mingw
    fi
    if pass_wanted ZORVAN_WEB_TESTS; then
        bash web/build.sh
    elif pass_wanted ZORVAN_RELEASE_TESTS; then
        bash tools/deps/build-deps.sh web
    fi
    if pass_wanted ZORVAN_ARM64_TESTS || pass_wanted ZORVAN_RELEASE_TESTS; then
        bash tools/arm64/root.sh . true
    fi
}

# Runs a step of the test command and says how long it took, so that a CI log shows where
# the time goes.
started=$SECONDS
timed() {
    local name=$1 from=$SECONDS
    shift
    "$@"
    echo "== $name: $(minutes $((SECONDS - from))) ($(minutes $((SECONDS - started))) since the start)"
}
minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

case "$what" in
build)
    build_linux
    ;;
check)
    build_linux
    check_format
    # The long cases (label "long": a session of many games, the sound server stopped and
    # started ten times) are the test command's.
    run_suite "$build_dir" -LE long
    ;;
run)
    build_linux
    # The game reads Medias from its working folder.
    exec "./$build_dir/zorvan"
    ;;
test)
    timed "setup and the plain build" build_linux
    check_format
    pass_packages
    trap stop_background EXIT
    sanitized=${ZORVAN_SANITIZED_TESTS:-1}
    # The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer,
    # and built while the plain suite runs; the passes' builds follow it.
    sanitizer_pid=
    if [ "$sanitized" = 1 ]; then
        in_background sanitizer-build sanitizer_build
        sanitizer_pid=$!
    fi
    in_background pass-builds after_the_sanitizer_build pass_builds
    passes_pid=$!
    timed "the plain suite" run_suite "$build_dir"
    if [ "$sanitized" = 1 ]; then
        timed "the sanitizer build (what was left of it)" await sanitizer-build "$sanitizer_pid"
        timed "the sanitizer suite" run_suite "$build_dir-sanitize"
    fi
    timed "the passes' builds (what was left of them)" await pass-builds "$passes_pid"
    # The picture and sound loaders fuzzed for ZORVAN_FUZZ_SECONDS (60) each, against
    # instrumented decoders.
    run_pass ZORVAN_FUZZ_TESTS fuzz/run.sh
    # Further passes, each in a script of its own:
    run_pass ZORVAN_WINDOWS_TESTS tests/windows/run.sh
    run_pass ZORVAN_RELEASE_TESTS tests/release/run.sh
    run_pass ZORVAN_ARM64_TESTS tests/arm64/run.sh
    run_pass ZORVAN_WEB_TESTS tests/web/run.sh
    ;;
bench)
    build_linux
    exec bash bench/run.sh "$build_dir"
    ;;
release)
    exec bash packaging/release.sh
    ;;
fuzz)
    shift
    exec bash fuzz/run.sh "$@"
    ;;
windows)
    exec bash packaging/windows/build.sh
    ;;
web)
    exec bash web/build.sh
    ;;
*)
    echo "usage: $0 [build|run|check|test|bench|release|fuzz|windows|web]" >&2
    exit 2
    ;;
esac
