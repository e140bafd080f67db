# Helpers of the Windows tests (sourced by tests/windows/run.sh): one game under Wine, on
# an X server of its own, in a Wine prefix of its own, from a folder of its own.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

wait_until() { # SECONDS COMMAND...: true once COMMAND succeeds, false when time is up
    local limit=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $limit ] || return 1
        sleep 0.2
    done
}

# start_display [WIDTHxHEIGHTxDEPTH]: a private Xvfb (800x600x24); sets DISPLAY and
# display_pid.
start_display() {
    local number_file=$case_dir/display
    Xvfb -displayfd 3 -screen 0 "${1:-800x600x24}" -nolisten tcp -noreset 3>"$number_file" \
        >/dev/null 2>&1 &
    display_pid=$!
    wait_until 15 test -s "$number_file" || fail "Xvfb did not start"
    export DISPLAY=:$(cat "$number_file")
    unset XAUTHORITY
}

# A copy of the booted template prefix: each game has its own Wine state and wineserver.
# Its 700 MB of DLLs, which Wine only reads, are shared as hard links; the registry, which
# it writes, is copied.
start_wine() {
    export WINEPREFIX=$case_dir/prefix WINEDEBUG=-all
    cp -al "$template_prefix" "$WINEPREFIX"
    local hive
    for hive in "$template_prefix"/*.reg; do
        cp --remove-destination "$hive" "$WINEPREFIX/"
    done
}

stop_all() {
    local status=$?
    if [ -n "${game_pid:-}" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
    if [ -n "${display_pid:-}" ]; then kill "$display_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    return $status
}

# unpack: the zip into a fresh folder; sets game_dir (the folder zorvan.exe is in).
unpack() {
    mkdir -p "$case_dir/unzipped"
    unzip -q "$zip" -d "$case_dir/unzipped"
    game_dir=$(dirname "$(find "$case_dir/unzipped" -name zorvan.exe)")
}

# start_game [FOLDER]: zorvan.exe started in its folder; or by its full Windows path in
# FOLDER as Explorer or Win+R start it, without standard streams (through start /wait,
# which ends with its status). Its console output in $case_dir/console, its exit status in
# $case_dir/status once it has ended.
start_game() {
    rm -f "$case_dir/status"
    local command=(wine zorvan.exe)
    [ $# -eq 0 ] ||
        command=(wine start /wait /d "$(windows_path "$1")" "$(windows_path "$game_dir/zorvan.exe")")
    (
        cd "$game_dir"
        status=0
        "${command[@]}" >"$case_dir/console" 2>&1 || status=$?
        echo $status >"$case_dir/status"
    ) &
    game_pid=$!
}

# A Linux path as Windows programs see it, on Wine's Z: drive.
windows_path() {
    local path
    path=$(realpath -m "$1")
    printf 'Z:%s' "${path//\//\\}"
}

# The text of the message box the game shows on a failure (a dialog titled Zorvan), as
# Wine's window list has it (tests/windows/probe.c), line ends as \n; empty while there
# is none.
failure_notice() {
    wine "$probe" windows 2>/dev/null | awk '
        /^window / { box = index($0, "window #32770|Zorvan|") == 1; next }
        box && /^  Static\|[^|]/ { sub(/^  Static\|/, ""); sub(/\|[^|]*$/, ""); print; exit }'
}

# ESC held on the title screen: the game ends with status 0 and leaves no file beside it.
quit_on_title() {
    xdotool keydown --window "$(window)" Escape 2>/dev/null
    local status
    status=$(game_status 20)
    xdotool keyup Escape 2>/dev/null || true
    [ "$status" = 0 ] || fail "ESC on the title: status $status"
    for file in stdout.txt stderr.txt; do
        [ ! -e "$game_dir/$file" ] || fail "a clean exit left $file: $(head -c 300 "$game_dir/$file")"
    done
}

game_status() { # waits up to $1 s for the game to end, prints its status
    wait_until "$1" test -s "$case_dir/status" || fail "zorvan.exe did not end within $1 s"
    cat "$case_dir/status"
}

window() { xdotool search --name '^Zorvan' 2>/dev/null | head -n1; }
caption() { xdotool getwindowname "$(window)" 2>/dev/null; }
caption_matches() { [[ $(caption) =~ $1 ]]; }

wait_caption() { # REGEX SECONDS WHAT
    wait_until "$2" caption_matches "$1" || fail "$3: caption \"$(caption)\" after $2 s"
}

# hold KEY until the caption matches REGEX (the title screen looks at the keys ten times a
# second, so a held key is seen for sure), then let go.
hold_until() { # KEY REGEX SECONDS WHAT
    xdotool keydown --window "$(window)" "$1" 2>/dev/null
    local seen=0
    wait_until "$3" caption_matches "$2" || seen=1
    xdotool keyup --window "$(window)" "$1" 2>/dev/null
    [ $seen -eq 0 ] || fail "$4: caption \"$(caption)\" after $3 s of $1"
}

# The stretch-in lasts a moment; the title picture then fills the window. Sets distance.
wait_title_picture() {
    wait_until 15 eval 'screenshot "$case_dir/title.png" &&
        distance=$(picture_distance "$case_dir/title.png" "$game_dir/Medias/Backgrounds/zorvan.png") &&
        awk -v d="$distance" "BEGIN { exit !(d < 0.08) }"' ||
        fail "the window does not show the title picture (RMSE ${distance:-none})"
}

screenshot() { # FILE: the game's window as PNG
    xwd -silent -id "$(window)" | convert xwd:- "$1"
}

# How far a screenshot is from a picture of the same size: RMSE from 0 to 1.
picture_distance() {
    compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p'
}
