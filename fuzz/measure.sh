#!/usr/bin/env bash
# A fuzz target's speed and reach on a busy machine, measured fairly:
#   fuzz/measure.sh TARGET CORE TAG [LIBFUZZER-OPTION ...]
# runs the built TARGET (picture_fuzz or sound_fuzz, or the path of any build of one)
# pinned to CORE for ZORVAN_FUZZ_SECONDS (60) s from the committed seeds alone, with the
# options of fuzz/run.sh (the target's own among them), and prints one line: the inputs
# it ran per second of its own CPU time (which other work on the machine changes much
# less than the wall time), libFuzzer's inputs per second of wall time, the share of CORE
# that other processes took meanwhile, the load average, and the edges reached by the
# corpus the run grew with the seeds, replayed by ZORVAN_FUZZ_COUNTER (default TARGET
# itself): give every run one counting build, so that builds instrumented differently
# are compared on the same edges.
# Runs go to ZORVAN_FUZZ_MEASURE_DIR (default build-fuzz-deep/fuzz/measure)/TAG. Start
# several at once on cores of their own, the builds to compare side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: $0 TARGET CORE TAG [option ...]} core=${2:?core} tag=${3:?tag}
shift 3
case $target in */*) ;; *) target=build-fuzz-deep/fuzz/$target ;; esac
target=$(realpath "$target")
name=$(basename "$target")
counter=$(realpath "${ZORVAN_FUZZ_COUNTER:-$target}")
seconds=${ZORVAN_FUZZ_SECONDS:-60}
here=$(pwd)
work=$(realpath -m "${ZORVAN_FUZZ_MEASURE_DIR:-build-fuzz-deep/fuzz/measure}")/$tag
seeds=$here/fuzz/corpus/$name
[ -d "$seeds" ] || seeds=$here/fuzz/corpus/sound_fuzz
dict=$here/fuzz/dict/$(basename "$seeds").dict
rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
. fuzz/target_options.sh
read -ra own < <(target_options "$name") || true

# Busy and total clock ticks of the core, from /proc/stat.
core_ticks() { awk -v c="cpu$core" '$1 == c { print $2 + $3 + $4 + $7 + $8, $2 + $3 + $4 + $5 + $6 + $7 + $8 }' /proc/stat; }
hz=$(getconf CLK_TCK)
read -r busy_before _ < <(core_ticks)
load_before=$(cut -d' ' -f1 /proc/loadavg)
status=0
(cd "$work" && /usr/bin/time -o cpu.txt -f '%U %S %e' env -u SDL_AUDIODRIVER \
    taskset -c "$core" "$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$dict" -artifact_prefix=findings/ ${own[@]+"${own[@]}"} "$@" corpus "$seeds") \
    >"$work/log" 2>&1 || status=$?
read -r busy_after _ < <(core_ticks)
load_after=$(cut -d' ' -f1 /proc/loadavg)
read -r user system wall <"$work/cpu.txt"
executed=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+)$/\1/p' "$work/log")
per_second=$(sed -nE 's/^stat::average_exec_per_sec: *([0-9]+)$/\1/p' "$work/log")
counted=$(cd "$work" && env -u SDL_AUDIODRIVER taskset -c "$core" "$counter" -runs=0 \
    -rss_limit_mb=2048 corpus "$seeds" 2>&1 | sed -nE 's/.*(INITED|DONE) +cov: ([0-9]+).*/\2/p' | head -n 1)
awk -v tag="$tag" -v n="${executed:-0}" -v u="$user" -v s="$system" -v e="$wall" \
    -v r="${per_second:-0}" -v b="$((busy_after - busy_before))" -v hz="$hz" -v c="${counted:-?}" \
    -v l0="$load_before" -v l1="$load_after" -v core="$core" -v st="$status" 'BEGIN {
        cpu = u + s
        rate = cpu > 0 ? n / cpu : 0
        others = e > 0 ? 100 * (b / hz - cpu) / e : 0
        if (others < 0) others = 0
        failed = st == 0 ? "" : ", FAILED (see " tag "/log)"
        printf "%s: %d inputs, %.0f per CPU-second (%.1f s on core %s), %d/s of wall time, ", tag, n, rate, cpu, core, r
        printf "others %.0f%% of the core, load %s-%s, edges %s%s\n", others, l0, l1, c, failed
    }'
exit "$status"
