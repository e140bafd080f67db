#!/usr/bin/python3
"""Packs a media folder as the page's one media file, DIR/medias.data, mounted at /Medias
in the game's file system:

    /usr/bin/python3 web/package_medias.py MEDIAS_FOLDER DIR

The page reads it as it comes, in order, so the order is what the game needs first: the
title's picture and sound, then the rest of what a game needs, then the music, which
follows (a game starts without it: it is heard once it has come, where it would be by
then). The file starts with its table of contents, its length first (4 bytes, little
endian) then JSON:

    {"mount": "/Medias", "files": [{"path": ..., "size": ..., "for": "title"}, ...]}

"for" is "title", "game" or "later"; a file for later has a "head": the bytes of its
start that the game's start waits for, so that the game can tell at once whether it is a
sound it can play. Files that are not the game's own media (the folder's LICENSE, hidden
files) are left out; the same folder always gives the same bytes."""

import json
import os
import struct
import sys

MOUNT = "/Medias"
TITLE_FILES = ("Backgrounds/zorvan.png", "Sounds/Intro.mp3")
LATER_FOLDERS = ("Music/",)
# Past any ID3v2 tag, the first frames of an MP3 file: what its first check reads.
HEAD_BYTES = 16 * 1024
ID3_HEADER_BYTES = 10


def media_files(folder):
    found = []
    for base, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in files:
            if name == "LICENSE" or name.startswith("."):
                continue
            found.append(os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/"))
    return sorted(found)


def part_of(path):
    if path in TITLE_FILES:
        return "title"
    if path.startswith(LATER_FOLDERS):
        return "later"
    return "game"


def tag_bytes(data):
    """The size of the ID3v2 tag the file starts with (its header and footer too), or 0."""
    if len(data) < ID3_HEADER_BYTES or data[:3] != b"ID3":
        return 0
    size = 0
    for byte in data[6:10]:
        size = (size << 7) | (byte & 0x7F)
    footer = ID3_HEADER_BYTES if data[5] & 0x10 else 0
    return ID3_HEADER_BYTES + size + footer


def main(folder, out):
    order = {"title": 0, "game": 1, "later": 2}
    paths = sorted(media_files(folder), key=lambda p: (order[part_of(p)],
                                                      TITLE_FILES.index(p) if p in TITLE_FILES
                                                      else 0, p))
    entries = []
    bodies = []
    for path in paths:
        with open(os.path.join(folder, path), "rb") as f:
            data = f.read()
        entry = {"path": path, "size": len(data), "for": part_of(path)}
        if entry["for"] == "later":
            entry["head"] = min(len(data), tag_bytes(data) + HEAD_BYTES)
        entries.append(entry)
        bodies.append(data)
    contents = json.dumps({"mount": MOUNT, "files": entries}, separators=(",", ":")).encode()
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "medias.data"), "wb") as f:
        f.write(struct.pack("<I", len(contents)))
        f.write(contents)
        for data in bodies:
            f.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
