"""Instruments and effects for the game's sounds, all from plain maths and seeded noise:
a koto-like plucked string, taiko drums, a wooden clapper, a soft reed pad, a gong, and a
small room reverb. Every function returns float64 samples at RATE, mono unless said."""

import math

import numpy as np

RATE = 44100
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def midi(name):
    """'A4' -> 69, 'Bb3' -> 58, 'F#5' -> 78."""
    n = NOTE_NAMES[name[0]]
    rest = name[1:]
    while rest and rest[0] in "b#":
        n += -1 if rest[0] == "b" else 1
        rest = rest[1:]
    return n + 12 * (int(rest) + 1)


def hz(note):
    return 440.0 * 2 ** ((midi(note) if isinstance(note, str) else note) / 12 - 69 / 12)


def times(seconds):
    return np.arange(int(round(seconds * RATE))) / RATE


def fade(signal, seconds_in, seconds_out):
    """Short linear ramps at both ends, so a sound never starts or stops on a jump."""
    out = signal.copy()
    n_in, n_out = int(seconds_in * RATE), int(seconds_out * RATE)
    shape = (-1,) + (1,) * (signal.ndim - 1)
    if n_in:
        out[:n_in] *= np.linspace(0, 1, n_in, endpoint=False).reshape(shape)
    if n_out:
        out[-n_out:] *= np.linspace(1, 0, n_out).reshape(shape)
    return out


def spectral_filter(signal, low=None, high=None, order=2):
    """Smooth high-pass (low) and low-pass (high) in Hz, applied by FFT; it treats the
    signal as circular, which suits the music loop (pad one-shot sounds first)."""
    spectrum = np.fft.rfft(signal, axis=0)
    f = np.fft.rfftfreq(signal.shape[0], 1 / RATE)
    gain = np.ones_like(f)
    if high is not None:
        gain /= np.sqrt(1 + (f / high) ** (2 * order))
    if low is not None:
        gain *= 1 - 1 / np.sqrt(1 + (np.maximum(f, 1e-9) / low) ** (2 * order))
    if signal.ndim == 2:
        gain = gain[:, None]
    return np.fft.irfft(spectrum * gain, n=signal.shape[0], axis=0)


def noise(rng, seconds):
    return rng.uniform(-1, 1, int(round(seconds * RATE)))


def koto(rng, note, seconds=1.6, brightness=1.0):
    """A plucked silk string: decaying partials, the high ones dying first, a little
    stretched, with a short pick noise."""
    f0 = hz(note)
    t = times(seconds)
    out = np.zeros_like(t)
    pluck = 0.18
    for k in range(1, 13):
        fk = f0 * k * math.sqrt(1 + 0.00025 * k * k)
        if fk > RATE / 2.2:
            break
        amp = abs(math.sin(math.pi * k * pluck)) / k ** (1.25 / brightness)
        tau = 0.9 * (220 / f0) ** 0.3 / (1 + 0.55 * (k - 1))
        out += amp * np.exp(-t / tau) * np.sin(2 * math.pi * fk * t + rng.uniform(0, 0.3))
    out *= np.minimum(1, t / 0.002)
    pick = noise(rng, 0.012) * np.exp(-times(0.012) / 0.003) * 0.25
    out[:pick.size] += pick
    return fade(out / 1.6, 0, 0.03)


def bass(rng, note, seconds=0.5):
    """A round plucked bass: fundamental, a touch of octave, quick decay."""
    f0 = hz(note)
    t = times(seconds)
    env = np.exp(-t / 0.32) * np.minimum(1, t / 0.004)
    out = np.sin(2 * math.pi * f0 * t) + 0.35 * np.sin(4 * math.pi * f0 * t + 0.5)
    out += 0.12 * np.sin(6 * math.pi * f0 * t)
    return fade(out * env * 0.8, 0, 0.04)


def taiko(rng, seconds=0.7, pitch=62.0, strength=1.0):
    """The big drum: a falling boom and the stick's slap."""
    t = times(seconds)
    f = pitch + 85 * np.exp(-t / 0.025)
    phase = 2 * math.pi * np.cumsum(f) / RATE
    boom = np.sin(phase) * np.exp(-t / 0.22)
    slap = spectral_filter(noise(rng, seconds), low=200, high=2200) * np.exp(-t / 0.018)
    out = np.tanh(1.6 * (boom + 0.9 * slap)) / math.tanh(1.6)
    return fade(out * strength, 0, 0.05)


def shime(rng, seconds=0.18, strength=1.0):
    """The small, tight drum: a high knock with a ring."""
    t = times(seconds)
    f = 330 + 140 * np.exp(-t / 0.01)
    phase = 2 * math.pi * np.cumsum(f) / RATE
    ring = np.sin(phase) * np.exp(-t / 0.05)
    slap = spectral_filter(noise(rng, seconds), low=1200, high=6000) * np.exp(-t / 0.012)
    return fade((0.8 * ring + 0.7 * slap) * strength, 0, 0.02)


def clapper(rng, seconds=0.09, strength=1.0):
    """Two blocks of hard wood struck together: a few bright, fast-dying modes."""
    t = times(seconds)
    out = np.zeros_like(t)
    for f, tau, a in ((1270, 0.022, 1.0), (2140, 0.016, 0.6), (3470, 0.010, 0.45),
                      (5230, 0.006, 0.3)):
        out += a * np.sin(2 * math.pi * f * t + rng.uniform(0, 6.28)) * np.exp(-t / tau)
    click = noise(rng, 0.003) * 0.6
    out[:click.size] += click
    return fade(out * strength / 1.6, 0, 0.01)


def pad(rng, notes, seconds, attack=0.4, release=0.5):
    """A soft reed-organ chord (like a mouth organ), slightly detuned left and right.
    Returns stereo (n, 2)."""
    t = times(seconds)
    env = np.minimum(1, t / attack) * np.minimum(1, (seconds - t) / release)
    out = np.zeros((t.size, 2))
    for note in notes:
        f0 = hz(note)
        for side, detune in ((0, 0.9985), (1, 1.0015)):
            tone = np.zeros_like(t)
            for k, a in ((1, 1.0), (2, 0.45), (3, 0.3), (4, 0.12), (5, 0.08)):
                tone += a * np.sin(2 * math.pi * f0 * detune * k * t + rng.uniform(0, 6.28))
            out[:, side] += tone
    return out * env[:, None] / (2.2 * len(notes))


def gong(rng, note, seconds=1.5):
    """A bronze gong: inharmonic partials with a slow shimmer."""
    f0 = hz(note)
    t = times(seconds)
    out = np.zeros_like(t)
    for ratio, a, tau in ((1.0, 1.0, 0.9), (1.52, 0.5, 0.7), (2.03, 0.6, 0.6),
                          (2.74, 0.35, 0.45), (3.77, 0.25, 0.3), (5.41, 0.15, 0.2)):
        wobble = 1 + 0.002 * np.sin(2 * math.pi * 3.1 * t)
        out += a * np.sin(2 * math.pi * f0 * ratio * wobble * t) * np.exp(-t / tau)
    return fade(out * np.minimum(1, t / 0.003) / 2.0, 0, 0.1)


def room_response(rng, seconds=1.1, decay=0.32):
    """A stereo impulse response: sparse early echoes, then a dark exponential tail."""
    t = times(seconds)
    ir = np.zeros((t.size, 2))
    for side in (0, 1):
        tail = rng.normal(0, 1, t.size) * np.exp(-t / decay)
        tail = spectral_filter(tail, high=4500) * 0.1
        for delay, a in ((0.011, 0.5), (0.017, 0.35), (0.029, 0.3), (0.041, 0.2)):
            i = int((delay + 0.003 * side) * RATE)
            ir[i, side] += a
        ir[:, side] += tail * np.minimum(1, t / 0.02)
    # unit energy per channel, so the wet level is set by the caller alone
    return ir / np.sqrt((ir ** 2).sum(axis=0))


def convolve(dry, ir, circular):
    """Each channel of dry (n, 2) through the matching channel of ir (m, 2). With
    circular, the tail wraps round to the start (a loop); otherwise the result is
    n + m - 1 long."""
    n = dry.shape[0] if circular else dry.shape[0] + ir.shape[0] - 1
    size = 1 << (n - 1).bit_length()
    if circular:
        size = n
        wet_ir = np.zeros((n, 2))
        m = min(ir.shape[0], n)
        wet_ir[:m] = ir[:m]
        ir = wet_ir
    a = np.fft.rfft(dry, n=size, axis=0)
    b = np.fft.rfft(ir, n=size, axis=0)
    return np.fft.irfft(a * b, n=size, axis=0)[:n]


def pan(mono, position):
    """Equal-power pan: -1 left, 0 centre, 1 right."""
    angle = (position + 1) * math.pi / 4
    return np.stack([mono * math.cos(angle), mono * math.sin(angle)], axis=1)


def mix_into(buffer, signal, start, wrap):
    """Adds signal at sample start; with wrap, what runs past the end goes to the start."""
    n = buffer.shape[0]
    end = start + signal.shape[0]
    if end <= n:
        buffer[start:end] += signal
        return
    head = n - start
    buffer[start:] += signal[:head]
    rest = signal[head:]
    if wrap:
        buffer[:rest.shape[0]] += rest
