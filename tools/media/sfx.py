"""The short sounds: the title's jingle, a parry, and the fighter's fall."""

import numpy as np

import synth
from synth import RATE

SEED = 4242


def _place(out, signal, seconds):
    synth.mix_into(out, signal, int(round(seconds * RATE)), wrap=False)


def _with_room(dry, wet_level, seed):
    """Adds a short room, keeping the length (the tail is faded into the end)."""
    rng = np.random.RandomState(seed)
    ir = synth.room_response(rng, seconds=0.8, decay=0.22)
    wet = synth.convolve(dry, ir, circular=False)[:dry.shape[0]]
    return dry + wet_level * wet


def intro():
    """About 2.3 s: two quick drum strokes and a rising koto run, then a big stroke with
    a full chord, a gong and a high bell that rings out."""
    rng = np.random.RandomState(SEED)
    length = 2.3
    out = np.zeros((int(length * RATE), 2))
    _place(out, synth.pan(synth.taiko(rng, pitch=80, strength=0.5), 0), 0.0)
    _place(out, synth.pan(synth.taiko(rng, pitch=80, strength=0.6), 0), 0.16)
    for i, note in enumerate(("D4", "A4", "D5", "E5", "F5", "A5")):
        tone = synth.koto(rng, note, seconds=1.2)
        _place(out, synth.pan(tone * 0.5, -0.5 + 0.2 * i), 0.05 + 0.055 * i)
    hit = 0.42
    _place(out, synth.pan(synth.taiko(rng, seconds=1.2, pitch=58, strength=1.0), 0), hit)
    for i, note in enumerate(("D3", "A3", "D4", "E4", "A4", "D5")):
        tone = synth.koto(rng, note, seconds=1.8, brightness=1.2)
        _place(out, synth.pan(tone * 0.38, -0.6 + 0.24 * i), hit + 0.012 * i)
    _place(out, synth.pan(synth.gong(rng, "D2", seconds=1.8) * 0.5, 0), hit)
    _place(out, synth.pad(rng, ("D4", "A4", "E5"), seconds=1.8, attack=0.05, release=1.2) *
           0.5, hit)
    _place(out, synth.pan(synth.koto(rng, "D6", seconds=1.7, brightness=1.4) * 0.35, 0.4),
           hit + 0.2)
    out = _with_room(out, 0.3, SEED + 1)
    return synth.fade(out, 0.0, 0.5)


def hit():
    """0.16 s: a hard wooden clack with a dull thump under it; the thump carries the
    weight, the clack makes it cut through the music."""
    rng = np.random.RandomState(SEED + 2)
    length = 0.16
    t = synth.times(length)
    out = np.zeros(t.size)
    clack = synth.clapper(rng, seconds=0.1, strength=1.0)
    out[:clack.size] += clack
    f = 95 + 120 * np.exp(-t / 0.012)
    thump = np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.05)
    out += 0.8 * thump
    crack = synth.spectral_filter(synth.noise(rng, 0.03), low=2500) * np.exp(
        -synth.times(0.03) / 0.004)
    out[:crack.size] += 0.5 * crack
    # saturate the first peaks so the parry sounds hard and stands out at a sane peak level
    out = np.tanh(3.0 * out) / np.tanh(3.0)
    return synth.fade(out, 0.0005, 0.03)


def die():
    """1.4 s: a koto run falling down the scale, the body hitting the floor, and a low,
    sour chord that dies away."""
    rng = np.random.RandomState(SEED + 3)
    length = 1.4
    out = np.zeros((int(length * RATE), 2))
    run = ("D6", "A5", "F5", "E5", "D5", "A4", "F4", "E4", "D4")
    for i, note in enumerate(run):
        tone = synth.koto(rng, note, seconds=0.7)
        _place(out, synth.pan(tone * 0.45, 0.5 - 0.12 * i), 0.05 * i)
    fall = 0.46
    _place(out, synth.pan(synth.taiko(rng, seconds=0.9, pitch=48, strength=1.0), 0), fall)
    thud = synth.spectral_filter(synth.noise(rng, 0.12), high=600) * np.exp(
        -synth.times(0.12) / 0.03)
    _place(out, synth.pan(thud * 1.2, 0), fall)
    for note in ("D3", "Eb3", "A3"):
        tone = synth.koto(rng, note, seconds=0.9, brightness=0.8)
        _place(out, synth.pan(tone * 0.45, 0), fall + 0.04)
    _place(out, synth.pan(synth.gong(rng, "Eb2", seconds=0.9) * 0.35, 0), fall + 0.02)
    out = _with_room(out, 0.25, SEED + 4)
    return synth.fade(out, 0.0, 0.35)
