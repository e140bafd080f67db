#!/usr/bin/python3
"""Installs the build into a fresh prefix, as a user's `cmake --install` would.

    install_prefix.py BUILD_DIR PREFIX CMAKE"""

import shutil
import subprocess
import sys

build_dir, prefix, cmake = sys.argv[1:4]
shutil.rmtree(prefix, ignore_errors=True)  # so that no file of an earlier install hides a gap
subprocess.run([cmake, "--install", build_dir, "--prefix", prefix], check=True)
