"""Polling instead of fixed sleeps: a test waits for what it expects, up to a limit."""

import time

POLL_SECONDS = 0.02


def wait_for(condition, timeout, what):
    """Calls condition until it returns something true and returns that; fails the test
    with `what` (a text, or a function giving one) when `timeout` seconds pass first."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError("gave up after %.1f s waiting for %s" %
                                 (timeout, what() if callable(what) else what))
        time.sleep(POLL_SECONDS)
