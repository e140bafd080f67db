"""Polling instead of fixed sleeps: a test waits for what it expects, up to a deadline, and
says what it was waiting for when the deadline passes."""

import time

POLL_SECONDS = 0.02


def wait_for(condition, timeout, what, interval=POLL_SECONDS):
    """Calls condition() until it returns something true, and returns that. When `timeout`
    seconds pass first, fails the test (AssertionError) naming `what`: a text, or a
    function giving one, called only then (so that it can tell the state at that moment).
    condition is called at least once, even with no time at all; an exception it raises
    (a program that ended meanwhile, say) goes through at once."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("gave up after %.1f s waiting for %s" %
                                 (timeout, what() if callable(what) else what))
        time.sleep(interval)
