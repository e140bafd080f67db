"""The game's sound server going away and coming back, under Wine, whose sound goes to
PulseAudio (winepulse): the unzipped game plays to a server of the test's own (a null sink
whose monitor is captured), through the SDL 1.2 audio driver it picks by itself
(DirectSound) or the one named by --audio-driver (waveout). One run of the game:

- the server stopped on the title screen: a game started while it is away shows its
  frames; started again: the game plays to it again, and the next game's music is heard;
- the server stopped during a game, right after its music was heard: that game's frames
  keep coming; started again: the game plays to it again, and its sound is heard;
- ESC on the title screen ends the game with status 0, leaving no stderr.txt or
  stdout.txt beside zorvan.exe.

Whether frames keep coming is told from the frames the X server reports drawn
(--count-frames, the end-to-end tests' counter), not from how fast a busy machine lets
them come. Prints its figures on one line ("sound loss figures: ...")."""

import argparse
import os
import re
import time
import zipfile

from support.frames import FrameCounter
from support.program import Program
from support.sound_server import SoundServer
from support.waiting import wait_for
from support.xdisplay import Xvfb

from wine_prefix import Prefix

TITLE_CAPTION = "Zorvan"
GAME_CAPTION = re.compile(r"^Zorvan ; FPS : (\d+) ; Score : (\d+)$")
WINDOW_SECONDS = 60  # Wine starting a program while the other cases run
# Frames keep coming while the server goes and comes: a game thread that waited for the
# sound device would show none for this long. It only guards against such a wait (a busy
# machine has held a frame of the Linux game back 0.7 s; the longest gap is printed): how
# fast frames come is the benchmark's to measure.
FRAME_GAP_SECONDS = 1.5
WATCH_SECONDS = 2.0  # a game's frames watched with the server away: longer than the gap
GAMES_TRIED = 3  # for a case whose game may end before the game is back on its server
SOUND_SECONDS = 10  # for a sound played with the server there to reach the monitor
# For the game to play to the server again once it is back, and for its sound to be heard:
# the game looks at its device twice a second; the rest only guards against a reopen that
# never ends, with room for a loaded machine.
BACK_SECONDS = 8
AWAY_SECONDS = 1.0  # how long the server stays away at least
LOUD = 0.01  # of full scale: silence on a null sink is exact zeros
TITLE_SOUND_SECONDS = 2.4  # Intro.mp3
# A hang guard for the title after a game: the death's three seconds, then the title's
# picture and sound loaded, which a busy machine makes slow under Wine.
DEATH_END_SECONDS = 15
KEY_SECONDS = 10
EXIT_SECONDS = 30


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Case:
    """The game under Wine on an Xvfb of its own, playing to a sound server of its own."""

    def __init__(self, args, display, server):
        self.display = display
        self.server = server
        self.count_frames = args.count_frames
        self.frames = None
        self.figures = {"driver": args.audio_driver or "SDL's choice"}
        unpacked = os.path.join(args.case_dir, "unzipped")
        with zipfile.ZipFile(args.zip) as archive:
            archive.extractall(unpacked)
        (folder,) = os.listdir(unpacked)
        self.game_folder = os.path.join(unpacked, folder)
        self.prefix = Prefix(args.template, os.path.join(args.case_dir, "prefix"), display.name)
        env = server.environment(self.prefix.environment())
        # SDL for Windows has no pulse driver: it picks its own, which Wine plays to the
        # server through winepulse.
        env.pop("SDL_AUDIODRIVER")
        if args.audio_driver:
            env["SDL_AUDIODRIVER"] = args.audio_driver
        self.game = Program(display, ["wine", "zorvan.exe"], self.game_folder, env, group=True,
                            name="zorvan.exe")

    def close(self):
        if self.frames is not None:
            self.frames.__exit__(None, None, None)
        self.game.stop()
        self.prefix.stop()

    # --- the capture ---

    @property
    def capture(self):
        """What the running server's sink has played since it started."""
        return self.server.capture

    def heard(self, since, timeout, what):
        """The capture's time of its first sound past `since` (its seconds)."""
        def first():
            self.game.fail_if_exited(what)
            return self.capture.first_sound(since, LOUD) is not None
        wait_for(first, timeout, lambda: "%s (silence on the monitor from %.2f s to %.2f s)" %
                 (what, since, self.capture.seconds()))
        start = self.capture.first_sound(since, LOUD)
        peak, rms = self.capture.levels(start, start + 0.5)
        self.figures.setdefault("levels", []).append((round(peak, 3), round(rms, 3)))
        return start

    # --- the server ---

    def stop_server(self, in_game=False):
        """Stops the server for AWAY_SECONDS; in a game, watches its frames come meanwhile."""
        self.server.stop()
        if in_game:
            self.frames_keep_coming(max(WATCH_SECONDS, AWAY_SECONDS), "the game the server left")
        else:
            time.sleep(AWAY_SECONDS)

    def reconnected(self, what):
        """Starts the server again on its socket and waits until the game plays to it
        (its stream is listed there), its frames coming meanwhile; then returns whether
        a game was still on (False: the title screen had come)."""
        self.server.start()
        start = time.monotonic()
        self.server.wait_played_to(BACK_SECONDS, "%s: the game to play to its server again" %
                                   what, lambda: self.game.fail_if_exited(what))
        self.figures.setdefault("back_seconds", []).append(round(time.monotonic() - start, 2))
        in_game = GAME_CAPTION.match(self.game.caption() or "") is not None
        if in_game:  # else the title screen has come meanwhile, and loaded its media
            self.check_frames(what, *self.frames.between(start, time.monotonic()))
        return in_game

    # --- the game ---

    def press(self, key, until, timeout, what):
        """Holds key down in the game's window (Wine takes keys sent to it) until until()
        is true, then lets it go."""
        window = str(self.game.window)
        self.display.run("xdotool", "keydown", "--window", window, key)
        try:
            return wait_for(until, timeout, lambda: "%s (caption %r)" % (what, self.game.caption()))
        finally:
            self.display.try_run("xdotool", "keyup", "--window", window, key)

    def check_frames(self, what, frames, gap):
        self.figures["frames"] = self.figures.get("frames", 0) + frames
        self.figures["longest_gap"] = max(self.figures.get("longest_gap", 0.0), round(gap, 2))
        check(gap < FRAME_GAP_SECONDS, "%s: no frame for %.2f s (%d frames; caption %r)" %
              (what, gap, frames, self.game.caption()))

    def frames_keep_coming(self, seconds, what):
        """Frames are shown all along the next `seconds` of the game, none more than
        FRAME_GAP_SECONDS after the one before, whatever they show (a death included); the
        watch ends with the game (the title screen loads its media before its frames)."""
        self.check_frames(what, *self.frames.watch(
            seconds, self.game.fail_if_exited, what,
            lambda: self.game.caption_if(GAME_CAPTION.match)))

    def on_title(self):
        return self.game.caption_if(lambda caption: caption == TITLE_CAPTION)

    def start_game(self):
        """RETURN on the title screen, until the game's caption shows."""
        self.press("Return", lambda: self.game.caption_if(GAME_CAPTION.match), KEY_SECONDS,
                   "RETURN to start a game")

    def end_game(self):
        """The title screen back: at once at ESC, after a death in progress, or already
        there. On the title screen an ESC ends the program (its own key-down once the title
        waits, or one still held when the wait begins), so ESC goes to the game only while
        its caption shows one, and as a tap: one that comes during the death or the next
        stretch-in is a key no longer held there, and dropped."""
        if self.game.caption_if(GAME_CAPTION.match):
            window = str(self.game.window)
            self.display.run("xdotool", "keydown", "--window", window, "Escape",
                             "keyup", "--window", window, "Escape")
        wait_for(self.on_title, DEATH_END_SECONDS,
                 lambda: "the title back after ESC (caption %r)" % self.game.caption())

    # --- the case ---

    def run(self):
        window = self.game.wait_window("^Zorvan$", WINDOW_SECONDS)
        self.frames = FrameCounter(self.display, window, self.count_frames,
                                   "zorvan.exe").__enter__()
        # Heard, so that the game is known to play to this server; then over.
        start = self.heard(0.0, SOUND_SECONDS + WINDOW_SECONDS, "the title sound")
        wait_for(lambda: self.capture.seconds() > start + TITLE_SOUND_SECONDS, SOUND_SECONDS,
                 "the title sound to end")

        # On the title screen.
        self.stop_server()
        self.start_game()
        self.frames_keep_coming(WATCH_SECONDS, "a game with the server away")
        self.end_game()
        self.reconnected("the title screen the server came back to")
        self.start_game()
        self.heard(self.capture.seconds(), SOUND_SECONDS, "the music of a game started once "
                   "the game is back on its server")
        self.end_game()

        # During a game. On a slow machine the game may end (a ball gets to the fighter,
        # and his death follows) before the game is back on its server: then the next game
        # is tried, whose music tells that the sound is back.
        for _ in range(GAMES_TRIED):
            self.start_game()
            self.heard(self.capture.seconds(), SOUND_SECONDS, "a game's music")
            self.stop_server(in_game=True)
            if not self.reconnected("the game the server came back to"):
                continue
            # The music of the game that goes on; or, when the fighter falls meanwhile,
            # his death sound or the title sound after it.
            self.heard(0.0, BACK_SECONDS, "the game's sound once the server is back")
            self.end_game()
            break
        else:
            raise AssertionError("each of %d games was over before the game was back on its "
                                 "server" % GAMES_TRIED)

        # ESC on the title: a clean exit.
        window = str(self.game.window)
        self.display.run("xdotool", "keydown", "--window", window, "Escape")
        try:
            status = self.game.wait_exit(EXIT_SECONDS)
        finally:
            self.display.try_run("xdotool", "keyup", "Escape")
        check(status == 0, "ESC on the title: status %s" % status)
        for name in ("stdout.txt", "stderr.txt"):
            path = os.path.join(self.game_folder, name)
            if os.path.exists(path):
                with open(path, "rb") as file:
                    raise AssertionError("the game left %s: %r" % (name, file.read(300)))
        print("ESC on the title: status 0, no stdout.txt or stderr.txt")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    for option in ("case-dir", "zip", "template", "count-frames"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--audio-driver", help="SDL_AUDIODRIVER for the game (dsound, waveout)")
    args = parser.parse_args()
    started = time.monotonic()
    with Xvfb() as display, SoundServer() as server:
        case = Case(args, display, server)
        try:
            case.run()
        finally:
            case.close()
            case.figures["seconds"] = round(time.monotonic() - started, 1)
            print("sound loss figures: %s" % case.figures, flush=True)


if __name__ == "__main__":
    main()
