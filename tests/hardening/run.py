"""Runs the hardening tests of the zorvan binary on the end-to-end tests' helpers.

usage: run.py --binary PATH --medias DIR --helpers DIR TEST..."""

import argparse
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(1, os.path.join(HERE, os.pardir, "e2e"))

import settings  # noqa: E402  (the end-to-end tests' own, found through the path above)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True)
    parser.add_argument("--medias", required=True)
    parser.add_argument("--helpers", required=True)
    parser.add_argument("tests", nargs="+")
    args = parser.parse_args()
    settings.binary = os.path.abspath(args.binary)
    settings.medias = os.path.abspath(args.medias)
    settings.helpers = os.path.abspath(args.helpers)
    unittest.main(module=None, argv=[sys.argv[0], "-v"] + args.tests)


if __name__ == "__main__":
    main()
