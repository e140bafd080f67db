"""A packaged game played as a player would, on an Xvfb of its own, through the end-to-end
tests' Game and runner (tests/e2e/run.py, with this folder on PYTHONPATH):
- the installed package, by autopkgtest (debian/tests/control): --binary /usr/games/zorvan;
- the arm64 package under qemu, by tests/arm64/run.sh: --binary a script that starts the
  game through qemu. Emulated, the game draws some ten frames a second where a machine of
  its own draws 75.
The waits are long for that, and every check is of what the game showed or said, never of
how fast. PlayedToTheEnd works with the launcher, which starts the game in its own data
folder; MissingPicture needs the game itself, started in the folder that Game fills."""

import unittest

import scenes
from game import MISSING, Game
from scenes import HIGH, LEFT, MIDDLE, RIGHT
from pictures import as_array, different_fraction
from support.waiting import wait_for

TITLE_CAPTION = "Zorvan"
START_SECONDS = 90  # qemu, then Mesa compiling its shaders for an emulated processor
STEP_SECONDS = 60  # for one thing the game is to show, at a few frames a second
# A ball crosses half the window in some 220 frames, and the death lasts three seconds.
DEATH_SECONDS = 240
# In the three seconds of his death the game draws some thirty frames here: the ball that
# killed him has not rolled away from the death picture yet. A 44 by 44 ball covers at
# most 39 % of the picture's box and 12 % of the place where he stood; where he still
# stands, 72 % of the one and 32 % of the other differ.
BALL_OVER_DEATH = 0.40
BALL_OVER_STAND = 0.15


def shows_death_beside_a_ball(shot):
    shown = as_array(shot)
    return (different_fraction(shown, scenes.death(), scenes.DEATH_BOX) <= BALL_OVER_DEATH and
            different_fraction(shown, scenes.background(), scenes.EMPTY_STAND_BOX) <=
            BALL_OVER_STAND)


class PlayedToTheEnd(unittest.TestCase):
    def test_title_held_keys_death_title_and_escape(self):
        with Game() as game:
            game.wait_title(START_SECONDS)
            game.wait_screen(scenes.shows_title, STEP_SECONDS, "the title picture")
            game.press("Return", lambda: game.caption_if(lambda c: c != TITLE_CAPTION),
                       STEP_SECONDS, "a game after RETURN")
            self.assertIsNotNone(game.wait_playing(STEP_SECONDS))
            game.wait_screen(lambda shot: scenes.shows_fighter(shot, MIDDLE, RIGHT),
                             STEP_SECONDS, "the fighter standing")
            # UP held: the high guard; LEFT held: he turns round and keeps it.
            self.hold(game, "Up", (HIGH, RIGHT))
            self.hold(game, "Left", (HIGH, LEFT))
            self.turn_back_to_the_ball(game)
            game.wait_screen(shows_death_beside_a_ball, DEATH_SECONDS, "the death picture")
            game.wait_title(DEATH_SECONDS)
            game.wait_screen(scenes.shows_title, STEP_SECONDS, "the title picture again")
            game.press("Escape", lambda: not game.alive(), STEP_SECONDS,
                       "the game to end at ESC")
            self.assertEqual(game.wait_exit(STEP_SECONDS), 0)
            self.assertEqual(game.stderr_lines(), [])

    def hold(self, game, key, pose):
        game.press(key, lambda: self.shows(game, pose), STEP_SECONDS,
                   f"pose {pose} while {key} is held")

    @staticmethod
    def shows(game, pose):
        if game.caption() == TITLE_CAPTION:
            raise AssertionError("a ball ended the game before the guards were shown")
        return scenes.shows_fighter(game.screenshot(), *pose)

    def turn_back_to_the_ball(self, game):
        """He faces left in the high guard: a ball from the left may be parried; his back to
        it, it reaches his body."""
        def seen():
            game.fail_if_exited("a ball")
            return scenes.ball_side(game.screenshot())
        if wait_for(seen, DEATH_SECONDS, "the first ball") == "left":
            self.hold(game, "Right", (HIGH, RIGHT))


class MissingPicture(unittest.TestCase):
    def test_missing_title_picture_gives_its_line_and_status_3(self):
        with Game(medias={scenes.TITLE_PICTURE: MISSING}) as game:
            self.assertEqual(game.wait_exit(START_SECONDS), 3)
            self.assertEqual(game.stderr_lines(),
                             ["Erreur dans le chargement de l'image du menu"])


if __name__ == "__main__":
    unittest.main()
