"""The helpers' own faults that the tests built on them would only show as hangs or as
processes left behind: a child that ignores SIGTERM, a launcher's child that outlives it,
a test killed while its children run, a deadline's message, an Xvfb that cannot start, a
sound server that does not come back on its socket or whose capture mismeasures."""

import contextlib
import os
import signal
import subprocess
import sys
import time
import unittest

import numpy

from support import processes
from support.sound_server import SoundServer
from support.waiting import wait_for
from support.xdisplay import Xvfb

GRACE = 1.0
# Leaves time for a child to go after SIGKILL and for Python to start.
SLACK = 3.0
IGNORE_TERM = "trap '' TERM; "
# A shell that starts a grandchild (as a launcher script starts the game), prints its pid
# and waits for it.
LAUNCHER = "%ssleep 60 & echo $!; wait"


def gone(pid):
    """Whether pid has ended: no such process, or a zombie waiting for its parent."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


@contextlib.contextmanager
def deadline(seconds, what):
    """Fails the block, rather than hang the test, when it runs past seconds."""
    def expired(*_):
        raise AssertionError("still waiting for %s after %.1f s" % (what, seconds))
    previous = signal.signal(signal.SIGALRM, expired)
    signal.setitimer(signal.ITIMER_REAL, seconds)
    try:
        yield
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, previous)


def shell(script, **options):
    return subprocess.Popen(["sh", "-c", script], stdout=subprocess.PIPE, text=True,
                            preexec_fn=processes.dies_with_parent, **options)


class Stop(unittest.TestCase):
    def test_sigterm_first_then_sigkill_when_ignored(self):
        # (script, grace, the status stop must return)
        cases = [
            ("exec sleep 60", GRACE, -signal.SIGTERM),
            (IGNORE_TERM + "echo ready; while :; do sleep 0.05; done", GRACE, -signal.SIGKILL),
            ("exec sleep 60", 0, -signal.SIGKILL),
        ]
        for script, grace, status in cases:
            with self.subTest(script=script, grace=grace):
                child = shell(script)
                if script.startswith(IGNORE_TERM):
                    child.stdout.readline()  # its trap is set
                started = time.monotonic()
                with deadline(grace + SLACK, "stop() to return"):
                    self.assertEqual(processes.stop(child, grace), status)
                self.assertLess(time.monotonic() - started, grace + SLACK)
                child.stdout.close()

    def test_group_leaves_no_grandchild(self):
        for ignores in (False, True):
            with self.subTest(grandchild_ignores_sigterm=ignores):
                launcher = shell(LAUNCHER % (IGNORE_TERM if ignores else ""),
                                 start_new_session=True)
                grandchild = int(launcher.stdout.readline())
                processes.stop(launcher, GRACE, group=True)
                launcher.stdout.close()
                wait_for(lambda: gone(grandchild), SLACK, "the grandchild to end")

    def test_stopping_an_ended_child_returns_its_status(self):
        child = subprocess.Popen(["sh", "-c", "exit 3"])
        child.wait()
        self.assertEqual(processes.stop(child), 3)

    def test_children_die_with_a_killed_test(self):
        # A test that starts a child, then is killed as ctest kills one past its limit.
        test = subprocess.Popen(
            [sys.executable, "-c", "import subprocess, sys, time\n"
             "from support import processes\n"
             "child = subprocess.Popen(['sleep', '60'], preexec_fn=processes.dies_with_parent)\n"
             "print(child.pid, flush=True)\n"
             "time.sleep(60)\n"], stdout=subprocess.PIPE, text=True)
        child = int(test.stdout.readline())
        test.kill()
        test.wait()
        test.stdout.close()
        wait_for(lambda: gone(child), SLACK, "the test's child to end with it")


class Waiting(unittest.TestCase):
    def test_timeout_names_what_at_that_moment(self):
        looks = []
        with self.assertRaises(AssertionError) as failure:
            wait_for(lambda: looks.append(1), 0.2, lambda: "%d looks" % len(looks))
        self.assertEqual(str(failure.exception),
                         "gave up after 0.2 s waiting for %d looks" % len(looks))
        self.assertGreater(len(looks), 1)

    def test_returns_the_first_true_value(self):
        values = iter([None, 0, "", "found", "later"])
        self.assertEqual(wait_for(lambda: next(values), 5, "a value"), "found")


class Display(unittest.TestCase):
    def test_own_server_and_its_clients_environment(self):
        base = dict(os.environ, DISPLAY=":99999", XAUTHORITY="/nonexistent")
        with Xvfb("320x200x24", cursor=False) as display:
            env = display.environment(base)
            self.assertEqual(env["DISPLAY"], display.name)
            self.assertNotIn("XAUTHORITY", env)
            self.assertEqual(display.run("xdotool", "getdisplaygeometry").split(), ["320", "200"])
            server = display.server
        self.assertIsNotNone(server.returncode, "the server outlived its with-block")

    def test_a_server_that_cannot_start_says_why(self):
        with self.assertRaises(AssertionError) as failure:
            Xvfb("not-a-screen").start()
        self.assertIn("Xvfb did not start: ", str(failure.exception))
        self.assertGreater(len(str(failure.exception)), len("Xvfb did not start: "))


TONE_HZ = 440
TONE_SECONDS = 0.5
TONE_AMPLITUDE = 0.5  # of full scale: a sine of RMS 0.5 / sqrt(2)
LEVEL_TOLERANCE = 0.02
PLAY_SECONDS = 10  # for pacat to play half a second on a loaded machine


def running_with(word):
    """The pids of the running processes whose command line holds word."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as cmdline:
                if word.encode() in cmdline.read() and not gone(int(pid)):
                    found.append(int(pid))
        except OSError:  # it ended meanwhile
            pass
    return found


def tone_file(folder):
    """Half a second of a 440 Hz sine in raw 16-bit stereo at 44100 Hz."""
    times = numpy.arange(int(TONE_SECONDS * 44100)) / 44100.0
    mono = numpy.round(TONE_AMPLITUDE * 32767 * numpy.sin(2 * numpy.pi * TONE_HZ * times))
    path = os.path.join(folder, "tone.raw")
    numpy.repeat(mono.astype("<i2"), 2).tofile(path)
    return path


class Sound(unittest.TestCase):
    def play(self, server, path):
        subprocess.run(["pacat", "--playback", "--raw", "--format=s16le", "--rate=44100",
                        "--channels=2", path], env=server.environment(), check=True,
                       timeout=PLAY_SECONDS)

    def assert_hears_the_tone(self, server):
        capture = server.capture
        self.assertEqual(capture.levels(), (0.0, 0.0), "noise before anything plays")
        self.play(server, tone_file(server.folder))
        wait_for(lambda: capture.first_sound() is not None, PLAY_SECONDS,
                 "the tone on the monitor")
        start = capture.first_sound()
        wait_for(lambda: capture.seconds() >= start + TONE_SECONDS, PLAY_SECONDS,
                 "the whole tone on the monitor")
        peak, rms = capture.levels(start, start + TONE_SECONDS)
        self.assertAlmostEqual(peak, TONE_AMPLITUDE, delta=LEVEL_TOLERANCE)
        self.assertAlmostEqual(rms, TONE_AMPLITUDE / 2 ** 0.5, delta=LEVEL_TOLERANCE)

    def test_measures_what_plays_and_comes_back_on_its_socket(self):
        with SoundServer() as server:
            socket, env = server.socket, server.environment()
            self.assertEqual(env["PULSE_SERVER"], "unix:" + socket)
            self.assertTrue(env["XDG_RUNTIME_DIR"].startswith(server.folder + os.sep))
            self.assert_hears_the_tone(server)
            # Stopped politely, then killed as a crash would leave it: a socket file of a
            # server that has gone must not keep the next one away.
            for stop in (server.stop, lambda: os.kill(server.server.pid, signal.SIGKILL)):
                with self.subTest(stop=stop):
                    stop()
                    self.assertIsNone(server.pactl("info"), "the server still answers")
                    server.restart()
                    self.assertEqual(server.socket, socket)
                    self.assertIsNotNone(server.pactl("info"))
                    self.assert_hears_the_tone(server)
            folder, process = server.folder, server.server
        self.assertFalse(os.path.exists(folder), "its folder outlived its with-block")
        self.assertIsNotNone(process.returncode, "the server outlived its with-block")

    def test_a_server_that_cannot_start_says_why_and_leaves_nothing(self):
        # A second server on the socket of a running one: as a restart would meet it.
        with SoundServer() as first:
            for frozen in (False, True):
                with self.subTest(frozen=frozen):
                    second = SoundServer(socket=first.socket)
                    with self.assertRaises(AssertionError) as failure:
                        second.start(frozen=frozen)
                    self.assertIn("the sound server could not open %s" % first.socket,
                                  str(failure.exception))
                    self.assertEqual(running_with(second.token), [],
                                     "the failed server still runs")
                    folder = second.folder
                    second.close()
                    self.assertFalse(os.path.exists(folder))
                    self.assertIsNotNone(first.pactl("info"), "the first server was disturbed")

    def test_frozen_from_its_start_keeps_a_client_waiting_until_let_go_on(self):
        with SoundServer() as server:
            server.stop()
            server.start(frozen=True)
            self.assertTrue(server.frozen())
            client = subprocess.Popen(["pactl", "info"], env=server.environment(),
                                      stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL,
                                      preexec_fn=processes.dies_with_parent)
            try:
                wait_for(lambda: server.waiting_clients() == 1, PLAY_SECONDS,
                         "the client in the socket's queue")
                self.assertIsNone(client.poll(), "a frozen server answered")
                server.thaw()
                self.assertEqual(client.wait(PLAY_SECONDS), 0)
            finally:
                processes.stop(client, grace=0)
            self.assertFalse(server.frozen())
            self.assertEqual(server.waiting_clients(), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
