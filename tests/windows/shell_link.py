"""Windows shortcut files (.lnk) read as the shell reads them: what they start, in which
working folder, with which arguments and icon (the Shell Link binary file format)."""

import struct
from dataclasses import dataclass

HEADER_SIZE = 0x4C
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")
HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80
STRINGS = (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION)
LOCAL_BASE_PATH = 0x01  # LinkInfo flag: the target is on a local volume


@dataclass
class ShellLink:
    target: str  # the local path of what it starts
    working_dir: str
    arguments: str
    icon_location: str
    icon_index: int
    show_command: int
    description: str


def _c_string(data, start, encoding):
    width = 2 if encoding == "utf-16-le" else 1
    end = start
    while data[end:end + width] != b"\0" * width:
        end += width
    return data[start:end].decode(encoding)


def read(path):
    with open(path, "rb") as file:
        data = file.read()
    size, clsid, flags = struct.unpack_from("<I16sI", data, 0)
    if size != HEADER_SIZE or clsid != LINK_CLSID:
        raise ValueError("%s is not a shell link" % path)
    icon_index, show_command = struct.unpack_from("<iI", data, 0x38)
    position = HEADER_SIZE
    if flags & HAS_ID_LIST:
        (list_size,) = struct.unpack_from("<H", data, position)
        position += 2 + list_size
    target = ""
    if flags & HAS_LINK_INFO:
        info_size, info_header_size, info_flags, _, base_offset = struct.unpack_from(
            "<5I", data, position)
        if info_flags & LOCAL_BASE_PATH:
            target = _c_string(data, position + base_offset, "cp1252")
            if info_header_size >= 0x24:
                (unicode_offset,) = struct.unpack_from("<I", data, position + 0x1C)
                target = _c_string(data, position + unicode_offset, "utf-16-le")
        position += info_size
    strings = {}
    width, encoding = (2, "utf-16-le") if flags & IS_UNICODE else (1, "cp1252")
    for flag in STRINGS:
        if flags & flag:
            (count,) = struct.unpack_from("<H", data, position)
            position += 2
            # Wine counts the terminating zero too, Windows does not.
            strings[flag] = data[position:position + count * width].decode(encoding).rstrip("\0")
            position += count * width
    return ShellLink(target=target, working_dir=strings.get(HAS_WORKING_DIR, ""),
                     arguments=strings.get(HAS_ARGUMENTS, ""),
                     icon_location=strings.get(HAS_ICON_LOCATION, ""), icon_index=icon_index,
                     show_command=show_command, description=strings.get(HAS_NAME, ""))
