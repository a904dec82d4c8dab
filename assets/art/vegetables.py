"""The fifteen vegetables: one body drawing per kind, shared running limbs and face, eight
frames of a run cycle each (legs alternate, arms swing, the body bobs and leans, eyes blink on
frame 6). The foot of every frame touches the bottom edge: the game stands vegetables on their
bottom centre.

A frame is veg(kind, frame) with frame 1..8; the trail glow is trail().
"""
import math

from svgkit import (INK, circle, doc, ellipse, gloss, group, lin, line, path, poly, rad,
                    shade, star, uid)

SIZE = 38  # every vegetable frame is SIZE x SIZE points
FIT = 0.82  # the drawing's scale in its frame


def _body(kind, cx, cy, defs):
    """Returns (svg, face centre, face scale) for one kind, drawn around (cx, cy)."""
    g = uid("v")
    if kind == 1:  # carrot, the leader with a red bandana
        defs.append(lin(g, "#ffa23a", "#e8620c", 0, 0, 1, 0))
        s = path(f"M{cx-9},{cy-8} Q{cx},{cy-12} {cx+9},{cy-8} L{cx+2},{cy+15} Q{cx},{cy+17} "
                 f"{cx-2},{cy+15} Z", fill=f"url(#{g})", stroke=INK, sw=1.3)
        for dy in (-2, 4, 9):
            s += line(cx - 5 + dy * 0.3, cy + dy, cx - 1, cy + dy + 0.6, stroke="#b84a08", sw=0.9)
        s += path(f"M{cx-2},{cy-10} q-6,-8 -3,-10 q3,2 3,8 q2,-8 5,-9 q1,4 -3,11 Z",
                  fill="#4cc23a", stroke=INK, sw=1.1)
        s += path(f"M{cx-9.5},{cy-6.5} Q{cx},{cy-9} {cx+9.5},{cy-6.5} L{cx+9},{cy-3.5} "
                  f"Q{cx},{cy-6} {cx-9},{cy-3.5} Z", fill="#e8282c", stroke=INK, sw=0.9)
        s += path(f"M{cx+9},{cy-5} l5,-2 l-1,4 Z", fill="#e8282c", stroke=INK, sw=0.8)
        return s, (cx, cy + 1), 0.9
    if kind == 2:  # broccoli
        defs.append(rad(g, [(0, "#7be04a", 1), (1, "#2f9a2a", 1)], fx=0.35, fy=0.3))
        s = path(f"M{cx-4},{cy+2} L{cx-5},{cy+14} Q{cx},{cy+16} {cx+5},{cy+14} L{cx+4},{cy+2} Z",
                 fill="#a6e27a", stroke=INK, sw=1.2)
        for (dx, dy, r) in ((-8, -2, 6.5), (8, -2, 6.5), (-4, -9, 7), (5, -9, 7), (0, -3, 7.5)):
            s += circle(cx + dx, cy + dy, r, fill=f"url(#{g})", stroke=INK, sw=1.2)
        for (dx, dy) in ((-8, -4), (4, -11), (7, -1), (-3, -10)):
            s += circle(cx + dx, cy + dy, 1.2, fill="#b8f58a")
        return s, (cx, cy + 7), 0.75
    if kind == 3:  # bamboo shoot: hard sheaths outside, soft within
        defs.append(lin(g, "#f4d48a", "#c8963e", 0, 0, 1, 0))
        s = path(f"M{cx},{cy-16} Q{cx+11},{cy+2} {cx+10},{cy+13} Q{cx},{cy+17} {cx-10},{cy+13} "
                 f"Q{cx-11},{cy+2} {cx},{cy-16} Z", fill=f"url(#{g})", stroke=INK, sw=1.3)
        for i, yy in enumerate((-8, -1, 6)):
            side = 1 if i % 2 == 0 else -1
            s += path(f"M{cx - 9 * side},{cy + yy + 8} Q{cx},{cy + yy - 4} {cx + 4 * side},"
                      f"{cy + yy - 9}", stroke="#8a6226", sw=1.1)
        s += path(f"M{cx},{cy-16} q-3,-3 -1,-4 q2,1 1,4 Z", fill="#7fbf3a", stroke=INK, sw=0.9)
        return s, (cx, cy + 4), 0.85
    if kind == 4:  # potato, the brave one with a plaster
        defs.append(rad(g, [(0, "#e8c27a", 1), (1, "#b07e3a", 1)], fx=0.35, fy=0.3))
        s = path(f"M{cx-12},{cy} Q{cx-12},{cy-12} {cx},{cy-12} Q{cx+13},{cy-11} {cx+12},{cy+2} "
                 f"Q{cx+11},{cy+14} {cx-1},{cy+13} Q{cx-13},{cy+12} {cx-12},{cy} Z",
                 fill=f"url(#{g})", stroke=INK, sw=1.3)
        for (dx, dy) in ((-7, -6), (7, 7), (-4, 8), (8, -5)):
            s += ellipse(cx + dx, cy + dy, 1.2, 0.8, fill="#8a5e24")
        s += group(path("M-4,-1.5 h8 v3 h-8 Z", fill="#f3e0c0", stroke=INK, sw=0.7),
                   f"translate({cx+6},{cy-8}) rotate(-30)")
        return s, (cx, cy), 0.95
    if kind == 5:  # onion under a straw hat
        defs.append(rad(g, [(0, "#e9a6e0", 1), (1, "#9a3e90", 1)], fx=0.35, fy=0.35))
        s = path(f"M{cx},{cy-9} Q{cx+14},{cy-4} {cx+11},{cy+8} Q{cx+6},{cy+15} {cx},{cy+15} "
                 f"Q{cx-6},{cy+15} {cx-11},{cy+8} Q{cx-14},{cy-4} {cx},{cy-9} Z",
                 fill=f"url(#{g})", stroke=INK, sw=1.3)
        for dx in (-5, 0, 5):
            s += path(f"M{cx},{cy-8} Q{cx + dx * 1.6},{cy + 3} {cx + dx * 0.6},{cy + 14}",
                      stroke="#b864ac", sw=0.8)
        s += poly([(cx - 14, cy - 7), (cx, cy - 17), (cx + 14, cy - 7)], fill="#f2cf5b",
                  stroke=INK, sw=1.2)
        s += line(cx - 7, cy - 10, cx + 7, cy - 10, stroke="#c89a2a", sw=0.8)
        return s, (cx, cy + 3), 0.9
    if kind == 6:  # artichoke in scale armour, the knight from the sea shore
        defs.append(lin(g, "#9be0c0", "#2e8a74", 0, 0, 0, 1))
        s = ellipse(cx, cy + 1, 12, 14, fill=f"url(#{g})", stroke=INK, sw=1.3)
        for row, yy in enumerate((-9, -3, 3, 9)):
            n = 3 if row % 2 == 0 else 2
            for i in range(n):
                xx = cx + (i - (n - 1) / 2) * 7
                s += path(f"M{xx-3.5},{cy+yy+3} Q{xx},{cy+yy-4} {xx+3.5},{cy+yy+3}",
                          fill="#6cc9a8", stroke="#1f6a58", sw=0.8)
        s += path(f"M{cx-7},{cy-11} L{cx},{cy-18} L{cx+7},{cy-11} Z", fill="#c8ccd8",
                  stroke=INK, sw=1.1)
        s += line(cx, cy - 18, cx, cy - 21, stroke="#e83a3a", sw=2)
        return s, (cx, cy + 2), 0.85
    if kind == 7:  # okra, the lady's finger with a bow
        defs.append(lin(g, "#b9ef7a", "#5aa82e", 0, 0, 1, 0))
        s = path(f"M{cx-7},{cy-11} Q{cx},{cy-14} {cx+7},{cy-11} Q{cx+8},{cy+4} {cx+1},{cy+16} "
                 f"Q{cx-1},{cy+17} {cx-2},{cy+15} Q{cx-8},{cy+4} {cx-7},{cy-11} Z",
                 fill=f"url(#{g})", stroke=INK, sw=1.3)
        for dx in (-3.5, 0, 3.5):
            s += path(f"M{cx+dx},{cy-11} Q{cx + dx * 1.2},{cy + 3} {cx + 0.2 * dx},{cy + 14}",
                      stroke="#4a8c24", sw=0.8)
        s += path(f"M{cx-5},{cy-13} q-6,-4 -6,1 q0,4 6,1 Z M{cx+5},{cy-13} q6,-4 6,1 q0,4 -6,1 Z",
                  fill="#ff6fb0", stroke=INK, sw=0.9)
        s += circle(cx, cy - 12.5, 1.8, fill="#ff6fb0", stroke=INK, sw=0.8)
        return s, (cx, cy - 2), 0.85
    if kind == 8:  # eggplant
        defs.append(rad(g, [(0, "#b27ae0", 1), (1, "#4e1f7a", 1)], fx=0.3, fy=0.3))
        s = path(f"M{cx-5},{cy-9} Q{cx-12},{cy+4} {cx-8},{cy+12} Q{cx},{cy+18} {cx+8},{cy+12} "
                 f"Q{cx+12},{cy+4} {cx+6},{cy-9} Q{cx},{cy-13} {cx-5},{cy-9} Z",
                 fill=f"url(#{g})", stroke=INK, sw=1.3)
        s += path(f"M{cx-8},{cy-9} Q{cx},{cy-15} {cx+8},{cy-9} Q{cx+3},{cy-6} {cx},{cy-8} "
                  f"Q{cx-3},{cy-6} {cx-8},{cy-9} Z", fill="#3e9a2e", stroke=INK, sw=1.0)
        s += path(f"M{cx},{cy-12} q1,-4 3,-6", stroke="#3e9a2e", sw=2)
        return s, (cx, cy + 3), 0.9
    if kind == 9:  # red chili, steaming hot
        defs.append(lin(g, "#ff6a4a", "#c8101a", 0, 0, 1, 1))
        s = path(f"M{cx-8},{cy-10} Q{cx+4},{cy-13} {cx+9},{cy-6} Q{cx+10},{cy+8} {cx-4},{cy+15} "
                 f"Q{cx-7},{cy+16} {cx-5},{cy+12} Q{cx+2},{cy+4} {cx-8},{cy-10} Z",
                 fill=f"url(#{g})", stroke=INK, sw=1.3)
        s += path(f"M{cx-8},{cy-10} q-2,-4 2,-5 q3,-1 4,3", fill="#3e9a2e", stroke=INK, sw=1.0)
        for dx in (-10, 12):
            s += path(f"M{cx+dx},{cy-6} q-2,-3 0,-6 q2,-3 0,-6", stroke="#ff9a3a", sw=1.1)
        return s, (cx + 1, cy - 1), 0.85
    if kind == 10:  # garlic, hot and healthy, with a whiff around it
        defs.append(rad(g, [(0, "#ffffff", 1), (1, "#d8cfe6", 1)], fx=0.35, fy=0.3))
        s = path(f"M{cx},{cy-14} Q{cx+3},{cy-8} {cx+8},{cy-5} Q{cx+14},{cy+3} {cx+9},{cy+11} "
                 f"Q{cx},{cy+16} {cx-9},{cy+11} Q{cx-14},{cy+3} {cx-8},{cy-5} Q{cx-3},{cy-8} "
                 f"{cx},{cy-14} Z", fill=f"url(#{g})", stroke=INK, sw=1.3)
        for dx in (-5, 5):
            s += path(f"M{cx},{cy-10} Q{cx + dx},{cy} {cx + dx * 0.8},{cy + 12}", stroke="#b8a8cc",
                      sw=0.9)
        s += path(f"M{cx+13},{cy-10} q3,-2 1,-5 M{cx-13},{cy-8} q-3,-2 -1,-5", stroke="#9ad04a",
                  sw=1.1)
        return s, (cx, cy + 3), 0.9
    if kind == 11:  # pumpkin, the rare one with a golden glow
        defs.append(rad(g, [(0, "#ffc04a", 1), (1, "#e06a0a", 1)], fx=0.35, fy=0.3))
        s = ""
        for dx, rx in ((-7, 8), (7, 8), (0, 8.5)):
            s += ellipse(cx + dx, cy + 2, rx, 12, fill=f"url(#{g})", stroke=INK, sw=1.2)
        s += path(f"M{cx},{cy-9} q-1,-5 3,-7", stroke="#3e7a1e", sw=3)
        s += path(f"M{cx+2},{cy-12} q6,-4 9,0 q-5,2 -9,0 Z", fill="#4cb02a", stroke=INK, sw=0.9)
        return s, (cx, cy + 3), 1.0
    if kind == 12:  # cabbage, the rarest, leaves curling out
        defs.append(rad(g, [(0, "#e8ffc8", 1), (1, "#7ccc4a", 1)], fx=0.4, fy=0.35))
        s = circle(cx, cy + 1, 14, fill=f"url(#{g})", stroke=INK, sw=1.3)
        for a in (-150, -100, -40, 10, 60, 130):
            r = math.radians(a)
            x, y = cx + 10 * math.cos(r), cy + 1 + 10 * math.sin(r)
            s += path(f"M{cx},{cy+1} Q{(cx + x) / 2 + 3 * math.sin(r)},{(cy + y) / 2} {x},{y}",
                      stroke="#5aa02e", sw=1.0)
        s += path(f"M{cx-14},{cy+2} Q{cx-18},{cy-8} {cx-8},{cy-11} Q{cx-12},{cy-3} {cx-14},{cy+2} Z",
                  fill="#9be06a", stroke=INK, sw=1.0)
        s += path(f"M{cx+14},{cy+2} Q{cx+18},{cy-8} {cx+8},{cy-11} Q{cx+12},{cy-3} {cx+14},{cy+2} Z",
                  fill="#9be06a", stroke=INK, sw=1.0)
        return s, (cx, cy + 3), 1.0
    if kind == 13:  # cucumber, the front line warrior, bumpy and long
        defs.append(lin(g, "#7fd84a", "#2a7a22", 0, 0, 1, 0))
        s = path(f"M{cx-6},{cy-12} Q{cx},{cy-17} {cx+6},{cy-12} Q{cx+8},{cy} {cx+6},{cy+12} "
                 f"Q{cx},{cy+17} {cx-6},{cy+12} Q{cx-8},{cy} {cx-6},{cy-12} Z",
                 fill=f"url(#{g})", stroke=INK, sw=1.3)
        for (dx, dy) in ((-3, -9), (3, -5), (-4, 1), (4, 6), (-2, 10), (2, -12)):
            s += circle(cx + dx, cy + dy, 0.9, fill="#d8f5a8")
        s += path(f"M{cx-1},{cy-15} q-2,-4 1,-5", stroke="#c8a82a", sw=1.6)
        return s, (cx, cy - 1), 0.85
    if kind == 14:  # tomato with a green star on top
        defs.append(rad(g, [(0, "#ff7a6a", 1), (1, "#d4141a", 1)], fx=0.3, fy=0.3))
        s = path(f"M{cx},{cy-10} Q{cx+14},{cy-11} {cx+13},{cy+2} Q{cx+12},{cy+14} {cx},{cy+14} "
                 f"Q{cx-12},{cy+14} {cx-13},{cy+2} Q{cx-14},{cy-11} {cx},{cy-10} Z",
                 fill=f"url(#{g})", stroke=INK, sw=1.3)
        s += star(cx, cy - 10, 7, 2.6, fill="#3eb02e", sw=0.9)
        s += line(cx, cy - 11, cx + 1, cy - 15, stroke="#2e8a1e", sw=1.6)
        return s, (cx, cy + 3), 0.95
    # 15: the spoiled one: a mouldy brown lump, patches, a fly and stink lines
    defs.append(rad(g, [(0, "#9a8a5a", 1), (1, "#5a4a2a", 1)], fx=0.35, fy=0.3))
    s = path(f"M{cx-12},{cy+1} Q{cx-13},{cy-10} {cx-3},{cy-11} Q{cx+2},{cy-14} {cx+7},{cy-9} "
             f"Q{cx+14},{cy-5} {cx+12},{cy+5} Q{cx+10},{cy+14} {cx},{cy+13} Q{cx-12},{cy+13} "
             f"{cx-12},{cy+1} Z", fill=f"url(#{g})", stroke=INK, sw=1.3)
    for (dx, dy, r) in ((-6, -6, 3), (6, 6, 2.6), (7, -4, 1.8), (-7, 7, 1.6)):
        s += circle(cx + dx, cy + dy, r, fill="#7a9a3a", opacity=0.9)
    for dx in (-9, 0, 9):
        s += path(f"M{cx+dx},{cy-14} q-2,-2 0,-4 q2,-2 0,-4", stroke="#8ac83a", sw=1.1)
    return s, (cx, cy + 1), 0.95


def _face(fx, fy, k, frame, kind):
    blink = frame == 6
    ex = 4.2 * k
    s = ""
    if kind == 15:  # dizzy crosses for eyes and a wavy mouth
        for sx in (-1, 1):
            x = fx + sx * ex
            s += line(x - 1.8, fy - 3.8, x + 1.8, fy - 0.2, sw=1.2)
            s += line(x - 1.8, fy - 0.2, x + 1.8, fy - 3.8, sw=1.2)
        s += path(f"M{fx-4},{fy+3.5} q1,-1.5 2,0 q1,1.5 2,0 q1,-1.5 2,0 q1,1.5 2,0", stroke=INK,
                  sw=1.1)
        return s
    for sx in (-1, 1):
        x = fx + sx * ex
        if blink:
            s += path(f"M{x-2.2},{fy-2} q2.2,1.6 4.4,0", stroke=INK, sw=1.2)
        else:
            s += ellipse(x, fy - 2, 2.6 * k, 3.0 * k, fill="#ffffff", stroke=INK, sw=0.8)
            s += circle(x + 0.6, fy - 1.6, 1.4 * k, fill="#1a1010")
            s += circle(x + 1.1, fy - 2.4, 0.5 * k, fill="#ffffff")
    if frame % 2 == 0:  # shouting while running
        s += ellipse(fx, fy + 3.5, 2.2 * k, 2.0 * k, fill="#8a1a1a", stroke=INK, sw=0.8)
    else:
        s += path(f"M{fx-3*k},{fy+2.5} Q{fx},{fy+6*k} {fx+3*k},{fy+2.5}", fill="#8a1a1a",
                  stroke=INK, sw=0.9)
    s += ellipse(fx - ex - 2, fy + 2, 1.8, 1.1, fill="#ff7a8a", opacity=0.55)
    s += ellipse(fx + ex + 2, fy + 2, 1.8, 1.1, fill="#ff7a8a", opacity=0.55)
    return s


def veg(kind: int, frame: int) -> str:
    phase = 2 * math.pi * (frame - 1) / 8
    bob = -1.2 * abs(math.sin(phase))
    lean = 6 * math.sin(phase)
    cx, cy = SIZE / 2, 17 + bob
    defs = []
    limb_col = INK
    legs = ""
    hip_y = cy + 10
    for side, ph in ((-1, 0.0), (1, math.pi)):
        swing = math.sin(phase + ph)
        hx = cx + side * 4
        kx, ky = hx + swing * 5, SIZE - 1.2 - max(0.0, -math.cos(phase + ph)) * 2.5
        legs += line(hx, hip_y, kx, ky, stroke=limb_col, sw=1.8)
        legs += ellipse(kx + 1.2 * (1 if swing >= 0 else -1), ky, 2.4, 1.3, fill="#ffffff",
                        stroke=INK, sw=0.9)
    arms = ""
    for side, ph in ((-1, math.pi), (1, 0.0)):
        swing = math.sin(phase + ph)
        sx, sy = cx + side * 10, cy + 1
        hx, hy = sx + side * 5, sy - 3 - swing * 5
        arms += line(sx, sy, hx, hy, stroke=limb_col, sw=1.6)
        arms += circle(hx, hy, 1.9, fill="#ffffff", stroke=INK, sw=0.9)
    body, (fx, fy), k = _body(kind, cx, cy, defs)
    face = _face(fx, fy, k, frame, kind)
    shine = gloss(cx - 5, cy - 6, 2.6, 1.6, 0.35) if kind not in (2, 12) else ""
    extra = ""
    if kind in (11, 12):  # the two rare kinds sparkle
        ang = frame * 45
        extra = group(star(0, 0, 3.2, 1.2, fill="#fff6a0", sw=0.6), f"translate(6,6) rotate({ang})")
        extra += group(star(0, 0, 2.4, 0.9, fill="#fff6a0", sw=0.5),
                       f"translate({SIZE-6},{10}) rotate({-ang})")
        glow = uid("glow")
        defs.append(rad(glow, [(0.55, "#fff2a0", 0.75), (1, "#fff2a0", 0)]))
        body = circle(cx, cy + 1, 18, fill=f"url(#{glow})") + body
    if kind == 15:  # a fly circles the spoiled one
        a = phase
        x, y = cx + 13 * math.cos(a), cy - 8 + 4 * math.sin(a)
        extra = (ellipse(x - 1.5, y - 1.5, 1.6, 1.0, fill="#dff4ff", stroke=INK, sw=0.5) +
                 ellipse(x + 1.5, y - 1.5, 1.6, 1.0, fill="#dff4ff", stroke=INK, sw=0.5) +
                 circle(x, y, 1.3, fill="#1a1a1a"))
    inner = legs + arms + body + shine + face
    tilt = group(inner, f"rotate({lean:.2f} {cx} {cy + 8})")
    # Drawn a little larger than the frame (leaves, crowns and hats above the top, hands beside
    # the sides while leaning): shrunk about the foot, so the frame holds all of it and the
    # foot still touches the bottom edge.
    fit = group(tilt + extra, f"translate({cx} {SIZE}) scale({FIT}) translate({-cx} {-SIZE})")
    return doc(SIZE, SIZE, fit, "".join(defs))


def trail(w: int, h: int) -> str:
    """Soft white glow: tinted by the game for the coloured ball trails."""
    g = uid("t")
    defs = rad(g, [(0, "#ffffff", 0.95), (0.5, "#ffffff", 0.55), (1, "#ffffff", 0)])
    return doc(w, h, ellipse(w / 2, h / 2, w / 2, h / 2, fill=f"url(#{g})"), defs)
