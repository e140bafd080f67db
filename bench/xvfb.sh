# Sourced by bench/run.sh and bench/smoke_test.sh: starts a private Xvfb, exports DISPLAY
# and a silent audio driver, and stops the server when the calling script exits. The
# server keeps running between clients (-noreset), so one program can follow another.
# Needs $work, a scratch folder the caller owns.

# start_xvfb [WIDTHxHEIGHTxDEPTH]: the screen is 1024x768x24 unless given.
start_xvfb() {
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    # Xvfb writes its display number once it accepts clients.
    local tries=0
    until [ -s "$work/display" ]; do
        if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $tries -ge 100 ]; then
            echo "bench: Xvfb did not start:" >&2
            cat "$work/xvfb.log" >&2
            return 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$work/display")"
    export SDL_AUDIODRIVER=dummy
}

stop_xvfb() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=
}
