# The window under Wine (sourced by tests/windows/run.sh, like cases.sh): the application
# manifest, the window sized by the display's scale, Alt+Enter to full screen and back, and
# quick taps on the title screen.

# zorvan.exe's manifest, read back: made for Windows 10 and 11, aware of the scale.
case_manifest() {
    unpack
    wrestool --extract --raw --type=24 --name=1 "$game_dir/zorvan.exe" >"$case_dir/manifest.xml" ||
        fail "zorvan.exe has no application manifest"
    /usr/bin/python3 - "$case_dir/manifest.xml" <<'PYTHON' || fail "the manifest: $(cat "$case_dir/manifest.xml")"
import sys
import xml.etree.ElementTree as tree

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
root = tree.parse(sys.argv[1]).getroot()
found = {element.tag.split("}")[-1]: (element.get("Id") or element.text or "").strip()
         for element in root.iter()}
systems = [element.get("Id") for element in root.iter() if element.tag.endswith("supportedOS")]
assert systems == [WINDOWS_10_AND_11], systems
assert found["dpiAwareness"] == "PerMonitorV2, PerMonitor", found
assert found["dpiAware"].lower() == "true/pm", found
print("manifest: supportedOS %s, dpiAware %s, dpiAwareness %s" %
      (systems[0], found["dpiAware"], found["dpiAwareness"]))
PYTHON
}

# close_to_title PICTURE: a picture, scaled to 640 by 480, is the title's; its distance in
# $distance. (compare's status says only whether the two differ at all.)
close_to_title() {
    convert "$1" -resize 640x480\! "$1.small.png" || return 1
    distance=$(picture_distance "$1.small.png" "$game_dir/Medias/Backgrounds/zorvan.png" || true)
    awk -v d="${distance:-1}" 'BEGIN { exit !(d < 0.08) }'
}

window_shows_title() { # FILE: a screenshot of the game's window, kept there
    screenshot "$1" && close_to_title "$1"
}

window_size() { xwininfo -id "$(window)" 2>/dev/null | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
window_sized() { [ "$(window_size)" = "$1" ]; }

# root_shows_title FILE: a screenshot of the whole 2560 by 1440 screen (kept in FILE)
# shows the title in the 1920 by 1440 box, with black bars.
root_shows_title() {
    import -window root "$1" 2>/dev/null || return 1
    convert "$1" -crop 1920x1440+320+0 +repage "$1.box.png" || return 1
    close_to_title "$1.box.png" || return 1
    local bright
    # The brightest of the bars' pixels, 0 to 1.
    bright=$(convert "$1" \( -clone 0 -crop 320x1440+0+0 \) \( -clone 0 -crop 320x1440+2240+0 \) \
        -delete 0 +append -format '%[fx:maxima]' info:)
    awk -v b="$bright" 'BEGIN { exit !(b < 0.07) }'
}

# At 200 % (LogPixels 192) the window's inside is 1280 by 960, drawn at that size; Alt+Enter
# makes it full screen at the desktop's resolution with the title in the largest 4:3 box,
# and back, starting no game (also with Alt held through a change of mode); RETURN alone
# starts one; the choice is kept in %APPDATA%.
case_screen() {
    unpack
    start_display 2560x1440x24
    start_wine
    local key
    for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
        wine reg add "$key" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
            fail "could not set LogPixels in $key"
    done
    wineserver -w
    SDL_AUDIODRIVER=dummy start_game
    wait_caption '^Zorvan$' 30 "window"
    wait_until 15 window_sized 1280x960 || fail "at 200 %, a window of $(window_size)"
    local distance=
    wait_until 15 window_shows_title "$case_dir/title.png" ||
        fail "the 1280 by 960 window does not show the title (RMSE ${distance:-none})"
    echo "at 200 %: a window of 1280x960 showing the title (RMSE $distance)"

    local round
    for round in 1 2; do
        xdotool windowfocus "$(window)" 2>/dev/null
        xdotool key alt+Return
        wait_until 20 root_shows_title "$case_dir/full-$round.png" ||
            fail "Alt+Enter ($round): no title full screen (window $(window_size))"
        xdotool key alt+Return
        wait_until 20 window_sized 1280x960 || fail "Alt+Enter again ($round): a window of $(window_size)"
        caption_matches '^Zorvan$' || fail "Alt+Enter started a game: \"$(caption)\""
    done
    echo "Alt+Enter: full screen with the title in its box, and back, twice"
    # Alt held through a change of mode (here F11's), then RETURN: SDL on Windows forgets
    # the Alt, the game must not.
    xdotool keydown alt
    xdotool key F11
    wait_until 20 root_shows_title "$case_dir/full-alt.png" || fail "Alt+F11: no full screen"
    xdotool keydown Return sleep 0.05 keyup Return
    xdotool keyup alt
    wait_until 20 window_sized 1280x960 || fail "Alt held, then RETURN: a window of $(window_size)"
    caption_matches '^Zorvan$' || fail "Alt held through a switch, RETURN started a game"
    echo "Alt held through a switch, then RETURN: back in the window, no game"
    # The last frame is carried through the new OpenGL contexts.
    wait_until 15 window_shows_title "$case_dir/back.png" ||
        fail "back in the window, no title (RMSE ${distance:-none})"

    hold_until Return '^Zorvan ; FPS : [0-9]+ ; Score : 0$' 10 "RETURN after Alt+Enter"
    local settings
    settings=$(find "$WINEPREFIX/drive_c/users" -path '*/AppData/Roaming/Zorvan/settings.ini' | head -n1)
    [ -n "$settings" ] || fail "no settings.ini in %APPDATA%\\Zorvan"
    grep -qx 'screen=window' "$settings" || fail "settings.ini: $(cat "$settings")"
    xdotool keydown --window "$(window)" Escape 2>/dev/null
    sleep 0.3
    xdotool keyup --window "$(window)" Escape 2>/dev/null
    wait_caption '^Zorvan$' 10 "ESC during the game"
}

# wait_for_title_wait: the whole title shows, and a moment more: a key pressed before the
# wait begins counts only if still held when it does.
wait_for_title_wait() {
    wait_caption '^Zorvan$' 30 "the title"
    local distance=
    wait_until 15 window_shows_title "$case_dir/tap.png" || fail "no whole title (RMSE ${distance:-none})"
    sleep 0.5
}

tap() { # KEY: pressed for 10 ms
    xdotool windowfocus "$(window)" 2>/dev/null
    xdotool keydown "$1" sleep 0.01 keyup "$1"
}

# Ten 10 ms taps of RETURN each start a game (and a tap of ESC ends it); ten of ESC on the
# title each end the game with status 0.
case_taps() {
    unpack
    start_display
    start_wine
    SDL_AUDIODRIVER=dummy start_game
    local tap_number
    for tap_number in $(seq 10); do
        wait_for_title_wait
        tap Return
        wait_caption '^Zorvan ; FPS' 10 "RETURN tap $tap_number"
        tap Escape
    done
    echo "10 of 10 RETURN taps started a game"
    for tap_number in $(seq 10); do
        [ "$tap_number" = 1 ] || SDL_AUDIODRIVER=dummy start_game
        wait_for_title_wait
        tap Escape
        local status
        status=$(game_status 20)
        [ "$status" = 0 ] || fail "ESC tap $tap_number: status $status"
    done
    echo "10 of 10 ESC taps ended the game"
}
