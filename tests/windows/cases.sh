# The Windows tests, one function each, run by tests/windows/run.sh in a subshell with
# $case_dir, $zip, $template_prefix and $source_root set.

# Title, a game left with ESC, a game lost, ESC on the title: status 0 and no output files.
case_play() {
    unpack
    start_display
    start_wine
    SDL_AUDIODRIVER=dummy start_game
    wait_caption '^Zorvan$' 30 "window"
    local distance
    wait_title_picture
    echo "title picture: RMSE $distance"

    # A game begins with a score of 0; two seconds on (a ball cannot have ended it yet:
    # it takes 130 frames to reach him, and his death three seconds), its caption counts
    # the frames of its last whole second. How many is the benchmark's to measure.
    local playing='^Zorvan ; FPS : ([0-9]+) ; Score : ([0-9]+)$'
    hold_until Return '^Zorvan ; FPS : [0-9]+ ; Score : 0$' 10 "RETURN on the title"
    sleep 2
    [[ $(caption) =~ $playing ]] || fail "caption after two seconds of play: \"$(caption)\""
    [ "${BASH_REMATCH[1]}" -gt 0 ] || fail "no frame counted in the game's first second"
    echo "caption after 2 s: $(caption)"

    # A tap: the game reads every event, and a held ESC would quit the title at once.
    xdotool keydown --window "$(window)" Escape 2>/dev/null
    sleep 0.1
    xdotool keyup --window "$(window)" Escape 2>/dev/null
    wait_caption '^Zorvan$' 10 "ESC during a game"

    # Untouched, the fighter falls to the first ball that reaches him; the title returns.
    hold_until Return "$playing" 10 "RETURN for a second game"
    wait_caption '^Zorvan$' 60 "a game nobody plays"
    echo "the fighter fell; title again"

    quit_on_title
}

# expect_failure STATUS LINE ABOUT: the game shows a message box with LINE and ABOUT below
# it, and LINE is alone in stderr.txt beside zorvan.exe by then; closed, the game ends with
# STATUS, nothing of the line on the console, no stdout.txt.
expect_failure() {
    local expected_status=$1 line=$2 about=$3 notice status
    wait_until 60 eval 'notice=$(failure_notice); [ -n "$notice" ] || [ -s "$case_dir/status" ]' ||
        fail "neither a message box nor the end of the game within 60 s"
    [ -n "$notice" ] || fail "the game ended with status $(cat "$case_dir/status") and no message box"
    [ "$notice" = "$line\n\n$about" ] ||
        fail "the message box says \"$notice\", expected \"$line\n\n$about\""
    [ -f "$game_dir/stderr.txt" ] || fail "no stderr.txt beside zorvan.exe"
    # The Windows C library writes text files with CRLF.
    [ "$(cat "$game_dir/stderr.txt")" = "$line"$'\r' ] ||
        fail "stderr.txt holds \"$(cat -A "$game_dir/stderr.txt")\", expected \"$line\" once"
    [ "$(wine "$probe" close '#32770')" = 1 ] || fail "the message box went before it was closed"
    status=$(game_status 60)
    [ "$status" = "$expected_status" ] || fail "status $status, expected $expected_status"
    ! grep -qF "$line" "$case_dir/console" || fail "the error line reached the console"
    [ ! -e "$game_dir/stdout.txt" ] || fail "an empty stdout.txt was left behind"
    echo "message box: $notice"
    echo "status $status, stderr.txt: $line"
}

# "Fichier : " and the full Windows path of a file of the game's folder.
about_file() { echo "Fichier : $(windows_path "$game_dir/$1")"; }

case_missing_picture() {
    unpack
    rm "$game_dir/Medias/Backgrounds/zorvan.png"
    start_display
    start_wine
    SDL_AUDIODRIVER=dummy start_game
    expect_failure 3 "Erreur dans le chargement de l'image du menu" \
        "$(about_file Medias/Backgrounds/zorvan.png)"
}

case_garbage_sound() {
    unpack
    # Text: no byte 0xFF, so nothing an MP3 decoder could take for a frame.
    seq 1 5000 >"$game_dir/Medias/Sounds/Intro.mp3"
    start_display
    start_wine
    SDL_AUDIODRIVER=dummy start_game
    expect_failure 4 "Erreur dans le chargement du son du menu" "$(about_file Medias/Sounds/Intro.mp3)"
}

case_no_audio_driver() {
    unpack
    start_display
    start_wine
    SDL_AUDIODRIVER=nonesuch start_game
    expect_failure 2 "Probleme pour initialiser FMOD" \
        "Bibliotheque : SDL, son (No available audio device)"
}

# The game in a folder whose name the ANSI code page cannot spell (Cyrillic and Japanese),
# started by its full path from another folder, as from a command prompt: it plays from
# the Medias beside it and leaves no file; with a picture gone, the message box names it
# and stderr.txt is written beside the program.
case_from_anywhere() {
    local folder="$case_dir/Игры ゲーム"
    mkdir -p "$folder" "$case_dir/elsewhere"
    unzip -q "$zip" -d "$folder"
    game_dir=$(dirname "$(find "$folder" -name zorvan.exe)")
    start_display
    start_wine
    SDL_AUDIODRIVER=dummy start_game "$case_dir/elsewhere"
    wait_caption '^Zorvan$' 30 "window"
    wait_title_picture
    echo "started by its full path from another folder: the title picture (RMSE $distance)"
    quit_on_title
    ! ls "$case_dir/elsewhere" | grep -q . || fail "files in the working folder: $(ls "$case_dir/elsewhere")"

    rm "$game_dir/Medias/Backgrounds/zorvan.png"
    SDL_AUDIODRIVER=dummy start_game "$case_dir/elsewhere"
    expect_failure 3 "Erreur dans le chargement de l'image du menu" \
        "$(about_file Medias/Backgrounds/zorvan.png)"
}

# SDL's disk audio driver writes what the mixer plays: the title sound must be in it.
case_title_sound() {
    unpack
    start_display
    start_wine
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=capture.raw SDL_DISKAUDIODELAY=10 start_game
    wait_caption '^Zorvan$' 30 "window"
    sleep 4
    xdotool keydown --window "$(window)" Escape 2>/dev/null
    local status
    status=$(game_status 20)
    xdotool keyup Escape 2>/dev/null || true
    [ "$status" = 0 ] || fail "status $status"
    local raw=$game_dir/capture.raw
    [ -s "$raw" ] || fail "the disk audio driver wrote nothing"
    # The mixer's format: 44100 Hz, 16-bit signed, stereo.
    local peak
    peak=$(sox -t raw -r 44100 -e signed -b 16 -c 2 "$raw" -n stat 2>&1 |
        awk '/^Maximum amplitude/ { print $3 }')
    echo "captured $(stat -c %s "$raw") bytes, peak amplitude $peak"
    awk -v p="$peak" 'BEGIN { exit !(p > 0.05) }' || fail "the capture is silent (peak $peak)"
}

# The rules' tests, cross-built; all of them run (gtest's Windows build has only its
# simple regular expressions, so the death tests' expected lines use no brackets).
case_logic_tests() {
    start_display
    start_wine
    (cd "$source_root" && wine "$logic_tests" --gtest_brief=1) \
        >"$case_dir/gtest.log" 2>&1 || {
        grep -v '^ALSA' "$case_dir/gtest.log" | tail -n 40 >&2
        fail "logic_tests.exe failed"
    }
    grep -E '^\[  PASSED  \]' "$case_dir/gtest.log"
}

# The Windows build's own PNG decoder against ImageMagick's reading of the same files:
# every kind of PNG (bit depths, palette, grey, transparency, interlacing) and the game's
# own pictures, pixel for pixel (one step in 255 allowed for 16-bit samples cut to 8).
case_pictures() {
    unpack
    cp "$png_dump" "$game_dir" # beside the zip's SDL.dll
    start_wine
    local pictures=("$source_root"/Medias/*/*.png "$source_root"/tests/texture/fixtures/{grey,grey16,grey_alpha,palette,palette_transparent,rgb,rgba}.png)
    pictures+=("$source_root"/fuzz/corpus/picture_fuzz/*_5x4.png)
    mkdir -p "$case_dir/in" "$case_dir/out"
    local i=0 names=()
    for picture in "${pictures[@]}"; do
        [ -f "$picture" ] || continue
        cp "$picture" "$case_dir/in/$i.png"
        names+=("in/$i.png")
        i=$((i + 1))
    done
    (cd "$case_dir" && wine "$game_dir/png_dump.exe" out "${names[@]}") >"$case_dir/console" 2>&1 ||
        fail "png_dump.exe failed: $(tail -n 5 "$case_dir/console")"
    local n width height differing checked=0
    while read -r n width height; do
        [ "$width" != failed ] || fail "$(basename "${pictures[$n]}") did not decode"
        convert -size "${width}x$height" -depth 8 "rgba:$case_dir/out/$n.rgba" "$case_dir/out/$n.png"
        differing=$(compare -quiet -metric AE -fuzz 0.5% "$case_dir/in/$n.png" "$case_dir/out/$n.png" null: 2>&1) || true
        [ "$differing" = 0 ] ||
            fail "$(basename "${pictures[$n]}"): $differing pixels differ from ImageMagick's"
        checked=$((checked + 1))
    done <"$case_dir/out/list.txt"
    [ "$checked" = "$i" ] || fail "$checked of $i pictures checked"
    echo "$checked pictures decoded as ImageMagick reads them"
}

# The sound server going away and coming back, under Wine's PulseAudio driver
# (tests/windows/sound_loss_test.py): through the SDL audio driver the game picks by
# itself (DirectSound) and through its waveout driver.
sound_loss_case() {
    PYTHONPATH=$source_root/tests PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 \
        "$source_root/tests/windows/sound_loss_test.py" --case-dir "$case_dir" --zip "$zip" \
        --template "$template_prefix" --count-frames "$count_frames" "$@"
}
case_sound_loss() { sound_loss_case; }
case_sound_loss_waveout() { sound_loss_case --audio-driver waveout; }
