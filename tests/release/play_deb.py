#!/usr/bin/python3
"""The release's Debian package as a player gets it, hardening flags and all: dpkg
installs it into a scratch root, and the game, started by name from /usr/games in another
folder on an Xvfb of its own, shows its title, plays and quits with status 0.

    PYTHONPATH=SOURCE_TREE/tests play_deb.py DEB SOURCE_TREE"""

import os
import sys
import tempfile

sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree


def main():
    deb, source = sys.argv[1:3]
    sys.path.insert(0, os.path.join(source, "tests", "install"))
    import check_deb  # noqa: E402
    import check_launch  # noqa: E402

    with tempfile.TemporaryDirectory() as scratch:
        root = os.path.join(scratch, "root")
        check_deb.install_into_scratch_root(deb, root)
        check_launch.play(os.path.join(root, "usr", "games"),
                          os.path.join(root, "usr", "share", "games", "zorvan"))
    print("release package plays:", deb)


if __name__ == "__main__":
    main()
