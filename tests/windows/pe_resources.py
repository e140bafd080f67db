"""A Windows program's resources as Explorer reads them, through icoutils' wrestool: the
icon groups in the order of the resource directory (Explorer shows the first), an icon
group as a .ico file, and the version information (VS_VERSIONINFO)."""

import re
import struct
import subprocess
from dataclasses import dataclass

GROUP_ICON = 14
VERSION = 16
FIXED_INFO_SIGNATURE = 0xFEEF04BD


def _wrestool(*arguments):
    done = subprocess.run(["wrestool", *arguments], capture_output=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError("wrestool %s: %s" % (" ".join(arguments), done.stderr.decode()))
    return done.stdout


def icon_groups(program):
    """The names (or numbers) of the icon groups, in the resource directory's order."""
    listing = _wrestool("--list", "--type=%d" % GROUP_ICON, program).decode()
    return [name.strip("'") for name in re.findall(r"--name=('[^']*'|\d+)", listing)]


def extract_icon(program, group, ico_file):
    """Writes icon group `group` as a .ico file."""
    name = group if group.isdigit() else "+" + group
    data = _wrestool("--extract", "--type=%d" % GROUP_ICON, "--name=" + name, program)
    if not data:
        raise AssertionError("%s has no icon group %s" % (program, group))
    with open(ico_file, "wb") as file:
        file.write(data)


@dataclass
class VersionInfo:
    file_version: tuple  # the four numbers of the fixed part
    product_version: tuple
    strings: dict  # of the first string table
    language: str  # that table's language and code page, "040904B0"


def _aligned(offset):
    return (offset + 3) & ~3


def _node(data, start):
    """(key, value bytes, is text, children, end) of the version node at start."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, start)
    key_end = start + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[start + 6:key_end].decode("utf-16-le")
    value_start = _aligned(key_end + 2)
    value_size = value_length * 2 if is_text else value_length
    value = data[value_start:value_start + value_size]
    end = start + length
    children = []
    child = _aligned(value_start + value_size)
    while child < end:
        node = _node(data, child)
        children.append(node)
        child = _aligned(node[4])
    return key, value, is_text, children, end


def _four_numbers(most, least):
    return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def version_info(program):
    data = _wrestool("--extract", "--raw", "--type=%d" % VERSION, program)
    if not data:
        raise AssertionError("%s has no version information" % program)
    key, value, _, children, _ = _node(data, 0)
    if key != "VS_VERSION_INFO" or len(value) < 52:
        raise AssertionError("%s: a version resource without its fixed part" % program)
    fields = struct.unpack_from("<13I", value)
    if fields[0] != FIXED_INFO_SIGNATURE:
        raise AssertionError("%s: the version's fixed part has no signature" % program)
    strings, language = {}, ""
    for child_key, _, _, tables, _ in children:
        if child_key == "StringFileInfo" and tables:
            language = tables[0][0]
            for name, text, is_text, _, _ in tables[0][3]:
                strings[name] = text.decode("utf-16-le").rstrip("\0") if is_text else text
    return VersionInfo(file_version=_four_numbers(fields[2], fields[3]),
                       product_version=_four_numbers(fields[4], fields[5]), strings=strings,
                       language=language)
