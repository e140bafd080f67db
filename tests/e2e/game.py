"""One run of the real zorvan binary, as a player starts it: in a folder of its own that
holds a copy of Medias (with whatever changes a test asks for), on an Xvfb of its own."""

import os
import re
import shutil
import subprocess
import tempfile
import time

import settings
from support import processes, screenshots
from support.frames import FrameCounter
from support.program import Program
from support.waiting import wait_for
from support.xdisplay import Xvfb

TITLE_CAPTION = "Zorvan"
GAME_CAPTION = re.compile(r"^Zorvan ; FPS : (-?\d+) ; Score : (-?\d+)$")
WINDOW_SIZE = (640, 480)
START_SECONDS = 15
EXIT_SECONDS = 15
# A hang guard for the title screen after a game ends: the death's three seconds, then the
# title's picture and sound loaded, which a busy machine (a sanitized build) makes slow.
DEATH_END_SECONDS = 15
MISSING = None  # as a media change: the file is removed
# Larger than the game's window, so that a wrong size would show; no cursor to show in
# the screenshots, which are taken of the screen.
SCREEN = "800x600x24"


def fifo(path):
    """As a media change: a named pipe in the file's place, which no one ever writes to."""
    os.mkfifo(path)


def device(path):
    """As a media change: the file's name leads to a device whose bytes never end."""
    os.symlink("/dev/zero", path)


class Game:
    """Context manager. `medias`: False for an empty folder, else a dict of changes to the
    copy of Medias, from a path inside it to MISSING, to the bytes it should hold, or to a
    function that makes something else there (fifo, device).
    `env`: variables set for the game (SDL_AUDIODRIVER defaults to dummy). The game runs
    on sdl12-compat when run.py was given its folder, else on the classic SDL 1.2.
    `watch_windows`: record the windows the game creates, for window_report().
    `args`: the game's command line; `screen`: the Xvfb's WIDTHxHEIGHTxDEPTH;
    `window_size`: the window's size to wait for. The game keeps its settings in a folder
    of the run's own (config_folder), so that no player's settings reach a test;
    `settings`: the text of its settings file at the start."""

    def __init__(self, medias=None, env=None, watch_windows=False, args=(), screen=SCREEN,
                 window_size=WINDOW_SIZE, settings=None):
        self.medias = {} if medias is None else medias
        self.extra_env = dict(env or {})
        self.watch_windows = watch_windows
        self.args = list(args)
        self.screen = screen
        self.window_size = window_size
        self.settings_text = settings
        self.config_folder = None
        self.watcher = None
        self.watcher_path = None
        self.folder = None
        self.display = None
        self.program = None  # the game's process, its window and its output
        self.frames = None  # the FrameCounter of its window, once the window is up

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    # --- starting and stopping ---

    def start(self):
        self.folder = tempfile.mkdtemp(prefix="zorvan-e2e-")
        if self.medias is not False:
            self.prepare_medias(os.path.join(self.folder, "Medias"))
        self.config_folder = os.path.join(self.folder, "config")
        os.mkdir(self.config_folder)
        if self.settings_text is not None:
            os.mkdir(os.path.join(self.config_folder, "zorvan"))
            with open(self.settings_file(), "wb") as out:
                out.write(self.settings_text.encode("latin-1"))
        self.display = Xvfb(self.screen, cursor=False)
        self.display.start()
        if self.watch_windows:
            self.start_watcher()
        env = self.display.environment()
        env["SDL_AUDIODRIVER"] = "dummy"
        env["XDG_CONFIG_HOME"] = self.config_folder
        if settings.compat_dir:
            env["LD_LIBRARY_PATH"] = settings.compat_dir
        env.update(self.extra_env)
        self.program = Program(self.display, [settings.binary] + self.args, cwd=self.folder,
                               env=env)

    def settings_file(self):
        return os.path.join(self.config_folder, "zorvan", "settings.ini")

    def start_watcher(self):
        self.watcher_path = os.path.join(self.folder, "windows.txt")
        with open(self.watcher_path, "wb") as out:
            self.watcher = subprocess.Popen([settings.helper("watch_windows")],
                                            env=self.display.environment(),
                                            stdin=subprocess.DEVNULL, stdout=out,
                                            preexec_fn=processes.dies_with_parent)
        wait_for(lambda: "ready" in self.window_report(), START_SECONDS, "watch_windows")

    def window_report(self):
        """What watch_windows has seen so far, one event a line."""
        with open(self.watcher_path, encoding="ascii") as report:
            return report.read().splitlines()

    def prepare_medias(self, target):
        shutil.copytree(settings.medias, target)
        for path, content in self.medias.items():
            file = os.path.join(target, path)
            if not os.path.isfile(file):
                raise AssertionError("no media file %s to change" % path)
            os.remove(file)
            if callable(content):
                content(file)
            elif content is not MISSING:
                with open(file, "wb") as out:
                    out.write(content)

    def stop(self):
        if self.frames is not None:
            self.frames.__exit__(None, None, None)
            self.frames = None
        if self.program is not None:
            self.program.stop()  # SIGKILL: what a test leaves running is not its subject
        if self.watcher is not None:
            processes.stop(self.watcher, grace=0)
            self.watcher = None
        if self.display is not None:
            self.display.stop()
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    # --- what the player sees ---

    @property
    def process(self):
        return self.program.process

    @property
    def window(self):
        return self.program.window

    def alive(self):
        return self.program.alive()

    def stderr_lines(self):
        return self.program.stderr_lines()

    def wait_exit(self, timeout=EXIT_SECONDS):
        """The exit status; fails the test when the game is still running by then."""
        return self.program.wait_exit(timeout)

    def wait_window(self, timeout=START_SECONDS):
        """The game's window, once it is on the screen at its size; its frames are counted
        from then on (self.frames), where the helpers include count_frames (an installed
        game's tests run without them)."""
        window = self.program.wait_window("^Zorvan", timeout, size=self.window_size)
        counter = settings.helper("count_frames")
        if self.frames is None and os.path.exists(counter):
            self.frames = FrameCounter(self.display, window, counter).__enter__()
        return window

    def counted_frames(self):
        if self.frames is None:
            raise AssertionError("the game's frames are not counted: no count_frames in %s "
                                 "(it needs libxdamage-dev)" % settings.helpers)
        return self.frames

    def caption(self):
        return self.program.caption()

    def wait_caption(self, matches, timeout, what):
        """Waits until the caption satisfies matches(caption); returns the caption."""
        return self.program.wait_caption(matches, timeout, what)

    def wait_title(self, timeout=START_SECONDS):
        if self.window is None:
            self.wait_window(timeout)
        return self.wait_caption(lambda c: c == TITLE_CAPTION, timeout, "the title screen")

    def wait_playing(self, timeout=START_SECONDS):
        return self.wait_caption(GAME_CAPTION.match, timeout, "a game to be running")

    def fail_if_exited(self, what):
        self.program.fail_if_exited(what)

    def caption_if(self, matches):
        return self.program.caption_if(matches)

    # --- what the player does ---

    def press(self, key, until, timeout=START_SECONDS, what=None):
        """Holds key down until until() is true (a player's press lasts that long), then
        lets it go. The game reads which keys are held when it handles a key press, so a
        press shorter than one of its frames could be missed, as a real one could be."""
        return self.program.press(key, until, timeout, what)

    def start_game(self):
        """RETURN on the title screen; the caption of the game that starts. The time just
        before the press, no later than the game's start, is kept in pressed_return_at."""
        self.pressed_return_at = time.monotonic()
        self.press("Return", lambda: self.caption_if(GAME_CAPTION.match),
                   what="RETURN to start a game")
        return self.caption()

    def end_game(self, timeout=DEATH_END_SECONDS, what="ESC to bring the title back"):
        """Ends the game in progress with ESC and returns once the title screen is back:
        at once, or after the death if the fighter fell meanwhile. On the title screen an
        ESC ends the program: its own key-down once the title waits, or an ESC still held
        when the wait begins. So ESC is tapped (down and up together), not held until the
        title shows, and only while the caption shows a game (or its death): a tap that
        comes during the death, or while the next title stretches in, is read there as a
        key no longer held, and dropped."""
        self.display.focus(self.window)  # first, so that the tap follows the look at once
        if self.caption_if(GAME_CAPTION.match):
            self.display.tap("Escape", 0)
        return self.wait_caption(lambda c: c == TITLE_CAPTION, timeout, what)

    def close_window(self):
        """Asks the window to close, as a window manager does."""
        self.display.run(settings.helper("close_window"), hex(self.window))

    def screenshot(self):
        """The game's window as the player sees it, an RGB picture of 640 by 480."""
        return screenshots.grab(self.display, self.program.box)

    def wait_screen(self, shows, timeout, what, frames=None):
        """Takes screenshots until shows(screenshot) is true: balls fly over everything,
        so one frame may hide what the next one shows. Gives up after timeout seconds,
        and, with frames, only once the game has shown that many frames as well (for what
        the game does in so many frames, however slowly a busy machine lets them come). On
        failure the last screenshot is kept, and its path given in the message."""
        last = []

        def check():
            self.fail_if_exited(what)
            last[:] = [self.screenshot()]
            return shows(last[0])

        def failed():
            kept = screenshots.keep(last[0], prefix="zorvan-e2e-failed-")
            return "%s (last screenshot: %s)" % (what, kept)
        if frames is None:
            wait_for(check, timeout, failed)
        else:
            self.wait_frames(check, frames, timeout, failed)

    def wait_frames(self, condition, frames, seconds, what):
        """Calls condition() until it returns something true and returns that, giving up
        once the game has shown `frames` frames and `seconds` have passed (see
        FrameCounter.wait), or once it has ended."""
        return self.counted_frames().wait(condition, frames, seconds, what, self.fail_if_exited)

    def wait_exit_in_frames(self, frames, seconds, what):
        """The exit status, once the game has ended, within `frames` frames or `seconds`
        from now, whichever is later."""
        self.counted_frames().wait(lambda: not self.alive(), frames, seconds, what)
        return self.wait_exit()

    def watch_frames(self, seconds, what, playing=False):
        """(frames shown, longest gap in seconds) over the next `seconds`; with playing,
        only for as long as a game (or its death) goes on: the title screen that follows
        loads its picture and its sound before it shows a frame."""
        return self.counted_frames().watch(seconds, self.fail_if_exited, what,
                                 (lambda: self.caption_if(GAME_CAPTION.match)) if playing
                                 else None)

    def frames_between(self, start, end):
        """(frames shown, longest gap in seconds) from start to end (time.monotonic())."""
        return self.counted_frames().between(start, end)


def fps_and_score(caption):
    match = GAME_CAPTION.match(caption or "")
    return (int(match.group(1)), int(match.group(2))) if match else None
