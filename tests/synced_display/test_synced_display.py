"""The game on a display whose buffer swaps wait for a 60 Hz refresh, as on a desktop, on
the classic SDL 1.2 runtime and on sdl12-compat, in the window and full screen.

The display is libsynced_display.so, preloaded into the game: it gives the game's SDL the
swap-control extensions of a desktop driver (or the ones ZORVAN_SYNCED_EXTENSIONS names),
keeps the swap interval at 1 until the program asks for another, and holds each swap until
the next 1/60 s boundary while the interval is above 0. It logs each swap-control call, and
the time of each swap with the interval it was held for, which the tests read: whether the
display held the game back is told from what it did at each swap, not from how many
frames a second a busy machine let through (the benchmark measures the pace).

Run by tests/e2e/run.py with this folder and tests/ on PYTHONPATH, ZORVAN_SYNCED_LIBRARY naming the
library and ZORVAN_SDL12_COMPAT_DIR the folder of sdl12-compat's libSDL-1.2.so.0."""

import os
import tempfile
import time
import unittest

from game import TITLE_CAPTION, Game
from support import runtimes
from support.waiting import wait_for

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

    def __init__(self, runtime, extensions=DESKTOP_DRIVER, full_screen=False):
        self.folder = tempfile.TemporaryDirectory(prefix="zorvan-synced-")
        self.log = os.path.join(self.folder.name, "display.log")
        self.game = Game(env=runtime.environment(self.log, extensions))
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
        """(ns, interval held for) of every swap."""
        return [(int(ns), int(interval)) for ns, interval in self.lines("swap")]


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


def swaps_in(swaps, stretches):
    """The intervals the swaps made during the stretches were held for."""
    return [interval for ns, interval in swaps
            if any(start <= ns <= end for start, end in stretches)]


def check_drivers(test, compat):
    """Each driver is asked for interval 0 through the one extension SDL picks from its
    list. Where it accepts (a desktop's), the display then holds none of the game's frames
    back for its refresh: the frame clock alone sets the pace. Where it refuses, every
    frame waits for the refresh, and the game plays on at the display's pace."""
    runtime = Runtime(compat)
    for name, extensions, call, answer in DRIVERS:
        with test.subTest(name), SyncedGame(runtime, extensions) as synced:
            calls = synced.interval_calls()
            test.assertEqual({made for made, _, _ in calls}, {call}, calls)
            test.assertEqual(calls[-1][1:], (0, answer), calls)
            stretches = play(synced, SYNCED_PLAY_SECONDS)
            held = swaps_in(synced.swaps(), stretches)
            synced.game.fail_if_exited("play on %s" % name)
            print("%s: %d swaps in play, held for the refresh: %s" %
                  (name, len(held), sorted(set(held))))
            test.assertTrue(held, "no frame was shown in play")
            test.assertEqual(set(held), {0} if answer == "ok" else {1},
                             "the intervals the swaps in play were held for")


def check_full_screen(test, compat):
    """Switched full screen with F11 on the title, a change of mode after SDL set interval
    0 (sdl12-compat asks for it again, classic SDL keeps it), the desktop's driver still
    holds none of the game's frames back for its refresh."""
    with SyncedGame(Runtime(compat), full_screen=True) as synced:
        stretches = play(synced, SYNCED_PLAY_SECONDS)
        held = swaps_in(synced.swaps(), stretches)
        synced.game.fail_if_exited("play full screen")
        calls = synced.interval_calls()
        print("full screen: %d swaps in play, held for the refresh: %s; swap control: %s" %
              (len(held), sorted(set(held)), calls))
        test.assertTrue(calls and calls[-1][1:] == (0, "ok"),
                        "the swap interval is not 0 full screen: %r" % calls)
        test.assertTrue(held, "no frame was shown in play")
        test.assertEqual(set(held), {0}, "the intervals the swaps in play were held for")


class ClassicSdl(unittest.TestCase):
    def test_swap_control_asked_of_each_driver(self):
        check_drivers(self, compat=False)

    def test_swap_interval_kept_full_screen(self):
        check_full_screen(self, compat=False)


class Sdl12Compat(unittest.TestCase):
    def test_swap_control_asked_of_each_driver(self):
        check_drivers(self, compat=True)

    def test_swap_interval_kept_full_screen(self):
        check_full_screen(self, compat=True)
