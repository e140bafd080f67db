# Sourced by bench/run.sh: a private PulseAudio server (a null sink, a socket in $work)
# that can be stopped and started again on the same socket, as a desktop's sound server is
# restarted under a running game. Needs $work, a scratch folder the caller owns.

pulse_dir=
pulse_pid=

start_pulse() {
    pulse_dir=${pulse_dir:-$work/pulse}
    mkdir -p "$pulse_dir"
    XDG_RUNTIME_DIR=$pulse_dir HOME=$pulse_dir pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        -L module-null-sink -L "module-native-protocol-unix socket=$pulse_dir/native auth-anonymous=1" \
        >>"$pulse_dir/server.log" 2>&1 &
    pulse_pid=$!
    local tries=0
    until PULSE_SERVER=unix:$pulse_dir/native pactl info >/dev/null 2>&1; do
        if ! kill -0 "$pulse_pid" 2>/dev/null || [ $tries -ge 100 ]; then
            echo "bench: PulseAudio did not start:" >&2
            cat "$pulse_dir/server.log" >&2
            return 1
        fi
        tries=$((tries + 1))
        sleep 0.1
    done
}

stop_pulse() {
    if [ -n "$pulse_pid" ]; then
        kill "$pulse_pid" 2>/dev/null || true
        wait "$pulse_pid" 2>/dev/null || true
        pulse_pid=
    fi
}

# What a program needs to play through the server.
pulse_env() {
    echo "SDL_AUDIODRIVER=pulse PULSE_SERVER=unix:$pulse_dir/native XDG_RUNTIME_DIR=$pulse_dir"
}
