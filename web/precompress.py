#!/usr/bin/python3
"""Writes precompressed copies beside each file of a built page that hosts compress (the
page, its scripts and style, the module, the manifest): FILE.br (brotli, quality 11)
and FILE.gz (gzip -9), for hosts that serve such copies themselves (nginx's gzip_static
and brotli_static, Caddy's precompressed, Apache with a rewrite rule). The media file and
the icons, PNG and MP3 already compressed, get none. The same files always give the same
bytes.

    /usr/bin/python3 web/precompress.py DIR"""

import gzip
import os
import sys

import brotli

COMPRESSED = (".html", ".js", ".css", ".wasm", ".webmanifest")


def main(folder):
    for base, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(COMPRESSED):
                continue
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                data = f.read()
            with open(path + ".br", "wb") as f:
                f.write(brotli.compress(data, quality=11))
            # No name and no time in the header: the same bytes at every build.
            with open(path + ".gz", "wb") as f:
                with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=f,
                                   mtime=0) as packed:
                    packed.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
