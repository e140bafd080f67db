"""Where the things under test are; filled in by run.py from its command line."""

import os

binary = None  # the zorvan executable
medias = None  # the Medias folder a player's copy of the game ships with
helpers = None  # the folder that holds the small X helpers built with the game


def helper(name):
    return os.path.join(helpers, name)
