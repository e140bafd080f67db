"""Every picture and sound of the game, damaged or reshaped, through the real binary:
each case either goes on past the file or stops with the file's own line and status,
and none crashes, hangs or trips a sanitizer (whose reports would show on the standard
error stream and in the status). Cases run side by side, each game on its own Xvfb."""

import concurrent.futures
import sys
import time
import traceback
import unittest

import case_runner
import media_cases

# Games at once, each a game and an Xvfb. Most of a case is waiting for the game (its
# start, a ball's crossing, the three seconds of a death), so four share even two cores;
# the waits are counted in the game's frames, which a busy machine makes slower but not
# fewer, and the death picture is told with the ball over it.
POOL = 4


def outcome(case):
    """None when the case passed, else what went wrong; and the seconds it took."""
    started = time.monotonic()
    try:
        case_runner.run(case)
        error = None
    except AssertionError as failure:
        error = str(failure)
    except Exception:  # a fault of the test itself: report it with the case's name
        error = traceback.format_exc()
    return error, time.monotonic() - started


class Matrix(unittest.TestCase):
    def run_cases(self, cases):
        cases = list(cases)
        with concurrent.futures.ThreadPoolExecutor(POOL) as pool:
            results = list(pool.map(outcome, cases))
        for case, (error, seconds) in zip(cases, results):
            print("%-5s %5.1f s  %s" % ("ok" if error is None else "FAIL", seconds, case.name),
                  file=sys.stderr)
        passed = sum(error is None for error, _ in results)
        print("%d of %d cases passed" % (passed, len(cases)), file=sys.stderr)
        for case, (error, _) in zip(cases, results):
            with self.subTest(case.name):
                if error is not None:
                    self.fail(error)


class Pictures(Matrix):
    def test_damaged_and_reshaped_pictures(self):
        self.run_cases(media_cases.picture_cases())


class Sounds(Matrix):
    def test_damaged_sounds(self):
        self.run_cases(media_cases.sound_cases())
