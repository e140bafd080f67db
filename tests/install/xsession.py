"""A private X display for one test, and the game's window on it, driven as a player would.

Each test starts its own Xvfb (-displayfd picks a free display), so tests that run in
parallel never share a screen or the keyboard focus. -noreset: a server that resets when its
last client leaves (here, xdotool looking for the window) drops a client that is connecting
at that moment, such as the game starting."""

import io
import os
import re
import signal
import subprocess
import time

from PIL import Image

SCREEN = "1024x768x24"
CONVERT = "/usr/bin/convert"  # ImageMagick's, from Debian: reads the xwd dump


def wait_for(what, probe, timeout, interval=0.1):
    """Calls probe until it returns something true and returns that; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Display:
    """An Xvfb of our own; use it in a with-block so that it always stops."""

    def __enter__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start: " + self.server.stderr.read().decode())
        self.name = ":" + number
        return self

    def __exit__(self, *exc):
        self.server.terminate()
        self.server.wait(timeout=10)

    def run(self, *args):
        env = dict(os.environ, DISPLAY=self.name)
        done = subprocess.run(list(args), env=env, capture_output=True, timeout=20)
        return done.stdout.decode(errors="replace") if done.returncode == 0 else None


class Game:
    """The game process on a Display, found by its window's caption."""

    def __init__(self, display, command, cwd, env):
        self.display = display
        self.process = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, start_new_session=True)
        self.window = None

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait(timeout=10)

    def check_running(self):
        status = self.process.poll()
        if status is not None:
            raise AssertionError(f"the game exited with status {status}; it wrote: "
                                 + self.process.stderr.read().decode(errors="replace"))

    def find_window(self, timeout=20):
        def probe():
            self.check_running()
            found = self.display.run("xdotool", "search", "--onlyvisible", "--name", "^Zorvan")
            return found.split()[0] if found else None

        self.window = wait_for("the game's window", probe, timeout)
        return self.window

    def caption(self):
        out = self.display.run("xprop", "-id", self.window, "WM_NAME") or ""
        match = re.search(r'= "(.*)"$', out.strip())
        return match.group(1) if match else None

    def wait_caption(self, pattern, timeout=15):
        def probe():
            self.check_running()
            caption = self.caption()
            return caption if caption and re.fullmatch(pattern, caption) else None

        try:
            return wait_for(f"a caption like {pattern!r}", probe, timeout)
        except AssertionError as failure:
            raise AssertionError(f"{failure}; the caption is {self.caption()!r}") from None

    def press(self, key, until):
        """Holds key down until the condition until() holds, then lets it go: the game looks
        at the keyboard state, so a press and release read in the same pass would be lost."""
        self.display.run("xdotool", "windowfocus", "--sync", self.window)
        self.display.run("xdotool", "keydown", key)
        try:
            return until()
        finally:
            self.display.run("xdotool", "keyup", key)

    def screenshot(self):
        dump = subprocess.run(["xwd", "-silent", "-display", self.display.name, "-id",
                               self.window], capture_output=True, check=True, timeout=20)
        png = subprocess.run([CONVERT, "xwd:-", "png:-"], input=dump.stdout,
                             capture_output=True, check=True, timeout=20)
        return Image.open(io.BytesIO(png.stdout)).convert("RGB")

    def wait_exit(self, timeout=10):
        return self.process.wait(timeout=timeout)

    def mapped_libraries(self):
        with open(f"/proc/{self.process.pid}/maps") as maps:
            return {line.split()[-1] for line in maps if "/" in line}
