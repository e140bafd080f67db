"""PNG files written byte by byte, so that any layout can be made: palette, grey, grey
with alpha, RGB, RGBA, 8 or 16 bits a channel (Pillow writes no 16-bit colour)."""

import struct
import zlib

import numpy

SIGNATURE = b"\x89PNG\r\n\x1a\n"
GREY, RGB, PALETTE, GREY_ALPHA, RGBA = 0, 2, 3, 4, 6
CHANNELS = {GREY: 1, RGB: 3, PALETTE: 1, GREY_ALPHA: 2, RGBA: 4}


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def encode(pixels, colour_type, palette=None, transparency=None):
    """pixels: a height x width x channels array (uint8, or uint16 for 16 bits a
    channel; height x width for one channel). palette: (r, g, b) entries;
    transparency: the tRNS chunk's bytes."""
    pixels = numpy.asarray(pixels)
    if pixels.ndim == 2:
        pixels = pixels[:, :, None]
    height, width, channels = pixels.shape
    if channels != CHANNELS[colour_type]:
        raise ValueError("%d channels for colour type %d" % (channels, colour_type))
    depth = 16 if pixels.dtype == numpy.uint16 else 8
    samples = pixels.astype(">u2" if depth == 16 else "u1")
    # Filter type 0 in front of every row.
    rows = b"".join(b"\0" + samples[y].tobytes() for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0)
    out = SIGNATURE + chunk(b"IHDR", header)
    if palette is not None:
        out += chunk(b"PLTE", bytes(v for entry in palette for v in entry))
    if transparency is not None:
        out += chunk(b"tRNS", bytes(transparency))
    return out + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def chunks(data):
    """The chunks of a PNG file as (type, data) pairs, checksums left out."""
    out = []
    at = len(SIGNATURE)
    while at + 8 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        out.append((data[at + 4:at + 8], data[at + 8:at + 8 + length]))
        at += 12 + length
    return out


def join(pairs):
    """A PNG file of these chunks, each with its right checksum."""
    return SIGNATURE + b"".join(chunk(kind, data) for kind, data in pairs)
