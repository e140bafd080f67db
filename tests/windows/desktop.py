"""The Wine desktop of one prefix as the Windows tests read and drive it: its windows and
the texts of their controls through probe.exe (run inside the prefix), keys pressed on a
window through xdotool, and windows closed as their close button does."""

import collections
import re
import subprocess

from support.waiting import wait_for

Control = collections.namedtuple("Control", "kind text state")


class Window(collections.namedtuple("Window", "kind title handle controls")):
    def texts(self):
        """The texts of its controls, line ends as \\n."""
        return [control.text for control in self.controls if control.text]

    def control(self, kind, text):
        """Its first control of that class whose text matches (a regular expression), or
        None."""
        return next((control for control in self.controls
                     if control.kind == kind and re.search(text, control.text)), None)

    def says(self, pattern):
        return any(re.search(pattern, text) for text in self.texts())


def parse(listing):
    windows = []
    for line in listing.splitlines():
        if line.startswith("window "):
            kind, _, rest = line[len("window "):].partition("|")
            title, _, handle = rest.rpartition("|")
            windows.append(Window(kind, title, handle, []))
        elif line.startswith("  ") and windows:
            kind, text, state = (line[2:].split("|", 2) + ["", ""])[:3]
            windows[-1].controls.append(Control(kind, text, state))
    return windows


class Desktop:
    def __init__(self, prefix, display, probe):
        self.prefix = prefix
        self.display = display
        self.probe = probe  # probe.exe's path on the Linux side

    def windows(self):
        status, output = self.prefix.run(self.probe, "windows")
        if status != 0:
            raise AssertionError("probe.exe windows: status %d %s" % (status, output[-300:]))
        return parse(output)

    def describe(self):
        return "; ".join("%s %r: %s" % (window.kind, window.title, window.texts())
                         for window in self.windows())

    def find(self, title=None, saying=None, kind=None, having=None, other_than=None):
        """The first window with that exact title, a control text matching `saying`, that
        class, a control of the class `having`, and that is not the window other_than
        (each when given), or None."""
        for window in self.windows():
            if ((title is None or window.title == title) and
                    (saying is None or window.says(saying)) and
                    (kind is None or window.kind == kind) and
                    (having is None or any(control.kind == having
                                           for control in window.controls)) and
                    (other_than is None or window.handle != other_than.handle)):
                return window
        return None

    def wait(self, timeout, what, **match):
        return wait_for(lambda: self.find(**match), timeout,
                        lambda: "%s; the desktop holds: %s" % (what, self.describe()))

    def gone(self, timeout, what, **match):
        wait_for(lambda: self.find(**match) is None, timeout,
                 lambda: "%s to go; the desktop holds: %s" % (what, self.describe()))

    def close(self, kind):
        """Closes the windows of that class as their close button does; how many."""
        status, output = self.prefix.run(self.probe, "close", kind)
        if status != 0:
            raise AssertionError("probe.exe close: status %d %s" % (status, output[-300:]))
        return int(output.split()[-1])

    def press(self, title, key):
        """key pressed on the window of that exact title, once it has the focus."""
        # xdotool's regular expressions take bytes: a letter outside ASCII matches any.
        pattern = "".join(re.escape(letter) if letter.isascii() else ".+" for letter in title)
        window = self.display.find_window("^%s$" % pattern)
        if window is None:
            raise AssertionError("no X window named %r to press %s on" % (title, key))
        # Wine takes the focus itself; xdotool may report an error while it does.
        self.display.try_run("xdotool", "windowfocus", window)
        self.display.run("xdotool", "key", "--clearmodifiers", key)

    def held(self, mutex):
        """Whether a program of the prefix holds the named mutex."""
        status, output = self.prefix.run(self.probe, "held", mutex)
        if status != 0:
            raise AssertionError("probe.exe held: status %d %s" % (status, output[-300:]))
        return output.split()[-1] == "1"

    def hold(self, path):
        """path kept open as a running program keeps its files (probe.exe hold), until the
        returned process is killed."""
        process = self.prefix.start(self.probe, "hold", path, stdout=subprocess.PIPE)
        line = process.stdout.readline()
        if line.strip() != b"holding":
            process.kill()
            raise AssertionError("probe.exe hold %s: %r" % (path, line))
        return process
