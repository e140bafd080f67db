"""Game after game in one process, as a player plays an evening: each one begins afresh,
whether the one before ended by a death or by ESC."""

import unittest

import scenes
from game import Game, fps_and_score
from playing import let_the_ball_through, wait_death
from scenes import MIDDLE, RIGHT

GAMES = 10
# Into a game, well before a ball can get to him (130 frames at the fastest).
STAND_FRAMES = 60
STAND_SECONDS = 3
DEATH_SECONDS = 15  # the three seconds of the death, and slack


class Cycle(unittest.TestCase):
    def test_ten_games_in_a_row(self):
        with Game() as game:
            game.wait_title()
            for number in range(1, GAMES + 1):
                try:
                    self.play(game, by_death=number % 2 == 1)
                except AssertionError as failure:
                    raise AssertionError("game %d: %s" % (number, failure)) from None
                self.assertTrue(game.alive())
                self.assertEqual(game.stderr_lines(), [], "game %d" % number)
            game.press("Escape", lambda: not game.alive(), what="ESC to end the process")
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.stderr_lines(), [])

    def play(self, game, by_death):
        caption = game.start_game()
        self.assertEqual(fps_and_score(caption)[1], 0, caption)
        # Standing again, even after lying dead in the game before.
        game.wait_screen(lambda shot: scenes.shows_fighter(shot, MIDDLE, RIGHT), STAND_SECONDS,
                         "the fighter standing", frames=STAND_FRAMES)
        if by_death:
            let_the_ball_through(game)
            wait_death(game)
            game.wait_title(DEATH_SECONDS)
        else:
            game.end_game()
