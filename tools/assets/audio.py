"""Sound synthesis toolkit and MP3 encoding.

Recipes (assets/sound/recipes.py) build each cue and the two music loops from these pieces:
oscillators with pitch curves, noise, envelopes, one-pole filters, a small echo. Music is
rendered onto a ring of exactly the loop's length (a note that rings past the end continues at
the start), so the loop joins without a step; lame then encodes 44.1 kHz mono.
"""
from __future__ import annotations

import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100


def t_axis(seconds: float) -> np.ndarray:
    return np.arange(int(seconds * RATE)) / RATE


def hz(note: str | float) -> float:
    """'A4' -> 440; numbers pass through."""
    if not isinstance(note, str):
        return float(note)
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    n = names[note[0]]
    rest = note[1:]
    if rest.startswith("#"):
        n += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        n -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((n + 12 * (octave - 4)) / 12)


def osc(freq, seconds, shape="sine", phase=0.0):
    """freq may be a number or an array (a pitch curve) of the output's length."""
    n = int(seconds * RATE)
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ph = 2 * np.pi * np.cumsum(f) / RATE + phase
    if shape == "sine":
        return np.sin(ph)
    if shape == "square":
        return np.sign(np.sin(ph)) * 0.6
    if shape == "saw":
        return 2 * ((ph / (2 * np.pi)) % 1.0) - 1
    if shape == "triangle":
        return 2 * np.abs(2 * ((ph / (2 * np.pi)) % 1.0) - 1) - 1
    raise ValueError(shape)


def glide(f0, f1, seconds, curve="exp"):
    n = int(seconds * RATE)
    x = np.linspace(0, 1, n)
    if curve == "exp":
        return f0 * (f1 / f0) ** x
    return f0 + (f1 - f0) * x


def env(seconds, attack=0.005, decay=None, sustain=1.0, release=0.05, curve=4.0):
    """Attack-decay-sustain-release; with decay None the body holds at sustain."""
    n = int(seconds * RATE)
    e = np.ones(n)
    a = max(1, int(attack * RATE))
    e[:a] = np.linspace(0, 1, a)
    if decay:
        d = np.arange(n - a) / RATE
        e[a:] = sustain + (1 - sustain) * np.exp(-d * curve / decay)
    else:
        e[a:] = sustain
    r = min(n, max(1, int(release * RATE)))
    e[n - r:] *= np.linspace(1, 0, r) ** 1.5
    return e


def noise(seconds, seed=1):
    return np.random.default_rng(seed).uniform(-1, 1, int(seconds * RATE))


def lowpass(x, cutoff):
    """One-pole low-pass. A fixed cutoff is applied in the frequency domain (circular, which
    is what a loop wants); a cutoff curve (a sweep) runs sample by sample."""
    if np.ndim(cutoff) == 0:
        a = 1 - np.exp(-2 * np.pi * float(cutoff) / RATE)
        w = 2 * np.pi * np.fft.rfftfreq(len(x))
        h = a / (1 - (1 - a) * np.exp(-1j * w))
        return np.fft.irfft(np.fft.rfft(x) * h, len(x))
    c = np.asarray(cutoff, dtype=np.float64)
    a = 1 - np.exp(-2 * np.pi * c / RATE)
    y = np.empty_like(x)
    acc = 0.0
    for i in range(len(x)):
        acc += a[i] * (x[i] - acc)
        y[i] = acc
    return y


def highpass(x, cutoff):
    return x - lowpass(x, cutoff)


def echo(x, delay=0.12, feedback=0.35, taps=4):
    y = x.copy()
    d = int(delay * RATE)
    g = 1.0
    for k in range(1, taps + 1):
        g *= feedback
        if d * k >= len(x):
            break
        y[d * k:] += g * x[:len(x) - d * k]
    return y


def place(buf, sound, at, gain=1.0, wrap=False):
    """Mixes `sound` into `buf` at `at` seconds; with wrap the tail continues at the start."""
    i = int(round(at * RATE))
    n = len(sound)
    if wrap:
        idx = (np.arange(n) + i) % len(buf)
        np.add.at(buf, idx, sound * gain)
    else:
        end = min(len(buf), i + n)
        if end > i:
            buf[i:end] += sound[:end - i] * gain


def silence(seconds):
    return np.zeros(int(seconds * RATE))


def normalise(x, rms=0.15, peak=0.89):
    """Evens out loudness: aims at a common RMS level, never letting the peak pass `peak`."""
    m = np.max(np.abs(x)) or 1.0
    r = float(np.sqrt(np.mean(x ** 2))) or 1.0
    return x * min(peak / m, rms / r)


def fade_edges(x, ms=4):
    n = int(ms / 1000 * RATE)
    if len(x) > 2 * n:
        x[:n] *= np.linspace(0, 1, n)
        x[-n:] *= np.linspace(1, 0, n)
    return x


def write_wav(path, x):
    pcm = (np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def encode_mp3(sound, out_path):
    """Renders the sound's recipe and encodes it with lame (music at a higher bit rate)."""
    import recipes
    x = getattr(recipes, sound.recipe)()
    music = sound.recipe.startswith("music")
    x = normalise(x, 0.14 if music else 0.16)
    if not music:
        x = fade_edges(x)
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, x)
        tmp_out = out_path + ".tmp"
        rate = "128" if music else "96"
        subprocess.run(["lame", "--quiet", "-m", "m", "-b", rate, "--resample", "44.1", wav, tmp_out],
                       check=True)
        os.replace(tmp_out, out_path)
