"""A game that cannot be played stands still: minimized, or its process stopped (a laptop
suspended, SIGSTOP). It goes on where it was: the fighter, the score and the balls, the
difficulty schedule, and a death picture that still lasts its three seconds."""

import os
import signal
import time
import unittest

import scenes
from game import GAME_CAPTION, Game, fps_and_score
from playing import let_the_ball_through

MINIMIZED_SECONDS = 5  # longer than a ball needs to reach the fighter, and his fall
STOPPED_SECONDS = 20  # past the second ball's 10 s and the third's 20
DEATH_SECONDS = 15  # a ball's crossing, then the three seconds of the death
# How long the balls are counted after the game goes on: the two balls a schedule that
# ran meanwhile would add come in from the edges within a few frames.
WATCH_SECONDS = 1.5
BACK_SECONDS = 10


def standstill(game, how):
    """Keeps the game from running for a while, as a player or the system would; returns
    once the window shows the playfield again (a window back from minimized is blank
    until the game's next frame)."""
    if how == "minimized":
        game.display.iconify(game.window)
        time.sleep(MINIMIZED_SECONDS)
        game.display.deiconify(game.window)
    else:
        os.kill(game.process.pid, signal.SIGSTOP)
        try:
            time.sleep(STOPPED_SECONDS)
        finally:
            os.kill(game.process.pid, signal.SIGCONT)
    game.wait_screen(scenes.shows_playfield, BACK_SECONDS, "the playfield back")


class StandStill(unittest.TestCase):
    def test_a_game_goes_on_where_it_was(self):
        for how in ("minimized", "stopped"):
            with self.subTest(how), Game() as game:
                game.wait_title()
                game.start_game()
                standstill(game, how)
                # Still the same game: he has not fallen, no point was scored, and the
                # schedule added no ball while nobody could play.
                shown = fps_and_score(game.caption())
                self.assertIsNotNone(shown, "the game is over: %r" % game.caption())
                self.assertEqual(shown[1], 0)
                self.assertFalse(scenes.shows_death(game.screenshot()), "he fell meanwhile")
                most = 0
                until = time.monotonic() + WATCH_SECONDS
                while time.monotonic() < until:
                    most = max(most, scenes.balls_seen(game.screenshot()))
                self.assertLessEqual(most, 1, "balls were added while the game stood still")

    def test_a_death_still_lasts_its_three_seconds(self):
        for how in ("minimized", "stopped"):
            with self.subTest(how), Game() as game:
                game.wait_title()
                game.start_game()
                let_the_ball_through(game)
                game.wait_screen(scenes.shows_death, DEATH_SECONDS, "the death picture")
                standstill(game, how)
                self.assertRegex(game.caption(), GAME_CAPTION)
                self.assertTrue(scenes.shows_death(game.screenshot()),
                                "the death ended while the game stood still")
                game.wait_title(DEATH_SECONDS)
