"""The game's sound server going away and coming back, on the real binary against a
PulseAudio server of each test's own (a null sink whose monitor is captured), on the SDL
1.2 runtime run.py was given (the classic one, or sdl12-compat with --compat-dir):

- stopped on the title screen, during a game or during the death sequence, for good: the
  game's frames keep coming, games are still started and ended, ESC on the title screen
  exits with 0, and nothing is written on the standard error stream;
- stopped there and started again on the same socket: the game plays to it again within a
  few seconds, and its sound is the sound of the moment it is back in (the music of a
  game, the title sound at the next title screen);
- stopped and started again ten times in one run: no hang, no growing memory, threads or
  open files, and the sound back at the end;
- frozen (SIGSTOP) during a game, or just as the game opens its device again: the game
  plays on, and ends at once when asked, with 0, the server still frozen; let go on, it
  gives the game its sound back.

Each case prints its figures on a line of its own ("== sound loss figures: ...")."""

import functools
import os
import time
import unittest

import numpy

import playing
import recording
import settings
from game import DEATH_END_SECONDS, GAME_CAPTION, TITLE_CAPTION, Game
from support import runtimes
from support.sound_server import SoundServer
from support.waiting import wait_for

# Frames keep coming while the server goes and comes: a game thread that waited for the
# sound device (a reopen that blocks, a server that does not answer) would show none for
# this long. It only guards against such a wait: a machine whose every core is busy has
# held a frame back 0.7 s (llvmpipe's threads draw it, each waiting for a core), and the
# longest gap of each case is printed. How fast frames come is the benchmark's to
# measure (its sound-loss figures), and a wait for the device shorter than this the
# sound layer's own tests'.
FRAME_GAP_SECONDS = 1.5
# Watched from the server's going or coming: the game looks at its device twice a second,
# closes or opens it then. Longer than the gap above, so that a game that shows no frame
# at all fails.
WATCH_SECONDS = 2.0
# In a death the ball that killed him rolls on; frames come as in play, until the title
# screen, where the watch ends.
DEATH_WATCH_SECONDS = 2.0
# For a sound the game plays with its server there to reach the monitor.
SOUND_SECONDS = 5
# For the game to play to the server again once it is back, and for its sound to be heard:
# the game looks at its device twice a second; the rest only guards against a reopen that
# never ends, with room for a loaded machine.
BACK_SECONDS = 6
AWAY_SECONDS = 0.5  # how long the server stays away: about what a restart of it takes
LOUD = 0.01  # of full scale: silence is exact zeros on a null sink
PIECE = 0.5  # seconds of capture compared with a sound file
# A sound file is looked for in every piece of the capture this many seconds long, a
# quarter of a second apart: the sound that is back may begin with what the game asked meanwhile
# (a music started or stopped as the device's watcher lets go), a hit or the death sound
# may mix into some pieces, and a busy machine may leave the output short of sound for a
# moment (a gap in a piece).
SEARCH_SECONDS = 3.0
SEARCH_STEP = 0.25
TITLE_SOUND_SECONDS = 2.4  # Intro.mp3
# How far past the moment the title screen is seen back its sound is looked for: the
# title loads its picture and its sound before it plays it, which a slow machine (or a
# sanitized build) stretches.
TITLE_SEARCH_SECONDS = 4.0
QUIET_TAIL = 0.3  # seconds of silence that tell the title sound is over
GAMES_TRIED = 3  # for a case whose game may end before the game is back on its server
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


@functools.lru_cache(maxsize=None)
def reference_of(media_path):
    return recording.Reference(media_path)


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
        self.game_seen_at = 0.0  # the capture's time when a game was last seen on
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
                 "the game %s)" % (what, since, self.capture.seconds(), self.playing()))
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

    def find(self, media_path, first, last):
        """The best likeness to media_path of the pieces of the capture that start from
        first to last, SEARCH_STEP apart (the search ends at the first good one), and
        where that piece starts."""
        reference = reference_of(media_path)
        best, best_at = 0.0, first
        at = first
        while at <= last:
            likeness = reference.likeness(self.piece(at))
            if likeness > best:
                best, best_at = likeness, at
            if best > recording.SAME_SOUND:
                break
            at += SEARCH_STEP
        return best, best_at

    def assert_sound(self, media_path, since, what, seconds=SEARCH_SECONDS, figure="levels"):
        """media_path plays in the capture within `seconds` from `since`."""
        likeness, at = self.find(media_path, since, since + seconds - PIECE)
        self.assertGreater(likeness, recording.SAME_SOUND,
                           "%s: not %s (levels %s, likeness %.2f; the capture: %s)" %
                           (what, media_path, self.levels(at), likeness, self.profile(at)))
        self.figures.setdefault(figure, []).append(self.levels(at))
        return at

    def sound_back(self, what):
        """The capture's time of the first sound since the server came back (its capture
        starts then), which must be within BACK_SECONDS."""
        back = self.heard(0.0, BACK_SECONDS, what)
        self.assertLessEqual(back, BACK_SECONDS, "%s: back after %.2f s" % (what, back))
        self.figures.setdefault("back_seconds", []).append(round(back, 2))
        return back

    def assert_music_back(self, what):
        """The sound is back within BACK_SECONDS of the restart, and it is the music."""
        self.assert_sound("Music/Zorvan.mp3", self.sound_back(what), what, figure="back_levels")

    def assert_music(self, what):
        """The music of the game that has just started with the device open is heard. A
        game started soon after the title's entry begins with the title sound over its
        music (the title sound plays on by itself), so the music is looked for past it
        too."""
        since = self.heard(self.capture.seconds(), SOUND_SECONDS, "the music of %s" % what)
        self.assert_sound("Music/Zorvan.mp3", since, what, TITLE_SOUND_SECONDS + SEARCH_SECONDS,
                          "music_levels")

    def assert_title_sound(self, what):
        """The title sound plays on the title screen that has come back: it is looked for
        from the last moment a game was seen on (a game may have ended by itself, its
        fighter's death over, while the test looked at something else) until
        TITLE_SEARCH_SECONDS from now."""
        since = self.game_seen_at
        seconds = self.capture.seconds() - since + TITLE_SEARCH_SECONDS
        at = self.assert_sound("Sounds/Intro.mp3", since, what, seconds, "title_levels")
        self.figures.setdefault("title_sound_after", []).append(round(at - since, 2))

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

    def restart_server(self):
        """Starts the server again on its socket, with a new capture."""
        self.server.start()
        self.capture = self.server.capture
        self.game_seen_at = 0.0

    def playing(self):
        """What the server says of the game, for a failure's message."""
        streams = self.server.playing_streams()
        return "plays to it" if streams else "does not play to it (%s streams)" % streams

    def reconnected(self, what):
        """Waits until the game plays to the server that has come back (its stream is
        listed there), its frames coming meanwhile; then returns whether its game (or the
        death that ends it) was still on: False when the title screen had come, whose
        sound may then have been asked before the device was back, and so unheard."""
        start = time.monotonic()
        self.server.wait_played_to(BACK_SECONDS, "%s: the game to play to its server again" %
                                   what, lambda: self.game.fail_if_exited(what))
        in_game = self.in_game()
        if in_game:  # else the title screen has come meanwhile, and loaded its media
            self.check_frames(what, *self.game.frames_between(start, time.monotonic()))
        self.figures.setdefault("back_in", []).append("game" if in_game else "title")
        return in_game

    # --- the game ---

    def check_frames(self, what, frames, gap):
        self.figures["frames"] = self.figures.get("frames", 0) + frames
        if gap > self.figures.get("longest_gap", (0.0,))[0]:
            self.figures["longest_gap"] = (round(gap, 2), what)
        # The caption's rate is the game's own count of its last whole second: high after
        # a gap, the frames were drawn but not reported.
        self.assertLess(gap, FRAME_GAP_SECONDS, "%s: no frame for %.2f s (%d frames; caption "
                        "%r)" % (what, gap, frames, self.game.caption()))

    def assert_frames_keep_coming(self, what, seconds=WATCH_SECONDS):
        """Frames are shown all along the next `seconds` of the game (or its death), none
        more than FRAME_GAP_SECONDS after the one before."""
        self.check_frames(what, *self.game.watch_frames(seconds, what, playing=True))
        self.in_game()

    def in_game(self):
        """Whether a game (or its death) is on, by the caption; the capture's time is then
        kept as the last moment a game was seen on."""
        now = self.capture.seconds()
        if GAME_CAPTION.match(self.game.caption() or "") is None:
            return False
        self.game_seen_at = now
        return True

    def start_game(self):
        self.game.start_game()
        self.game_seen_at = self.capture.seconds()

    def end_game(self):
        """The title screen back: at once at ESC, or after a death in progress, or already
        there."""
        self.in_game()
        self.game.end_game(DEATH_END_SECONDS)

    def play_a_game(self, what, music=False):
        """A whole game: started, its frames coming (its music heard, with music=True),
        ended with ESC."""
        self.start_game()
        self.assert_frames_keep_coming(what)
        if music:
            self.assert_music(what)
        self.end_game()

    def wait_death(self):
        """Lets the first ball of the game that has just started kill the fighter; returns
        once the death picture shows."""
        playing.let_the_ball_through(self.game)
        playing.wait_death(self.game)

    def wait_death_over(self, what):
        self.game.wait_caption(lambda c: c == TITLE_CAPTION, DEATH_END_SECONDS,
                               "the title screen after %s" % what)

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
        self.start_game()
        self.heard(0.0, SOUND_SECONDS, "the music")
        self.stop_server()
        self.assert_frames_keep_coming("the game the server left")
        self.end_game()
        self.play_a_game("a game with no server")
        self.exit_cleanly()

    def test_during_the_death(self):
        self.start_game()
        self.wait_death()
        stopped = time.monotonic()
        self.stop_server()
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
        # The game may start before the game's device is back: its music is then started
        # unheard, and heard from where it has got to once the device is.
        self.start_game()
        if not self.reconnected("the next game"):
            # That game was over first (on a very slow machine): the one after it starts
            # with the device there.
            self.start_game()
        self.assert_frames_keep_coming("the next game")
        self.assert_music_back("the music of the next game")
        self.end_game()
        self.assert_title_sound("the next title screen")
        self.exit_cleanly()

    def test_during_a_game(self):
        # On a slow machine the game may end (a ball gets to the fighter, and his death
        # follows) before the game is back on its server: then the next game is tried.
        for _ in range(GAMES_TRIED):
            self.start_game()
            self.heard(self.capture.seconds(), SOUND_SECONDS, "the music")
            self.stop_server()
            time.sleep(AWAY_SECONDS)
            self.restart_server()
            self.assert_frames_keep_coming("the game the server came back to")
            if not self.reconnected("the game the server came back to"):
                continue
            # The music, where the game has got to; the hit or death sound of a ball that
            # has come to the fighter by then may mix into some of it.
            self.assert_music_back("the game's music")
            self.end_game()
            self.assert_title_sound("the title screen after that game")
            self.exit_cleanly()
            return
        self.fail("each of %d games was over before the game was back on its server" %
                  GAMES_TRIED)

    def test_during_the_death(self):
        self.start_game()
        self.wait_death()
        self.stop_server()
        time.sleep(AWAY_SECONDS)
        self.restart_server()
        self.assert_frames_keep_coming("the death the server came back during",
                                       DEATH_WATCH_SECONDS)
        if self.reconnected("the death the server came back during"):
            # The music goes on under the death sound until the title screen comes, and
            # the title plays its sound.
            self.sound_back("the sound during the death")
            self.wait_death_over("the death the server came back during")
            self.assert_title_sound("the title screen after the death")
        # Else the death was over before the game was back on its server (a slow machine
        # took longer to see it and to restart the server), and its title sound unheard.
        self.play_a_game("the next game", music=True)
        self.exit_cleanly()


class Cycles(SoundLoss):
    """The server goes and comes back again and again, each time during a game."""

    def test_ten_times_in_one_run(self):
        pid = self.game.process.pid
        sanitized = any("libasan" in path for path in self.game.program.mapped_libraries())
        samples = []
        in_game = True
        for number in range(1, CYCLES + 1):
            try:
                in_game = self.cycle()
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
        if not in_game:
            # The last title screen came before the device was back: one more comes after.
            self.play_a_game("a game after the last cycle")
        self.assert_title_sound("the title screen after the last cycle")
        self.exit_cleanly()

    def cycle(self):
        """One game: its music heard, the server stopped, the frames counted, the server
        back and the sound with it; then the title screen again. Whether the game was
        still on when it was back on its server."""
        self.start_game()
        self.heard(self.capture.seconds(), SOUND_SECONDS, "the music")
        self.stop_server()
        self.assert_frames_keep_coming("the game the server left")
        self.restart_server()
        in_game = self.reconnected("the game the server came back to")
        if in_game:
            # The music, or the death sound and the title sound of a game that ended by
            # then. Else its title screen came before the device, and the next cycle
            # hears its music.
            self.sound_back("the sound back")
        self.end_game()
        return in_game


class Frozen(SoundLoss):
    """The server freezes and stays so: it keeps its clients' connections and never answers
    (a server that hangs). Nothing of the game may wait for it."""

    def test_during_a_game(self):
        self.start_game()
        self.heard(self.capture.seconds(), SOUND_SECONDS, "the music")
        self.server.freeze()
        self.assert_frames_keep_coming("the game whose server froze")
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
        self.start_game()
        self.assert_frames_keep_coming("a game while the device waits for its server")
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
