#!/usr/bin/python3
"""Checks that the icons kept in packaging/icons are what tools/media/make_icons.py makes
from the Medias of the same tree, pixel for pixel: art changed without the icons
remade fails here.

    check_icons.py SOURCE_DIR"""

import os
import sys

import numpy as np
from PIL import Image

source = sys.argv[1]
sys.dont_write_bytecode = True  # leave no __pycache__ in the source tree
sys.path.insert(0, os.path.join(source, "tools", "media"))
import make_icons  # noqa: E402

kept_dir = os.path.join(source, "packaging", "icons")
made = dict(make_icons.make_icons(os.path.join(source, "Medias")))
kept_names = sorted(name for name in os.listdir(kept_dir) if name.endswith(".png"))
if kept_names != sorted(make_icons.icon_name(size) for size in made):
    sys.exit(f"packaging/icons holds {kept_names}, the generator makes sizes {sorted(made)}")

stale = []
for size, icon in made.items():
    kept = Image.open(os.path.join(kept_dir, make_icons.icon_name(size)))
    same_shape = (kept.mode, kept.size) == (icon.mode, icon.size)
    if not same_shape or not np.array_equal(np.asarray(kept), np.asarray(icon)):
        stale.append(size)
if stale:
    sys.exit(f"icons of sizes {stale} are stale: run /usr/bin/python3 tools/media/"
             "make_icons.py Medias packaging/icons")
print(f"{len(made)} icons match the generator's output")
