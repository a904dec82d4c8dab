"""Full-screen backgrounds (480 x 320 points, stretched to the window by the game)."""
import math
import random

from svgkit import INK, circle, doc, ellipse, group, lin, path, poly, rad, rect, shade, star, text, uid

W, H = 480, 320


def _sky(top, bottom, defs):
    g = uid("sky")
    defs.append(lin(g, top, bottom))
    return rect(0, 0, W, H, fill=f"url(#{g})")


def _hills(y, color, amp, seed, period=120):
    rng = random.Random(seed)
    d = f"M0,{H} L0,{y} "
    x = 0
    while x < W:
        d += f"Q{x + period / 2},{y - amp * rng.uniform(0.5, 1.2)} {x + period},{y + rng.uniform(-4, 4)} "
        x += period
    return path(d + f"L{W},{H} Z", fill=color)


def _sun(x, y, r, defs, col="#fff2a0"):
    g = uid("sun")
    defs.append(rad(g, [(0, col, 1), (0.5, col, 0.6), (1, col, 0)]))
    return circle(x, y, r * 2.2, fill=f"url(#{g})") + circle(x, y, r, fill=col)


def menu():
    defs = []
    s = _sky("#5ac8ff", "#d8f4ff", defs)
    s += _sun(380, 70, 26, defs)
    for a in range(0, 360, 20):  # soft sunburst behind the title
        r = math.radians(a)
        s += poly([(240, 230), (240 + 400 * math.cos(r), 230 + 400 * math.sin(r)),
                   (240 + 400 * math.cos(r + 0.17), 230 + 400 * math.sin(r + 0.17))],
                  fill="#ffffff", opacity=0.08)
    s += _hills(250, "#8ee05a", 40, 1) + _hills(280, "#5ac03a", 30, 2, 90)
    rng = random.Random(5)
    for _ in range(26):
        x, y = rng.uniform(0, W), rng.uniform(270, 315)
        s += circle(x, y, 2.2, fill=rng.choice(["#ff6ab0", "#ffe14a", "#ffffff"]))
    return doc(W, H, s, "".join(defs))


def selection():
    defs = []
    s = _sky("#6ad0ff", "#fff0c8", defs)
    s += _sun(70, 60, 22, defs)
    s += _hills(200, "#b8e88a", 26, 3, 160) + _hills(240, "#8ad05a", 24, 4, 120)
    s += _hills(285, "#5ab03a", 18, 5, 80)
    return doc(W, H, s, "".join(defs))


def shop():
    defs = []
    g = uid("wall")
    defs.append(lin(g, "#ffe6b0", "#f2b870"))
    s = rect(0, 0, W, H, fill=f"url(#{g})")
    for x in range(0, W, 40):  # striped awning wall
        s += rect(x, 0, 20, H, fill="#ffffff", opacity=0.12)
    s += path(" ".join(f"M{x},0 h40 v26 q-10,10 -20,0 q-10,10 -20,0 Z" for x in range(0, W, 40)),
              fill="#e8443a", stroke=INK, sw=1.2)
    s += path(" ".join(f"M{x + 20},0 h20 v26 q-10,10 -20,0 Z" for x in range(0, W, 40)),
              fill="#ffffff", opacity=0.85)
    s += rect(0, 250, W, 70, fill="#a86a32") + rect(0, 250, W, 6, fill="#7a4a1a")
    for x in range(0, W, 60):
        s += path(f"M{x},256 V320", stroke="#7a4a1a", sw=1.2)
    return doc(W, H, s, "".join(defs))


def series():
    """The daily login board; the five reward cards sit along its bottom at 0.1 of its height."""
    defs = []
    s = _sky("#ffb86a", "#fff0c8", defs)
    s += rect(6, 6, W - 12, H - 12, rx=18, fill="#fff8e6", stroke=INK, sw=2, opacity=0.92)
    s += text(W / 2, 44, "DAILY REWARDS", 28, fill="#ff8a1a", sw=2.6)
    s += text(W / 2, 68, "Come back every day for a bigger prize!", 14, fill="#ffffff", stroke="#a8682a",
              sw=1.2)
    rewards = [("20", "coin"), ("1", "jem"), ("50", "coin"), ("3", "jem"), ("100+5", "both")]
    for i, (amount, kind) in enumerate(rewards):
        x = 0.1 * W + 0.2 * W * i
        # 76 wide: the outer days keep clear of the board's rim (6 points in from its edge).
        s += rect(x - 38, 84, 76, 150, rx=12, fill="#ffe9b8", stroke="#c88a3a", sw=1.5)
        s += text(x, 108, f"DAY {i + 1}", 16, fill="#3aa0ff", sw=1.6)
        if kind in ("coin", "both"):
            gx = x - (12 if kind == "both" else 0)
            s += circle(gx, 146, 15, fill="#ffc81a", stroke=INK, sw=1.4) + text(gx, 152, "$", 16,
                                                                                   fill="#fff6c0", stroke="#a86a00")
        if kind in ("jem", "both"):
            jx = x + (14 if kind == "both" else 0)
            s += poly([(jx - 9, 134), (jx + 9, 134), (jx + 14, 144), (jx, 162), (jx - 14, 144)],
                      fill="#4ac0ff", stroke=INK, sw=1.4)
        s += text(x, 196, "x" + amount, 16, fill="#ffffff", sw=1.6)
    return doc(W, H, s, "".join(defs))


def stage(n):
    defs = []
    if n == 1:  # meadow at sunset
        s = _sky("#ff9a6a", "#ffe8b0", defs) + _sun(240, 150, 30, defs, "#fff0a0")
        s += _hills(210, "#c88a6a", 30, 11, 160) + _hills(250, "#9a6a5a", 20, 12, 120)
    elif n == 2:  # redwood by a volcano
        s = _sky("#5a3a5a", "#e8886a", defs)
        s += poly([(160, 320), (240, 110), (270, 110), (350, 320)], fill="#5a3a3a")
        s += path("M240,110 Q255,80 270,110 Z", fill="#ff6a1a")
        s += _hills(230, "#7a2a1a", 26, 21, 140) + _hills(265, "#4a1a10", 18, 22, 100)
    elif n == 3:  # rain forest under a soft light
        s = _sky("#6ac8b0", "#e8fff0", defs) + _sun(300, 40, 18, defs, "#ffffe0")
        s += _hills(200, "#5aa87a", 30, 31, 100) + _hills(240, "#2e7a4e", 24, 32, 80)
        rng = random.Random(3)
        for _ in range(30):
            x, y = rng.uniform(0, W), rng.uniform(0, 180)
            s += path(f"M{x:.1f},{y:.1f} l-2,6", stroke="#ffffff", sw=1, opacity=0.5)
    else:  # mystery valley at night: the near valley only, open above its hills
        # The sky, the moon and the far mountains are the stage's far layer behind the
        # drifting clouds; this picture is drawn in front of both, so it stays clear there.
        s = _hills(250, "#3a2a6a", 26, 41, 140) + _hills(282, "#241a4a", 18, 42, 100)
        rng = random.Random(4)
        for _ in range(14):  # glowing crystals in the near hills
            x, y = rng.uniform(10, W - 10), rng.uniform(270, 312)
            s += poly([(x - 3, y), (x, y - 9), (x + 3, y)], fill="#e8d0ff", stroke="#6a4aa8",
                      sw=0.6)
            s += circle(x, y - 4, 5, fill="#c8a8ff", opacity=0.25)
    return doc(W, H, s, "".join(defs))
