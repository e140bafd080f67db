"""An X server of one's own for a test: its own Xvfb, so that screenshots, focus and keys
never mix with another test's, whatever DISPLAY the test itself was started with; and the
X clients a test runs against it (xdotool, xprop, xwininfo) to find windows, read their
captions and hold keys as a player does."""

import contextlib
import os
import re
import subprocess
import tempfile

from support import processes
from support.waiting import wait_for

SCREEN = "800x600x24"  # larger than the game's window, so that a wrong size would show
CLIENT_SECONDS = 10  # for one X client's run
_BOX_FIELDS = re.compile(
    r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s*(-?\d+)", re.MULTILINE)
_PROPERTY_TEXT = re.compile(r'= "(.*)"$')


class Xvfb:
    """Context manager: an Xvfb on a free display number (-displayfd), listening on no TCP
    port, that dies with the test. -noreset: a server that resets when its last client
    leaves (xdotool looking for a window, say) drops a client that is connecting at that
    moment, such as the game starting. `screen`: Xvfb's WIDTHxHEIGHTxDEPTH; `cursor`:
    False for -nocursor, where a cursor could show in screenshots of the whole screen."""

    def __init__(self, screen=SCREEN, cursor=True):
        self.screen = screen
        self.cursor = cursor
        self.server = None
        self.name = None  # ":N" once started

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        command = ["Xvfb", "-screen", "0", self.screen, "-nolisten", "tcp", "-noreset"]
        if not self.cursor:
            command.append("-nocursor")
        read_end, write_end = os.pipe()
        # A file, not a pipe, for what it says: a pipe nobody reads could fill and stop it.
        with tempfile.TemporaryFile() as said:
            self.server = subprocess.Popen(
                command + ["-displayfd", str(write_end)], pass_fds=[write_end],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=said,
                preexec_fn=processes.dies_with_parent)
            os.close(write_end)
            # The server writes its number once it takes clients, or closes the pipe as it
            # fails.
            with os.fdopen(read_end) as numbers:
                number = numbers.readline().strip()
            if not number:
                self.stop()
                said.seek(0)
                raise AssertionError("Xvfb did not start: " +
                                     said.read().decode(errors="replace").strip())
        self.name = ":" + number

    def stop(self):
        if self.server is not None:
            processes.stop(self.server)
        self.server = None

    def end(self, number):
        """Sends the server a signal (SIGTERM, SIGKILL) as a display that goes away gets
        one: its clients lose their connection. stop() still reaps it."""
        self.server.send_signal(number)

    def environment(self, base=None):
        """The environment of a client of this server (os.environ, or base, with DISPLAY
        set): no borrowed XAUTHORITY, which belongs to another server."""
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.name
        env.pop("XAUTHORITY", None)
        return env

    # --- X clients ---

    def try_run(self, *command, timeout=CLIENT_SECONDS):
        """Runs an X client against this server; its standard output, or None when it
        fails (xdotool search finding nothing, a window that has gone)."""
        done = self._run(command, timeout)
        return done.stdout if done.returncode == 0 else None

    def run(self, *command, timeout=CLIENT_SECONDS):
        """Runs an X client against this server; its standard output. Fails the test when
        the client fails."""
        done = self._run(command, timeout)
        if done.returncode != 0:
            raise AssertionError("%s failed (%d): %s" %
                                 (" ".join(map(str, command)), done.returncode,
                                  done.stderr.strip()))
        return done.stdout

    def _run(self, command, timeout):
        return subprocess.run([str(part) for part in command], env=self.environment(),
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=timeout)

    # --- windows ---

    def find_window(self, name_pattern, visible_only=False):
        """The id of a window whose name matches (a regular expression, as xdotool takes
        it), or None. visible_only: mapped windows only (xdotool's --onlyvisible)."""
        found = self.try_run("xdotool", "search", *(["--onlyvisible"] if visible_only else []),
                             "--name", name_pattern)
        ids = (found or "").split()
        return int(ids[0]) if ids else None

    def wait_window(self, name_pattern, timeout, visible_only=False):
        return wait_for(lambda: self.find_window(name_pattern, visible_only), timeout,
                        "a window named %r on %s" % (name_pattern, self.name))

    def window_name(self, window):
        """The window's name as xdotool reads it (the caption), or None once it has gone."""
        name = self.try_run("xdotool", "getwindowname", window)
        return name.rstrip("\n") if name is not None else None

    def window_property(self, window, name):
        """A text property of the window as xprop prints it (WM_NAME, WM_CLASS...), or
        None when the window or the property is not there."""
        out = self.try_run("xprop", "-id", window, name) or ""
        match = _PROPERTY_TEXT.search(out.strip())
        return match.group(1) if match else None

    def viewable_box(self, window):
        """(left, top, right, bottom) of the window on the screen; None unless the window
        exists and is mapped."""
        info = self.try_run("xwininfo", "-id", window)
        if info is None or "Map State: IsViewable" not in info:
            return None
        value = {key: int(number) for key, number in _BOX_FIELDS.findall(info)}
        left, top = value["Absolute upper-left X"], value["Absolute upper-left Y"]
        return (left, top, left + value["Width"], top + value["Height"])

    def iconify(self, window):
        """What a window manager does to minimize a window: unmapped, and marked hidden
        (_NET_WM_STATE_HIDDEN), which is how SDL2 tells a minimized window."""
        self.run("xprop", "-id", window, "-f", "_NET_WM_STATE", "32a", "-set", "_NET_WM_STATE",
                 "_NET_WM_STATE_HIDDEN")
        self.run("xdotool", "windowunmap", window)

    def deiconify(self, window):
        """The window back from minimized, as a window manager brings it back."""
        self.run("xprop", "-id", window, "-remove", "_NET_WM_STATE")
        self.run("xdotool", "windowmap", window)

    # --- keys ---

    def focus(self, window):
        self.run("xdotool", "windowfocus", "--sync", window)

    def key_down(self, key):
        self.run("xdotool", "keydown", key)

    def key_up(self, key):
        self.run("xdotool", "keyup", key)

    def tap(self, key, seconds, window=None):
        """Presses key and lets it go seconds later, in one run of xdotool so that the
        press is as short as asked (after focusing window, if given)."""
        if window is not None:
            self.focus(window)
        self.run("xdotool", "keydown", key, "sleep", "%.3f" % seconds, "keyup", key)

    @contextlib.contextmanager
    def holding(self, key, window=None):
        """Holds key down (after focusing window, if given) for the with-block, then lets
        it go. A program that reads which keys are held sees a press that lasts until
        what it should do is done; a tap could fall between two of its looks. A failure
        to let go never hides the failure that ended the block."""
        if window is not None:
            self.focus(window)
        self.key_down(key)
        try:
            yield
        except BaseException:
            self.try_run("xdotool", "keyup", key)
            raise
        self.key_up(key)

    def hold_key(self, key, until, timeout, what, window=None):
        """Holds key until until() returns something true, and returns that; fails the
        test naming `what` when `timeout` seconds pass first."""
        with self.holding(key, window):
            return wait_for(until, timeout, what)
