#!/usr/bin/env bash
# A short real-time run of the autopilot on its own Xvfb: it must survive, end the way the
# game ends (status 0), and print every figure the benchmark reads. No timing is judged.
#   bash bench/smoke_test.sh <zorvan_autopilot> [seconds]     (from the folder holding Medias)
set -euo pipefail
autopilot=$1
seconds=${2:-15}
work=$(mktemp -d)
# shellcheck source=bench/xvfb.sh
. "$(dirname "$0")/xvfb.sh"
trap 'stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

"$autopilot" --seconds "$seconds" --launches 20 >"$work/out" 2>"$work/err" || {
    echo "the autopilot failed with status $?:" >&2
    cat "$work/err" >&2
    exit 1
}
cat "$work/out"

failed=0
expect() {
    if ! grep -Eq "^$1\$" "$work/out"; then
        echo "expected a line matching: $1" >&2
        failed=1
    fi
}
number='[0-9]+(\.[0-9]+)?'
for name in fps interval_p50_ms interval_p99_ms interval_max_ms busy_p99_ms launch_frame_max_ms \
    launch_frame_busy_max_ms cpu_s_per_s peak_rss_kb startup_ms launch_median_ms launch_max_ms \
    launch_cpu_median_ms launch_sound_median_ms release_median_ms score_best; do
    expect "$name: $number"
done
expect "games: 1"
expect "deaths: 0"
expect "autopilot_missed_presses: 0"
expect "autopilot_deaths_unforeseen: 0"
exit $failed
