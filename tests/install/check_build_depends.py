#!/usr/bin/python3
"""The Debian source package builds and tests with what this tree's setup installs: every
package of tools/packages/base.txt that building or testing needs is in debian/control's
Build-Depends (a test's tool added to base.txt alone would fail the package's
dh_auto_test on a clean builder), and every build dependency is one Debian 12 names.

    check_build_depends.py SOURCE_TREE"""

import os
import re
import subprocess
import sys

# In base.txt but not build dependencies: what every Debian builder has (build-essential,
# dpkg-dev), and what the package's build and its tests never run: git, the format check,
# the fuzz targets' compiler, the dependency builds of tools/deps.
NOT_BUILD_DEPENDENCIES = {"build-essential", "dpkg-dev", "git", "clang-format", "clang",
                          "libclang-rt-14-dev", "bzip2", "xz-utils", "patch"}
FIELD = re.compile(r"^Build-Depends:(.*?)^(?=\S)", re.MULTILINE | re.DOTALL)


def base_packages(source):
    with open(os.path.join(source, "tools", "packages", "base.txt"), encoding="utf-8") as text:
        return {word for line in text for word in line.split("#")[0].split()}


def build_dependencies(source):
    with open(os.path.join(source, "debian", "control"), encoding="utf-8") as text:
        field = FIELD.search(text.read())
    if field is None:
        raise AssertionError("debian/control has no Build-Depends")
    names = set()
    for relation in field.group(1).split(","):
        relation = relation.strip()
        if relation:
            names.add(re.match(r"[a-z0-9][a-z0-9.+-]*", relation).group(0))
    return names


def main():
    source = sys.argv[1]
    needed = base_packages(source) - NOT_BUILD_DEPENDENCIES
    declared = build_dependencies(source)
    missing = sorted(needed - declared)
    if missing:
        raise AssertionError(f"debian/control's Build-Depends lack {missing} "
                             "(in tools/packages/base.txt)")
    # One run of apt-cache for them all (each run reads the whole package cache): it shows
    # the packages it knows and says nothing of the others on its standard output.
    names = sorted(declared - {"debhelper-compat"})
    shown = subprocess.run(["apt-cache", "show", "--no-all-versions"] + names,
                           capture_output=True, text=True).stdout
    known = {line.split(":", 1)[1].strip() for line in shown.splitlines()
             if line.startswith("Package:")}
    unknown = sorted(set(names) - known)
    if unknown:
        raise AssertionError(f"debian/control's Build-Depends name {unknown}, which apt "
                             "does not know")
    print(f"build dependencies: {len(declared)}, base.txt's {len(needed)} among them")


if __name__ == "__main__":
    main()
