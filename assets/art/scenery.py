"""Scenery of the four stages (cliffs, clouds, stones, smoke, fog, light), the trees of the
stage and world selection, and the small particle textures.

The cliff is the one piece whose shape is play: vegetables walk along three ledges at 0.64,
0.49 and 0.32 of the screen height, 0.65, 0.85 and 1.0 of the cliff's width long, and leap
from their ends. The cliff frame is drawn with its bottom at the screen's bottom, so its ledge
heights are those screen heights exactly.
"""
import math
import random

from svgkit import (INK, circle, doc, ellipse, group, lin, line, path, poly, rad, rect, shade,
                    star, text, uid)

SCREEN_H = 320
LEDGES = ((0.64, 0.65), (0.49, 0.85), (0.32, 1.0))  # (height / screen height, length / width)

STAGE = {  # rock top, rock bottom, grass, sky clouds tint
    1: ("#c9915a", "#7a4a26", "#6ad04a", "#ffffff"),
    2: ("#8a6a6a", "#3e2e30", "#c85a2a", "#ffe6d8"),
    3: ("#7aa07a", "#2e5a3e", "#4ab05a", "#eef8ff"),
    4: ("#9a8ac8", "#3e3466", "#b07ae0", "#f0e8ff"),
}


def cliff(n):
    """Drawn as the left cliff: ledges open to the right, the game mirrors it for the right."""
    w, h = 100, 212
    top, bot, grass, _ = STAGE[n]
    g = uid("cl")
    defs = lin(g, top, bot, 0, 0, 1, 0.3)
    ys = [h - fh * SCREEN_H for fh, _ in LEDGES]      # ledge surfaces in frame coordinates
    xs = [fl * w for _, fl in LEDGES]                 # ledge ends
    d = (f"M0,{h} L0,{ys[0]} L{xs[0]},{ys[0]} Q{xs[0] + 3},{ys[0] + 14} {xs[0] - 2},{ys[1]} "
         f"L{xs[1]},{ys[1]} Q{xs[1] + 3},{ys[1] + 16} {xs[1] - 3},{ys[2]} L{xs[2] - 0.5},{ys[2]} "
         f"Q{xs[2] + 0.5},{ys[2] + 40} {xs[2] - 8},{h - 40} Q{xs[2] - 14},{h - 10} {xs[2] - 10},{h} Z")
    s = path(d, fill=f"url(#{g})", stroke=INK, sw=1.6)
    rng = random.Random(n)
    for _ in range(14):  # rock cracks and pebbles
        x, y = rng.uniform(6, 80), rng.uniform(ys[0] + 12, h - 8)
        if x < xs[[i for i, yy in enumerate(ys) if y > yy][-1]] - 8:
            s += path(f"M{x:.1f},{y:.1f} q4,3 8,1", stroke=shade(bot, 0.7), sw=1.0)
    for i, (y, x1) in enumerate(zip(ys, xs)):  # a grass strip on each ledge
        x0 = 0 if i == 0 else xs[i - 1] - 4
        s += path(f"M{x0},{y + 1} L{x1 + 1},{y + 1} L{x1 + 1},{y + 5} Q{(x0 + x1) / 2},{y + 8} {x0},{y + 5} Z",
                  fill=grass, stroke=INK, sw=1.1)
        for k in range(int(x0) + 3, int(x1), 7):
            s += path(f"M{k},{y + 1} l1.5,-4 l1.5,4", fill=grass, stroke=INK, sw=0.8)
    if n == 2:  # cooling lava veins
        s += path(f"M10,{h - 20} Q30,{h - 60} 20,{ys[0] + 30}", stroke="#ff7a1a", sw=1.6, opacity=0.8)
    if n == 4:  # crystals
        for (x, y) in ((20, h - 30), (45, h - 70), (15, ys[0] + 30)):
            s += poly([(x, y), (x + 4, y - 10), (x + 8, y)], fill="#e8d0ff", stroke=INK, sw=0.8)
    return doc(w, h, s, defs)


def _cloud_path(w, h, rng_seed):
    rng = random.Random(rng_seed)
    n = max(3, int(w / 22))
    d = f"M{w * 0.08},{h - 3} "
    for k in range(n):
        x0 = w * 0.08 + (w * 0.84) * k / n
        x1 = w * 0.08 + (w * 0.84) * (k + 1) / n
        peak = h * rng.uniform(0.05, 0.4)
        d += f"Q{(x0 + x1) / 2},{peak - h * 0.2} {x1},{h * rng.uniform(0.35, 0.55)} "
    d += f"Q{w - 1},{h * 0.7} {w * 0.9},{h - 3} Z"
    return d


def cloud(seed, tint, w, h):
    g = uid("cd")
    defs = lin(g, "#ffffff", shade(tint, 0.88) if tint != "#ffffff" else "#dfeeff")
    s = path(_cloud_path(w, h, seed), fill=f"url(#{g})", stroke="#9ab8d8", sw=1.2)
    return doc(w, h, s, defs)


def sky_cloud(n, k, w, h):
    return cloud(n * 10 + k, STAGE[n][3], w, h)


def low_cloud(n, k, w=96, h=26):
    """A strip of the cloud rows along the bottom of stages 1 and 2. The game lays ten side by
    side and drifts each row a third of the screen either way, so a strip is a fifth of the
    screen wide and its two ends meet at the same height with the same slope: the strips join
    into one bank with no seam, and the row reaches past both edges at either end of its drift."""
    g = uid("lc")
    defs = lin(g, "#ffffff", "#d8e8ff" if n == 1 else "#ffd8c8")
    bumps = 4
    step = w / bumps
    top = f"M0,12 "
    for b in range(bumps):  # puffs of two heights; each ends back at y 12, level
        x0 = b * step
        peak = 1 + (3 + 2 * k if (b + k) % 2 else 0)
        top += (f"C{x0 + step * 0.08:.2f},{12 - 6:.2f} {x0 + step * 0.3:.2f},{peak:.2f} "
                f"{x0 + step * 0.5:.2f},{peak:.2f} "
                f"C{x0 + step * 0.7:.2f},{peak:.2f} {x0 + step * 0.92:.2f},{12 - 6:.2f} "
                f"{x0 + step:.2f},12 ")
    s = path(top + f"L{w},{h} L0,{h} Z", fill=f"url(#{g})")
    s += path(top, stroke="#9ab8d8", sw=1.0)
    return doc(w, h, s, defs)


def stone(k):
    w, h = (56, 44) if k == 1 else (44, 36)
    g = uid("st")
    defs = lin(g, "#c9a27a", "#6a4a2a")
    s = path(f"M2,{h * 0.35} L{w - 2},{h * 0.35} L{w * 0.6},{h - 2} L{w * 0.35},{h - 4} Z",
             fill=f"url(#{g})", stroke=INK, sw=1.3)
    s += ellipse(w / 2, h * 0.35, w / 2 - 2, h * 0.17, fill="#7ad04a", stroke=INK, sw=1.2)
    for x in range(6, w - 6, 7):
        s += path(f"M{x},{h * 0.3} l1.5,-4 l1.5,4", fill="#7ad04a", stroke=INK, sw=0.7)
    s += circle(w * 0.7, h * 0.2, 2.4, fill="#ff6ab0", stroke=INK, sw=0.7)
    return doc(w, h, s, defs)


def smoke():
    w = h = 60
    s = ""
    for (x, y, r) in ((30, 40, 15), (20, 30, 11), (40, 28, 12), (30, 16, 12)):
        s += circle(x, y, r, fill="#8a8088", stroke="#5a5058", sw=1.0, opacity=0.85)
    return doc(w, h, s)


def fog(k):
    w, h = (200, 40) if k == 1 else (160, 36)
    g = uid("fg")
    defs = rad(g, [(0, "#ffffff", 0.75), (1, "#ffffff", 0)])
    return doc(w, h, ellipse(w / 2, h / 2, w / 2, h / 2, fill=f"url(#{g})"), defs)


def cloud_bank(w=60, h=20):
    """Stage 3's cloud platform: a flat-topped shelf of cloud that hangs from a cliff's face,
    drawn as the left cliff's (its left end tucks against the rock; the game mirrors it)."""
    g = uid("cb")
    defs = lin(g, "#ffffff", "#cfe2f5")
    s = path(f"M3,7 Q3,3 9,3 H{w - 8} Q{w - 2},3 {w - 2},9 Q{w},{h * 0.55} {w - 12},{h * 0.62} "
             f"Q{w * 0.72},{h - 2} {w * 0.55},{h * 0.72} Q{w * 0.4},{h - 1} {w * 0.28},{h * 0.7} "
             f"Q{w * 0.12},{h * 0.8} 6,{h * 0.55} Q2,{h * 0.4} 3,7 Z",
             fill=f"url(#{g})", stroke="#8ab0d8", sw=1.2)
    s += path(f"M10,6 H{w - 14}", stroke="#ffffff", sw=2.0, opacity=0.9)  # the lit top edge
    for x in range(12, w - 8, 12):  # moss where the shelf meets the rain
        s += circle(x, 4.2, 1.6, fill="#6ac87a", stroke="#2e7a4e", sw=0.5)
    return doc(w, h, s, defs)


def cloud_platform(w=40, h=16):
    """The cloud that hangs under each of stage 3's cloud platforms (anchored by its top)."""
    g = uid("cp")
    defs = (f'<linearGradient id="{g}" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.95"/>'
            f'<stop offset="1" stop-color="#dcecf8" stop-opacity="0.75"/></linearGradient>')
    s = path(f"M4,2 H{w - 4} Q{w},8 {w - 8},12 Q{w - 12},{h - 1} {w * 0.55},{h - 5} "
             f"Q{w * 0.4},{h} {w * 0.3},{h - 7} Q8,{h - 4} 6,10 Q0,6 4,2 Z",
             fill=f"url(#{g})", stroke="#9ab8d8", sw=1.0)
    return doc(w, h, s, defs)


def far_layer(n, w, h):
    """Stage 3: a band of far hills. Stage 4: the whole far view behind the drifting clouds,
    a night sky with stars and moon over a range of far mountains; the stage's own background
    is the near valley in front of it, open above its hills, so the clouds and the mountains
    both show."""
    g = uid("fl")
    rng = random.Random(n * 7)
    if n == 3:
        defs = lin(g, "#7ac08a", "#3a7a5a")
        d = f"M0,{h} L0,{h * 0.5} "
        for x in range(0, w + 40, 40):
            d += f"Q{x + 20},{h * rng.uniform(0.05, 0.35)} {x + 40},{h * rng.uniform(0.45, 0.6)} "
        d += f"L{w},{h} Z"
        s = path(d, fill=f"url(#{g})", opacity=0.85)
        for x in range(10, w, 26):  # tree tops on the hills
            s += circle(x, h * 0.62 + rng.uniform(-6, 6), 7, fill="#2e6a3e", opacity=0.7)
        return doc(w, h, s, defs)
    sky = uid("sk")
    defs = lin(sky, "#12123e", "#6a4aa8")
    s = rect(0, 0, w, h, fill=f"url(#{sky})")
    for _ in range(48):  # stars, thinning towards the mountains
        s += circle(rng.uniform(0, w), rng.uniform(0, h * 0.5) ** 1.0, rng.uniform(0.6, 1.6),
                    fill="#ffffff", opacity=rng.uniform(0.6, 1.0))
    glow = uid("mg")
    defs += rad(glow, [(0, "#fff8d0", 0.55), (1, "#fff8d0", 0)])
    s += circle(380, 60, 48, fill=f"url(#{glow})") + circle(380, 60, 22, fill="#fff8d0")
    s += circle(372, 54, 4, fill="#e8dca8") + circle(388, 68, 3, fill="#e8dca8")
    defs += lin(g, "#8a7ac0", "#2e2458")
    base = h * 0.5  # the range rises to about the middle of the height
    pts = [(0, h)]
    for x in range(-20, w + 60, 60):
        pts.append((x, base - h * rng.uniform(0.02, 0.1)))
        pts.append((x + 30, base + h * rng.uniform(0.08, 0.16)))
    pts.append((w, h))
    s += poly(pts, fill=f"url(#{g})", stroke="#241a4a", sw=1.0)
    for x, y in pts[1:-1:2]:  # snow caps
        s += poly([(x - 9, y + 9), (x, y), (x + 9, y + 9), (x + 3, y + 6), (x - 2, y + 10)],
                  fill="#eee8ff", opacity=0.9)
    return doc(w, h, s, defs)


def light_beam():
    w, h = 40, 200
    g = uid("lb")
    defs = lin(g, "#fff8c0", "#fff8c0", 0, 0, 0, 1, stops=[(0, "#fff8c0"), (1, "#fff8c0")])
    gr = uid("lbf")
    defs += (f'<linearGradient id="{gr}" x1="0" y1="0" x2="0" y2="1">'
             f'<stop offset="0" stop-color="#fff8c0" stop-opacity="0.7"/>'
             f'<stop offset="1" stop-color="#fff8c0" stop-opacity="0"/></linearGradient>')
    s = poly([(16, 0), (24, 0), (40, h), (0, h)], fill=f"url(#{gr})")
    return doc(w, h, s, defs)


# ---------------------------------------------------------------- selection trees

TREE = {1: ("#ff9a3a", "#e85a1a"), 2: ("#c8402a", "#7a1a10"), 3: ("#3ab05a", "#1a6a3a"),
        4: ("#9a6ae0", "#4a2a8a")}
WORLD_NAMES = {1: "SUNSET", 2: "REDWOOD", 3: "RAIN FOREST", 4: "MYSTERY VALLEY"}


def tree_base():
    # Tall enough that the BONUS row at 0.55 of its height stands clear above the plate.
    w, h = 100, 70
    g = uid("tb")
    defs = lin(g, "#8ae05a", "#3a9a2a")
    s = path("M2,68 Q4,18 50,16 Q96,18 98,68 Z", fill=f"url(#{g})", stroke=INK, sw=1.6)
    s += path("M14,46 Q50,32 86,46", stroke="#bff58a", sw=2, opacity=0.6)
    for (x, c) in ((20, "#ff6ab0"), (74, "#ffe14a"), (60, "#ffffff")):
        s += circle(x, 58, 2.6, fill=c, stroke=INK, sw=0.7)
    return doc(w, h, s, defs)


def glow():
    w, h = 100, 40
    g = uid("gl")
    defs = rad(g, [(0, "#fff8a0", 0.9), (0.6, "#fff8a0", 0.5), (1, "#fff8a0", 0)])
    return doc(w, h, ellipse(50, 20, 50, 20, fill=f"url(#{g})"), defs)


def tree(n):
    w, h = 100, 120
    c1, c2 = TREE[n]
    g = uid("tr")
    defs = rad(g, [(0, shade(c1, 1.3), 1), (1, c2, 1)], fx=0.35, fy=0.3)
    s = path("M44,120 L46,70 L54,70 L56,120 Z", fill="#8a5a2a", stroke=INK, sw=1.4)
    if n == 2:  # a tall redwood: stacked cones
        for k, (y, r) in enumerate(((18, 22), (40, 30), (64, 38))):
            s += poly([(50, y - 16), (50 + r, y + 18), (50 - r, y + 18)], fill=f"url(#{g})",
                      stroke=INK, sw=1.4)
    elif n == 3:  # rain forest: broad round crown with drops
        for (x, y, r) in ((30, 52, 22), (70, 52, 22), (50, 34, 28), (50, 60, 24)):
            s += circle(x, y, r, fill=f"url(#{g})", stroke=INK, sw=1.4)
        for (x, y) in ((22, 20), (80, 26), (64, 10)):
            s += path(f"M{x},{y} q-3,5 0,6 q3,-1 0,-6 Z", fill="#7ad0ff", stroke=INK, sw=0.7)
    elif n == 4:  # mystery: a twisted purple crown with stars
        s += path("M12,66 Q0,30 30,22 Q40,2 62,12 Q96,14 90,50 Q98,72 70,74 Q50,86 30,76 Q8,80 12,66 Z",
                  fill=f"url(#{g})", stroke=INK, sw=1.4)
        for (x, y) in ((30, 40), (66, 30), (56, 58)):
            s += star(x, y, 4.4, 1.8, fill="#fff6a0", sw=0.6)
    else:  # sunset: a round orange autumn crown with fruit
        s += circle(50, 46, 40, fill=f"url(#{g})", stroke=INK, sw=1.4)
        for (x, y) in ((32, 36), (64, 30), (56, 60), (30, 60)):
            s += circle(x, y, 4, fill="#e8141e", stroke=INK, sw=0.8)
    s += ellipse(36, 24, 10, 5, fill="#ffffff", opacity=0.3)
    return doc(w, h, s, defs)


def plate(n):
    w, h = 84, 30
    c1, c2 = TREE[n]
    s = rect(2, 2, w - 4, h - 4, rx=8, fill="#a86a32", stroke=INK, sw=1.4)
    s += rect(5, 4.5, w - 10, h - 9, rx=6, fill="none", stroke=c1, sw=1.6)
    s += circle(8, h / 2, 1.5, fill=INK) + circle(w - 8, h / 2, 1.5, fill=INK)
    return doc(w, h, s)


def world_name(n):
    # As tall as the plate: the game stands the name on the plate's bottom edge, so the word is
    # drawn at the plate's middle line, clear of its rim.
    w, h = 80, 30
    word = WORLD_NAMES[n]
    size = min(13, (w - 6) / len(word) * 1.55)
    return doc(w, h, text(w / 2, h / 2 + size * 0.36, word, size, fill="#ffffff", sw=size * 0.12))


def bonus_badge(n):
    w, h = 34, 14
    s = rect(1, 1, w - 2, h - 2, rx=6, fill="#e8141e", stroke=INK, sw=1.0)
    for k in range(n):
        s += star(w / 2 + (k - (n - 1) / 2) * 9, h / 2, 4.2, 1.8, fill="#ffe14a", sw=0.6)
    return doc(w, h, s)


# ---------------------------------------------------------------- particle textures

def leaf(n):
    w = h = 16
    col = {1: "#6ad04a", 2: "#e8a01a", 3: "#3ab05a"}[n]
    s = path("M2,14 Q2,2 14,2 Q14,14 2,14 Z", fill=col, stroke=shade(col, 0.5), sw=0.8)
    s += path("M2,14 L12,4", stroke=shade(col, 0.5), sw=0.7)
    return doc(w, h, s)


def petal(n):
    w = h = 16
    col = {1: "#ffb0d0", 2: "#ffe0a0", 3: "#ffffff"}[n]
    s = ""
    for a in range(0, 360, 72):
        r = math.radians(a)
        s += ellipse(8 + 3.4 * math.cos(r), 8 + 3.4 * math.sin(r), 3.4, 2.4, fill=col,
                     stroke=shade(col, 0.7), sw=0.5, transform=f"rotate({a} {8 + 3.4 * math.cos(r):.2f} {8 + 3.4 * math.sin(r):.2f})")
    s += circle(8, 8, 1.8, fill="#ffd23c")
    return doc(w, h, s)


def canopy(w, h):
    """Stage 3's second layer: a rain-forest canopy framing the screen (leaves and vines from
    the top edge, ferns in the bottom corners), open in the middle so it can be centred over
    the sky without covering the play."""
    rng = random.Random(33)
    g = uid("cn")
    defs = lin(g, "#5ac86a", "#1e6a3a")
    s = ""
    x = -10
    while x < w + 10:  # the leafy top edge
        r = rng.uniform(16, 28)
        s += circle(x, rng.uniform(-6, 8), r, fill=f"url(#{g})", stroke="#14482a", sw=1.2)
        x += r * 1.3
    for _ in range(9):  # hanging vines with leaves
        vx = rng.uniform(20, w - 20)
        length = rng.uniform(40, 110)
        s += path(f"M{vx:.1f},10 q8,{length / 2:.1f} 0,{length:.1f}", stroke="#2e7a3e", sw=1.6)
        for k in range(int(length // 18)):
            ly = 18 + k * 18
            side = 1 if k % 2 else -1
            s += path(f"M{vx:.1f},{ly:.1f} q{6 * side},-6 {12 * side},0 q{-6 * side},6 {-12 * side},0 Z",
                      fill="#4ab05a", stroke="#14482a", sw=0.8)
    for cx, flip in ((0, 1), (w, -1)):  # ferns in the bottom corners
        for k in range(5):
            a = math.radians(-80 + k * 16) if flip == 1 else math.radians(-100 - k * 16)
            ex, ey = cx + 90 * math.cos(a) * 1.0, h + 90 * math.sin(a)
            s += path(f"M{cx},{h} Q{(cx + ex) / 2 + 10 * flip},{(h + ey) / 2 - 10} {ex:.1f},{ey:.1f}",
                      stroke="#2e8a4a", sw=5, opacity=0.9)
    return doc(w, h, s, defs)
