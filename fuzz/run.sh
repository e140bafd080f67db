#!/usr/bin/env bash
# Builds the libFuzzer targets against instrumented decoders and runs each for a bounded
# time, in parallel:
#   fuzz/run.sh [LIBFUZZER-OPTION ...]
#   fuzz/run.sh --build-only   the libraries and the targets, no run
# ZORVAN_FUZZ_SECONDS   seconds per target (default 60)
# ZORVAN_FUZZ_TARGETS   which targets (default "picture_fuzz sound_fuzz")
# ZORVAN_FUZZ_BUILD_DIR the build folder (default build-fuzz-deep)
# Extra options go to every target, e.g. -fork=4 -ignore_crashes=1 -ignore_timeouts=1
# -ignore_ooms=1 for a long campaign that goes on past findings.
# Each target's corpus grows in its build folder from run to run; what a run finds (a
# crash, a leak, a hang past 5 s, memory past the limit) is saved under findings/ there,
# and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${ZORVAN_FUZZ_SECONDS:-60}
targets=(${ZORVAN_FUZZ_TARGETS:-picture_fuzz sound_fuzz})
build=$(realpath -m "${ZORVAN_FUZZ_BUILD_DIR:-build-fuzz-deep}")
here=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# An input that takes longer than this is a hang, and one that needs more memory a finding.
timeout_seconds=5
memory_mb=2048

bash tools/setup.sh base fuzz
prefix=$(bash tools/deps/build-deps.sh fuzz | tail -n 1)

# A folder configured against other libraries keeps them in its cache: start it afresh.
if [ -f "$build/CMakeCache.txt" ] &&
    ! grep -qxF "ZORVAN_FUZZ_PREFIX:PATH=$prefix" "$build/CMakeCache.txt"; then
    rm -rf "${build:?}"
fi
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DZORVAN_FUZZ=ON -DZORVAN_TESTS=OFF -DZORVAN_FUZZ_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DPKG_CONFIG_ARGN=--static -DZORVAN_OWN_MIXER=ON >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

# The decoders must be ours: none of Debian's copies may be loaded.
for target in "${targets[@]}"; do
    if ldd "$build/fuzz/$target" | grep -E 'lib(SDL-1\.2|SDL_mixer|SDL_image|mpg123|png16)\.so'; then
        echo "fuzz: $target loads a Debian decoder library" >&2
        exit 1
    fi
done
[ "${1:-}" != --build-only ] || exit 0

. fuzz/target_options.sh

run_target() {
    local target=$1
    shift
    local own
    read -ra own < <(target_options "$target") || true
    local work=$build/fuzz/$target.run
    mkdir -p "$work/corpus" "$work/findings"
    # -jobs writes one log per job into the working folder. The sound target picks its
    # own audio driver.
    (cd "$work" && exec env -u SDL_AUDIODRIVER "$build/fuzz/$target" \
        -max_total_time="$seconds" -timeout="$timeout_seconds" -rss_limit_mb="$memory_mb" \
        -print_final_stats=1 -dict="$here/fuzz/dict/$target.dict" \
        -artifact_prefix=findings/ ${own[@]+"${own[@]}"} "$@" corpus "$here/fuzz/corpus/$target") \
        >"$build/fuzz/$target.log" 2>&1
}

# The inputs a target ran, how many a second, and the edges reached: its last line
# ("#N DONE cov: C ... exec/s: R") and its final statistics.
rate_of() {
    local log=$1 executed per_second edges
    executed=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)$/\1/p' "$log")
    per_second=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)$/\1/p' "$log")
    edges=$(grep -E '^#[0-9]+.*cov:' "$log" | tail -n 1 | sed -E 's/.*cov: ([0-9]+).*/\1/')
    echo "${per_second:-?} inputs/s (${executed:-?} inputs in $seconds s, cov ${edges:-?})"
}

echo "fuzz: ${targets[*]} for $seconds s each, in $build/fuzz"
start=$SECONDS
pids=()
for target in "${targets[@]}"; do
    run_target "$target" "$@" &
    pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if wait "${pids[$i]}"; then
        result=ok
    else
        result=FAILED
        status=1
    fi
    echo "== $target: $result (log $build/fuzz/$target.log)"
    if [ "$result" = ok ]; then
        # The last coverage line and the final statistics.
        grep -E '^#[0-9]+.*cov:' "$build/fuzz/$target.log" | tail -n 1 || true
        grep -E '^stat::' "$build/fuzz/$target.log" || true
    else
        tail -n 60 "$build/fuzz/$target.log"
        ls "$build/fuzz/$target.run/findings" 2>/dev/null | sed 's/^/finding: /'
    fi
done
echo "== fuzz figures"
for target in "${targets[@]}"; do
    echo "$target: $(rate_of "$build/fuzz/$target.log")"
done
echo "fuzz: done in $((SECONDS - start)) s"
exit "$status"
