"""Runs end-to-end tests of the zorvan binary.

usage: run.py --binary PATH --medias DIR --helpers DIR TEST...
TEST is a unittest name, such as test_keys or test_exits.TitleMedia."""

import argparse
import os
import sys
import unittest

import settings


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
