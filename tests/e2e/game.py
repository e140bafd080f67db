"""One run of the real zorvan binary, as a player starts it: in a folder of its own that
holds a copy of Medias (with whatever changes a test asks for), on a private display."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import settings
from children import dies_with_parent
from display import Display
from waiting import wait_for

TITLE_CAPTION = "Zorvan"
GAME_CAPTION = re.compile(r"^Zorvan ; FPS : (-?\d+) ; Score : (-?\d+)$")
WINDOW_SIZE = (640, 480)
START_SECONDS = 15
EXIT_SECONDS = 15
MISSING = None  # as a media change: the file is removed


class Game:
    """Context manager. `medias`: False for an empty folder, else a dict of changes to the
    copy of Medias, from a path inside it to MISSING or to the bytes it should hold.
    `env`: variables set for the game (SDL_AUDIODRIVER defaults to dummy).
    `watch_windows`: record the windows the game creates, for window_report()."""

    def __init__(self, medias=None, env=None, watch_windows=False):
        self.medias = {} if medias is None else medias
        self.extra_env = dict(env or {})
        self.watch_windows = watch_windows
        self.watcher = None
        self.watcher_path = None
        self.folder = None
        self.display = None
        self.process = None
        self.window = None
        self.box = None
        self.status = None
        self.stderr_path = None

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
        self.display = Display()
        self.display.start()
        if self.watch_windows:
            self.start_watcher()
        env = self.display.environment()
        env["SDL_AUDIODRIVER"] = "dummy"
        env.update(self.extra_env)
        self.stderr_path = os.path.join(self.folder, "stderr.txt")
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([settings.binary], cwd=self.folder, env=env,
                                            stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=stderr,
                                            preexec_fn=dies_with_parent)

    def start_watcher(self):
        self.watcher_path = os.path.join(self.folder, "windows.txt")
        with open(self.watcher_path, "wb") as out:
            self.watcher = subprocess.Popen([settings.helper("watch_windows")],
                                            env=self.display.environment(),
                                            stdin=subprocess.DEVNULL, stdout=out,
                                            preexec_fn=dies_with_parent)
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
            if content is not MISSING:
                with open(file, "wb") as out:
                    out.write(content)

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        if self.watcher is not None:
            self.watcher.kill()
            self.watcher.wait()
            self.watcher = None
        if self.display is not None:
            self.display.stop()
        if self.folder is not None:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None

    # --- what the player sees ---

    def alive(self):
        return self.process.poll() is None

    def stderr_lines(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as stderr:
            return stderr.read().splitlines()

    def wait_exit(self, timeout=EXIT_SECONDS):
        """The exit status; fails the test when the game is still running by then."""
        try:
            self.status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the game still runs after %.0f s; stderr: %r" %
                                 (timeout, self.stderr_lines())) from None
        return self.status

    def wait_window(self, timeout=START_SECONDS):
        """The game's window, once it is on the screen at its size."""
        def window():
            self.fail_if_exited("its window to open")
            found = self.display.find_window("^Zorvan")
            if found is None:
                return None
            box = self.display.viewable_box(found)
            if box is None:
                return None
            left, top, right, bottom = box
            return found if (right - left, bottom - top) == WINDOW_SIZE else None
        self.window = wait_for(window, timeout, "the game's window of 640 by 480 on screen")
        self.box = self.display.viewable_box(self.window)
        return self.window

    def caption(self):
        return self.display.window_name(self.window)

    def wait_caption(self, matches, timeout, what):
        """Waits until the caption satisfies matches(caption); returns the caption."""
        def check():
            self.fail_if_exited(what)
            caption = self.caption()
            return caption if caption is not None and matches(caption) else None
        return wait_for(check, timeout, lambda: "%s (caption now %r)" % (what, self.caption()))

    def wait_title(self, timeout=START_SECONDS):
        if self.window is None:
            self.wait_window(timeout)
        return self.wait_caption(lambda c: c == TITLE_CAPTION, timeout, "the title screen")

    def wait_playing(self, timeout=START_SECONDS):
        return self.wait_caption(GAME_CAPTION.match, timeout, "a game to be running")

    def fail_if_exited(self, what):
        if not self.alive():
            raise AssertionError("the game ended with status %s while waiting for %s; "
                                 "stderr: %r" % (self.process.returncode, what,
                                                 self.stderr_lines()))

    # --- what the player does ---

    def press(self, key, until, timeout=START_SECONDS, what=None):
        """Holds key down until until() is true (a player's press lasts that long), then
        lets it go. The game reads which keys are held when it handles a key press, so a
        press shorter than one of its frames could be missed, as a real one could be."""
        self.display.focus(self.window)
        self.display.key_down(key)
        try:
            return wait_for(until, timeout, what or ("the effect of pressing %s" % key))
        finally:
            if self.alive():
                self.display.key_up(key)

    def start_game(self):
        """RETURN on the title screen; the caption of the game that starts. The time just
        before the press, no later than the game's start, is kept in pressed_return_at."""
        self.pressed_return_at = time.monotonic()
        self.press("Return", lambda: self.caption_if(GAME_CAPTION.match),
                   what="RETURN to start a game")
        return self.caption()

    def caption_if(self, matches):
        self.fail_if_exited("the caption to change")
        caption = self.caption()
        return caption if caption is not None and matches(caption) else None

    def close_window(self):
        """Asks the window to close, as a window manager does."""
        self.display.run(settings.helper("close_window"), hex(self.window))

    def screenshot(self):
        """The game's window as the player sees it, an RGB picture of 640 by 480."""
        return self.display.grab(self.box)

    def wait_screen(self, shows, timeout, what):
        """Takes screenshots until shows(screenshot) is true: balls fly over everything,
        so one frame may hide what the next one shows. On failure the last screenshot is
        kept, and its path given in the message."""
        last = []

        def check():
            self.fail_if_exited(what)
            last[:] = [self.screenshot()]
            return shows(last[0])

        def failed():
            kept = os.path.join(tempfile.mkdtemp(prefix="zorvan-e2e-failed-"), "screen.png")
            last[0].save(kept)
            return "%s (last screenshot: %s)" % (what, kept)
        wait_for(check, timeout, failed)


def fps_and_score(caption):
    match = GAME_CAPTION.match(caption or "")
    return (int(match.group(1)), int(match.group(2))) if match else None
