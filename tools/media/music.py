"""The level music: 16 bars at 126 beats a minute in D minor with a Japanese colour
(koto melody, bass, reed pad, taiko, small drum, clappers). It is rendered as a circle:
every note's tail and the reverb that runs past the last bar are added to the first, so
the last sample leads straight into the first and the loop has no seam."""

import numpy as np

import synth
from synth import RATE

EIGHTH = 10500  # samples: 126 beats a minute gives exactly 44100 * 60 / 126 / 2
BAR = 8 * EIGHTH
BARS = 16
LENGTH = BARS * BAR  # 1 344 000 samples, 30.48 s
SEED = 1977

# Two bars a chord: name, bass root, pad notes.
CHORDS = [("Dm", "D2", ("D3", "A3", "E4", "F4")), ("Bb", "Bb1", ("Bb2", "F3", "D4", "A4")),
          ("C", "C2", ("C3", "G3", "E4", "G4")), ("A", "A1", ("A2", "E3", "D4", "A4"))] * 2

# The koto melody, one bar a line, in eighths: a note, "-" to hold, "." for a rest.
MELODY = """
D5 - A4 - D5 E5 F5 -
E5 D5 A4 - . . . .
Bb4 - D5 - F5 - E5 D5
E5 - - - . . A4 -
C5 - E5 - G5 - F5 E5
F5 E5 D5 - . . C5 -
E5 - D5 - E5 F5 E5 -
A4 - - - . . D5 E5
D6 - C6 A5 - G5 A5 -
F5 G5 A5 - D6 - . .
D6 - Bb5 - A5 F5 G5 A5
F5 - D5 - . . F5 G5
A5 - G5 - E5 - G5 A5
C6 - A5 G5 E5 - . .
D5 E5 F5 - E5 D5 E5 -
A4 - - - . . E5 F5
"""

# One bar of drums per row, eighths: T big taiko, t soft taiko, s small drum, c clapper.
GROOVE = ["T . s c t c s c", "T . s c T c s s"]
FILL = "T c T c T T s T"

# Part levels: the koto melody leads, the drums drive without burying it.
MELODY_LEVEL = 0.6
ECHO_LEVEL = 0.2
BASS_LEVEL = 0.3
PAD_LEVEL = 0.28
DRUM_LEVEL = 0.5


def _events(line):
    """'D5 - A4 .' -> [(0, 'D5', 2), (2, 'A4', 1)]: start eighth, note, length."""
    tokens = line.split()
    events = []
    for i, tok in enumerate(tokens):
        if tok in "-.":
            continue
        length = 1
        while i + length < len(tokens) and tokens[i + length] == "-":
            length += 1
        events.append((i, tok, length))
    return events


def _melody(rng, out):
    for bar, line in enumerate(l for l in MELODY.strip().splitlines()):
        for start, note, length in _events(line):
            tone = synth.koto(rng, note, seconds=0.35 + 0.12 * length + 0.8)
            at = bar * BAR + start * EIGHTH
            synth.mix_into(out, synth.pan(tone * MELODY_LEVEL, 0.25), at, wrap=True)
            # a quiet echo of the melody an octave down, on the other side
            if length >= 2:
                low = synth.koto(rng, synth.midi(note) - 12, seconds=1.2, brightness=0.7)
                synth.mix_into(out, synth.pan(low * ECHO_LEVEL, -0.4), at + EIGHTH // 2,
                               wrap=True)


def _bass(rng, out):
    for pair, (_, root, _) in enumerate(CHORDS):
        r = synth.midi(root)
        for bar in range(2):
            for eighth, step in ((0, 0), (2, 0), (3, 12), (4, 7), (6, 0), (7, 12)):
                if bar == 1 and eighth == 7:
                    step = 10
                tone = synth.bass(rng, r + step, seconds=0.45)
                at = (2 * pair + bar) * BAR + eighth * EIGHTH
                synth.mix_into(out, synth.pan(tone * BASS_LEVEL, 0), at, wrap=True)


def _pads(rng, out):
    for pair, (_, _, notes) in enumerate(CHORDS):
        chord = synth.pad(rng, notes, seconds=2 * BAR / RATE + 0.4, attack=0.35, release=0.5)
        synth.mix_into(out, chord * PAD_LEVEL, 2 * pair * BAR, wrap=True)


def _drums(rng, out):
    voices = {
        "T": lambda: synth.pan(synth.taiko(rng, strength=0.85), 0),
        "t": lambda: synth.pan(synth.taiko(rng, pitch=74, strength=0.45), 0.1),
        "s": lambda: synth.pan(synth.shime(rng, strength=0.33), -0.2),
        "c": lambda: synth.pan(synth.clapper(rng, strength=0.22), 0.45),
    }
    for bar in range(BARS):
        line = FILL if bar % 4 == 3 else GROOVE[bar // 8]
        for eighth, hit in enumerate(line.split()):
            if hit in voices:
                synth.mix_into(out, voices[hit]() * DRUM_LEVEL, bar * BAR + eighth * EIGHTH,
                               wrap=True)


def render():
    """The loop, stereo float, LENGTH samples; its end joins its start."""
    rng = np.random.RandomState(SEED)
    dry = np.zeros((LENGTH, 2))
    _melody(rng, dry)
    _bass(rng, dry)
    _pads(rng, dry)
    _drums(rng, dry)
    wet = synth.convolve(dry, synth.room_response(rng), circular=True)
    mix = dry + 0.35 * wet
    return synth.spectral_filter(mix, low=28)
