"""Processes a test starts must not outlive it, even when the test itself is killed (as
ctest does when a test runs past its time limit)."""

import ctypes
import signal

PR_SET_PDEATHSIG = 1

_libc = ctypes.CDLL(None, use_errno=True)


def dies_with_parent():
    """For subprocess.Popen's preexec_fn: the child gets SIGKILL when the test ends."""
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
