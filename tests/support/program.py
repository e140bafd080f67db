"""A program under test on an Xvfb of the test's own, driven as a player drives it: found
by its window, read by its caption, played with held keys, and stopped with the test."""

import os
import subprocess
import tempfile

from support import processes
from support.waiting import wait_for


class Program:
    """Context manager; the program starts at once. `display`: an xdisplay.Xvfb, whose
    environment the caller puts in `env`. Standard output and error go to files, read at
    any time. group=True starts it in a session of its own and stops its whole process
    group (a launcher script and the game it starts; Wine). `name`: what failures call it.
    `caption_property`: None to read the caption as xdotool does (the window's name), or
    a property for xprop to read instead ("WM_NAME")."""

    def __init__(self, display, command, cwd, env, group=False, name="the game",
                 caption_property=None):
        self.display = display
        self.group = group
        self.name = name
        self.caption_property = caption_property
        self.window = None
        self.box = None  # (left, top, right, bottom) of the window once it is found
        self.status = None
        self.outputs = {}
        for stream in ("stdout", "stderr"):
            handle, self.outputs[stream] = tempfile.mkstemp(prefix="zorvan-%s-" % stream)
            os.close(handle)
        with open(self.outputs["stdout"], "wb") as stdout, \
                open(self.outputs["stderr"], "wb") as stderr:
            self.process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                            stdout=stdout, stderr=stderr, start_new_session=group,
                                            preexec_fn=processes.dies_with_parent)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self, grace=0):
        """Ends it if it still runs (SIGKILL at once unless grace is given, see
        processes.stop), and removes its output files."""
        if self.process is not None:
            processes.stop(self.process, grace, self.group)
        for path in self.outputs.values():
            if os.path.exists(path):
                os.remove(path)

    # --- its process ---

    def alive(self):
        return self.process.poll() is None

    def stdout_lines(self):
        return self._lines("stdout")

    def stderr_lines(self):
        return self._lines("stderr")

    def _lines(self, stream):
        with open(self.outputs[stream], encoding="utf-8", errors="replace") as output:
            return output.read().splitlines()

    def fail_if_exited(self, what):
        """Fails the test, with the exit status and what it wrote on its standard error,
        when it has ended while the test waited for `what`."""
        if not self.alive():
            raise AssertionError("%s ended with status %s while waiting for %s; stderr: %r" %
                                 (self.name, self.process.returncode, what,
                                  self.stderr_lines()))

    def wait_exit(self, timeout):
        """The exit status; fails the test when it still runs after timeout seconds."""
        try:
            self.status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("%s still runs after %.0f s; stderr: %r" %
                                 (self.name, timeout, self.stderr_lines())) from None
        return self.status

    def mapped_libraries(self):
        return processes.mapped_libraries(self.process.pid)

    # --- its window ---

    def wait_window(self, name_pattern, timeout, size=None, visible_only=False):
        """The id of its window whose name matches, once it is there (and, with size
        (width, height), mapped at that size); kept in self.window, its box in self.box."""
        def window():
            self.fail_if_exited("its window to open")
            found = self.display.find_window(name_pattern, visible_only)
            if found is None or size is None:
                return found
            box = self.display.viewable_box(found)
            if box is None:
                return None
            left, top, right, bottom = box
            return found if (right - left, bottom - top) == tuple(size) else None
        what = "%s's window %r" % (self.name, name_pattern)
        if size is not None:
            what += " of %d by %d on screen" % tuple(size)
        self.window = wait_for(window, timeout, what)
        self.box = self.display.viewable_box(self.window)
        return self.window

    def caption(self):
        """Its window's caption, or None once the window has gone."""
        if self.caption_property is not None:
            return self.display.window_property(self.window, self.caption_property)
        return self.display.window_name(self.window)

    def caption_if(self, matches):
        """The caption when matches(caption) holds, else None; fails the test when the
        program has ended."""
        self.fail_if_exited("the caption to change")
        caption = self.caption()
        return caption if caption is not None and matches(caption) else None

    def wait_caption(self, matches, timeout, what):
        """Waits until the caption satisfies matches(caption); returns the caption."""
        def check():
            self.fail_if_exited(what)
            caption = self.caption()
            return caption if caption is not None and matches(caption) else None
        return wait_for(check, timeout, lambda: "%s (caption now %r)" % (what, self.caption()))

    # --- what the player does ---

    def press(self, key, until, timeout, what=None):
        """Holds key down in its window until until() is true (a player's press lasts that
        long), then lets it go; returns what until() gave."""
        return self.display.hold_key(key, until, timeout, what or "the effect of pressing %s" %
                                     key, window=self.window)
