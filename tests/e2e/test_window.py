"""The window as a player sizes it, on a 2560 by 1440 screen: full screen with F11, Alt+Enter
or --fullscreen (the picture in the largest 4:3 box, black bars), larger windows with
--scale and Ctrl+= / Ctrl+-, the choice kept for the next start; and many switches in a
game. Run on either SDL 1.2 runtime (run.py --compat-dir)."""

import time
import unittest

import numpy
from PIL import Image

import scenes
from game import GAME_CAPTION, TITLE_CAPTION, WINDOW_SIZE, Game
from support import screenshots
from support.waiting import wait_for

SCREEN = "2560x1440x24"
FULL = (2560, 1440)
BOX = (320, 0, 2240, 1440)  # the picture's box in full screen: left, top, right, bottom
SCALE_2 = (1280, 960)
SCALE_3 = (1920, 1440)  # the largest that fits 1440 rows (no window manager, no frame)
DARK = 16  # a pixel of a black bar is no brighter than this on any channel
# Mean difference (0..255) between a frame full screen, scaled down, and the same frame
# in the window; the two are drawn at different sizes, so not pixel for pixel the same.
SAME_PICTURE = 6.0
STRETCH_SECONDS = 10  # the stretch-in lasts under a second
SWITCH_SECONDS = 15  # for a change of mode to show
SWITCHES = 20
WARM_UP_SWITCHES = 10
# Stretches of SWITCHES at most: a leak grows in every one. The driver keeps buffers of
# its own a few times, in whole buffers (11, 15 or 30 MB), more often on a busy machine,
# where one run kept 30 MB in one stretch and 11 in the next.
STRETCHES = 4
# Resident memory that 20 more switches may add: one texture of the background left
# behind at each would be 24 MB, one picture of the full-screen box 220 MB. The least of a
# few readings is compared, as the driver's buffers come and go.
LEAK_KB = 8192
RESIDENT_READINGS = 5
# A new game's frames are watched this long after the switches, and must keep coming: no
# gap longer than the hang guard (a busy machine has held a frame back 0.7 s). How fast
# they come is the benchmark's to measure (its full-screen figures); the rate is printed.
WATCH_SECONDS = 2.0
FRAME_GAP_SECONDS = 1.5
FPS_SAMPLE_AGE = 1.3  # seconds into a game: one whole second of its frames was counted


def whole_screen(game):
    return screenshots.grab(game.display, (0, 0) + FULL)


def box_picture(shot):
    """The full-screen box scaled down to the window's size."""
    return shot.crop(BOX).resize(WINDOW_SIZE, Image.BOX)


def bars_are_black(shot):
    pixels = numpy.asarray(shot)
    return (int(pixels[:, :BOX[0]].max()) <= DARK and int(pixels[:, BOX[2]:].max()) <= DARK)


def shows_title_scaled(shot):
    """Whether a screenshot of a larger picture shows the title, scaled down."""
    small = numpy.asarray(shot.resize(WINDOW_SIZE, Image.BOX), dtype=numpy.float64)
    return float(numpy.abs(small - scenes.title()).mean()) < SAME_PICTURE


def shows_full_screen_title(shot):
    """Whether a screenshot of the whole screen shows the title in the box, with black bars."""
    return bars_are_black(shot) and shows_title_scaled(shot.crop(BOX))


def wait_full_screen_title(game, timeout, what):
    """The screenshot of the whole screen that shows the title full screen; on failure the
    last one is kept, and its path given."""
    last = []

    def check():
        game.fail_if_exited(what)
        last[:] = [whole_screen(game)]
        return last[0] if shows_full_screen_title(last[0]) else None
    return wait_for(check, timeout, lambda: "%s (last screenshot: %s)" % (
        what, screenshots.keep(last[0], prefix="zorvan-e2e-failed-")))


def window_size(game):
    box = game.display.viewable_box(game.window)
    return None if box is None else (box[2] - box[0], box[3] - box[1])


def press(game, chord):
    """One press of a key or a chord (alt+Return), as xdotool types it. Full screen, the
    game has the keyboard whatever has the focus (and its window may not take it)."""
    game.display.try_run("xdotool", "windowfocus", "--sync", game.window)
    game.display.run("xdotool", "key", chord)


def wait_size(game, size, what):
    wait_for(lambda: window_size(game) == size, SWITCH_SECONDS,
             lambda: "%s: the window is %s, not %s" % (what, window_size(game), size))
    game.program.box = game.display.viewable_box(game.window)


def resident_kb(game):
    """The least resident memory of a few readings a frame or so apart."""
    readings = []
    for _ in range(RESIDENT_READINGS):
        with open("/proc/%d/status" % game.process.pid, encoding="ascii") as status:
            readings += [int(line.split()[1]) for line in status if line.startswith("VmRSS:")]
        time.sleep(0.05)
    return min(readings)


class FullScreen(unittest.TestCase):
    def test_f11_and_alt_enter_switch_to_full_screen_and_back(self):
        with Game(screen=SCREEN) as game:
            game.wait_title()
            game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the whole title")
            in_window = game.screenshot()
            for chord in ("F11", "alt+Return"):
                press(game, chord)
                shot = wait_full_screen_title(game, SWITCH_SECONDS,
                                              "the title full screen after %s" % chord)
                difference = screenshots.mean_difference(box_picture(shot), in_window)
                self.assertLess(difference, SAME_PICTURE, "the title differs full screen")
                press(game, chord)
                wait_size(game, WINDOW_SIZE, "%s again" % chord)
                game.wait_screen(scenes.shows_title, SWITCH_SECONDS, "the title in the window")
            # Alt+Enter switched and started nothing; RETURN alone starts a game.
            self.assertEqual(game.caption(), TITLE_CAPTION)
            self.assertRegex(game.start_game(), GAME_CAPTION)
            self.assertEqual(game.stderr_lines(), [])

    def test_started_full_screen(self):
        with Game(screen=SCREEN, args=["--fullscreen"], window_size=FULL) as game:
            game.wait_title()
            wait_full_screen_title(game, STRETCH_SECONDS + SWITCH_SECONDS, "the title full screen")
            press(game, "F11")
            wait_size(game, WINDOW_SIZE, "F11 from full screen")
            game.wait_screen(scenes.shows_title, SWITCH_SECONDS, "the title in the window")

    def test_twenty_switches_in_play_leak_nothing_and_frames_keep_coming(self):
        with Game(screen=SCREEN) as game:
            game.wait_title()
            sizes = [FULL, WINDOW_SIZE]
            # Memory is read on the title screen, where it holds still: once the driver has
            # made what a full screen needs (some ten switches), then after each twenty
            # more, until a stretch grew by less than a leak would add: a leak shows in
            # every stretch, the driver's own buffers in a few.
            readings = []
            for switches in [WARM_UP_SWITCHES] + [SWITCHES] * STRETCHES:
                if len(readings) > 1 and readings[-1] - readings[-2] < LEAK_KB:
                    break
                game.start_game()
                for switch in range(switches):
                    # A game that ended meanwhile (the fighter fell) is followed by another.
                    if game.caption() == TITLE_CAPTION:
                        game.start_game()
                    press(game, "F11")
                    wait_size(game, sizes[switch % 2], "switch %d" % (switch + 1))
                game.end_game()
                game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the whole title")
                readings.append(resident_kb(game))
            grown = min(later - earlier for earlier, later in zip(readings, readings[1:]))
            print("== window switches: resident memory %s KB after %d, then each %d more "
                  "switches" % (" / ".join(map(str, readings)), WARM_UP_SWITCHES, SWITCHES))
            self.assertLess(grown, LEAK_KB, "every %d switches kept %d KB or more: %s" %
                            (SWITCHES, grown, readings))
            # Back in the window, a new game's frames keep coming (counted on the window:
            # classic SDL draws full screen in a window of its own); then a game full screen,
            # whose caption's rate is printed.
            game.end_game()
            game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the whole title")
            game.start_game()
            started = time.monotonic()
            what = "a game in the window after the switches"
            frames, gap = game.watch_frames(WATCH_SECONDS, what, playing=True)
            self.assertLess(gap, FRAME_GAP_SECONDS, "%s: no frame for %.2f s (%d frames)" %
                            (what, gap, frames))
            rate = frames / (time.monotonic() - started)
            game.end_game()
            press(game, "F11")
            wait_size(game, FULL, "full screen for a game")
            wait_full_screen_title(game, STRETCH_SECONDS, "the whole title full screen")
            game.start_game()
            time.sleep(FPS_SAMPLE_AGE)
            print("== window switches: %.0f frames a second in the window after them; full "
                  "screen, the caption %r" % (rate, game.caption()))


class LargerWindow(unittest.TestCase):
    def test_scale_keys_and_the_choice_kept_for_the_next_start(self):
        with Game(screen=SCREEN, args=["--scale", "2"], window_size=SCALE_2) as game:
            game.wait_title()
            game.wait_screen(shows_title_scaled, STRETCH_SECONDS,
                             "the title over the 1280 by 960 window")
            press(game, "ctrl+equal")
            wait_size(game, SCALE_3, "Ctrl+=")
            press(game, "ctrl+equal")  # no larger window fits: it stays
            press(game, "ctrl+minus")
            wait_size(game, SCALE_2, "Ctrl+= at the largest, then Ctrl+-")
            press(game, "ctrl+equal")
            wait_size(game, SCALE_3, "Ctrl+= again")
            game.wait_screen(shows_title_scaled, SWITCH_SECONDS,
                             "the title over the 1920 by 1440 window")
            with open(game.settings_file(), encoding="ascii") as saved:
                kept = saved.read()
            self.assertIn("screen=window\nscale=3\n", kept)

        # The next start opens the window as it was left; a flag wins over the file; a
        # damaged file is the default window, and nothing is said.
        for text, args, size in [(kept, [], SCALE_3),
                                 ("screen=fullscreen\nscale=2\n", ["--window"], SCALE_2),
                                 ("screen=window\nscale=2\n\x00\x00", [], WINDOW_SIZE),
                                 ("scale=3\n", [], WINDOW_SIZE)]:
            with self.subTest(settings=text, args=args):
                with Game(screen=SCREEN, args=args, window_size=size, settings=text) as game:
                    game.wait_title()
                    self.assertEqual(game.stderr_lines(), [])
