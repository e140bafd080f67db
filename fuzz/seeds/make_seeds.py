#!/usr/bin/env python3
"""Writes the fuzz targets' seeds into fuzz/corpus: small real files of every kind the
loaders meet, so that the fuzzer starts inside the decoders rather than at their doors.

Pictures: every PNG layout the texture loader converts (palette of 1, 2, 4 and 8 bits,
with and without transparency; grey of 1 to 16 bits, with alpha; RGB and RGBA of 8 and
16 bits), each also interlaced, and a few ancillary chunks libpng acts on.
Sounds: lame's MPEG-1, -2 and -2.5 layer III (CBR with an Info tag, VBR with a Xing tag,
with a CRC, mono), ID3v2 and ID3v1 tags, and silent layer I and II frames built here.
Needs lame and sox for the sounds (python3 and zlib only for the pictures).
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "corpus")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


# Adam7: (first column, first row, column step, row step) of each pass.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def pack_row(samples, depth):
    """Samples of one row (ints) packed at depth bits each."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc, bits = (acc << depth) | s, bits + depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def filtered(row, previous, kind, bpp):
    """One row under PNG filter type kind (0 none, 1 sub, 2 up, 3 average, 4 Paeth)."""
    out = bytearray()
    for i, byte in enumerate(row):
        left = row[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            predictor = left
        elif kind == 2:
            predictor = up
        elif kind == 3:
            predictor = (left + up) // 2
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
        else:
            predictor = 0
        out.append((byte - predictor) % 256)
    return bytes(out)


CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def png(width, height, depth, colour, pixel, interlaced=False, extra=b""):
    """pixel(x, y) gives the samples of one pixel. The rows take the five filter types in
    turn, so that libpng's unfiltering runs for each."""
    bpp = max(1, depth * CHANNELS[colour] // 8)
    raw = bytearray()
    row_index = 0
    for x0, y0, dx, dy in ADAM7 if interlaced else [(0, 0, 1, 1)]:
        xs = range(x0, width, dx)
        if not xs:
            continue
        previous = None
        for y in range(y0, height, dy):
            row = pack_row([s for x in xs for s in pixel(x, y)], depth)
            previous = previous or bytes(len(row))
            kind = row_index % 5
            raw.append(kind)
            raw += filtered(row, previous, kind, bpp)
            previous = row
            row_index += 1
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def palette(entries):
    return chunk(b"PLTE", b"".join(bytes((i * 53 % 256, i * 97 % 256, i * 31 % 256))
                                   for i in range(entries)))


def pictures():
    w, h = 5, 4
    top = lambda depth: (1 << depth) - 1
    out = {}
    for interlaced in (False, True):
        suffix = "_interlaced" if interlaced else ""
        for depth in (1, 2, 4, 8):
            entries = 1 << depth
            pix = lambda x, y, n=entries: [(x + 2 * y) % n]
            out[f"palette{depth}{suffix}.png"] = png(w, h, depth, 3, pix, interlaced, palette(entries))
            out[f"palette{depth}_trns{suffix}.png"] = png(
                w, h, depth, 3, pix, interlaced,
                palette(entries) + chunk(b"tRNS", bytes(255 - 60 * i % 256 for i in range(min(entries, 3)))))
        for depth in (1, 2, 4, 8, 16):
            pix = lambda x, y, d=depth: [(x * 3 + y * 5) % (top(d) + 1)]
            out[f"grey{depth}{suffix}.png"] = png(w, h, depth, 0, pix, interlaced)
        out[f"grey8_trns{suffix}.png"] = png(w, h, 8, 0, lambda x, y: [x * 40], interlaced,
                                              chunk(b"tRNS", struct.pack(">H", 40)))
        for depth in (8, 16):
            t = top(depth)
            out[f"grey_alpha{depth}{suffix}.png"] = png(w, h, depth, 4, lambda x, y, t=t: [x * t // 4, y * t // 3], interlaced)
            out[f"rgb{depth}{suffix}.png"] = png(w, h, depth, 2, lambda x, y, t=t: [x * t // 4, y * t // 3, t - x * t // 4], interlaced)
            out[f"rgba{depth}{suffix}.png"] = png(w, h, depth, 6, lambda x, y, t=t: [x * t // 4, y * t // 3, t // 2, (x + y) * t // 7], interlaced)
        out[f"rgb8_trns{suffix}.png"] = png(w, h, 8, 2, lambda x, y: [x * 60, y * 80, 10], interlaced,
                                             chunk(b"tRNS", struct.pack(">HHH", 60, 80, 10)))
    # Ancillary chunks that change what libpng hands over: gamma, chromaticities, sRGB,
    # significant bits, background, an ICC profile, text, and an animated PNG's control.
    ancillary = (chunk(b"gAMA", struct.pack(">I", 45455)) +
                 chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000)) +
                 chunk(b"sBIT", bytes((5, 6, 5, 8))) + chunk(b"bKGD", struct.pack(">HHH", 1, 2, 3)) +
                 chunk(b"pHYs", struct.pack(">IIB", 2835, 2835, 1)) + chunk(b"tEXt", b"Title\0ball") +
                 chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"a hopping ball")) +
                 chunk(b"iTXt", b"Author\0\0\0en\0Autor\0fighter") + chunk(b"tIME", struct.pack(">HBBBBB", 2026, 12, 18, 15, 0, 0)))
    out["rgba8_ancillary.png"] = png(w, h, 8, 6, lambda x, y: [x * 60, y * 80, 10, 200], False, ancillary)
    out["rgb8_srgb.png"] = png(w, h, 8, 2, lambda x, y: [x * 60, y * 80, 10], False, chunk(b"sRGB", b"\0"))
    out["grey8_iccp.png"] = png(w, h, 8, 0, lambda x, y: [x * 60], False,
                                chunk(b"iCCP", b"profile\0\0" + zlib.compress(b"\0" * 132)))
    out["rgba8_apng.png"] = png(w, h, 8, 6, lambda x, y: [x * 60, y * 80, 10, 200], False,
                                chunk(b"acTL", struct.pack(">II", 1, 0)) +
                                chunk(b"fcTL", struct.pack(">IIIIIHHBB", 0, w, h, 0, 0, 1, 10, 0, 0)))
    return out


# MPEG audio frame headers (big-endian) for silent layer I and II frames: all bit
# allocations zero, so that any payload of zeros is a valid frame.
def silent_frames(header, frame_bytes, count):
    return struct.pack(">I", header).ljust(frame_bytes, b"\0") * count


def sounds():
    out = {}
    # MPEG-1 layer I, 32 kbps, 44.1 kHz, stereo: 12 * 32000 / 44100 slots of 4 bytes.
    out["layer1_32k_44k.mp2"] = silent_frames(0xFFFF1000, 4 * (12 * 32000 // 44100), 12)
    # MPEG-1 layer II, 32 kbps, 44.1 kHz, mono: 144 * 32000 / 44100 bytes.
    out["layer2_32k_44k_mono.mp2"] = silent_frames(0xFFFD10C0, 144 * 32000 // 44100, 12)
    # MPEG-2 layer II, 8 kbps, 22.05 kHz, mono.
    out["layer2_mpeg2_8k_22k.mp2"] = silent_frames(0xFFF510C0, 144 * 8000 // 22050, 12)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "tone.wav")
        encodings = {
            "cbr_info_44k.mp3": (44100, 2, ["-b", "32"]),
            "vbr_xing_32k.mp3": (32000, 1, ["-V", "6"]),
            "crc_48k.mp3": (48000, 1, ["-b", "32", "-p"]),
            "mpeg2_24k.mp3": (24000, 1, ["-b", "16"]),
            "mpeg2_16k_vbr.mp3": (16000, 1, ["-V", "8"]),
            "mpeg25_8k.mp3": (8000, 1, ["-b", "8"]),
            "mpeg25_11k_stereo.mp3": (11025, 2, ["-b", "16", "-m", "j"]),
            "id3v2_tags.mp3": (22050, 1, ["-b", "16", "--id3v2-only", "--tt", "Hit", "--ta", "Zorvan",
                                          "--tc", "parried", "--ty", "2026", "--tn", "3"]),
            "id3v1_tag.mp3": (22050, 1, ["-b", "16", "--id3v1-only", "--tt", "Hit", "--ta", "Zorvan"]),
            "no_tag_frames.mp3": (22050, 1, ["-b", "16", "-t"]),
        }
        for name, (rate, channels, options) in encodings.items():
            subprocess.run(["sox", "-R", "-n", "-r", str(rate), "-c", str(channels), "-b", "16", wav,
                            "synth", "0.15", "sine", "440", "vol", "0.5"], check=True)
            mp3 = os.path.join(tmp, name)
            subprocess.run(["lame", "--silent", "--noreplaygain"] + options + [wav, mp3],
                           check=True)
            with open(mp3, "rb") as f:
                out[name] = f.read()
    return out


def write(folder, files, tag=""):
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        stem, dot, ext = name.rpartition(".")
        with open(os.path.join(folder, stem + tag + dot + ext), "wb") as f:
            f.write(data)


def main():
    what = sys.argv[1:] or ["pictures", "sounds"]
    if "pictures" in what:
        # Tagged with their size: the 3x2 seeds beside them come from the texture tests.
        write(os.path.join(CORPUS, "picture_fuzz"), pictures(), "_5x4")
    if "sounds" in what:
        write(os.path.join(CORPUS, "sound_fuzz"), sounds())


if __name__ == "__main__":
    main()
