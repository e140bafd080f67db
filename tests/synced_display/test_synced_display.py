"""The game on a display whose buffer swaps wait for a 60 Hz refresh, as on a desktop, on
the classic SDL 1.2 runtime and on sdl12-compat, in the window and full screen.

The display is libsynced_display.so, preloaded into the game: it gives the game's SDL the
swap-control extensions of a desktop driver (or the ones ZORVAN_SYNCED_EXTENSIONS names),
keeps the swap interval at 1 until the program asks for another, and holds each swap until
the next 1/60 s boundary while the interval is above 0 (ZORVAN_SYNCED_INTERVAL=0 makes it a
display whose swaps never wait, for a game to be compared with). It logs each swap-control
call and the time of each swap, which the tests read.

Run by tests/e2e/run.py with this folder and tests/ on PYTHONPATH, ZORVAN_SYNCED_LIBRARY naming the
library and ZORVAN_SDL12_COMPAT_DIR the folder of sdl12-compat's libSDL-1.2.so.0."""

import os
import tempfile
import threading
import time
import unittest

from game import TITLE_CAPTION, Game
from support import runtimes
from support.waiting import wait_for

PLAY_SECONDS = 10
PACE_TRIES = 3
DELIVERED_FPS = 74.5  # the frame clock's 75, less what a frame late now and then costs
REFRESH_HZ = 60
# A synced swap never comes sooner than the refresh: a little above 60 a second would
# already be a swap that did not wait.
SYNCED_FPS_MAX = REFRESH_HZ + 0.5
# Two games side by side on a busy machine keep within this share of each other's pace.
SAME_PACE_SHARE = 0.95
# The least a game on a display that never waits must make for one held at 60 by a synced
# display to fall clearly short of it.
TELLING_FPS = SYNCED_FPS_MAX / SAME_PACE_SHARE
MACHINE_TOO_BUSY = "the machine is too busy to tell"  # ctest reports such a run skipped
SYNCED_PLAY_SECONDS = 2
POLL_SECONDS = 0.02
START_SECONDS = 15
TITLE_FRAMES = 5  # of the 65 of its stretch-in
SWITCH_SECONDS = 15  # for F11's full screen to show
NS = 1e9

DESKTOP_DRIVER = "GLX_EXT_swap_control GLX_MESA_swap_control GLX_SGI_swap_control"

# Drivers the display may have: the extensions it lists, then the call SDL must make to
# ask for interval 0, and what the driver answers. SGI's extension refuses 0, so a driver
# with that one alone keeps syncing: the game must still run, at the display's pace.
DRIVERS = [
    ("a desktop Mesa driver", DESKTOP_DRIVER, "glXSwapIntervalEXT", "ok"),
    ("no GLX_EXT_swap_control", "GLX_MESA_swap_control GLX_SGI_swap_control",
     "glXSwapIntervalMESA", "ok"),
    ("GLX_SGI_swap_control alone", "GLX_SGI_swap_control", "glXSwapIntervalSGI", "refused"),
]


class Runtime:
    """One SDL 1.2 runtime: the classic library, or sdl12-compat from its own folder."""

    def __init__(self, compat):
        self.compat_dir = os.environ["ZORVAN_SDL12_COMPAT_DIR"] if compat else None
        if compat:
            runtimes.check_compat_dir(self.compat_dir)

    def environment(self, log, extensions):
        env = {
            "LD_PRELOAD": os.environ["ZORVAN_SYNCED_LIBRARY"],
            "ZORVAN_SYNCED_LOG": log,
            "ZORVAN_SYNCED_EXTENSIONS": extensions,
            # A sanitizer build wants its runtime first among the libraries; the double
            # comes before it and touches nothing the sanitizers watch.
            "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                   "verify_asan_link_order=0"])),
        }
        if self.compat_dir:
            env["LD_LIBRARY_PATH"] = self.compat_dir
        return env

    def check_loaded(self, game):
        """The game runs on this runtime, with the double preloaded."""
        runtimes.check_loaded(game.process.pid, self.compat_dir)
        double = os.path.realpath(os.environ["ZORVAN_SYNCED_LIBRARY"])
        if double not in {os.path.realpath(path) for path in game.program.mapped_libraries()}:
            raise AssertionError("the synced display %s is not loaded" % double)


class SyncedGame:
    """Context manager: the game on the synced display, with its log."""

    def __init__(self, runtime, extensions=DESKTOP_DRIVER, never_waits=False, full_screen=False):
        self.folder = tempfile.TemporaryDirectory(prefix="zorvan-synced-")
        self.log = os.path.join(self.folder.name, "display.log")
        env = runtime.environment(self.log, extensions)
        if never_waits:
            env["ZORVAN_SYNCED_INTERVAL"] = "0"  # the driver's default: swaps never wait
        self.game = Game(env=env)
        self.runtime = runtime
        self.full_screen = full_screen

    def __enter__(self):
        self.game.__enter__()
        try:
            self.game.wait_title()
            self.runtime.check_loaded(self.game)
            # SDL sets the swap interval as the window opens, before the title's frames
            # (sdl12-compat swaps once before it).
            wait_for(lambda: len(self.swaps()) >= TITLE_FRAMES, START_SECONDS,
                     "the title's first frames")
            if self.full_screen:
                self.switch_to_full_screen()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        self.game.__exit__(*exc)
        self.folder.cleanup()

    def switch_to_full_screen(self):
        """F11 on the title: the window becomes the whole screen (a change of mode after
        SDL set the swap interval, which must hold through it)."""
        game = self.game
        screen = tuple(int(n) for n in game.screen.split("x")[:2])
        game.display.try_run("xdotool", "windowfocus", "--sync", game.window)
        game.display.run("xdotool", "key", "F11")

        def full():
            box = game.display.viewable_box(game.window)
            return box is not None and (box[2] - box[0], box[3] - box[1]) == screen
        wait_for(full, SWITCH_SECONDS, "the window full screen after F11")

    def lines(self, kind):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="ascii") as log:
            return [line.split()[1:] for line in log if line.split()[:1] == [kind]]

    def interval_calls(self):
        """(call, value, result) of every swap-control call the game's SDL made."""
        return [(call, int(value), result) for call, value, result in self.lines("interval")]

    def swaps(self):
        return [int(ns) for (ns,) in self.lines("swap")]


def play(synced, seconds):
    """Plays games one after another for `seconds` of play in all, from the moment each
    game's caption shows until the title's comes back: the fighter stands still, so a ball
    soon gets through and the death's three seconds follow, all paced as play is. Returns
    the (start, end) of each stretch in CLOCK_MONOTONIC ns, the display's clock."""
    game, stretches, played = synced.game, [], 0
    while played < seconds:
        game.start_game()
        start = time.monotonic_ns()
        while (time.monotonic_ns() - start) / NS < seconds - played:
            if game.caption_if(lambda caption: caption == TITLE_CAPTION):
                break
            time.sleep(POLL_SECONDS)
        end = time.monotonic_ns()
        stretches.append((start, end))
        played += (end - start) / NS
    return stretches


def delivered_fps(swaps, stretches):
    """Frames a second over the stretches: swap intervals inside them, over their time."""
    frames, elapsed = 0, 0
    for start, end in stretches:
        inside = [ns for ns in swaps if start <= ns <= end]
        if len(inside) > 1:
            frames += len(inside) - 1
            elapsed += inside[-1] - inside[0]
    if elapsed == 0:
        raise AssertionError("no frames were shown in %d stretches of play" % len(stretches))
    return frames / (elapsed / NS)


def side_by_side(synced, free):
    """The frames a second of both games over the same PLAY_SECONDS of play."""
    found = {}

    def play_free():
        try:
            found["free"] = play(free, PLAY_SECONDS)
        except BaseException as failure:  # handed to the main thread
            found["failure"] = failure

    other = threading.Thread(target=play_free)
    other.start()
    try:
        stretches = play(synced, PLAY_SECONDS)
    finally:
        other.join()
    if "failure" in found:
        raise found["failure"]
    return (delivered_fps(synced.swaps(), stretches),
            delivered_fps(free.swaps(), found["free"]))


def kept_pace(synced_fps, free_fps):
    """The frame clock's pace, or, on a machine too busy for it, the pace of the same game
    on a display that never waits; never a pace that only a swap that did not wait for
    the 60 Hz display could give."""
    return synced_fps >= DELIVERED_FPS or (synced_fps > SYNCED_FPS_MAX
                                           and synced_fps >= free_fps * SAME_PACE_SHARE)


def check_pace(test, compat):
    """On a desktop's driver SDL asks for interval 0 and the game keeps its 75 a second.
    Other work on the machine can make frames late, never early, so the same game plays
    at the same time on a display that never waits, and the best of a few measurements
    is taken: a display that syncs holds the game at 60 however often it is measured."""
    runtime, readings = Runtime(compat), []
    with SyncedGame(runtime) as synced, SyncedGame(runtime, never_waits=True) as free:
        calls = synced.interval_calls()
        print("swap control:", calls)
        while len(readings) < PACE_TRIES and not any(kept_pace(*r) for r in readings):
            readings.append(side_by_side(synced, free))
            print("%.3f frames a second over %d s of play; %.3f on a display that never "
                  "waits" % (readings[-1][0], PLAY_SECONDS, readings[-1][1]))
    if not any(kept_pace(*reading) for reading in readings) and \
            not any(free_fps >= TELLING_FPS for _, free_fps in readings):
        test.skipTest("%s: on a display that never waits the game made under %.1f frames "
                      "a second, too few to tell a synced display's 60 apart: %r" %
                      (MACHINE_TOO_BUSY, TELLING_FPS, readings))
    test.assertTrue(any(kept_pace(*reading) for reading in readings),
                    "the 60 Hz display slowed the game: %r (frames a second synced, "
                    "unsynced); swap control: %r" % (readings, calls))
    test.assertTrue(calls and calls[-1][1:] == (0, "ok"),
                    "SDL never set swap interval 0: %r" % calls)


def check_drivers(test, compat):
    """Each driver is asked for interval 0 through the one extension SDL picks from its
    list; where that one refuses, the game plays on at the display's pace."""
    runtime = Runtime(compat)
    for name, extensions, call, answer in DRIVERS:
        with test.subTest(name), SyncedGame(runtime, extensions) as synced:
            calls = synced.interval_calls()
            test.assertEqual({made for made, _, _ in calls}, {call}, calls)
            test.assertEqual(calls[-1][1:], (0, answer), calls)
            if answer == "refused":
                stretches = play(synced, SYNCED_PLAY_SECONDS)
                fps = delivered_fps(synced.swaps(), stretches)
                synced.game.fail_if_exited("play on a display that keeps syncing")
                print("%s: %.2f frames a second, paced by the display" % (name, fps))
                test.assertLessEqual(fps, SYNCED_FPS_MAX)


def check_full_screen(test, compat):
    """Switched full screen with F11, the game plays on with the swap interval at 0: no
    swap-control call of the change of mode (sdl12-compat asks again, classic SDL keeps
    its context) leaves the display holding its swaps. Decided from SDL's calls, which a
    busy machine does not change."""
    with SyncedGame(Runtime(compat), full_screen=True) as synced:
        shown = len(synced.swaps())
        play(synced, SYNCED_PLAY_SECONDS)
        synced.game.fail_if_exited("play full screen")
        calls = synced.interval_calls()
        print("swap control, full screen:", calls)
        test.assertGreater(len(synced.swaps()), shown, "no frame shown full screen")
        test.assertTrue(calls and calls[-1][1:] == (0, "ok"),
                        "the swap interval is not 0 full screen: %r" % calls)


class ClassicSdl(unittest.TestCase):
    def test_game_keeps_75_frames_a_second(self):
        check_pace(self, compat=False)

    def test_swap_interval_kept_full_screen(self):
        check_full_screen(self, compat=False)

    def test_swap_control_asked_of_each_driver(self):
        check_drivers(self, compat=False)


class Sdl12Compat(unittest.TestCase):
    def test_game_keeps_75_frames_a_second(self):
        check_pace(self, compat=True)

    def test_swap_interval_kept_full_screen(self):
        check_full_screen(self, compat=True)

    def test_swap_control_asked_of_each_driver(self):
        check_drivers(self, compat=True)
