"""Includes go down the game's floors only: src/app stands on src/actors, which stands on
src/media (the pictures and the playfield), which stands on src/sound (the sound layer),
which stands on src/core, which stands on src/platform. A file may include its own folder
and the floors below it, never one above: that is what lets each floor be read, tested and
built without those above it. The pictures need nothing of the sound but the playfield's
music, which is why media stands on sound and not beside it; sound never includes media.

Usage: check_includes.py SRC_DIR. Lists every include that climbs and fails if there is one."""

import pathlib
import re
import sys

FLOORS = ["platform", "core", "sound", "media", "actors", "app"]  # lowest first
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def climbs(source_root):
    """(file, line number, include) of every include of a higher floor."""
    found = []
    for path in sorted(source_root.rglob("*")):
        if path.suffix not in (".c", ".cpp", ".h"):
            continue
        floor = path.relative_to(source_root).parts[0]
        if floor not in FLOORS:
            found.append((path, 0, "a folder that is no floor: " + floor))
            continue
        allowed = set(FLOORS[:FLOORS.index(floor) + 1])
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            target = pathlib.PurePosixPath(match.group(1))
            if len(target.parts) > 1 and target.parts[0] not in allowed:
                line = text.count("\n", 0, match.start()) + 1
                found.append((path, line, match.group(1)))
    return found


def main():
    source_root = pathlib.Path(sys.argv[1])
    found = climbs(source_root)
    for path, line, what in found:
        print("%s:%d: includes %s" % (path, line, what))
    if found:
        print("%d include(s) climb; floors from the lowest: %s" % (len(found), ", ".join(FLOORS)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
