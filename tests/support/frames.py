"""The frames a program's window shows, counted as the X server reports them drawn (by
count_frames, built beside the end-to-end tests from tests/e2e/count_frames.cpp): whether
frames keep coming is told from the frames themselves, whatever they show (a still scene,
a dead fighter lying alone), and what a game does in so many frames (a ball's crossing) is
waited for in frames, which a busy machine makes slower but not fewer."""

import os
import subprocess
import tempfile
import time

from support import processes
from support.waiting import POLL_SECONDS, wait_for

READY_SECONDS = 10  # for count_frames to listen, on a loaded machine
# A wait in frames gives up when the game shows none for this long: it has stopped (its
# thread waits), as a busy machine never makes it for more than a fraction of a second.
HANG_SECONDS = 10.0
# Time for count_frames to report a frame drawn just before a watch ended.
REPORT_SECONDS = 0.05
NS = 1e9


class FrameCounter:
    """Context manager: counts the frames of a window of display (an xdisplay.Xvfb) from
    the moment it is entered, with the count_frames program at `helper`. `name` is what
    failures call the program that draws them."""

    def __init__(self, display, window, helper, name="the game"):
        self.display = display
        self.window = window
        self.helper = helper
        self.name = name
        self.process = None
        self.frames = []  # the time of each frame, as time.monotonic() reads
        self.read_to = 0  # bytes of the report read into frames
        handle, self.path = tempfile.mkstemp(prefix="zorvan-frames-")
        os.close(handle)

    def __enter__(self):
        with open(self.path, "wb") as out:
            self.process = subprocess.Popen(
                [self.helper, str(self.window)],
                env=self.display.environment(), stdin=subprocess.DEVNULL, stdout=out,
                stderr=subprocess.PIPE, preexec_fn=processes.dies_with_parent)
        try:
            wait_for(self._ready, READY_SECONDS, "count_frames to listen")
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        if self.process is not None:
            processes.stop(self.process, grace=0)
            self.process.stderr.close()
            self.process = None
        if os.path.exists(self.path):
            os.remove(self.path)

    def _ready(self):
        """Listening, or done: the window has gone already (the program ended)."""
        with open(self.path, "rb") as out:
            if out.readline() in (b"ready\n", b"gone\n"):
                return True
        if self.process.poll() is not None:
            raise AssertionError("count_frames ended with status %s: %s" %
                                 (self.process.returncode, self.process.stderr.read()))
        return False

    def times(self):
        """The time of every frame so far, as time.monotonic() reads (seconds)."""
        with open(self.path, "rb") as out:
            out.seek(self.read_to)
            new = out.read()
        whole = new[:new.rfind(b"\n") + 1]  # a line being written is left for later
        self.read_to += len(whole)
        for line in whole.decode("ascii").splitlines():
            if line.startswith("frame "):
                self.frames.append(int(line.split()[1]) / NS)
        return self.frames

    def count(self):
        return len(self.times())

    def last(self):
        """The time of the last frame so far, or None."""
        frames = self.times()
        return frames[-1] if frames else None

    def between(self, start, end):
        """(frames, longest gap in seconds) from start to end (time.monotonic()), the gaps
        running from start to the first frame and from the last to end."""
        time.sleep(REPORT_SECONDS)
        shown = [at for at in self.times() if start <= at <= end]
        marks = [start] + shown + [end]
        return len(shown), max(later - earlier for earlier, later in zip(marks, marks[1:]))

    def watch(self, seconds, fail_if_exited, what, while_=None):
        """Counts frames for `seconds` from now, calling fail_if_exited(what) as it waits;
        returns (frames, longest gap in seconds). The gaps run from the start of the watch
        to its end, so that a window that shows nothing at all has one gap of `seconds`.
        With while_, a condition looked at all along (the program still in the phase
        watched), the watch ends at the last look at which it held."""
        start = time.monotonic()
        end = start + seconds
        held = start  # the last look at which while_ held
        while time.monotonic() < end:
            fail_if_exited(what)
            looked = time.monotonic()
            if while_ is not None:
                if not while_():
                    end = held
                    break
                held = looked
            time.sleep(min(POLL_SECONDS * 5, max(0.0, end - time.monotonic())))
        return self.between(start, min(end, time.monotonic()))

    def wait(self, condition, frames, seconds, what, fail_if_exited=None):
        """Calls condition() until it returns something true, and returns that. Gives up,
        failing the test, only once both `frames` frames have been shown and `seconds`
        have passed since the call: what the game does within so many frames, which a busy
        machine makes slower, with time to look at it when the machine is slow to look. A
        game that shows no frame for HANG_SECONDS past `seconds` has stopped: that fails
        too. fail_if_exited(what), when given, is called first at each try."""
        first = self.count()
        start = time.monotonic()
        while True:
            if fail_if_exited is not None:
                fail_if_exited(what)
            value = condition()
            if value:
                return value
            now = time.monotonic()
            shown = self.count() - first
            if now - start >= seconds:
                last = max(start + seconds, self.last() or start)
                if shown >= frames or now - last > HANG_SECONDS:
                    raise AssertionError("gave up after %.1f s and %d frames of %s waiting for "
                                         "%s" % (now - start, shown, self.name,
                                                 what() if callable(what) else what))
            time.sleep(POLL_SECONDS)
