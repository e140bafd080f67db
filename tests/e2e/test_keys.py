"""The keys and the window's close button, on the title screen and during a game."""

import time
import unittest

import scenes
from game import GAME_CAPTION, TITLE_CAPTION, Game, fps_and_score
from playing import let_the_ball_through
from support.waiting import wait_for

# A game that is left alone ends only when a ball reaches the fighter (more than a second
# and a half at 75 frames a second at most) and his three seconds on the ground are over:
# a title screen back sooner than this after RETURN came from the key, not from a death.
DEATH_TITLE_SECONDS = 4.5
# Bounds the wait for the process to end; the caption tells whether the close was obeyed.
# The sanitizer build's leak check at exit is slow on a loaded machine.
EXIT_SECONDS = 10
TAPS = 10
TAP_SECONDS = 0.01
STRETCH_SECONDS = 10  # the title's stretch-in lasts under a second
DEATH_SECONDS = 15  # a ball's crossing, then the three seconds of the death
# The title's wait looks at the keyboard before each of its frames, the first look right
# after the stretch-in's last frame; a key pressed before that look counts only if still
# held then. Of the frames reported once the whole title shows, the first may be that last
# frame of the stretch-in (count_frames may be slow to report it), the second is the wait's.
WAIT_FRAMES = 2


def before_a_death_could(game):
    """What is left of the time in which only the key can have brought the title back."""
    return game.pressed_return_at + DEATH_TITLE_SECONDS - time.monotonic()


class TitleKeys(unittest.TestCase):
    def test_escape_on_the_title_ends_the_process(self):
        with Game() as game:
            game.wait_title()
            game.press("Escape", lambda: not game.alive(), what="ESC to end the process")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.stderr_lines(), [])


def wait_for_the_title_wait(game):
    """Returns once the title screen's wait has looked at the keyboard: a tap counts."""
    game.wait_title()
    game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the whole title")
    seen = time.monotonic()
    frames = game.counted_frames()
    frames.wait(lambda: sum(at > seen for at in frames.times()) >= WAIT_FRAMES, WAIT_FRAMES,
                STRETCH_SECONDS, "frames of the title's wait", game.fail_if_exited)


class Taps(unittest.TestCase):
    """Taps of 10 ms: each one must be taken, on the runtime run.py was given."""

    def test_every_return_tap_on_the_title_starts_a_game(self):
        with Game() as game:
            for tap in range(TAPS):
                wait_for_the_title_wait(game)
                game.display.tap("Return", TAP_SECONDS, game.window)
                game.wait_caption(GAME_CAPTION.match, EXIT_SECONDS,
                                  "tap %d of RETURN to start a game" % (tap + 1))
                # So does a tap of ESC end a game.
                game.display.tap("Escape", TAP_SECONDS, game.window)
                game.wait_title(EXIT_SECONDS)
            self.assertEqual(game.stderr_lines(), [])

    def test_every_escape_tap_on_the_title_ends_the_process(self):
        for tap in range(TAPS):
            with Game() as game:
                wait_for_the_title_wait(game)
                game.display.tap("Escape", TAP_SECONDS, game.window)
                self.assertEqual(game.wait_exit(), 0, "tap %d of ESC" % (tap + 1))

    def test_escape_tapped_during_the_death_leaves_the_program_running(self):
        with Game() as game:
            game.wait_title()
            game.start_game()
            let_the_ball_through(game)
            game.wait_screen(scenes.shows_death, DEATH_SECONDS, "the death picture")
            game.display.tap("Escape", TAP_SECONDS, game.window)
            # The title's wait reads the tap, and ESC is no longer held.
            wait_for_the_title_wait(game)
            self.assertTrue(game.alive(), "ESC tapped during the death ended the program")
            self.assertRegex(game.start_game(), GAME_CAPTION)


class GameKeys(unittest.TestCase):
    def test_return_starts_a_game_and_escape_brings_the_title_back(self):
        with Game() as game:
            game.wait_title()
            for _ in range(2):  # the title that comes back starts a game just as well
                caption = game.start_game()
                self.assertRegex(caption, GAME_CAPTION)
                self.assertEqual(fps_and_score(caption)[1], 0)
                game.end_game(timeout=before_a_death_could(game))
                self.assertTrue(game.alive())
            game.press("Escape", lambda: not game.alive(), what="ESC to end the process")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.stderr_lines(), [])


class CloseWindow(unittest.TestCase):
    """A close request as a window manager sends it (WM_DELETE_WINDOW)."""

    def test_closing_on_the_title_screen(self):
        with Game() as game:
            game.wait_title()
            game.close_window()
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.stderr_lines(), [])

    def test_closing_during_a_game(self):
        with Game() as game:
            game.wait_title()
            game.start_game()
            game.close_window()

            def ended():
                if not game.alive():
                    return True
                self.assertNotEqual(game.caption(), TITLE_CAPTION,
                                    "the game went on to the title screen")
                return False
            wait_for(ended, EXIT_SECONDS, "the process to end at the close request")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.stderr_lines(), [])
