"""Every way the game gives up: each media file missing or unreadable, noticed when it is
first needed, and the libraries that cannot start. Each writes exactly one line on the
standard error stream and ends with its own status. SpecialFiles also runs on sdl12-compat
(run.py --compat-dir)."""

import re
import unittest

from game import MISSING, Game, device, fifo
from playing import CROSSING_FRAMES, CROSSING_SECONDS, let_the_ball_through
from support.waiting import wait_for

# Not a picture nor a sound: no decoder can make anything of it.
GARBAGE = b"This file was damaged on its way here.\n" * 40

BALL_PICTURES = tuple("Sprites/Ball%d.png" % n for n in range(1, 6))

# (files, error line, status). The game draws one of the five ball pictures at random,
# so the ball cases change all five.
TITLE_FILES = [
    (("Backgrounds/zorvan.png",), "Erreur dans le chargement de l'image du menu", 3),
    (("Sounds/Intro.mp3",), "Erreur dans le chargement du son du menu", 4),
]
GAME_FILES = [
    (("Backgrounds/Background.png",), "Erreur dans le chargement de l'image de l'arriere plan",
     3),
    (("Sprites/Zozidizi.png",), "Erreur dans le chargement de l'image du joueur", 3),
    (("Music/Zorvan.mp3",), "Erreur dans le chargement de la musique du niveau", 4),
    (("Sounds/Die.mp3",), "Erreur dans le chargement du son de la mort du joueur", 4),
]
BALL_FILES = [
    (BALL_PICTURES, "Erreur dans le chargement de l'image de la boule", 3),
    (("Sounds/Hit.mp3",), "Erreur dans le chargement du son de la boule", 4),
]
DEATH_FILES = [
    (("Sprites/Die.png",), "Erreur dans le chargement de l'image du joueur", 3),
]
DAMAGES = {"missing": MISSING, "garbage": GARBAGE}
# What is no file under a media name, which the game must refuse without reading from it:
# (what, files, stage, error line, status). A pipe that no one writes to would hold the
# open for ever, a device's bytes never end.
SPECIAL_FILES = [
    ("a pipe as the title sound", {"Sounds/Intro.mp3": fifo}, "title",
     "Erreur dans le chargement du son du menu", 4),
    ("a pipe as the level music", {"Music/Zorvan.mp3": fifo}, "game",
     "Erreur dans le chargement de la musique du niveau", 4),
    ("a pipe as the background", {"Backgrounds/Background.png": fifo}, "game",
     "Erreur dans le chargement de l'image de l'arriere plan", 3),
    ("a device as the title picture", {"Backgrounds/zorvan.png": device}, "title",
     "Erreur dans le chargement de l'image du menu", 3),
]

NO_SUCH_DRIVER = "zorvan-no-such-driver"
WATCH_SECONDS = 5  # for watch_windows to report what the server told it


def cases(table):
    for files, line, status in table:
        for damage, content in DAMAGES.items():
            yield "%s %s" % (damage, " ".join(files)), {f: content for f in files}, line, status


class MediaExits(unittest.TestCase):
    def assertFailed(self, game, line, status):
        self.assertEqual(game.wait_exit(), status, game.stderr_lines())
        self.assertEqual(game.stderr_lines(), [line])

    def assertWaitsOnTitle(self, game):
        """The title screen is up and nothing went wrong so far."""
        game.wait_title()
        self.assertTrue(game.alive())
        self.assertEqual(game.stderr_lines(), [])

    def press_return_until_exit(self, game):
        game.press("Return", lambda: not game.alive(), what="the game to stop at RETURN")


class TitleMedia(MediaExits):
    def test_title_files_are_needed_at_start(self):
        for name, medias, line, status in cases(TITLE_FILES):
            with self.subTest(name), Game(medias) as game:
                self.assertFailed(game, line, status)


class GameMedia(MediaExits):
    def test_game_files_are_needed_at_the_first_return(self):
        for name, medias, line, status in cases(GAME_FILES):
            with self.subTest(name), Game(medias) as game:
                self.assertWaitsOnTitle(game)
                self.press_return_until_exit(game)
                self.assertFailed(game, line, status)


class BallMedia(MediaExits):
    def test_ball_files_are_needed_at_the_first_launch(self):
        # The first ball is launched as the first game sets up.
        for name, medias, line, status in cases(BALL_FILES):
            with self.subTest(name), Game(medias) as game:
                self.assertWaitsOnTitle(game)
                self.press_return_until_exit(game)
                self.assertFailed(game, line, status)


class DeathPicture(MediaExits):
    def test_death_picture_is_needed_at_the_first_death(self):
        for name, medias, line, status in cases(DEATH_FILES):
            with self.subTest(name), Game(medias) as game:
                self.assertWaitsOnTitle(game)
                game.start_game()
                self.assertEqual(game.stderr_lines(), [])
                let_the_ball_through(game)
                status_at_death = game.wait_exit_in_frames(
                    CROSSING_FRAMES, CROSSING_SECONDS, "the first death")
                self.assertEqual(status_at_death, status, game.stderr_lines())
                self.assertEqual(game.stderr_lines(), [line])


class SpecialFiles(MediaExits):
    def test_what_is_no_file_is_refused_at_once(self):
        for what, medias, stage, line, status in SPECIAL_FILES:
            with self.subTest(what), Game(medias) as game:
                if stage == "game":
                    self.assertWaitsOnTitle(game)
                    self.press_return_until_exit(game)
                self.assertFailed(game, line, status)


class Libraries(unittest.TestCase):
    """Started in an empty folder: the title (from the Medias beside the binary) would show
    if start-up went on."""

    def test_video_that_cannot_start(self):
        with Game(medias=False, env={"SDL_VIDEODRIVER": NO_SUCH_DRIVER},
                  watch_windows=True) as game:
            self.assertEqual(game.wait_exit(), 2, game.stderr_lines())
            lines = game.stderr_lines()
            self.assertEqual(len(lines), 1, lines)
            prefix = "Probleme pour initialiser SDL :"
            self.assertTrue(lines[0].startswith(prefix), lines)
            reason = lines[0][len(prefix):]
            # SDL's own words, right after the colon.
            self.assertRegex(reason, r"^\S.*\S$")
            self.assertFalse([event for event in game.window_report() if event != "ready"])

    def test_sound_that_cannot_start(self):
        with Game(medias=False, env={"SDL_AUDIODRIVER": NO_SUCH_DRIVER},
                  watch_windows=True) as game:
            self.assertEqual(game.wait_exit(), 2, game.stderr_lines())
            self.assertEqual(game.stderr_lines(), ["Probleme pour initialiser FMOD"])
            # The window was open by then.
            wait_for(lambda: opened_window(game.window_report()), WATCH_SECONDS,
                     lambda: "a 640 by 480 window among %r" % game.window_report())


def opened_window(report):
    """Whether the report of watch_windows shows a window of 640 by 480 that was mapped."""
    text = "\n".join(report)
    sized = re.findall(r"^(?:created|configured) (0x[0-9a-f]+) 640x480$", text, re.MULTILINE)
    mapped = re.findall(r"^mapped (0x[0-9a-f]+)$", text, re.MULTILINE)
    return bool(set(sized) & set(mapped))
