"""The keys and the window's close button, on the title screen and during a game."""

import time
import unittest

from game import GAME_CAPTION, TITLE_CAPTION, Game, fps_and_score
from support.waiting import wait_for

# A game that is left alone ends only when a ball reaches the fighter (more than a second
# and a half at 75 frames a second at most) and his three seconds on the ground are over:
# a title screen back sooner than this after RETURN came from the key, not from a death.
DEATH_TITLE_SECONDS = 4.5
# Bounds the wait for the process to end; the caption tells whether the close was obeyed.
# The sanitizer build's leak check at exit is slow on a loaded machine.
EXIT_SECONDS = 10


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


class GameKeys(unittest.TestCase):
    def test_return_starts_a_game_and_escape_brings_the_title_back(self):
        with Game() as game:
            game.wait_title()
            for _ in range(2):  # the title that comes back starts a game just as well
                caption = game.start_game()
                self.assertRegex(caption, GAME_CAPTION)
                self.assertEqual(fps_and_score(caption)[1], 0)
                game.press("Escape", lambda: game.caption_if(lambda c: c == TITLE_CAPTION),
                           timeout=before_a_death_could(game),
                           what="ESC to bring the title back")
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
