"""A private X server for one test: its own Xvfb, so that screenshots, focus and keys
never mix with another test's, whatever DISPLAY the test itself was started with."""

import os
import re
import subprocess

from PIL import ImageGrab

from children import dies_with_parent
from waiting import wait_for

SCREEN = "800x600x24"  # larger than the game's window, so a wrong size would show
START_SECONDS = 15


class Display:
    def __init__(self):
        self.server = None
        self.name = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        # -displayfd: the server picks a free display number and writes it to the pipe.
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
             "-nocursor", "-noreset"],
            pass_fds=[write_end], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=dies_with_parent)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            self.stop()
            raise AssertionError("Xvfb did not start")
        self.name = ":" + number

    def stop(self):
        if self.server is not None and self.server.poll() is None:
            self.server.terminate()
            try:
                self.server.wait(5)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()
        self.server = None

    def environment(self, base=None):
        """The environment of a client of this server: DISPLAY set, no borrowed auth."""
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.name
        env.pop("XAUTHORITY", None)
        return env

    def run(self, *command, timeout=10):
        """Runs an X client (xdotool, a helper) against this server; its stdout."""
        done = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout)
        if done.returncode != 0:
            raise AssertionError("%s failed (%d): %s" %
                                 (" ".join(command), done.returncode, done.stderr.strip()))
        return done.stdout

    def find_window(self, name_pattern):
        """The id of a window whose name matches, or None."""
        done = subprocess.run(["xdotool", "search", "--name", name_pattern],
                              env=self.environment(), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=10)
        ids = done.stdout.split()
        return int(ids[0]) if ids else None

    def window_name(self, window):
        done = subprocess.run(["xdotool", "getwindowname", str(window)],
                              env=self.environment(), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=10)
        return done.stdout.rstrip("\n") if done.returncode == 0 else None

    def viewable_box(self, window):
        """(left, top, right, bottom) of the window on the screen; None unless the window
        exists and is mapped."""
        done = subprocess.run(["xwininfo", "-id", str(window)], env=self.environment(),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=10)
        if done.returncode != 0 or "Map State: IsViewable" not in done.stdout:
            return None
        value = {key: int(number) for key, number in re.findall(
            r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)",
            done.stdout, re.MULTILINE)}
        left, top = value["Absolute upper-left X"], value["Absolute upper-left Y"]
        return (left, top, left + value["Width"], top + value["Height"])

    def focus(self, window):
        self.run("xdotool", "windowfocus", "--sync", str(window))

    def key_down(self, key):
        self.run("xdotool", "keydown", key)

    def key_up(self, key):
        self.run("xdotool", "keyup", key)

    def grab(self, box):
        """A screenshot of box (left, top, right, bottom) as an RGB picture."""
        return ImageGrab.grab(bbox=box, xdisplay=self.name).convert("RGB")

    def wait_window(self, name_pattern, timeout=START_SECONDS):
        return wait_for(lambda: self.find_window(name_pattern), timeout,
                        "a window named %r on %s" % (name_pattern, self.name))
