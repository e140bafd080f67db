"""Runs end-to-end tests of the zorvan binary.

usage: run.py --binary PATH --medias DIR --helpers DIR [--compat-dir DIR] TEST...
TEST is a unittest name, such as test_keys or test_exits.TitleMedia. --compat-dir: the
folder of sdl12-compat's libSDL, for the tests that play on either SDL 1.2 runtime."""

import argparse
import os
import signal
import sys
import unittest

import settings
from support import runtimes


def main():
    parser = argparse.ArgumentParser(usage=__doc__.splitlines()[2][len("usage: "):])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--medias", required=True)
    parser.add_argument("--helpers", required=True)
    parser.add_argument("--compat-dir")
    parser.add_argument("tests", nargs="+")
    args = parser.parse_args()
    settings.binary = os.path.abspath(args.binary)
    settings.medias = os.path.abspath(args.medias)
    settings.helpers = os.path.abspath(args.helpers)
    if args.compat_dir:
        runtimes.check_compat_dir(args.compat_dir)
        settings.compat_dir = os.path.abspath(args.compat_dir)
    # A terminated run still stops its games and servers on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    unittest.main(module=None, argv=[sys.argv[0], "-v"] + args.tests)


if __name__ == "__main__":
    main()
