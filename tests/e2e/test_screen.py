"""What the window shows, from screenshots, and the frame rate in its caption."""

import time
import unittest

import scenes
from game import TITLE_CAPTION, Game, fps_and_score
from playing import let_the_ball_through
from pictures import different_fraction
from scenes import HIGH, LEFT, LOW, MIDDLE, RIGHT
from support.waiting import wait_for

STRETCH_SECONDS = 5  # the stretch-in lasts under a second
POSE_SECONDS = 3
DEATH_SECONDS = 15  # a ball's crossing, then the three seconds of the death
GAMES_TRIED = 3
# Sampled over one second of frames paced at 75 a second.
FPS_RANGE = (60, 80)
FPS_FLOOR = 40  # what even a busy machine keeps up
FPS_GAMES = 4  # the title in between must hand the game its 75 again
FPS_SAMPLE_AGE = 1.3  # seconds into a game: one whole second of its frames has been counted

# Keys and the pose each leaves, from the standing pose (middle guard, facing right).
POSES = [
    ("Up", (HIGH, RIGHT)),  # the high guard
    ("Left", (HIGH, LEFT)),  # turned round, keeping his guard
    ("Down", (LOW, LEFT)),  # the low guard
    ("Left", (MIDDLE, LEFT)),  # the arrow of the side he faces: the middle guard
    ("Right", (MIDDLE, RIGHT)),  # turned back
]


class Title(unittest.TestCase):
    def test_title_fills_the_window_after_its_stretch_in(self):
        with Game() as game:
            game.wait_title()
            game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the whole title")
            # It comes back after a game, stretching in again.
            game.start_game()
            game.wait_screen(lambda shot: not scenes.shows_title(shot), STRETCH_SECONDS,
                             "the playfield")
            game.press("Escape", lambda: game.caption_if(lambda c: c == TITLE_CAPTION))
            game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the title again")


    def test_title_shows_when_started_from_a_folder_without_medias(self):
        # By its full path from anywhere: the game finds the Medias that the build tree
        # links beside the binary.
        with Game(medias=False) as game:
            game.wait_title()
            game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the title from elsewhere")


class Fighter(unittest.TestCase):
    def test_the_poses_differ(self):
        # Otherwise the next test could not tell one pose from another.
        previous = (MIDDLE, RIGHT)
        for _, pose in POSES:
            changed = different_fraction(scenes.fighter(*previous), scenes.fighter(*pose),
                                         scenes.FIGHTER_BOX)
            self.assertGreater(changed, 5 * scenes.MOSTLY_SAME, (previous, pose))
            previous = pose

    def test_fighter_stands_in_his_place_and_poses_with_the_arrows(self):
        with Game() as game:
            game.wait_title()
            # A ball may get to him first and end the game: then play the next one.
            for _ in range(GAMES_TRIED):
                game.start_game()
                if self.play_poses(game):
                    return
                game.wait_title(DEATH_SECONDS)
            self.fail("a ball ended each of %d games before the poses were done" % GAMES_TRIED)

    def play_poses(self, game):
        """True when every pose showed; False when the game ended first."""
        def shows(pose):
            if game.caption() == TITLE_CAPTION:
                return "game over"
            return scenes.shows_fighter(game.screenshot(), *pose) and "shown"

        if wait_for(lambda: shows((MIDDLE, RIGHT)), POSE_SECONDS, "him standing") != "shown":
            return False
        for key, pose in POSES:
            if game.press(key, lambda: shows(pose), POSE_SECONDS,
                          "pose %s after %s" % (pose, key)) != "shown":
                return False
        return True


class Death(unittest.TestCase):
    def test_death_picture_lies_where_he_stood(self):
        with Game() as game:
            game.wait_title()
            game.start_game()
            let_the_ball_through(game)
            game.wait_screen(scenes.shows_death, DEATH_SECONDS, "the death picture")
            game.wait_title(DEATH_SECONDS)
            self.assertEqual(game.stderr_lines(), [])


class FrameRate(unittest.TestCase):
    def test_caption_frame_rate_settles_near_75(self):
        with Game() as game:
            game.wait_title()
            readings = []
            for _ in range(FPS_GAMES):
                game.start_game()
                started = time.monotonic()
                # The caption shows the frames counted over the last whole second: the
                # first game shows 0 until its first second is over, a later one what was
                # left over from the game before. A ball cannot get to the fighter yet.
                time.sleep(max(0.0, started + FPS_SAMPLE_AGE - time.monotonic()))
                shown = fps_and_score(game.caption())
                self.assertIsNotNone(shown, game.caption())
                readings.append(shown[0])
                game.press("Escape", lambda: game.caption_if(lambda c: c == TITLE_CAPTION))
            # A busy machine can make frames late, never early: every game must be paced
            # at 75 (none at the title's 10, none unpaced), and one at least get close.
            for fps in readings:
                self.assertGreaterEqual(fps, FPS_FLOOR, readings)
                self.assertLessEqual(fps, FPS_RANGE[1], readings)
            self.assertGreaterEqual(max(readings), FPS_RANGE[0], readings)
