#!/usr/bin/env bash
# Runs the test command (or any command) several times on a machine kept busy: beside it,
# one CPU-bound process per core runs at normal priority for the whole time, so that every
# test meets a machine whose cores all have other work. Prints each run's result and time
# (and the test command's times of its steps), and keeps each run's output in a log of its
# own.
#
#   tools/busy-machine.sh [-n RUNS] [-c CPUS] [-l LOAD] [--clone] [--logs DIR] [-- COMMAND ...]
#
#   -n RUNS    how many runs, one after the other (default 1)
#   -c CPUS    a CPU list for taskset ("0,1", "0-3"): the command and the load both run on
#              those CPUs only, one load process per CPU of the list, as on a machine with
#              that many cores (nproc, and so the build's and ctest's -j, follow it).
#              Default: every core, unpinned
#   -l LOAD    how many load processes instead of one per core (0: none, to time the
#              command alone the same way)
#   --clone    each run in a clean clone of this repository's HEAD (committed work only),
#              as CI runs it; the build folders of the checkout are left alone
#   --logs DIR where the logs go (default build-busy/ here)
#   COMMAND    what to run (default ./build.sh test, the test command); the variables of
#              the test command choose a subset, e.g. the plain and sanitizer suites only:
#              ZORVAN_PASSES=0 tools/busy-machine.sh -n 5
#              or one pass: tools/busy-machine.sh -n 3 -- bash tests/web/run.sh
#
# The status is 0 when every run was green, 1 otherwise.
set -euo pipefail
# The checkout it is run in (a copy of this script may run from elsewhere, so that editing
# the tree's own meanwhile cannot change the script under a run).
here=$(git rev-parse --show-toplevel 2>/dev/null || (cd "$(dirname "$0")/.." && pwd))
runs=1
cpus=
load_count=
clone=0
logs=$here/build-busy
while [ $# -gt 0 ]; do
    case "$1" in
    -n) runs=$2; shift 2 ;;
    -c) cpus=$2; shift 2 ;;
    -l) load_count=$2; shift 2 ;;
    --clone) clone=1; shift ;;
    --logs) logs=$2; shift 2 ;;
    --) shift; break ;;
    *)
        sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
        exit 2
        ;;
    esac
done
command=("$@")
[ ${#command[@]} -gt 0 ] || command=(./build.sh test)
case "$runs" in '' | *[!0-9]* | 0) echo "busy-machine: -n wants a count" >&2; exit 2 ;; esac
case "$load_count" in *[!0-9]*) echo "busy-machine: -l wants a count" >&2; exit 2 ;; esac
mkdir -p "$logs"
logs=$(cd "$logs" && pwd)

pinned=()
if [ -n "$cpus" ]; then
    pinned=(taskset -c "$cpus")
fi
[ -n "$load_count" ] || load_count=$("${pinned[@]}" nproc)

# The load: a shell loop that never sleeps nor calls the system, one per core.
load_pids=()
start_load() {
    local i
    for i in $(seq 1 "$load_count"); do
        "${pinned[@]}" bash -c 'while :; do :; done' &
        load_pids+=($!)
    done
}
stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    load_pids=()
}
clones=()
cleanup() {
    stop_load
    local dir
    for dir in "${clones[@]}"; do
        rm -rf "$dir"
    done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

minutes() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

# The tests that a log names as failed: ctest's list, unittest's and the passes' own lines.
failures() {
    awk '/The following tests FAILED/ { on = 1; next } on && /^[[:space:]]+[0-9]+ - / { print "  " $0; next }
         on { on = 0 }
         /^(FAIL|ERROR): / { print "  " $0 }' "$1" | sort -u | head -40
}

echo "busy-machine: ${runs} run(s) of: ${command[*]}"
echo "busy-machine: load of ${load_count} CPU-bound processes${cpus:+ on CPUs $cpus}; logs in $logs"
start_load
green=0
for run in $(seq "$runs"); do
    log=$logs/run-$run.log
    workdir=$here
    if [ "$clone" = 1 ]; then
        workdir=$(mktemp -d /tmp/zorvan-busy-XXXXXX)
        clones+=("$workdir")
        git clone -q "$here" "$workdir"
    fi
    started=$(date +%s)
    status=0
    (cd "$workdir" && exec "${pinned[@]}" "${command[@]}") >"$log" 2>&1 || status=$?
    seconds=$(($(date +%s) - started))
    read -r load_average _ </proc/loadavg
    if [ "$status" = 0 ]; then
        green=$((green + 1))
        echo "run $run/$runs: green in $(minutes "$seconds") (load average $load_average; $log)"
    else
        echo "run $run/$runs: RED, status $status, after $(minutes "$seconds") (load average $load_average; $log)"
        failures "$log"
    fi
    # The test command's own times of its steps.
    grep -E '^== .*: [0-9]+ min [0-9]+ s \(' "$log" | sed 's/^==/   /' || true
    if [ "$clone" = 1 ]; then
        rm -rf "$workdir"
    fi
done
echo "busy-machine: $green of $runs runs green"
[ "$green" = "$runs" ]
