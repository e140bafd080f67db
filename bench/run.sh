#!/usr/bin/env bash
# The benchmark: the real game played by the autopilot, and the floor program (the least a
# frame must do) for as long, on one private Xvfb with a silent audio driver. Prints the
# figures of both as "name: value" lines, the game's as ratios to the floor's, and checks
# them against the targets. Missed targets are reported, not fatal; the status is 1 only
# when a program fails.
#
#   bash bench/run.sh [build folder]      ./build.sh bench runs this
#
#   ZORVAN_BENCH_SECONDS  seconds of game, and of floor (default 120)
#   ZORVAN_BENCH_GAMES    ESC-ended games for the memory figure (default 200)
#   ZORVAN_BENCH_SYNCED_SECONDS  seconds of each on the synced 60 Hz display (default 30)
#   ZORVAN_BENCH_SOUND_LOSS_SECONDS  seconds of game on a PulseAudio server stopped and
#                         started again every 2 s (default 30; needs pulseaudio)
#   ZORVAN_BENCH_FULLSCREEN_SECONDS  seconds of game full screen on a 2560 by 1440 screen
#                         (default 30)
#   ZORVAN_BENCH_QUICK=1  a smoke run: 15 s, 20 games, 5 s synced, 8 s of sound loss, 5 s
#                         full screen
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
seconds=${ZORVAN_BENCH_SECONDS:-120}
games=${ZORVAN_BENCH_GAMES:-200}
synced_seconds=${ZORVAN_BENCH_SYNCED_SECONDS:-30}
loss_seconds=${ZORVAN_BENCH_SOUND_LOSS_SECONDS:-30}
full_seconds=${ZORVAN_BENCH_FULLSCREEN_SECONDS:-30}
if [ -n "${ZORVAN_BENCH_QUICK:-}" ]; then
    seconds=15
    synced_seconds=5
    games=20
    loss_seconds=8
    full_seconds=5
fi
loss_period=2 # seconds between a stop of the sound server and its start, and back
startups=11 # start-up is short and noisy: the median of this many starts, each program in turn
autopilot="$build/bench/zorvan_autopilot"
floor="$build/bench/zorvan_floor"
# The end-to-end tests' display whose swaps wait for a 60 Hz refresh unless the program
# asks for interval 0, as a desktop's do (built with the tests).
synced_display="$build/tests/synced_display/libsynced_display.so"
for program in "$autopilot" "$floor"; do
    [ -x "$program" ] || { echo "bench: $program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
# shellcheck source=bench/xvfb.sh
. bench/xvfb.sh
# shellcheck source=bench/sound_server.sh
. bench/sound_server.sh
trap 'stop_pulse; stop_xvfb; rm -rf "$work"' EXIT
start_xvfb

# Runs a program with the time of its exec noted, for its start-up figure; its figures go
# to the file named first.
run() {
    local out=$1
    shift
    if ! (
        export ZORVAN_BENCH_EXEC_US=${EPOCHREALTIME/[.,]/}
        exec "$@"
    ) >"$out" 2>"$out.err"; then
        echo "bench: $* failed:" >&2
        cat "$out.err" >&2
        exit 1
    fi
}

figure() { awk -F': ' -v name="$2" '$1 == name { print $2; exit }' "$1"; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "bench: floor for ${seconds} s, then the game for ${seconds} s, then ${games} short games" >&2
run "$work/floor" "$floor" --seconds "$seconds"
run "$work/game" "$autopilot" --seconds "$seconds"
run "$work/games" "$autopilot" --fast --games "$games" --launches 0
if [ -f "$synced_display" ]; then
    echo "bench: floor, then game, for ${synced_seconds} s each on a synced 60 Hz display" >&2
    run "$work/floor-synced" env LD_PRELOAD="$synced_display" "$floor" --seconds "$synced_seconds"
    run "$work/game-synced" env LD_PRELOAD="$synced_display" "$autopilot" --seconds "$synced_seconds"
else
    echo "bench: no $synced_display (a build without tests): no synced-display figures" >&2
fi
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
    echo "bench: the game for ${loss_seconds} s, its sound server stopped and started every ${loss_period} s" >&2
    start_pulse
    # shellcheck disable=SC2046
    run "$work/game-sound-loss" env $(pulse_env) "$autopilot" --seconds "$loss_seconds" &
    game_pid=$!
    while kill -0 "$game_pid" 2>/dev/null; do
        sleep "$loss_period"
        if [ -n "$pulse_pid" ]; then stop_pulse; else start_pulse; fi
    done
    wait "$game_pid"
    stop_pulse
else
    echo "bench: no pulseaudio: no sound-loss figures" >&2
fi
for i in $(seq "$startups"); do
    run "$work/floor-start-$i" "$floor" --seconds 0
    run "$work/game-start-$i" "$autopilot" --first-frame
done
# The game full screen at 2560 by 1440 (the picture in its 1920 by 1440 box), on a server of
# its own; the floor as large, for its swaps of the whole screen.
echo "bench: floor, then game, for ${full_seconds} s each full screen at 2560 by 1440" >&2
stop_xvfb
start_xvfb 2560x1440x24
run "$work/floor-full" "$floor" --seconds "$full_seconds" --fullscreen
run "$work/game-full" "$autopilot" --seconds "$full_seconds" --fullscreen
floor_startup=$(for i in $(seq "$startups"); do figure "$work/floor-start-$i" startup_ms; done | median)
game_startup=$(for i in $(seq "$startups"); do figure "$work/game-start-$i" startup_ms; done | median)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.3f\n", a / b }'; }

echo "bench_seconds: $seconds"
# side_by_side PREFIX GAME_FILE FLOOR_FILE NAME...: game_, floor_ and ratio_PREFIXNAME lines.
side_by_side() {
    local prefix=$1 game_file=$2 floor_file=$3 name game floor_value
    shift 3
    for name in "$@"; do
        game=$(figure "$game_file" "$name")
        floor_value=$(figure "$floor_file" "$name")
        echo "game_$prefix$name: $game"
        echo "floor_$prefix$name: $floor_value"
        echo "ratio_$prefix$name: $(ratio "$game" "$floor_value")"
    done
}

side_by_side "" "$work/game" "$work/floor" fps interval_p50_ms interval_p99_ms interval_max_ms \
    busy_p50_ms busy_p99_ms busy_max_ms cpu_s_per_s peak_rss_kb
if [ -f "$synced_display" ]; then
    game_synced=$(figure "$work/game-synced" fps)
    floor_synced=$(figure "$work/floor-synced" fps)
    echo "game_fps_synced_60hz: $game_synced"
    echo "floor_fps_synced_60hz: $floor_synced"
    echo "ratio_fps_synced_60hz: $(ratio "$game_synced" "$floor_synced")"
fi
side_by_side fullscreen_ "$work/game-full" "$work/floor-full" fps interval_p50_ms interval_p99_ms \
    interval_max_ms busy_p99_ms cpu_s_per_s
if [ -f "$work/game-sound-loss" ]; then
    for name in fps interval_p99_ms interval_max_ms busy_max_ms deaths; do
        echo "game_sound_loss_$name: $(figure "$work/game-sound-loss" $name)"
    done
fi
echo "game_startup_ms: $game_startup"
echo "floor_startup_ms: $floor_startup"
echo "ratio_startup_ms: $(ratio "$game_startup" "$floor_startup")"
for name in launch_frames launch_frame_max_ms launch_frame_busy_max_ms launch_median_ms launch_max_ms launch_cpu_median_ms \
    launch_picture_median_ms launch_picture_decode_median_ms launch_sound_median_ms release_median_ms \
    rss_at_30s_of_game_kb rss_at_end_kb; do
    echo "game_$name: $(figure "$work/game" $name)"
done
rss_first=$(figure "$work/games" rss_after_game_1_kb)
rss_last=$(figure "$work/games" "rss_after_game_${games}_kb")
echo "rss_after_game_1_kb: $rss_first"
echo "rss_after_game_${games}_kb: $rss_last"
echo "rss_growth_kb: $((rss_last - rss_first))"
grep -E '^(games|longest_game_s|deaths|deaths_before_30s|first_death_s|score_best|speed_bonus_max|bonus_stage_reached|autopilot_[a-z_]+): ' \
    "$work/game" | sed 's/^/game_/'

missed=0
# target NAME VALUE OPERATOR LIMIT
target() {
    if awk -v v="$2" -v l="$4" -v op="$3" 'BEGIN { exit !((op == "<=") ? v <= l : v >= l) }'; then
        echo "target_$1: met ($2 $3 $4)"
    else
        echo "target_$1: MISSED ($2, wanted $3 $4)"
        missed=$((missed + 1))
    fi
}
floor_p99=$(figure "$work/floor" interval_p99_ms)
target fps "$(figure "$work/game" fps)" ">=" 74.5
if [ -f "$synced_display" ]; then
    target fps_synced_60hz "$game_synced" ">=" 74.5
fi
target interval_p99_ms "$(figure "$work/game" interval_p99_ms)" "<=" "$(awk -v p="$floor_p99" 'BEGIN { print p + 1 }')"
target launch_frame_max_ms "$(figure "$work/game" launch_frame_max_ms)" "<=" 20
if [ -f "$work/game-sound-loss" ]; then
    # Losing and reopening the device is the watcher's work, never the game's frames'.
    target sound_loss_busy_max_ms "$(figure "$work/game-sound-loss" busy_max_ms)" "<=" 20
    target sound_loss_fps "$(figure "$work/game-sound-loss" fps)" ">=" 74.5
fi
target cpu_ratio "$(ratio "$(figure "$work/game" cpu_s_per_s)" "$(figure "$work/floor" cpu_s_per_s)")" "<=" 1.3
target startup_ratio "$(ratio "$game_startup" "$floor_startup")" "<=" 1.1
target launch_median_ms "$(figure "$work/game" launch_median_ms)" "<=" 1
target rss_growth_kb "$((rss_last - rss_first))" "<=" 256
target deaths "$(figure "$work/game" deaths)" "<=" 0
if awk -v s="$seconds" 'BEGIN { exit !(s > 30) }'; then
    bonus=$(figure "$work/game" speed_bonus_max)
    target speed_bonus_reached "$bonus" ">=" 0.5
fi
echo "targets_missed: $missed"
