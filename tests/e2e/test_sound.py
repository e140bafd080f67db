"""What the game plays, recorded by SDL's disk audio driver: the title sound on the title
screen, then the level music from the start of a game; silence while the window is
minimized, and the music going on where it was."""

import os
import tempfile
import time
import unittest

import recording
from game import Game
from support.waiting import wait_for

SOUND_SECONDS = 5  # for a sound to show up in the recording
TITLE_SOUND_SECONDS = 15  # for the title sound to have played out
QUIET_TAIL = 0.3  # seconds of silence that tell it has
PIECE = 0.5  # seconds of recording compared with a file
# Well before the first ball can reach the fighter, so neither a hit nor the death sound
# can mix in.
MUSIC_PIECE_START = 0.1
# The music minimized this far into a game, for this long; what is compared stays clear of
# the moments the window went and came back by MARGIN.
PLAYED_BEFORE_SECONDS = 0.3
MINIMIZED_SECONDS = 3
MARGIN = 0.2
MUSIC_REFERENCE_SECONDS = 10


class Sound(unittest.TestCase):
    def test_title_sound_then_music(self):
        intro = recording.decoded("Sounds/Intro.mp3")
        music_start = recording.decoded("Music/Zorvan.mp3", seconds=3)
        with tempfile.TemporaryDirectory(prefix="zorvan-e2e-sound-") as folder:
            path = os.path.join(folder, "played.raw")
            with Game(env=recording.environment(path)) as game:
                game.wait_title()
                title_start = self.first_loud_byte(game, path)
                title_piece = self.piece(game, path, title_start)
                self.assertGreater(recording.likeness(intro, title_piece), recording.SAME_SOUND,
                                   "the title screen plays another sound")

                # Start the game once the title sound is over, so that only the music plays.
                title_end = title_start + intro.size * recording.FRAME_BYTES
                wait_for(lambda: self.quiet_after(path, title_end), TITLE_SOUND_SECONDS,
                         "the title sound to end")
                game.start_game()
                start = recording.recorded_bytes(path) + \
                    recording.seconds_to_bytes(MUSIC_PIECE_START)
                music_piece = self.piece(game, path, start)
                self.assertTrue(recording.is_loud(music_piece), "silence during the game")
                # The music, from its beginning.
                self.assertGreater(recording.likeness(music_start, music_piece),
                                   recording.SAME_SOUND, "the game plays another sound")

                game.end_game()
                self.assertEqual(recording.game_lines(game.stderr_lines()), [])

    def test_music_waits_while_the_window_is_minimized(self):
        music = recording.decoded("Music/Zorvan.mp3", seconds=MUSIC_REFERENCE_SECONDS)
        intro = recording.decoded("Sounds/Intro.mp3")
        with tempfile.TemporaryDirectory(prefix="zorvan-e2e-sound-") as folder:
            path = os.path.join(folder, "played.raw")
            with Game(env=recording.environment(path)) as game:
                game.wait_title()
                title_start = self.first_loud_byte(game, path)
                title_end = title_start + intro.size * recording.FRAME_BYTES
                wait_for(lambda: self.quiet_after(path, title_end), TITLE_SOUND_SECONDS,
                         "the title sound to end")
                game.start_game()
                music_start = recording.recorded_bytes(path)
                time.sleep(PLAYED_BEFORE_SECONDS)
                game.display.iconify(game.window)
                minimized_at = recording.recorded_bytes(path)
                time.sleep(MINIMIZED_SECONDS)
                game.display.deiconify(game.window)
                restored_at = recording.recorded_bytes(path)
                margin = recording.seconds_to_bytes(MARGIN)
                self.assertFalse(recording.is_loud(recording.read(
                    path, minimized_at + margin, restored_at - margin)),
                    "sound played while the window was minimized")
                # Where it was: the music around the moment it was minimized, not as far on
                # as it would be had it played on.
                at = (minimized_at - music_start) // recording.FRAME_BYTES
                around = music[max(0, at - recording.RATE // 2):at + 2 * recording.RATE]
                after = self.piece(game, path, restored_at + margin)
                self.assertGreater(recording.likeness(around, after), recording.SAME_SOUND,
                                   "the music did not go on where it was")

    def piece(self, game, path, start):
        """PIECE seconds of recording from byte start on, once they have been played."""
        end = start + recording.seconds_to_bytes(PIECE)

        def recorded():
            game.fail_if_exited("the recording")
            return recording.recorded_bytes(path) >= end
        wait_for(recorded, SOUND_SECONDS, "%.1f s more of recording" % PIECE)
        return recording.read(path, start, end)

    def first_loud_byte(self, game, path):
        """Where the recording first stops being silence."""
        def loud_at():
            game.fail_if_exited("a sound")
            loud = abs(recording.read(path)) > recording.LOUD
            return int(loud.argmax()) + 1 if loud.any() else None
        first = wait_for(loud_at, SOUND_SECONDS, "a sound on the title screen") - 1
        return first * recording.FRAME_BYTES

    def quiet_after(self, path, start):
        """Whether the recording has gone on past start and its last QUIET_TAIL seconds
        are silence."""
        end = recording.recorded_bytes(path)
        tail = recording.seconds_to_bytes(QUIET_TAIL)
        return end >= start + tail and not recording.is_loud(recording.read(path, end - tail))
