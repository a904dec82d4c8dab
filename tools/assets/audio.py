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


def loudest(x, window=0.1):
    """RMS of the loudest `window` seconds (in half-window steps): how loud a sound is heard,
    whatever the length of its tail."""
    n = max(1, int(window * RATE))
    hop = max(1, n // 2)
    sq = np.concatenate(([0.0], np.cumsum(x ** 2)))
    if len(x) <= n:
        return float(np.sqrt(sq[-1] / max(1, len(x))))
    starts = np.arange(0, len(x) - n + 1, hop)
    return float(np.sqrt(np.max(sq[starts + n] - sq[starts]) / n))


def soft_limit(x, ceiling, knee=0.6):
    """Leaves samples below knee x ceiling as they are and bends the rest smoothly towards
    the ceiling, which no sample reaches: peaks give way, loudness stays."""
    k = knee * ceiling
    a = np.abs(x)
    over = a > k
    y = x.copy()
    y[over] = np.sign(x[over]) * (k + (ceiling - k) * np.tanh((a[over] - k) / (ceiling - k)))
    return y


# Levels of the mix. The mixer adds the music and every cue sounding at once at full volume,
# so each part keeps its own headroom: the music's loudest moment sits at about -23 dBFS and
# its peaks below -11.4, a cue's loudest moment at about -16.5 dBFS (some 10 dB over the
# music's usual level, clearly heard) and its peaks below -9.4, so the music or the bonus
# jingle with a bomb, the fuse and a landing or two at once stay below full scale. The jingle
# stands in for the music while it plays, so it is levelled as music. The mixer plays a copy
# of a sound started at the same moment quieter (engine/backend/sdl/MixerAudioSink.cpp).
# Figures: bench_audiomix.
MUSIC_LEVEL, MUSIC_CEILING = 0.07, 0.27
CUE_LEVEL, CUE_CEILING = 0.15, 0.34
MUSIC_LIKE = {"cue9"}


def level(x, music):
    loud, ceiling = (MUSIC_LEVEL, MUSIC_CEILING) if music else (CUE_LEVEL, CUE_CEILING)
    return soft_limit(x * (loud / (loudest(x) or 1.0)), ceiling)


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


def read_wav(path):
    with wave.open(path, "rb") as w:
        pcm = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        if w.getnchannels() > 1:
            pcm = pcm.reshape(-1, w.getnchannels())[:, 0]
    return pcm.astype(np.float64) / 32768.0


def encode_mp3(sound, out_path):
    """Renders the sound's recipe, sets its level and encodes it with lame (music at a higher
    bit rate). Encoding moves the peaks (sharp clicks most), so the decoded file is measured
    and, where a peak passed the sound's ceiling, encoded again a little quieter."""
    import recipes
    x = getattr(recipes, sound.recipe)()
    music = sound.recipe.startswith("music")
    music_like = music or sound.recipe in MUSIC_LIKE
    x = level(x, music_like)
    if not music:
        x = fade_edges(x)
    ceiling = MUSIC_CEILING if music_like else CUE_CEILING
    os.makedirs(os.path.dirname(out_path) or ".", exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        back = os.path.join(tmp, "back.wav")
        tmp_out = out_path + ".tmp"
        rate = "128" if music else "96"
        for _ in range(4):
            write_wav(wav, x)
            subprocess.run(["lame", "--quiet", "-m", "m", "-b", rate, "--resample", "44.1", wav,
                            tmp_out], check=True)
            subprocess.run(["lame", "--quiet", "--decode", tmp_out, back], check=True)
            peak = float(np.max(np.abs(read_wav(back)))) or 1.0
            if peak <= ceiling:
                break
            x = x * (0.97 * ceiling / peak)
        os.replace(tmp_out, out_path)
