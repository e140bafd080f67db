#!/usr/bin/python3
"""Stamps a built page folder with its build id: writes DIR/index.html from the page's
template and DIR/sw.js from the service worker's, both naming the id, and the worker's
list of files with their SHA-256 sums.

    /usr/bin/python3 web/stamp_build.py web/index.html web/sw.js DIR

The id is a sum of every file the page serves (and of both templates), so that any
change to any of them gives a new id: a new cache for the service worker, and new
addresses (?v=ID) that no cache holds yet. The same files always give the same id."""

import hashlib
import html
import json
import os
import sys

PAGE = "index.html"
WORKER = "sw.js"
# Not served to the page: the licences and notes that go with the folder.
NOT_SERVED = ("licences",)
# Asked for under the build's id by the page (loader.js) and by index.html.
VERSIONED = ("page.js", "page.css", "manifest.webmanifest", "zorvan.js", "zorvan.wasm",
             "medias.data")
# The files whose sizes the page checks and shows its progress with.
SIZED = ("zorvan.wasm", "medias.data")


def served_files(folder):
    names = []
    for base, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if os.path.relpath(os.path.join(base, d), folder)
                         not in NOT_SERVED)
        for name in files:
            path = os.path.relpath(os.path.join(base, name), folder).replace(os.sep, "/")
            if path not in (PAGE, WORKER) and not path.endswith(".txt"):
                names.append(path)
    return sorted(names)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def main(page_template, worker_template, folder):
    files = served_files(folder)
    for name in VERSIONED:
        if name not in files:
            sys.exit("stamp_build: no %s in %s" % (name, folder))
    page = read(page_template)
    worker = read(worker_template)
    whole = hashlib.sha256()
    for name, data in [(PAGE, page), (WORKER, worker)] + [(n, read(os.path.join(folder, n)))
                                                         for n in files]:
        whole.update(name.encode() + b"\0" + sha256(data).encode() + b"\n")
    build = whole.hexdigest()[:16]

    sizes = {name: os.path.getsize(os.path.join(folder, name)) for name in SIZED}
    stamped = page.decode().replace("@BUILD@", build).replace(
        "@SIZES@", html.escape(json.dumps(sizes, sort_keys=True, separators=(",", ":"))))
    with open(os.path.join(folder, PAGE), "w", newline="\n") as f:
        f.write(stamped)

    entries = [[PAGE, sha256(stamped.encode())]]
    for name in files:
        address = name + "?v=" + build if name in VERSIONED else name
        entries.append([address, sha256(read(os.path.join(folder, name)))])
    listed = json.dumps(entries, indent=2)
    with open(os.path.join(folder, WORKER), "w", newline="\n") as f:
        f.write(worker.decode().replace("@BUILD@", build).replace("@FILES@", listed))
    print(build)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
