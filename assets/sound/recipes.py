"""Sound recipes: every effect cue ("sound<n>.mp3" is cueN) and the two music loops, made
with the synthesis toolkit of the pipeline (tools/assets/audio.py). Each returns mono samples
at 44.1 kHz; the pipeline sets their level (tools/assets/audio.py) and encodes them.

Cues and what they sound like:
  1 magic bottle lands on the board: a magic poof with a falling sparkle
  2 bottles thrown / a bomb appears: a rising whoosh
  3, 4, 5 the win layer's stars land: chimes climbing C, E, G
  6 the rating picture bursts: a sparkle arpeggio
  7 a menu item or level is chosen: a bright pop
  8 a vegetable lands on the board: a soft bounce
  9 the bonus phase: a bouncy five-second jingle
  10 mission won: a short fanfare
  11 coin or jem caught: a coin chime
  12 the first touch starts the game: a rising "go" whistle
  13 the bomb goes off: a thump and a noise burst
  14 the score counts up: a run of ticks
  15 (not cued by the game): a soft click
  16 a power-up ball caught: a rising power-up sweep
  17 a vegetable roasts on the pan: a sizzle
  18 a game is lost: a sad falling trombone
  19 the bomb's fuse: a crackling hiss (stopped by the game)
  20 comic, the veggies fall: a falling whistle
  21 comic, the board rushes in: a swoosh and a ding
  22 logo scene, comic finale: a cheerful jingle
  23 any menu button: a short click
"""
import numpy as np

from audio import (RATE, echo, env, glide, highpass, hz, lowpass, noise, osc, place, silence,
                   t_axis)


# ---------------------------------------------------------------- instruments

def pluck(note, dur=0.5, bright=0.3):
    f = hz(note)
    x = osc(f, dur) + bright * osc(2 * f, dur) + 0.12 * osc(3 * f, dur)
    return x * env(dur, 0.003, dur * 0.5, 0.0, 0.03)


def bell(note, dur=1.2):
    f = hz(note)
    x = osc(f, dur) + 0.5 * osc(2.76 * f, dur) * env(dur, 0.002, dur * 0.3, 0, 0.02)
    x += 0.25 * osc(5.4 * f, dur) * env(dur, 0.002, dur * 0.15, 0, 0.02)
    return x * env(dur, 0.002, dur * 0.6, 0.0, 0.05)


def kick(dur=0.3):
    return osc(glide(140, 42, dur), dur) * env(dur, 0.002, 0.2, 0.0, 0.02)


def snare(dur=0.18, seed=3):
    n = highpass(noise(dur, seed), 1500) * env(dur, 0.001, 0.09, 0.0, 0.02)
    return 0.8 * n + 0.4 * osc(190, dur) * env(dur, 0.001, 0.05, 0.0, 0.02)


def hat(dur=0.05, seed=5):
    return highpass(noise(dur, seed), 6000) * env(dur, 0.001, 0.025, 0.0, 0.01)


def bass(note, dur):
    f = hz(note)
    return (osc(f, dur, "triangle") + 0.3 * osc(2 * f, dur)) * env(dur, 0.005, dur * 0.8, 0.3, 0.05)


def lead(note, dur, shape="square"):
    f = hz(note)
    vib = f * (1 + 0.004 * np.sin(2 * np.pi * 5.5 * t_axis(dur)))
    x = lowpass(osc(vib, dur, shape), 2600)
    return x * env(dur, 0.01, dur * 0.7, 0.5, 0.06)


def seq(notes, step, inst, gain=1.0, start=0.0, total=None):
    """notes: a list of note names (None rests) one step apart."""
    total = total or (start + step * len(notes) + 1.0)
    buf = silence(total)
    for i, n in enumerate(notes):
        if n:
            place(buf, inst(n), start + i * step, gain)
    return buf


# ---------------------------------------------------------------- effects

def cue1():
    d = 0.9
    poof = lowpass(noise(0.3, 11), 1200) * env(0.3, 0.01, 0.12, 0.0, 0.05)
    buf = silence(d)
    place(buf, poof, 0, 0.8)
    for i, n in enumerate(("C7", "A6", "F6", "D6", "B5")):
        place(buf, bell(n, 0.4), 0.05 + i * 0.07, 0.35)
    return buf


def cue2():
    d = 0.6
    sweep = glide(300, 4000, d)
    x = lowpass(noise(d, 21), sweep) * env(d, 0.2, None, 1.0, 0.25)
    return x


def _star_chime(note):
    buf = silence(1.0)
    place(buf, bell(note, 0.9), 0, 0.8)
    place(buf, bell(hz(note) * 2, 0.5), 0.02, 0.25)
    return buf


def cue3():
    return _star_chime("C6")


def cue4():
    return _star_chime("E6")


def cue5():
    return _star_chime("G6")


def cue6():
    return echo(seq(["C6", "E6", "G6", "C7", "E7", "G7"], 0.055, lambda n: bell(n, 0.5), 0.5,
                    total=1.2), 0.09, 0.3)


def cue7():
    d = 0.15
    return osc(glide(500, 1100, d), d) * env(d, 0.002, 0.06, 0.0, 0.02)


def cue8():
    """A soft bounce: a round low 'boing' that dips and springs back up."""
    d = 0.32
    t = t_axis(d)
    f = 150 + 170 * np.exp(-t * 22) + 40 * np.sin(2 * np.pi * 9 * t) * np.exp(-t * 8)
    x = osc(f, d) + 0.15 * osc(2 * f, d)
    return x * env(d, 0.004, 0.14, 0.0, 0.04)


def cue9():
    step = 0.15
    mel = ["C6", "E6", "G6", "E6", "A6", "G6", "E6", "C6", "D6", "F6", "A6", "F6", "G6", None, "G6", None] * 2
    buf = seq(mel, step, lambda n: pluck(n, 0.25, 0.5), 0.6, total=5.0)
    bl = ["C3", None, "G3", None, "A3", None, "E3", None, "D3", None, "A3", None, "G3", None, "B3", None] * 2
    buf += seq(bl, step, lambda n: bass(n, 0.28), 0.5, total=5.0)
    for i in range(32):
        place(buf, hat(), i * step, 0.25)
        if i % 4 == 0:
            place(buf, kick(), i * step, 0.5)
    return buf


def cue10():
    buf = silence(2.6)
    for i, n in enumerate(("C5", "E5", "G5")):
        place(buf, lead(n, 0.16), i * 0.14, 0.5)
    for n in ("C5", "E5", "G5", "C6"):
        place(buf, lead(n, 1.2, "saw"), 0.45, 0.25)
        place(buf, bell(n, 1.6), 0.45, 0.2)
    place(buf, snare(0.4), 0.45, 0.4)
    return echo(buf, 0.15, 0.25)


def cue11():
    buf = silence(0.7)
    place(buf, bell("B6", 0.5), 0, 0.6)
    place(buf, bell("E7", 0.6), 0.07, 0.7)
    return buf


def cue12():
    d = 0.45
    x = osc(glide(600, 1500, d), d) * env(d, 0.01, None, 1.0, 0.12)
    return x + 0.3 * osc(glide(1200, 3000, d), d) * env(d, 0.01, None, 1.0, 0.12)


def cue13():
    d = 1.4
    boom = osc(glide(90, 30, d), d) * env(d, 0.002, 0.5, 0.0, 0.1)
    burst = lowpass(noise(d, 13), glide(5000, 200, d)) * env(d, 0.001, 0.45, 0.0, 0.1)
    return 0.9 * boom + 1.3 * burst


def cue14():
    buf = silence(1.3)
    for i in range(20):
        place(buf, osc(1800 + 30 * i, 0.02) * env(0.02, 0.001, 0.01, 0.0, 0.005), i * 0.06, 0.6)
    place(buf, bell("C7", 0.3), 1.2 - 0.05, 0.3)
    return buf


def cue15():
    d = 0.06
    return lowpass(noise(d, 15), 2500) * env(d, 0.001, 0.02, 0.0, 0.01)


def cue16():
    d = 0.55
    f = glide(300, 1200, d)
    x = osc(f, d, "square") * 0.5 + osc(f * 1.5, d) * 0.3
    x *= 0.6 + 0.4 * np.sin(2 * np.pi * 18 * t_axis(d))
    return lowpass(x, 3500) * env(d, 0.01, None, 1.0, 0.12)


def _pop(d, seed):
    """A crackle: a burst of noise with a rounded start and end, below the encoder's top band."""
    return lowpass(noise(d, seed), 7000) * env(d, 0.001, d * 0.5, 0.0, d * 0.3)


def cue17():
    d = 0.9
    hiss = highpass(noise(d, 17), 2500) * env(d, 0.02, 0.5, 0.3, 0.15)
    rng = np.random.default_rng(17)
    pops = silence(d)
    for at in rng.uniform(0, d - 0.05, 25):  # rounded pops: sharp clicks would only be peaks
        place(pops, _pop(0.008, int(at * 1000)), at, 1.2)
    return 0.6 * hiss + pops


def cue18():
    buf = silence(2.0)
    for i, n in enumerate(("G4", "F#4", "F4")):
        place(buf, lead(n, 0.4, "saw"), i * 0.38, 0.5)
    d = 0.9
    f = hz("E4") * (1 + 0.02 * np.sin(2 * np.pi * 6 * t_axis(d))) * glide(1, 0.94, d)
    place(buf, lowpass(osc(f, d, "saw"), 1800) * env(d, 0.02, None, 1.0, 0.3), 1.14, 0.55)
    return buf


def cue19():
    """The fuse: a steady crackling hiss, long enough to outlast a falling bomb."""
    d = 5.0
    hiss = highpass(noise(d, 19), 3500) * (0.55 + 0.15 * np.sin(2 * np.pi * 7 * t_axis(d)))
    rng = np.random.default_rng(19)
    for at in rng.uniform(0, d - 0.02, 120):
        place(hiss, _pop(0.006, int(at * 997)), at, 1.5)
    return hiss * env(d, 0.05, None, 1.0, 0.05)


def cue20():
    d = 1.2
    x = osc(glide(2000, 300, d), d) * env(d, 0.02, None, 1.0, 0.1)
    return 0.8 * x + 0.3 * lowpass(noise(d, 20), glide(1500, 300, d)) * env(d, 0.1, None, 1.0, 0.2)


def cue21():
    buf = silence(1.0)
    d = 0.4
    place(buf, lowpass(noise(d, 21), glide(500, 6000, d)) * env(d, 0.05, None, 1.0, 0.15), 0, 0.8)
    place(buf, bell("A6", 0.6), 0.35, 0.6)
    return buf


def cue22():
    mel = ["C6", "E6", "G6", "C7", None, "G6", "C7"]
    buf = seq(mel, 0.1, lambda n: pluck(n, 0.35, 0.5), 0.7, total=1.6)
    place(buf, bell("C7", 0.9), 0.7, 0.3)
    return echo(buf, 0.12, 0.25)


def cue23():
    d = 0.07
    return osc(glide(1400, 700, d), d) * env(d, 0.001, 0.03, 0.0, 0.01)


# ---------------------------------------------------------------- music

CHORDS = {"C": ("C", "E", "G"), "Am": ("A", "C", "E"), "F": ("F", "A", "C"), "G": ("G", "B", "D"),
          "Dm": ("D", "F", "A"), "Em": ("E", "G", "B")}


def _loop(bpm, bars, progression, melody, drums, lead_inst, pad_gain, bass_pattern):
    beat = 60.0 / bpm
    total = bars * 4 * beat
    buf = silence(total)
    for bar in range(bars):
        ch = progression[bar % len(progression)]
        t0 = bar * 4 * beat
        root = CHORDS[ch][0]
        for k, step in enumerate(bass_pattern):  # bass on the root and fifth
            if step is not None:
                n = CHORDS[ch][step] + "2"
                place(buf, bass(n, beat * 0.9), t0 + k * beat / 2, 0.55, wrap=True)
        for k, name in enumerate(CHORDS[ch]):  # soft broken chord
            for rep in range(2):
                place(buf, pluck(name + "4", beat * 1.5, 0.15), t0 + (rep * 2 + k * 0.5) * beat,
                      pad_gain, wrap=True)
        for i, hit in enumerate(drums):
            at = t0 + i * beat / 4
            if "k" in hit:
                place(buf, kick(), at, 0.55, wrap=True)
            if "s" in hit:
                place(buf, snare(), at, 0.35, wrap=True)
            if "h" in hit:
                place(buf, hat(), at, 0.18, wrap=True)
    step = beat / 2
    for i, n in enumerate(melody * (bars * 8 // len(melody))):
        if n:
            place(buf, lead_inst(n, step * 1.6), i * step, 0.32, wrap=True)
    return buf


def music1():
    """Menu music: a light, sunny loop at 100 beats a minute, 16 bars (38.4 s)."""
    melody = ["E5", None, "G5", "E5", "D5", None, "C5", None, "E5", "G5", "A5", None, "G5", None, None, None,
              "F5", None, "A5", "F5", "E5", None, "C5", None, "D5", "E5", "D5", None, "C5", None, None, None]
    drums = ["k", "", "h", "", "", "", "h", "", "k", "", "h", "", "", "", "h", ""]
    return _loop(100, 16, ["C", "Am", "F", "G"], melody, drums, lambda n, d: pluck(n, d, 0.4), 0.18,
                 [0, None, 2, None, 0, None, 2, None])


def music2():
    """Play music: a livelier loop at 140 beats a minute, 20 bars (34.3 s)."""
    melody = ["A5", "C6", "E6", "C6", "D6", "C6", "A5", "G5", "F5", "A5", "C6", "A5", "G5", "B5", "D6", None,
              "E6", "D6", "C6", "A5", "C6", "D6", "E6", "G6", "F6", "E6", "D6", "C6", "B5", "G5", "B5", None]
    drums = ["kh", "h", "sh", "h", "kh", "kh", "sh", "h", "kh", "h", "sh", "h", "kh", "h", "sh", "hs"]
    return _loop(140, 20, ["Am", "F", "C", "G", "Dm", "F", "Em", "G"][:4] + ["Am", "F", "G", "G"],
                 melody, drums, lambda n, d: lead(n, d), 0.14, [0, 0, 2, 0, 0, 2, 0, 2])
