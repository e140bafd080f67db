"""Processes a test starts: they must not outlive it, even when the test itself is killed
(as ctest does when a test runs past its time limit), and they are stopped politely first
where that matters (a server, a browser) and killed when they do not go."""

import ctypes
import os
import signal
import time

PR_SET_PDEATHSIG = 1
STOP_SECONDS = 5  # for a child to go after SIGTERM before it gets SIGKILL
_POLL_SECONDS = 0.02

_libc = ctypes.CDLL(None, use_errno=True)


def dies_with_parent():
    """For subprocess.Popen's preexec_fn: the child gets SIGKILL when the test ends.
    Linux sends it when the thread that started the child ends, so start children that
    must live on from a thread that does too (the main thread, or a pool's worker)."""
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def stop(process, grace=STOP_SECONDS, group=False):
    """Ends a child started by subprocess.Popen and returns its exit status: SIGTERM, and
    SIGKILL if it is still there `grace` seconds later (grace 0: SIGKILL at once).

    group=True, for a child started with start_new_session=True (a launcher script, Wine):
    the signals go to its whole process group, and whatever of the group outlives the
    child itself is killed with SIGKILL. The child is reaped only after that, so that its
    group's number cannot have been given to another process meanwhile."""
    if process.returncode is not None:
        return process.returncode
    if grace > 0:
        _signal(process, signal.SIGTERM, group)
        _wait_unreaped(process.pid, grace)
    if group or _running_unreaped(process.pid):
        _signal(process, signal.SIGKILL, group)
    return process.wait()


def _signal(process, number, group):
    try:
        if group:
            os.killpg(process.pid, number)
        else:
            process.send_signal(number)
    except ProcessLookupError:  # the child and its whole group have gone already
        pass


def _running_unreaped(pid):
    """Whether the child still runs; an ended one is left for Popen.wait to reap."""
    try:
        return os.waitid(os.P_PID, pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is None
    except ChildProcessError:  # reaped already
        return False


def _wait_unreaped(pid, seconds):
    deadline = time.monotonic() + seconds
    while _running_unreaped(pid) and time.monotonic() < deadline:
        time.sleep(_POLL_SECONDS)


def mapped_libraries(pid):
    """The paths of the files a running process has mapped: its shared libraries, its
    program, its preloaded ones."""
    with open("/proc/%d/maps" % pid) as maps:
        return {line.split()[-1] for line in maps if "/" in line}

