"""The boards and the effects drawn with them.

A board is a middle piece and two end pieces. The game shows only the left part of the middle
(half of it for a new board, more when it grows), so the middle is a pattern that repeats along
its length and has no right end of its own; the end pieces round it off. Frying pan, landing
stars, roasting and the explosion live in the same atlas because they are drawn in the board's
batch.
"""
import math
import random

from svgkit import (INK, circle, doc, ellipse, embed, group, lin, line, path, poly, rad, rect, shade,
                    star, text, uid)

# kind -> (top colour, bottom colour, pattern)
LOOK = {
    1: ("#e2a35a", "#9a5a22", "wood"),
    2: ("#dfe8f5", "#6f86a8", "harmonica"),
    3: ("#8a8f99", "#3c4048", "smoke"),
    4: ("#5a5f6a", "#121418", "phone"),
    5: ("#ffb4d8", "#e0508e", "makeup"),
    6: ("#c9d0d8", "#6d7782", "metal"),
    7: ("#f4f7fb", "#9aa6b4", "silver"),
    8: ("#ffe27a", "#c8900e", "gold"),
    10: ("#fff2a0", "#e0a010", "pure_gold"),
}


def _pattern(kind, w, h):
    top, bot, pat = LOOK[kind]
    s = ""
    if pat == "wood":
        for y in (4.5, 8, 11.5):
            s += path(f"M0,{y} " + " ".join(f"Q{x + 7},{y + (1 if (x // 14) % 2 else -1) * 0.8} {x + 14},{y}"
                                            for x in range(0, w, 14)), stroke="#7a4416", sw=0.6,
                      opacity=0.7)
        for x in range(20, w, 45):
            s += ellipse(x, 7, 2, 1.2, fill="#8a4e1a", opacity=0.7)
    elif pat == "harmonica":
        s += rect(0, 5, w, 6, fill="#2a2f3a")
        for x in range(2, w, 6):
            s += rect(x, 6, 3.4, 4, rx=0.8, fill="#5b6a82")
    elif pat == "smoke":
        for x in range(0, w, 18):
            s += circle(x + 6, 5, 3.2, fill="#b9bec8", opacity=0.55)
            s += circle(x + 12, 10, 2.6, fill="#d5d9e0", opacity=0.45)
        s += rect(0, 7, w, 1.6, fill="#ff8a1a", opacity=0.8)
    elif pat == "phone":
        s += rect(0, 3, w, h - 6, fill="#1c4a8a")
        for x in range(0, w, 30):
            s += path(f"M{x + 4},{h - 3} L{x + 14},3 L{x + 20},3 L{x + 10},{h - 3} Z", fill="#ffffff",
                      opacity=0.18)
        for x in range(8, w, 24):
            s += rect(x, 6, 6, 4, rx=1.2, fill="#7ad0ff", opacity=0.6)
    elif pat == "makeup":
        from svgkit import heart_path
        for x in range(8, w, 20):
            s += path(heart_path(x, 8, 2.6), fill="#ffffff", opacity=0.75)
            s += circle(x + 10, 5, 0.9, fill="#fff6a0")
    elif pat in ("metal", "silver"):
        for x in range(6, w, 22):
            s += circle(x, 4.5, 1.2, fill=shade(bot, 0.8))
            s += circle(x, 11.5, 1.2, fill=shade(bot, 0.8))
        s += rect(0, 7, w, 2, fill="#ffffff", opacity=0.35)
    elif pat in ("gold", "pure_gold"):
        for x in range(10, w, 26):
            s += star(x, 8, 3.2, 1.3, fill="#fff8c8", stroke="#b07a00", sw=0.5)
        if pat == "pure_gold":
            for x in range(23, w, 26):
                s += poly([(x, 5), (x + 3, 8), (x, 11), (x - 3, 8)], fill="#4ae0ff", stroke="#0a6a8a",
                          sw=0.5)
    return s


def middle(kind: int) -> str:
    w, h = 180, 16
    g = uid("bm")
    top, bot, pat = LOOK[kind]
    defs = lin(g, top, bot)
    # edge to edge left and right: the piece is cropped and its ends are covered by end pieces
    s = rect(0, 1, w, h - 2, fill=f"url(#{g})")
    s += _pattern(kind, w, h)
    s += rect(0, 1.6, w, 2.4, fill="#ffffff", opacity=0.35)
    s += line(0, 1.2, w, 1.2, stroke=INK, sw=1.4, cap="butt")
    s += line(0, h - 1.2, w, h - 1.2, stroke=INK, sw=1.4, cap="butt")
    if kind == 10:  # the protected look: a cyan shimmer along the edges
        s += line(0, 0.5, w, 0.5, stroke="#7af4ff", sw=1.0, cap="butt", opacity=0.9)
        s += line(0, h - 0.5, w, h - 0.5, stroke="#7af4ff", sw=1.0, cap="butt", opacity=0.9)
    return doc(w, h, s, defs)


def end(kind: int, side: str) -> str:
    """A rounded end piece; drawn as the left end (the game mirrors it for the right).
    "right_mirror" is the mirrored left end, for pictures that show a whole board."""
    w, h = 10, 16
    if side == "right_mirror":
        inner = end(kind, "left")
        return doc(w, h, group(embed(inner, 0, 0, w, h), f"translate({w},0) scale(-1,1)"))
    g = uid("be")
    top, bot, pat = LOOK[kind]
    defs = lin(g, top, bot)
    if side == "right":  # the make-up board's own right end: a little compact mirror
        s = path(f"M0,1.2 L4,1.2 Q{w - 0.8},1.2 {w - 0.8},{h / 2} Q{w - 0.8},{h - 1.2} 4,{h - 1.2} "
                 f"L0,{h - 1.2} Z", fill=f"url(#{g})", stroke=INK, sw=1.4)
        s += circle(4.5, h / 2, 2.6, fill="#dff4ff", stroke=INK, sw=0.7)
        return doc(w, h, s, defs)
    s = path(f"M{w},1.2 L6,1.2 Q0.8,1.2 0.8,{h / 2} Q0.8,{h - 1.2} 6,{h - 1.2} L{w},{h - 1.2} Z",
             fill=f"url(#{g})", stroke=INK, sw=1.4)
    s += rect(5, 1.8, w - 5, 2.2, fill="#ffffff", opacity=0.35)
    if kind == 5:  # lipstick tip on the left end of the make-up board
        s += path(f"M2,{h / 2 - 3} L6,{h / 2 - 3} L6,{h / 2 + 3} L2,{h / 2 + 3} Q0.5,{h / 2} 2,{h / 2 - 3} Z",
                  fill="#e8143a", stroke=INK, sw=0.6)
    if kind == 10:
        s += circle(5.5, h / 2, 2.2, fill="#4ae0ff", stroke="#0a6a8a", sw=0.6)
    return doc(w, h, s, defs)


def pan() -> str:
    w, h = 112, 24
    g = uid("pan")
    defs = lin(g, "#5a5f6a", "#15171b")
    s = rect(78, 9, 32, 6, rx=3, fill="#8a4e1a", stroke=INK, sw=1.2)
    s += rect(100, 10, 6, 4, rx=1.5, fill="#5a2e0a")
    s += path(f"M2,7 L80,7 Q80,21 64,22 L18,22 Q2,21 2,7 Z", fill=f"url(#{g})", stroke=INK, sw=1.4)
    s += ellipse(41, 7, 39, 3.4, fill="#2a2d33", stroke=INK, sw=1.2)
    s += ellipse(41, 7, 33, 2.2, fill="#ff7a1a", opacity=0.55)
    s += path("M10,12 Q40,16 74,12", stroke="#ffffff", sw=1.1, opacity=0.35)
    return doc(w, h, s, defs)


def landing_star(i: int, n: int) -> str:
    """Stars burst out of the landing point and fade."""
    w = h = 48
    t = (i - 1) / (n - 1)
    s = ""
    alpha = 1.0 if t < 0.5 else 1.0 - (t - 0.5) * 1.8
    ring = 4 + 18 * math.sqrt(t)
    if t < 0.35:
        s += circle(w / 2, h / 2, 6 + 20 * t, fill="#ffffff", opacity=0.8 - 2 * t)
    for k in range(6):
        a = math.radians(k * 60 - 90 + 20 * t)
        x, y = w / 2 + ring * math.cos(a), h / 2 + ring * math.sin(a)
        r = 5.2 * (1 - 0.55 * t)
        col = ("#ffe14a", "#ff8ad0", "#8ef0ff")[k % 3]
        s += group(star(0, 0, r, r * 0.45, fill=col, sw=0.8),
                   f"translate({x:.2f},{y:.2f}) rotate({k * 20 + 90 * t:.1f})")
    return doc(w, h, group(s, opacity=f"{max(0.05, alpha):.2f}"))


def scorch(i: int, n: int) -> str:
    """Roasting on the pan: flames flare up, the vegetable chars, smoke drifts off."""
    w, h = 40, 44
    t = (i - 1) / (n - 1)
    s = ""
    char = min(1.0, t * 1.6)
    body = shade("#8a5a2a", 1 - 0.6 * char)
    s += ellipse(w / 2, h - 10, 11, 9, fill=body, stroke=INK, sw=1.2)
    s += line(w / 2 - 5, h - 12, w / 2 - 2, h - 10, sw=1.1)
    s += line(w / 2 + 2, h - 10, w / 2 + 5, h - 12, sw=1.1)
    flame = max(0.0, 1 - abs(t - 0.35) * 2.2)
    if flame > 0:
        for k, dx in enumerate((-9, 0, 9)):
            fh = (12 + 6 * math.sin(i * 1.7 + k)) * flame
            x = w / 2 + dx
            s += path(f"M{x - 5},{h - 4} Q{x - 6},{h - 4 - fh * 0.6} {x},{h - 4 - fh - 6} "
                      f"Q{x + 6},{h - 4 - fh * 0.6} {x + 5},{h - 4} Z", fill="#ff7a1a", stroke="#c83a0a",
                      sw=0.8, opacity=0.9)
            s += path(f"M{x - 2.5},{h - 4} Q{x - 3},{h - 4 - fh * 0.4} {x},{h - 6 - fh * 0.8} "
                      f"Q{x + 3},{h - 4 - fh * 0.4} {x + 2.5},{h - 4} Z", fill="#ffe14a")
    smoke = max(0.0, t - 0.3) / 0.7
    for k in range(3):
        y = h - 20 - smoke * 18 - k * 7
        x = w / 2 + math.sin(k * 2 + t * 4) * 5
        if smoke > 0:
            s += circle(x, y, 4 + k + smoke * 3, fill="#6a6a6a", opacity=0.6 * (1 - smoke * 0.6))
    return doc(w, h, s)


def boom(i: int, n: int) -> str:
    """A cartoon explosion: flash, fireball, smoke ring and flying bits."""
    w = h = 96
    t = (i - 1) / (n - 1)
    cx = cy = 48
    g = uid("boom")
    defs = rad(g, [(0, "#ffffff", 1), (0.35, "#fff27a", 1), (0.7, "#ff8a1a", 1), (1, "#e8341a", 1)])
    s = ""
    rng = random.Random(7)
    r = 12 + 30 * math.sqrt(t)
    smoke_a = min(1.0, t * 1.8) * (1 - t * 0.6)
    for k in range(9):
        a = math.radians(k * 40 + 10)
        d = 10 + 34 * t
        s += circle(cx + d * math.cos(a), cy + d * math.sin(a), 6 + 8 * t, fill="#5a5050",
                    opacity=f"{smoke_a * 0.75:.2f}")
    if t < 0.8:
        pts = []
        for k in range(16):
            a = math.radians(k * 22.5)
            rr = r * (1.0 if k % 2 == 0 else 0.72)
            pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        s += poly(pts, fill=f"url(#{g})", stroke="#a8280a", sw=1.2, opacity=f"{1 - t * 0.9:.2f}")
    for k in range(10):
        a = rng.uniform(0, 2 * math.pi)
        d = 8 + 40 * t * rng.uniform(0.7, 1.1)
        x, y = cx + d * math.cos(a), cy + d * math.sin(a)
        s += rect(x - 2, y - 2, 4, 4, fill=("#3a2414", "#ffb01a")[k % 2], opacity=f"{1 - t:.2f}",
                  transform=f"rotate({k * 37 + t * 200:.1f} {x:.2f} {y:.2f})")
    if i <= 2:
        s += text(cx, cy + 6, "BOOM!", 15, fill="#ffffff", stroke="#a8280a")
    return doc(w, h, s, defs)
