"""Where the things under test are; filled in by run.py from its command line."""

import os

binary = None  # the zorvan executable
medias = None  # the Medias folder a player's copy of the game ships with
helpers = None  # the folder that holds the small X helpers built with the game
# The folder of the sdl12-compat library the game is to run on (LD_LIBRARY_PATH), for the
# tests that run on either SDL 1.2 runtime; None for the classic one.
compat_dir = None


def helper(name):
    return os.path.join(helpers, name)
