"""What the window shows, from screenshots, and the frame rate in its caption."""

import time
import unittest

import scenes
from game import START_SECONDS, TITLE_CAPTION, Game, fps_and_score
from playing import let_the_ball_through, wait_death
from pictures import different_fraction
from scenes import HIGH, LEFT, LOW, MIDDLE, RIGHT
from support.waiting import wait_for

STRETCH_SECONDS = 5  # the stretch-in lasts under a second
POSE_SECONDS = 3
DEATH_SECONDS = 15  # the three seconds of the death, and slack
GAMES_TRIED = 3
# The frame clock's pace: 75 frames a second in a game, 10 on the title screen. A busy
# machine can make frames late, never early, so neither the caption (a count over one
# second) nor the window's frames go past it, with a frame to spare at each end of a
# stretch (how fast they come is the benchmark's to measure).
GAME_FPS = 75
TITLE_FPS = 10
SPARE_FRAMES = 2
FPS_GAMES = 4  # the title in between must hand the game its pace again
FPS_SAMPLE_AGE = 1.3  # seconds into a game: one whole second of its frames has been counted
TITLE_WATCH_SECONDS = 2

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
            game.end_game()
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
            wait_death(game)
            game.wait_title(DEATH_SECONDS)
            self.assertEqual(game.stderr_lines(), [])


class FrameRate(unittest.TestCase):
    def test_frames_come_no_faster_than_the_frame_clock(self):
        with Game() as game:
            game.wait_title()
            # Past the stretch-in, which runs at the game's pace.
            game.wait_screen(scenes.shows_title, STRETCH_SECONDS, "the whole title")
            frames, _ = game.watch_frames(TITLE_WATCH_SECONDS, "the title's frames")
            self.assertGreater(frames, 0, "the title shows no frame")
            self.assertLessEqual(frames, TITLE_FPS * TITLE_WATCH_SECONDS + SPARE_FRAMES,
                                 "frames of the title in %d s" % TITLE_WATCH_SECONDS)
            readings = []
            for _ in range(FPS_GAMES):
                game.start_game()
                started = time.monotonic()
                # The caption shows the frames counted over the last whole second: the
                # first game shows 0 until its first second is over, a later one what was
                # left over from the game before. A ball cannot get to the fighter yet.
                time.sleep(max(0.0, started + FPS_SAMPLE_AGE - time.monotonic()))
                ended = time.monotonic()
                # On a busy machine the frame that closes the first second may come later.
                caption = game.wait_caption(lambda c: (fps_and_score(c) or (0,))[0] > 0,
                                            START_SECONDS, "a count of frames in the caption")
                readings.append(fps_and_score(caption)[0])
                frames, _ = game.frames_between(started, ended)
                self.assertLessEqual(frames, GAME_FPS * (ended - started) + SPARE_FRAMES,
                                     "frames of a game in %.2f s" % (ended - started))
                game.end_game()
            print("caption frame rates:", readings)
            # None is unpaced.
            for fps in readings:
                self.assertLessEqual(fps, GAME_FPS + SPARE_FRAMES, readings)
