"""From float samples to the game's MP3 files: levels, 16-bit WAV, then lame with fixed
options. lame writes a LAME/Info header carrying the encoder delay and padding, which
libmpg123 honours, so the decoded sound has exactly the samples given here."""

import subprocess
import wave

import numpy as np

from synth import RATE

PEAK_LIMIT_DB = -2.0  # decoding adds a little overshoot; the files must stay under -1 dBFS
WINDOW = 0.1  # seconds, for the loudness measure


def db(x):
    return 20 * np.log10(max(x, 1e-12))


def loudness_db(signal):
    """The loudest RMS over 100 ms windows, all channels together: what the ear takes
    as a sound's level, for a short effect as for the music."""
    x = signal if signal.ndim == 2 else signal[:, None]
    power = (x ** 2).mean(axis=1)
    n = min(int(WINDOW * RATE), power.size)
    running = np.convolve(power, np.ones(n) / n, mode="valid")
    return 10 * np.log10(max(running.max(), 1e-24))


def level(signal, loudness_target_db):
    """Scales to the target loudness, unless that would put the peak above the limit."""
    gain_db = loudness_target_db - loudness_db(signal)
    peak_db = db(np.abs(signal).max())
    gain_db = min(gain_db, PEAK_LIMIT_DB - peak_db)
    return signal * 10 ** (gain_db / 20)


def write_wav(path, signal):
    x = signal if signal.ndim == 2 else signal[:, None]
    pcm = np.clip(np.rint(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(str(path), "wb") as w:
        w.setnchannels(x.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def lame(wav_path, mp3_path, kbps, mono):
    """Constant bit rate, no tags but lame's own header, no replay-gain scan."""
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-q", "2", "--cbr", "-b", str(kbps),
                    "-m", "m" if mono else "j", "--resample", "44.1", str(wav_path),
                    str(mp3_path)], check=True)
