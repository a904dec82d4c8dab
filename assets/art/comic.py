"""The four-panel opening story: the veggies' cliff crumbles, they tumble off, the board comes
to the rescue, everybody bounces to safety.

Each frame covers the whole screen (the game stretches it to the window) and is transparent
but for its own panel, placed so that it lands in its quarter of the page where the logo scene
shows it: frame 1 (the page itself) is pinned at the top-left, frame 2 is centred at (0.3 w,
0.85 h) of the screen, frames 3 and 4 cover the screen exactly.
"""
from svgkit import INK, circle, doc, embed, group, lin, path, poly, rect, text, uid

import boards
import scenery
import vegetables

W, H = 480, 320
PANELS = {1: (8, 8, 170, 148), 2: (186, 8, 194, 148), 3: (8, 164, 228, 148),
          4: (244, 164, 228, 148)}
# where a screen point lands inside each frame (frame 2 is shifted by its placement)
SHIFT = {1: (0, 0), 2: (96, 112), 3: (0, 0), 4: (0, 0)}


def _frame(x, y, w, h, sky):
    g = uid("cm")
    defs = lin(g, *sky)
    return rect(x, y, w, h, rx=6, fill=f"url(#{g})", stroke=INK, sw=2.4), defs


def _bubble(x, y, words, size=13, tail=(0, 14)):
    w = len(words) * size * 0.62 + 14
    s = path(f"M{x - w / 2 + 8},{y - 12} H{x + w / 2 - 8} Q{x + w / 2},{y - 12} {x + w / 2},{y - 4} "
             f"V{y + 4} Q{x + w / 2},{y + 12} {x + w / 2 - 8},{y + 12} H{x + 6} L{x + tail[0]},{y + 12 + tail[1]} "
             f"L{x - 4},{y + 12} H{x - w / 2 + 8} Q{x - w / 2},{y + 12} {x - w / 2},{y + 4} V{y - 4} "
             f"Q{x - w / 2},{y - 12} {x - w / 2 + 8},{y - 12} Z", fill="#ffffff", stroke=INK, sw=1.5)
    return s + text(x, y + size * 0.36, words, size, fill="#3a2414", stroke=None)


def panel(n):
    x, y, w, h = PANELS[n]
    dx, dy = SHIFT[n]
    x, y = x + dx, y + dy
    v = vegetables.veg
    body = ""
    defs = ""
    if n == 1:
        body += rect(0, 0, W, H, fill="#fff6dc")  # the page
        for k in range(0, W, 12):
            body += circle(k + 6, 160, 1.2, fill="#f2d8a0")
        body += rect(388, 8, 84, 148, rx=6, fill="#ffe14a", stroke=INK, sw=2.4)
        body += text(430, 56, "VEGGIE", 17, fill="#ff5a3a", sw=1.6)
        body += text(430, 82, "RESCUE", 17, fill="#ff5a3a", sw=1.6)
        body += text(430, 124, "!", 36, fill="#3ec43a", sw=2.2)
        fr, defs = _frame(x, y, w, h, ("#8ad8ff", "#e8f8ff"))
        body += fr
        body += embed(scenery.cliff(1), x + 2, y + 20, 120, 127)
        body += embed(v(1, 1), x + 20, y + 14, 36, 36) + embed(v(14, 3), x + 54, y + 30, 34, 34)
        body += embed(v(12, 5), x + 12, y + 50, 34, 34)
        body += path(f"M{x + 96},{y + 40} l-6,14 l8,6 l-6,16", stroke=INK, sw=2.2)  # the crack
        body += _bubble(x + 120, y + 30, "CRACK!", 14)
    elif n == 2:
        fr, defs = _frame(x, y, w, h, ("#ffb86a", "#fff0c8"))
        body += fr
        body += embed(scenery.cliff(1), x + 2, y + 40, 90, 108)
        for k, (kind, fx, fy, rot) in enumerate(((1, 70, 30, 30), (14, 110, 60, -40), (12, 150, 30, 70),
                                                 (4, 120, 100, 20))):
            body += group(embed(v(kind, 2 + k), x + fx - 18, y + fy - 18, 36, 36),
                          f"rotate({rot} {x + fx} {y + fy})")
        body += _bubble(x + 150, y + 112, "HELP!", 16, (-6, 12))
        for k in range(5):
            body += path(f"M{x + 60 + k * 24},{y + 10} l4,12", stroke="#ffffff", sw=1.6)
    elif n == 3:
        fr, defs = _frame(x, y, w, h, ("#6ad0ff", "#dff6ff"))
        body += fr
        body += embed(boards.middle(8), x + 40, y + 108, 150, 14) + embed(boards.end(8, "left"), x + 32, y + 108,
                                                                          10, 14)
        for k in range(4):  # speed lines behind the hero
            body += path(f"M{x + 6},{y + 100 + k * 8} h28", stroke="#ffffff", sw=2)
        body += _board_face(x + 115, y + 115)
        body += group(embed(v(14, 2), x + 150, y + 20, 36, 36), f"rotate(-30 {x + 168} {y + 38})")
        body += _bubble(x + 84, y + 60, "HERE I COME!", 13, (8, 30))
        body += text(x + w - 24, y + h - 50, "!", 40, fill="#ffe14a", sw=2.4)
    else:
        fr, defs = _frame(x, y, w, h, ("#8ef0a0", "#f0fff0"))
        body += fr
        body += embed(boards.middle(8), x + 50, y + 122, 130, 14) + embed(boards.end(8, "left"), x + 42, y + 122,
                                                                          10, 14)
        body += _board_face(x + 115, y + 129)
        for k, (kind, fx, fy) in enumerate(((1, 50, 60), (14, 95, 40), (12, 140, 60), (4, 185, 84))):
            body += embed(v(kind, 1 + 2 * k), x + fx - 20, y + fy - 20, 40, 40)
        for k in range(7):
            body += embed(_conf(k), x + 14 + k * 30, y + 10 + (k % 3) * 8, 12, 12)
        body += _bubble(x + 170, y + 24, "HOORAY!", 15, (-8, 12))
    return doc(W, H, body, defs)


def _conf(k):
    col = ("#ff6ab0", "#ffe14a", "#4ab0ff", "#8ef04a")[k % 4]
    return doc(12, 12, poly([(6, 0), (12, 6), (6, 12), (0, 6)], fill=col, stroke=INK, sw=0.8))


def _board_face(cx, cy):
    """The hero board's eyes and grin."""
    s = ""
    for dx in (-10, 10):
        s += circle(cx + dx, cy - 1, 3.4, fill="#ffffff", stroke=INK, sw=0.9)
        s += circle(cx + dx + 1, cy - 1, 1.6, fill=INK)
    return s + path(f"M{cx - 5},{cy + 3} Q{cx},{cy + 6} {cx + 5},{cy + 3}", stroke=INK, sw=1.2)
