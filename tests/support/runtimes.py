"""The two SDL 1.2 runtimes the game is tested on: the classic library, and sdl12-compat
(SDL 1.2 over SDL2), which Debian keeps in a folder of its own beside the classic one and
which a test selects with LD_LIBRARY_PATH; and which of them a running game has loaded."""

import os

from support import processes

COMPAT_LIBRARY = "libSDL-1.2.so.0"


def check_compat_dir(compat_dir):
    """Fails the test when compat_dir holds no sdl12-compat library."""
    if not os.path.exists(os.path.join(compat_dir, COMPAT_LIBRARY)):
        raise AssertionError("no %s in %s: install libsdl1.2-compat (tools/setup.sh does)" %
                             (COMPAT_LIBRARY, compat_dir))


def check_loaded(pid, compat_dir=None):
    """Fails the test unless the running process pid has the SDL 1.2 runtime asked for
    loaded: sdl12-compat from compat_dir, or with None the classic library (from
    anywhere else). Returns the paths of the SDL 1.2 libraries it has mapped."""
    sdl = {path for path in processes.mapped_libraries(pid) if "libSDL-1.2" in path}
    if not sdl:
        raise AssertionError("the game has no SDL 1.2 library loaded")
    inside = {os.path.realpath(path).startswith(os.path.realpath(compat_dir) + os.sep)
              for path in sdl} if compat_dir else {False}
    if inside != {compat_dir is not None}:
        raise AssertionError("the game loaded %s, expected %s" %
                             (sorted(sdl), "the one in %s" % compat_dir if compat_dir
                              else "the classic one"))
    return sdl
