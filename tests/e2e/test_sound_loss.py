"""The game's sound server going away and coming back, on the real binary against a
PulseAudio server of each test's own (a null sink whose monitor is captured), on the SDL
1.2 runtime run.py was given (the classic one, or sdl12-compat with --compat-dir):

- stopped on the title screen, during a game or during the death sequence, for good: the
  game goes on at 75 frames a second, games are still started and ended, ESC on the title
  screen exits with 0, and nothing is written on the standard error stream;
- stopped there and started again on the same socket: the game's sound is back within a
  few seconds, and it is the sound of the moment (the music of a game, the title sound at
  the next title screen);
- stopped and started again ten times in one run: no hang, no growing memory, threads or
  open files, and the sound back at the end;
- frozen (SIGSTOP) during a game, or just as the game opens its device again: the game
  plays on, and ends at once when asked, with 0, the server still frozen; let go on, it
  gives the game its sound back.

Each case prints its figures on a line of its own ("== sound loss figures: ...")."""

import os
import time
import unittest

import numpy

import playing
import recording
import scenes
import settings
from game import GAME_CAPTION, TITLE_CAPTION, Game, fps_and_score
from support import runtimes
from support.sound_server import SoundServer
from support.waiting import wait_for

# The caption's frame rate, sampled over one second of frames paced at 75 a second: what
# even a busy machine keeps up, and no more than the pace. A game thread that waited for
# the sound device half a second would fall below the floor.
FPS_FLOOR = 40
FPS_CEILING = 80
# Seconds from a game's first caption until it shows a sample of that game's own frames
# (a sample is taken on the first frame and then every second).
SAMPLE_AGE = 1.1
READING_SECONDS = 4  # for that reading on a loaded machine; a ball needs 1.5 s to kill
# The balls move (1 to 2.2 pixels) and spin at every frame: a game whose picture stays the
# same this long has stopped painting (its thread waits). The one still picture of a game
# is a new ball coming in from the left edge, out of sight for 0.22 s at most (16 pixels
# at 1 a frame); a machine busy with twice as many tasks as cores made that 0.41 s.
STILL_SECONDS = 0.6
# Watched from the server's going or coming: the game looks at its device twice a second,
# closes or opens it then, and shows a new frame rate every second.
WATCH_SECONDS = 2.0
# In a death the ball that killed him rolls on off the screen (1.6 s at the least), and
# no other comes in until the death is over.
DEATH_WATCH_SECONDS = 1.0
# For a sound the game plays with its server there to reach the monitor.
SOUND_SECONDS = 5
# For the sound to be back once the server is: the game looks at its device twice a
# second; the rest is a loaded machine's slack.
BACK_SECONDS = 6
AWAY_SECONDS = 0.5  # how long the server stays away: about what a restart of it takes
LOUD = 0.01  # of full scale: silence is exact zeros on a null sink
PIECE = 0.5  # seconds of capture compared with a sound file
# Into the title screen, in the capture: past what is left of a game's music, whose stop
# waits while the device is being opened or closed.
TITLE_PIECE_OFFSET = 0.8
# Into the sound that is back, past the moment the device opened again: what the game
# asked meanwhile (a music started or stopped) is made as the device's watcher lets go.
BACK_PIECE_OFFSET = 0.3
TITLE_SOUND_SECONDS = 2.4  # Intro.mp3
# Where the title sound is looked for once the title is back, a tenth of a second apart.
TITLE_SEARCH_SECONDS = 4.0
TITLE_SEARCH_STEP = 0.1
QUIET_TAIL = 0.3  # seconds of silence that tell the title sound is over
DEATH_SECONDS = 15  # a ball's crossing, then the three seconds of the death
DEATH_END_SECONDS = 6  # the death's three seconds, and slack
GAMES_TRIED = 3  # for a case that a death can spoil
CYCLES = 10
SETTLED_CYCLES = 2  # the first cycles may still allocate (caches, the first reopen)
# Growth allowed after the settled cycles, for the last CYCLES - SETTLED_CYCLES of them:
# a leak of one thread, one open file or one decoded title sound (0.4 MB) each cycle
# goes past these.
GROWTH = {"threads": 2, "fds": 3, "rss_kb": 3 * 1024}
# For the game to end once asked with its server frozen: a hang guard, not a measure (a
# game that does not wait for its frozen server ends within a second). Shorter than the
# 30 s libpulse waits for a server that does not answer, which a game that waited for its
# device's watcher would wait out; long enough for a sanitized build's leak check at exit
# on a loaded machine.
FROZEN_EXIT_SECONDS = 15
# For the game's device watcher to connect to the frozen server: it tries twice a second.
CONNECT_SECONDS = 10
# AddressSanitizer keeps freed memory in quarantine (up to 256 MB) before reusing it: a
# sanitized game's resident memory grows by the decoded music of each game (5 MB) until
# that is full (175 MB over the ten cycles here), so only the plain build's is bounded.


def runtime_name():
    return "sdl12-compat" if settings.compat_dir else "classic"


def resources(pid):
    """What a leak would grow: resident memory (kB), threads and open files."""
    with open("/proc/%d/status" % pid) as status:
        fields = dict(line.split(":", 1) for line in status if ":" in line)
    return {"rss_kb": int(fields["VmRSS"].split()[0]), "threads": int(fields["Threads"]),
            "fds": len(os.listdir("/proc/%d/fd" % pid))}


class SoundLoss(unittest.TestCase):
    """A game playing to a sound server of its own, on the title screen after its title
    sound, with the monitor captured."""

    def setUp(self):
        self.started = time.monotonic()
        self.figures = {}
        self.server = self.enterContext(SoundServer())
        self.capture = self.server.capture
        env = self.server.environment({})
        if settings.compat_dir:
            env["LD_LIBRARY_PATH"] = settings.compat_dir
        self.game = self.enterContext(Game(env=env))
        self.game.wait_title()
        runtimes.check_loaded(self.game.process.pid, settings.compat_dir)
        # Heard, so that the game is known to play to this server; then over, so that
        # only what comes next is heard.
        start = self.heard(0.0, SOUND_SECONDS, "the title sound")
        wait_for(lambda: self.quiet_since(start + TITLE_SOUND_SECONDS), SOUND_SECONDS,
                 "the title sound to end")
        self.figures["title_sound"] = self.levels(start, TITLE_SOUND_SECONDS)

    def tearDown(self):
        self.figures["seconds"] = round(time.monotonic() - self.started, 1)
        print("\n== sound loss figures: %s, %s: %s" %
              (runtime_name(), self.id().split(".", 1)[1], self.figures), flush=True)

    # --- the capture ---

    def heard(self, since, timeout, what):
        """The capture's time of the first sound past `since` (its seconds)."""
        def first():
            self.game.fail_if_exited(what)
            return self.capture.first_sound(since, LOUD) is not None
        wait_for(first, timeout, lambda: "%s (silence on the monitor from %.2f s to %.2f s; "
                 "the server has %s client streams)" %
                 (what, since, self.capture.seconds(), self.server.playing_streams()))
        return self.capture.first_sound(since, LOUD)

    def piece(self, start):
        """PIECE seconds of the capture from start, once they are in."""
        wait_for(lambda: self.capture.seconds() >= start + PIECE, SOUND_SECONDS,
                 "%.1f s more of the monitor" % PIECE)
        return self.capture.samples(start, start + PIECE)

    def levels(self, start, seconds=PIECE):
        peak, rms = self.capture.levels(start, start + seconds)
        return {"peak": round(peak, 3), "rms": round(rms, 3)}

    def quiet_since(self, start):
        end = self.capture.seconds()
        return end >= start + QUIET_TAIL and \
            self.capture.levels(end - QUIET_TAIL)[0] <= LOUD

    def likeness(self, media_path, start):
        return recording.likeness(recording.decoded(media_path), self.piece(start))

    def sound_back(self, what):
        """The capture's time of the first sound since the server came back (its capture
        starts then), which must be within BACK_SECONDS."""
        back = self.heard(0.0, BACK_SECONDS, what)
        self.assertLessEqual(back, BACK_SECONDS, "%s: back after %.2f s" % (what, back))
        self.figures.setdefault("back_seconds", []).append(round(back, 2))
        return back

    def assert_sound_back(self, media_path, what):
        """The sound is back within BACK_SECONDS of the restart, and from where it comes
        back it is media_path."""
        start = self.sound_back(what) + BACK_PIECE_OFFSET
        likeness = self.likeness(media_path, start)
        self.assertGreater(likeness, recording.SAME_SOUND, "%s: another sound (likeness "
                           "%.2f; the capture: %s)" % (what, likeness, self.profile(start)))
        self.figures.setdefault("back_levels", []).append(self.levels(start))

    def assert_title_sound(self, what):
        """The title sound plays on the title screen that has just come back. The title
        loads its picture and its sound before it plays it, which a slow machine (or a
        sanitized build) stretches: the sound is looked for in every piece of the
        seconds that follow, from TITLE_PIECE_OFFSET on, past what is left of the music."""
        since = self.capture.seconds()
        reference = recording.decoded("Sounds/Intro.mp3")
        best, best_at = 0.0, since
        at = since + TITLE_PIECE_OFFSET
        while at + PIECE <= since + TITLE_SEARCH_SECONDS:
            likeness = recording.likeness(reference, self.piece(at))
            if likeness > best:
                best, best_at = likeness, at
            if best > recording.SAME_SOUND:
                break
            at += TITLE_SEARCH_STEP
        self.assertGreater(best, recording.SAME_SOUND,
                           "%s: no title sound (levels %s, likeness %.2f; the capture: %s)" %
                           (what, self.levels(best_at), best, self.profile(best_at)))
        self.figures.setdefault("title_levels", []).append(self.levels(best_at))
        self.figures.setdefault("title_sound_after", []).append(round(best_at - since, 2))

    def profile(self, at, before=3.0, after=1.0):
        """The capture around `at`, for a failure's message: one mark a tenth of a second,
        "#" for sound and "." for silence, with "|" at `at`."""
        first = max(0.0, at - before)
        samples = numpy.abs(self.capture.samples(first, at + after))
        tenth = recording.RATE // 10
        marks = ["#" if samples[i:i + tenth].max() > LOUD else "."
                 for i in range(0, samples.size, tenth)]
        cut = int(round((at - first) * 10))
        return "%.1f s: %s|%s" % (first, "".join(marks[:cut]), "".join(marks[cut:]))

    # --- the server ---

    def stop_server(self):
        self.server.stop()
        return time.monotonic()

    def restart_server(self):
        """Starts the server again on its socket, with a new capture."""
        self.server.start()
        self.capture = self.server.capture

    # --- the game ---

    def start_game(self):
        """RETURN on the title screen; when the game's caption was first seen."""
        self.game.start_game()
        return time.monotonic()

    def frame_rate(self, shown_at, what):
        """The frame rate the caption shows once the game whose caption was first seen at
        shown_at has counted a second of its own frames."""
        def reading():
            shown = fps_and_score(self.game.caption_if(GAME_CAPTION.match))
            if shown is None or time.monotonic() < shown_at + SAMPLE_AGE:
                return None
            return shown[0] if FPS_FLOOR <= shown[0] <= FPS_CEILING else None
        fps = wait_for(reading, SAMPLE_AGE + READING_SECONDS,
                       lambda: "%s: a frame rate of %d to %d (caption now %r)" %
                       (what, FPS_FLOOR, FPS_CEILING, self.game.caption()))
        self.figures.setdefault("fps", []).append(fps)
        return fps

    def assert_frames_keep_coming(self, what, seconds=WATCH_SECONDS):
        """Screenshots for `seconds`: the picture must not stay the same for STILL_SECONDS
        (from the first screenshot that shows it to the last)."""
        previous, still_since, longest = None, None, 0.0
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.game.fail_if_exited(what)
            taken = time.monotonic()
            shot = numpy.asarray(self.game.screenshot())
            if previous is not None and numpy.array_equal(shot, previous):
                longest = max(longest, taken - still_since)
            else:
                previous, still_since = shot, taken
        self.figures["longest_still"] = max(self.figures.get("longest_still", 0.0),
                                            round(longest, 2))
        self.assertLess(longest, STILL_SECONDS, "%s: the picture stood still for %.2f s" %
                        (what, longest))

    def end_game(self):
        """ESC until the title screen is back: at once, or after a death in progress."""
        self.game.press("Escape", lambda: self.game.caption_if(lambda c: c == TITLE_CAPTION),
                        DEATH_END_SECONDS, "ESC to bring the title back")

    def play_a_game(self, what):
        """A whole game: started, painting and counting its frames at the pace, ended with
        ESC."""
        shown_at = self.start_game()
        self.assert_frames_keep_coming(what)
        self.frame_rate(shown_at, what)
        self.end_game()

    def wait_death(self):
        """Lets the first ball of the game that has just started kill the fighter; returns
        once the death picture shows."""
        playing.let_the_ball_through(self.game)
        self.game.wait_screen(scenes.shows_death, DEATH_SECONDS, "the death picture")

    def wait_death_over(self, what):
        self.game.wait_caption(lambda c: c == TITLE_CAPTION, DEATH_END_SECONDS,
                               "the title screen after %s" % what)

    def spoiled(self):
        """Whether a ball has come to the fighter in the game that should still run: a parry
        (its hit sound) or his death (the death sound), or the game is over already."""
        shown = fps_and_score(self.game.caption())
        return shown is None or shown[1] != 0 or scenes.shows_death(self.game.screenshot())

    def exit_cleanly(self):
        self.game.press("Escape", lambda: not self.game.alive(), what="ESC to end the process")
        status = self.game.wait_exit()
        self.assertEqual((status, self.game.stderr_lines()), (0, []), "exit status, stderr")


class Stopped(SoundLoss):
    """The server goes away for good."""

    def test_on_the_title_screen(self):
        self.stop_server()
        self.play_a_game("a game with no server")
        self.play_a_game("a second game with no server")
        self.exit_cleanly()

    def test_during_a_game(self):
        shown_at = self.start_game()
        self.heard(0.0, SOUND_SECONDS, "the music")
        self.stop_server()
        self.assert_frames_keep_coming("the game the server left")
        self.frame_rate(shown_at, "the game the server left")
        self.end_game()
        self.play_a_game("a game with no server")
        self.exit_cleanly()

    def test_during_the_death(self):
        self.start_game()
        self.wait_death()
        stopped = self.stop_server()
        self.assert_frames_keep_coming("the death the server left", DEATH_WATCH_SECONDS)
        self.wait_death_over("the death the server left")
        self.figures["death_end_after"] = round(time.monotonic() - stopped, 2)
        self.play_a_game("a game with no server")
        self.exit_cleanly()


class Restarted(SoundLoss):
    """The server goes away and comes back on the same socket."""

    def test_on_the_title_screen(self):
        self.stop_server()
        time.sleep(AWAY_SECONDS)
        self.restart_server()
        shown_at = self.start_game()
        self.assert_frames_keep_coming("the next game")
        self.assert_sound_back("Music/Zorvan.mp3", "the music of the next game")
        self.frame_rate(shown_at, "the next game")
        self.end_game()
        self.assert_title_sound("the next title screen")
        self.exit_cleanly()

    def test_during_a_game(self):
        # A ball may come to the fighter before the music is back, and its hit sound or
        # the death sound would mix in: then the next game is tried.
        for _ in range(GAMES_TRIED):
            shown_at = self.start_game()
            self.heard(self.capture.seconds(), SOUND_SECONDS, "the music")
            self.stop_server()
            time.sleep(AWAY_SECONDS)
            self.restart_server()
            try:
                self.assert_frames_keep_coming("the game the server came back to")
                self.assert_sound_back("Music/Zorvan.mp3", "the game's music")
            except AssertionError:
                if not self.spoiled():
                    raise
                self.figures["spoiled"] = self.figures.get("spoiled", 0) + 1
                self.end_game()
                continue
            # Under 4.5 s into the game: it is still on, or in its death.
            self.frame_rate(shown_at, "the game the server left and came back to")
            self.end_game()
            self.assert_title_sound("the title screen after that game")
            self.exit_cleanly()
            return
        self.fail("a ball came to the fighter in each of %d games before the music was back" %
                  GAMES_TRIED)

    def test_during_the_death(self):
        self.start_game()
        self.wait_death()
        self.stop_server()
        time.sleep(AWAY_SECONDS)
        self.restart_server()
        self.assert_frames_keep_coming("the death the server came back during",
                                       DEATH_WATCH_SECONDS)
        # The music goes on under the death sound until the title screen comes.
        self.sound_back("the sound during the death")
        self.wait_death_over("the death the server came back during")
        self.assert_title_sound("the title screen after the death")
        self.play_a_game("the next game")
        self.exit_cleanly()


class Cycles(SoundLoss):
    """The server goes and comes back again and again, each time during a game."""

    def test_ten_times_in_one_run(self):
        pid = self.game.process.pid
        sanitized = any("libasan" in path for path in self.game.program.mapped_libraries())
        samples = []
        for number in range(1, CYCLES + 1):
            try:
                self.cycle()
            except AssertionError as failure:
                raise AssertionError("cycle %d: %s" % (number, failure)) from None
            samples.append(resources(pid))
        self.figures["resources"] = {key: [sample[key] for sample in samples]
                                     for key in GROWTH}
        settled = samples[SETTLED_CYCLES - 1]
        for key, allowed in GROWTH.items():
            if key == "rss_kb" and sanitized:
                continue
            grown = max(sample[key] for sample in samples[SETTLED_CYCLES:]) - settled[key]
            self.assertLessEqual(grown, allowed, "%s grew by %d after cycle %d: %s" %
                                 (key, grown, SETTLED_CYCLES, self.figures["resources"]))
        self.assert_title_sound("the title screen after the last cycle")
        self.exit_cleanly()

    def cycle(self):
        """One game: its music heard, the server stopped, the frames counted, the server
        back and the sound with it; then the title screen again."""
        shown_at = self.start_game()
        self.heard(self.capture.seconds(), SOUND_SECONDS, "the music")
        self.stop_server()
        self.assert_frames_keep_coming("the game the server left")
        self.restart_server()
        self.assert_frames_keep_coming("the game the server came back to", AWAY_SECONDS)
        self.frame_rate(shown_at, "the game the server left and came back to")
        # The music, or the death sound and the title sound of a game that ended by then.
        self.sound_back("the sound back")
        self.end_game()


class Frozen(SoundLoss):
    """The server freezes and stays so: it keeps its clients' connections and never answers
    (a server that hangs). Nothing of the game may wait for it."""

    def test_during_a_game(self):
        shown_at = self.start_game()
        self.heard(self.capture.seconds(), SOUND_SECONDS, "the music")
        self.server.freeze()
        self.assert_frames_keep_coming("the game whose server froze")
        self.frame_rate(shown_at, "the game whose server froze")
        self.end_game()
        self.end_frozen(self.press_escape)

    def test_as_the_device_opens_again(self):
        self.stop_server()
        self.restart_frozen()
        self.end_frozen(self.press_escape)

    def test_let_go_on_after_opening_the_device(self):
        self.stop_server()
        self.restart_frozen()
        # The device is being opened on the game's watcher: the game itself goes on.
        shown_at = self.start_game()
        self.assert_frames_keep_coming("a game while the device waits for its server")
        self.frame_rate(shown_at, "a game while the device waits for its server")
        let_go_at = self.capture.seconds()  # the capture stands still while frozen
        self.server.thaw()
        self.heard(let_go_at, BACK_SECONDS, "the sound once the server goes on")
        # Frozen again, now with the device open: the process ends at the signal.
        self.server.freeze()
        self.end_frozen(self.game.process.terminate)

    def restart_frozen(self):
        """A new server on the socket, frozen before the game can reach it; returns once the
        game's watcher has connected to it (and so waits for it)."""
        self.server.start(frozen=True)
        self.capture = self.server.capture
        wait_for(lambda: self.server.waiting_clients() > 0, CONNECT_SECONDS,
                 "the game to connect to the frozen server")

    def press_escape(self):
        self.game.press("Escape", lambda: not self.game.alive(), FROZEN_EXIT_SECONDS,
                        "the process to end at ESC")

    def end_frozen(self, ask):
        """ask() for the end on the title screen or in a game: the process ends with 0 and
        no line, its server still frozen."""
        asked = time.monotonic()
        ask()
        status = self.game.wait_exit(FROZEN_EXIT_SECONDS)
        self.figures["exit_seconds"] = round(time.monotonic() - asked, 2)
        self.assertEqual((status, self.game.stderr_lines()), (0, []), "exit status, stderr")
        self.assertTrue(self.server.frozen(), "the server went on before the game ended")


if __name__ == "__main__":
    unittest.main(verbosity=2)
