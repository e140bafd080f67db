#!/usr/bin/python3
"""Runs the media generator into a temporary folder and checks that it makes the
committed media folder's files byte for byte, and that the folder holds no media file
the generator does not make.

    /usr/bin/python3 tests/media/check_reproducible.py tools/media/generate.py Medias"""

import filecmp
import subprocess
import sys
import tempfile
from pathlib import Path

NOT_GENERATED = {"LICENSE"}  # written by hand


def files(folder):
    return {p.relative_to(folder).as_posix() for p in Path(folder).rglob("*") if p.is_file()}


def main(generator, committed):
    with tempfile.TemporaryDirectory() as fresh:
        subprocess.run([sys.executable, generator, fresh], check=True,
                       stdout=subprocess.DEVNULL)
        made = files(fresh)
        kept = files(committed) - NOT_GENERATED
        problems = []
        for name in sorted(made - kept):
            problems.append(f"{name}: made by the generator but not committed")
        for name in sorted(kept - made):
            problems.append(f"{name}: committed but no longer made by the generator")
        for name in sorted(made & kept):
            if not filecmp.cmp(Path(fresh) / name, Path(committed) / name, shallow=False):
                problems.append(f"{name}: differs from what the generator makes")
    for line in problems:
        print(line)
    if problems:
        print("Regenerate with: /usr/bin/python3 tools/media/generate.py Medias")
        return 1
    print(f"{len(made)} files reproduced byte for byte")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
