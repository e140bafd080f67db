"""The game's sound server going away and coming back, under Wine, whose sound goes to
PulseAudio (winepulse): the unzipped game plays to a server of the test's own (a null sink
whose monitor is captured), through the SDL 1.2 audio driver it picks by itself
(DirectSound) or the one named by --audio-driver (waveout). One run of the game:

- the server stopped on the title screen: a game started while it is away counts its
  frames at the pace; started again: the next game's music is heard;
- the server stopped during a game, right after its music was heard: that game counts on
  at the pace; started again: the game's sound is heard again;
- ESC on the title screen ends the game with status 0, leaving no stderr.txt or
  stdout.txt beside zorvan.exe.

Prints its figures on one line ("sound loss figures: ...")."""

import argparse
import os
import re
import time
import zipfile

from support import screenshots
from support.program import Program
from support.sound_server import SoundServer
from support.waiting import wait_for
from support.xdisplay import Xvfb

from wine_prefix import Prefix

TITLE_CAPTION = "Zorvan"
GAME_CAPTION = re.compile(r"^Zorvan ; FPS : (\d+) ; Score : (\d+)$")
WINDOW_SECONDS = 60  # Wine starting a program while the other cases run
# The caption's frame rate, counted over one second of frames paced at 75 a second: what a
# busy machine keeps up, and no more than the pace. A game thread that waited for the
# sound device half a second would fall below the floor.
FPS_FLOOR = 40
FPS_CEILING = 80
# A sample of a game's own frames is in its caption this long after the game's first
# caption (one is taken on the first frame and then every second); an untouched fighter
# lives 1.5 s at least.
SAMPLE_AGE = 1.1
# Before that the fighter stands and the first ball comes at him: the picture changes
# with every frame. A game thread that stopped for STILL_LIMIT would leave it still (a
# busy machine may keep a game from painting for 0.4 s).
MOTION_STEP = 0.1
STILL_LIMIT = 0.6
STILL_ALIVE = 1.4  # seconds into a game that the fighter is sure to live
READING_SECONDS = 4
GAMES_TRIED = 3  # for a reading that a death can spoil
SOUND_SECONDS = 10  # for a sound played with the server there to reach the monitor
# For the sound to be back once the server is: the game looks at its device twice a
# second; the rest is a loaded machine's slack.
BACK_SECONDS = 8
AWAY_SECONDS = 1.0  # how long the server stays away at least
LOUD = 0.01  # of full scale: silence on a null sink is exact zeros
TITLE_SOUND_SECONDS = 2.4  # Intro.mp3
DEATH_END_SECONDS = 6  # a death's three seconds, and slack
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

    def stop_server(self, shown_at=None):
        """Stops the server; with shown_at (a game's first caption), watches that game's
        picture move on meanwhile."""
        self.server.stop()
        away_until = time.monotonic() + AWAY_SECONDS
        if shown_at is not None:
            self.moving(min(away_until, shown_at + STILL_ALIVE), "the game the server left")
        time.sleep(max(0.0, away_until - time.monotonic()))

    def restart_server(self):
        """The server again on its socket, captured anew; returns when."""
        self.server.start()
        return time.monotonic()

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

    def moving(self, until, what):
        """Until `until` (monotonic time), the game's picture never stays the same for
        STILL_LIMIT: its frames go on. Keeps the longest still time in the figures."""
        last = screenshots.grab(self.display, self.game.box)
        changed = time.monotonic()
        longest = 0.0
        while time.monotonic() + MOTION_STEP <= until:
            time.sleep(MOTION_STEP)
            shot = screenshots.grab(self.display, self.game.box)
            now = time.monotonic()
            if screenshots.mean_difference(shot, last) > 0:
                changed = now
            still = now - changed
            longest = max(longest, still)
            check(still < STILL_LIMIT, "%s: the picture stood still for %.2f s (caption %r)" %
                  (what, still, self.game.caption()))
            last = shot
        self.figures["longest_still"] = round(max(self.figures.get("longest_still", 0.0),
                                                  longest), 2)

    def on_title(self):
        return self.game.caption_if(lambda caption: caption == TITLE_CAPTION)

    def start_game(self):
        """RETURN on the title screen; when the game's caption was first seen."""
        self.press("Return", lambda: self.game.caption_if(GAME_CAPTION.match), KEY_SECONDS,
                   "RETURN to start a game")
        return time.monotonic()

    def end_game(self):
        """ESC until the title screen is back: at once, or after a death in progress."""
        self.press("Escape", self.on_title, DEATH_END_SECONDS, "ESC to bring the title back")

    def frame_rate(self, shown_at, what):
        """The frame rate the caption shows once the game first seen at shown_at has
        counted a second of its own frames; None when the fighter fell before."""
        def reading():
            caption = self.game.caption_if(lambda caption: True)
            if caption == TITLE_CAPTION:
                return ("fell",)
            shown = GAME_CAPTION.match(caption or "")
            if shown is None or time.monotonic() < shown_at + SAMPLE_AGE:
                return None
            fps = int(shown.group(1))
            return (fps,) if FPS_FLOOR <= fps <= FPS_CEILING else None
        (fps,) = wait_for(reading, SAMPLE_AGE + READING_SECONDS,
                          lambda: "%s: a frame rate of %d to %d (caption now %r)" %
                          (what, FPS_FLOOR, FPS_CEILING, self.game.caption()))
        if fps == "fell":
            return None
        self.figures.setdefault("fps", []).append(fps)
        return fps

    def play_a_game(self, what):
        """Games until one counts its frames at the pace before the fighter falls."""
        for _ in range(GAMES_TRIED):
            shown_at = self.start_game()
            self.moving(shown_at + STILL_ALIVE, what)
            fps = self.frame_rate(shown_at, what)
            self.end_game()
            if fps is not None:
                return
        raise AssertionError("%s: the fighter fell before a frame rate, %d times" %
                             (what, GAMES_TRIED))

    # --- the case ---

    def run(self):
        self.game.wait_window("^Zorvan$", WINDOW_SECONDS)
        # Heard, so that the game is known to play to this server; then over.
        start = self.heard(0.0, SOUND_SECONDS + WINDOW_SECONDS, "the title sound")
        wait_for(lambda: self.capture.seconds() > start + TITLE_SOUND_SECONDS, SOUND_SECONDS,
                 "the title sound to end")

        # On the title screen.
        self.stop_server()
        self.play_a_game("a game with the server away")
        restarted = self.restart_server()
        self.start_game()
        self.heard(0.0, BACK_SECONDS, "the music of a game started once the server is back")
        self.figures.setdefault("back_seconds", []).append(round(time.monotonic() - restarted, 2))
        self.end_game()

        # During a game.
        for _ in range(GAMES_TRIED):
            shown_at = self.start_game()
            self.heard(self.capture.seconds(), SOUND_SECONDS, "a game's music")
            self.stop_server(shown_at)
            fps = self.frame_rate(shown_at, "the game the server left")
            restarted = self.restart_server()
            if fps is None:
                # The fighter fell and the title screen came back with the server away:
                # the next game's music tells that the sound is back.
                continue
            # The music of the game that goes on; or, when the fighter falls meanwhile,
            # his death sound or the title sound after it.
            self.heard(0.0, BACK_SECONDS, "the game's sound once the server is back")
            self.figures.setdefault("back_seconds", []).append(
                round(time.monotonic() - restarted, 2))
            self.end_game()
            break
        else:
            raise AssertionError("the fighter fell before a frame rate, %d times" % GAMES_TRIED)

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
    for option in ("case-dir", "zip", "template"):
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
