"""The ways a media file can reach a player damaged or in an unexpected form, made from
the committed Medias at test time. A picture damage gives the bytes to write and, when
the picture is still a picture, what it looks like (height x width x RGBA, uint8)."""

import random
import struct

import numpy
from PIL import Image

import png_file

SEED = 20240611  # the same "random" files every run
TOO_WIDE = 16385  # one more than the largest texture Mesa's drivers make
TAG_PADDING = 256
SHORT_CUT = 5003  # bytes: about 0.3 s at 128 kbit/s, ending inside a frame
FLIPPED_AT = 40  # bytes into the first pixel chunk: past zlib's header, in every picture


def picture(path):
    """The committed picture as RGBA."""
    return numpy.asarray(Image.open(path).convert("RGBA"))


def random_bytes(size):
    return random.Random(SEED).randbytes(size)


def half(data):
    return data[:len(data) // 2]


def opaque(rgb):
    return numpy.dstack([rgb, numpy.full(rgb.shape[:2], 255, numpy.uint8)])


# --- damage inside a PNG's chunks, which libpng finds and reports itself ---

def flipped_pixel_byte(data):
    """One byte of the compressed pixels flipped; the chunk's checksum no longer fits."""
    damaged = bytearray(data)
    damaged[data.index(b"IDAT") + 4 + FLIPPED_AT] ^= 0xFF
    return bytes(damaged)


def taller_than_its_pixels(data):
    """The header claims twice the rows that the pixel data holds."""
    pairs = png_file.chunks(data)
    kind, header = pairs[0]
    height = struct.unpack(">I", header[4:8])[0]
    pairs[0] = (kind, header[:4] + struct.pack(">I", 2 * height) + header[8:])
    return png_file.join(pairs)


def damaged_text_chunk(data):
    """A text chunk whose checksum does not fit: libpng drops it and goes on."""
    pairs = png_file.chunks(data)
    text = png_file.chunk(b"tEXt", b"Comment\0damaged")[:-4] + bytes(4)
    return (png_file.SIGNATURE + png_file.chunk(*pairs[0]) + text +
            b"".join(png_file.chunk(kind, body) for kind, body in pairs[1:]))


# --- pictures still well formed, in another layout: (bytes, appearance) ---

def palette(rgba, wants_alpha):
    """256 colours. With alpha, index 0 is the one transparent entry (SDL_image turns
    that into a colour key) and the opaque pixels share the other 255."""
    colours = 255 if wants_alpha else 256
    quantized = Image.fromarray(rgba[:, :, :3]).quantize(colours, dither=Image.NONE)
    indices = numpy.asarray(quantized, dtype=numpy.uint8)
    entries = numpy.asarray(quantized.getpalette()[:colours * 3], numpy.uint8).reshape(-1, 3)
    looks = entries[indices]
    transparency = None
    if wants_alpha:
        clear = rgba[:, :, 3] < 128
        indices = numpy.where(clear, 0, indices + 1).astype(numpy.uint8)
        # A loud colour for the transparent entry: it shows if the key were lost.
        entries = numpy.vstack([[255, 0, 255], entries])
        transparency = [0]
        looks = numpy.dstack([looks, numpy.where(clear, 0, 255).astype(numpy.uint8)])
    else:
        looks = opaque(looks)
    data = png_file.encode(indices, png_file.PALETTE, palette=entries.tolist(),
                           transparency=transparency)
    return data, looks


def grey(rgba, wants_alpha):
    levels = numpy.asarray(Image.fromarray(rgba[:, :, :3]).convert("L"))
    looks = numpy.dstack([levels] * 3 + [rgba[:, :, 3] if wants_alpha else
                                         numpy.full(levels.shape, 255, numpy.uint8)])
    if wants_alpha:
        data = png_file.encode(numpy.dstack([levels, rgba[:, :, 3]]), png_file.GREY_ALPHA)
    else:
        data = png_file.encode(levels, png_file.GREY)
    return data, looks


def sixteen_bits(rgba, wants_alpha):
    """The same picture at 16 bits a channel: it must look exactly the same."""
    channels = rgba if wants_alpha else rgba[:, :, :3]
    wide = channels.astype(numpy.uint16) * 257
    data = png_file.encode(wide, png_file.RGBA if wants_alpha else png_file.RGB)
    return data, rgba if wants_alpha else opaque(rgba[:, :, :3])


def other_alpha(rgba, wants_alpha):
    """No alpha where the loader wants it (every pixel then opaque), or alpha where the
    loader wants none (a gradient, which an RGB texture must drop)."""
    if wants_alpha:
        data = png_file.encode(rgba[:, :, :3], png_file.RGB)
        return data, opaque(rgba[:, :, :3])
    height, width = rgba.shape[:2]
    ramp = numpy.tile(numpy.linspace(0, 255, width).astype(numpy.uint8), (height, 1))
    data = png_file.encode(numpy.dstack([rgba[:, :, :3], ramp]), png_file.RGBA)
    return data, opaque(rgba[:, :, :3])


def too_wide(wants_alpha):
    pixels = numpy.full((2, TOO_WIDE, 4 if wants_alpha else 3), 90, numpy.uint8)
    return png_file.encode(pixels, png_file.RGBA if wants_alpha else png_file.RGB)


# --- sounds ---

def cut_short(data):
    """The first 0.3 s or so, cut inside a frame (a third of a shorter file): music this
    short loops several times before a ball can reach the fighter."""
    return data[:min(SHORT_CUT, len(data) // 3)]


def id3_tag_only():
    """An ID3v2.3 tag with a title and padding, and not one audio frame after it."""
    text = b"\x00Zorvan"
    frame = b"TIT2" + len(text).to_bytes(4, "big") + b"\x00\x00" + text
    body = frame + bytes(TAG_PADDING)
    size = len(body)
    # The tag's size is written 7 bits a byte.
    synchsafe = bytes((size >> shift) & 0x7F for shift in (21, 14, 7, 0))
    return b"ID3\x03\x00\x00" + synchsafe + body
