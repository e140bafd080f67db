"""What the game played, as SDL's disk audio driver records it (raw 16-bit stereo at
44100 Hz), and whether a stretch of it is a given sound file."""

import os
import subprocess

import numpy

import pictures

RATE = 44100
FRAME_BYTES = 4  # 16-bit stereo
BUFFER_MILLISECONDS = 23  # the sound layer's 1024-frame buffers: the driver keeps pace
LOUD = 500  # a peak above this (of 32767) is not silence
SAME_SOUND = 0.9  # normalised correlation of a recording with its source file


def environment(path):
    """The variables that make the game record its output into path."""
    return {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path,
            "SDL_DISKAUDIODELAY": str(BUFFER_MILLISECONDS)}


def seconds_to_bytes(seconds):
    return int(seconds * RATE) * FRAME_BYTES


def recorded_bytes(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def read(path, start=0, end=None):
    """Bytes start..end of the recording, as mono samples (the channels' mean)."""
    with open(path, "rb") as raw:
        raw.seek(start)
        data = raw.read(-1 if end is None else end - start)
    data = data[:len(data) // FRAME_BYTES * FRAME_BYTES]
    stereo = numpy.frombuffer(data, dtype="<i2").reshape(-1, 2).astype(numpy.float64)
    return stereo.mean(axis=1)


def is_loud(samples):
    return samples.size > 0 and float(numpy.abs(samples).max()) > LOUD


def decoded(media_path, seconds=None):
    """A media sound file decoded by sox, as mono samples at the game's rate."""
    command = ["sox", pictures.media(media_path), "-t", "raw", "-r", str(RATE), "-e",
               "signed", "-b", "16", "-c", "2", "-"]
    if seconds is not None:
        command += ["trim", "0", str(seconds)]
    raw = subprocess.run(command, capture_output=True, check=True).stdout
    raw = raw[:len(raw) // FRAME_BYTES * FRAME_BYTES]
    return numpy.frombuffer(raw, dtype="<i2").reshape(-1, 2).astype(numpy.float64).mean(axis=1)


class Reference:
    """A sound file whose pieces are looked for in a recording, piece after piece: decoded
    once and kept at a quarter of the rate (which still tells one sound from another), with
    its spectrum for the size of the pieces, so that each piece costs two transforms of a
    quarter of the size."""

    STEP = 4

    def __init__(self, media_path):
        self.samples = self.reduced(decoded(media_path))
        self.energy = numpy.concatenate(([0.0], numpy.cumsum(self.samples * self.samples)))
        self.spectra = {}  # transform size: the reference's spectrum

    def reduced(self, samples):
        """Means of STEP samples: a quarter of the rate."""
        whole = samples[:samples.size // self.STEP * self.STEP]
        return whole.reshape(-1, self.STEP).mean(axis=1)

    def likeness(self, segment):
        """likeness(the file, segment), from the reduced samples."""
        segment = self.reduced(segment)
        n, size = segment.size, self.samples.size
        if n == 0 or size < n:
            return 0.0
        fft_size = 1 << int(numpy.ceil(numpy.log2(size + n)))
        if fft_size not in self.spectra:
            self.spectra[fft_size] = numpy.fft.rfft(self.samples, fft_size)
        products = numpy.fft.irfft(self.spectra[fft_size] *
                                   numpy.conj(numpy.fft.rfft(segment, fft_size)), fft_size)
        return normalised_best(products[:size - n + 1], self.energy[n:] - self.energy[:-n],
                               float(numpy.dot(segment, segment)))


def normalised_best(products, window_energy, segment_energy):
    """The best normalised correlation, from the products of a segment with every stretch
    of a reference and the energies of both."""
    if segment_energy == 0.0:
        return 0.0
    # Near-silent stretches of the reference would turn rounding noise into a match.
    audible = window_energy > 1e-6 * window_energy.max()
    scores = products[audible] / numpy.sqrt(window_energy[audible] * segment_energy)
    return float(scores.max()) if scores.size else 0.0


def likeness(reference, segment):
    """How well segment matches some stretch of reference: the best normalised
    correlation over every offset, 1.0 for the same samples at any volume."""
    n = segment.size
    if n == 0 or reference.size < n:
        return 0.0
    size = 1 << int(numpy.ceil(numpy.log2(reference.size + n)))
    products = numpy.fft.irfft(
        numpy.fft.rfft(reference, size) * numpy.conj(numpy.fft.rfft(segment, size)), size)
    running = numpy.concatenate(([0.0], numpy.cumsum(reference * reference)))
    return normalised_best(products[:reference.size - n + 1], running[n:] - running[:-n],
                           float(numpy.dot(segment, segment)))


def game_lines(stderr_lines):
    """The standard error lines less the notice that SDL's disk driver writes itself."""
    notice = ("WARNING: You are using the SDL disk writer audio driver!", " Writing to file [")
    return [line for line in stderr_lines if not line.startswith(notice)]
