"""Heads-up display, buttons, panels, icons, digits, prop balls and the small animated effects
of the menus. Buttons carry their word in Liberation Sans Bold; digits are font glyphs with a
dark outline so they stay crisp when the game draws them with nearest sampling.
"""
import math

from svgkit import (INK, circle, doc, ellipse, embed, gloss, group, heart_path, lin, line, path, poly,
                    rad, rect, rounded_button, shade, star, star_points, text, uid)

# ---------------------------------------------------------------- digits and words

DIGIT_STYLE = {  # prefix -> (fill top, fill bottom, outline width factor)
    "pb_": ("#ffffff", "#fff0b0"),
    "pb_bs": ("#fff27a", "#ff8a1a"),
    "pb_s": ("#ffffff", "#ffffff"),
}
DIGIT_BOX = {"pb_": (11, 16), "pb_bs": (13, 19), "pb_s": (9, 14)}


def digit(d, prefix):
    w, h = DIGIT_BOX[prefix]
    g = uid("dg")
    c1, c2 = DIGIT_STYLE[prefix]
    defs = lin(g, c1, c2)
    ch = "×" if d == "x" else str(d)
    size = h * 1.02
    sw = 1.0 if prefix == "pb_s" else 1.4
    # a touch narrower than the font: the number display advances by the frame's width
    s = group(text(0, h * 0.86, ch, size, fill=f"url(#{g})", sw=sw), f"translate({w / 2},0) scale(0.92,1)")
    return doc(w, h, s, defs)


def label(word, color, w, h):
    # The word with its outline fits inside the frame with a point to spare on every side, so
    # no edge of the picture cuts the outline: a bold capital is about 0.78 of the size wide
    # and 0.72 tall, the outline adds 0.13 of the size around it.
    size = min((h - 2) / 0.98, (w - 2) / (max(1, len(word)) * 0.78 + 0.26))
    return doc(w, h, text(w / 2, h / 2 + size * 0.36, word, size, fill=color, sw=size * 0.13))


def title(word, color, w, h):
    """A big outlined word on a ribbon: titles of layers and shop captions."""
    size = min(h * 0.72, (w - 16) / max(1, len(word)) * 1.6)
    s = path(f"M4,{h * 0.2} H{w - 4} L{w - 12},{h / 2} L{w - 4},{h * 0.8} H4 L12,{h / 2} Z",
             fill=shade(color, 0.45), stroke=INK, sw=1.4, opacity=0.9)
    s += text(w / 2, h / 2 + size * 0.36, word, size, fill=color, sw=size * 0.12)
    return doc(w, h, s)


# ---------------------------------------------------------------- icons

def coin():
    w = h = 20
    g = uid("coin")
    defs = rad(g, [(0, "#fff6a0", 1), (0.7, "#ffc81a", 1), (1, "#d88a0a", 1)], fx=0.35, fy=0.3)
    s = circle(10, 10, 8.8, fill=f"url(#{g})", stroke=INK, sw=1.2)
    s += circle(10, 10, 6.2, fill="none", stroke="#c88a0a", sw=0.9)
    s += text(10, 13.6, "$", 10, fill="#fff6c0", stroke="#a86a00", sw=0.9)
    s += gloss(7, 6, 2.2, 1.3, 0.6)
    return doc(w, h, s, defs)


def jem(w=20, h=20, sparkle=0.0):
    g = uid("jem")
    defs = lin(g, "#9af4ff", "#1a8ae0", 0, 0, 0.3, 1)
    cx = w / 2
    top, mid, bot = h * 0.12, h * 0.38, h * 0.92
    s = poly([(cx - w * 0.28, top), (cx + w * 0.28, top), (cx + w * 0.45, mid), (cx, bot),
              (cx - w * 0.45, mid)], fill=f"url(#{g})", stroke=INK, sw=1.2)
    s += poly([(cx - w * 0.45, mid), (cx + w * 0.45, mid)], stroke="#0a5a9a", sw=0.7)
    s += path(f"M{cx - w * 0.28},{top} L{cx - w * 0.12},{mid} L{cx},{bot} L{cx + w * 0.12},{mid} "
              f"L{cx + w * 0.28},{top}", stroke="#0a5a9a", sw=0.7)
    s += poly([(cx - w * 0.24, top + 1), (cx - w * 0.05, top + 1), (cx - w * 0.14, mid - 0.5)],
              fill="#ffffff", opacity=0.7)
    return s, defs


def jem_icon():
    s, defs = jem()
    return doc(20, 20, s, defs)


def heart(full):
    w, h = 18, 16
    g = uid("ht")
    if full:
        defs = rad(g, [(0, "#ff9a9a", 1), (1, "#e0141e", 1)], fx=0.35, fy=0.3)
        s = path(heart_path(9, 8.6, 6.2), fill=f"url(#{g})", stroke=INK, sw=1.2)
        s += gloss(6, 5.5, 2, 1.2, 0.6)
    else:
        defs = ""
        s = path(heart_path(9, 8.6, 6.2), fill="#4a3a3a", stroke=INK, sw=1.2, opacity=0.8)
    return doc(w, h, s, defs)


def _symbol(kind, cx, cy, r, color="#ffffff"):
    s = ""
    if kind == "pause":
        s += rect(cx - r * 0.45, cy - r * 0.5, r * 0.3, r, rx=0.8, fill=color, stroke=INK, sw=0.8)
        s += rect(cx + r * 0.15, cy - r * 0.5, r * 0.3, r, rx=0.8, fill=color, stroke=INK, sw=0.8)
    elif kind in ("sound", "sound_off"):
        s += path(f"M{cx - r * 0.6},{cy - r * 0.25} h{r * 0.35} l{r * 0.45},{-r * 0.4} v{r * 1.3} "
                  f"l{-r * 0.45},{-r * 0.4} h{-r * 0.35} Z", fill=color, stroke=INK, sw=0.8)
        if kind == "sound":
            for k in (0.45, 0.75):
                s += path(f"M{cx + r * 0.35},{cy - r * k} Q{cx + r * (0.35 + k)},{cy} {cx + r * 0.35},"
                          f"{cy + r * k}", stroke=color, sw=r * 0.14)
    elif kind in ("music", "music_off"):
        s += path(f"M{cx - r * 0.3},{cy + r * 0.45} V{cy - r * 0.55} L{cx + r * 0.5},{cy - r * 0.7} "
                  f"V{cy + r * 0.3}", stroke=color, sw=r * 0.16)
        s += ellipse(cx - r * 0.45, cy + r * 0.45, r * 0.22, r * 0.17, fill=color, stroke=INK, sw=0.6)
        s += ellipse(cx + r * 0.35, cy + r * 0.3, r * 0.22, r * 0.17, fill=color, stroke=INK, sw=0.6)
    elif kind == "back":
        s += path(f"M{cx + r * 0.5},{cy} H{cx - r * 0.3} M{cx - r * 0.05},{cy - r * 0.45} "
                  f"L{cx - r * 0.55},{cy} L{cx - r * 0.05},{cy + r * 0.45}", stroke=INK,
                  sw=r * 0.34)
        s += path(f"M{cx + r * 0.5},{cy} H{cx - r * 0.3} M{cx - r * 0.05},{cy - r * 0.45} "
                  f"L{cx - r * 0.55},{cy} L{cx - r * 0.05},{cy + r * 0.45}", stroke=color,
                  sw=r * 0.2, stroke_linecap="round", stroke_linejoin="round")
    elif kind == "close":
        for a, b in ((-1, -1), (-1, 1)):
            s += line(cx + a * r * 0.42, cy + b * r * 0.42, cx - a * r * 0.42, cy - b * r * 0.42,
                      stroke=INK, sw=r * 0.34)
            s += line(cx + a * r * 0.42, cy + b * r * 0.42, cx - a * r * 0.42, cy - b * r * 0.42,
                      stroke=color, sw=r * 0.2)
    if kind.endswith("_off"):
        s += line(cx - r * 0.7, cy + r * 0.7, cx + r * 0.7, cy - r * 0.7, stroke="#e8141e",
                  sw=r * 0.18)
    return s


def round_icon(kind, color, w, h):
    return _round(kind, color, min(w, h))


def _round(kind, color, size):
    g = uid("ri")
    defs = lin(g, shade(color, 1.35), shade(color, 0.8))
    c = size / 2
    s = circle(c, c + 0.8, c - 1.2, fill=shade(color, 0.5))
    s += circle(c, c, c - 1.4, fill=f"url(#{g})", stroke=INK, sw=1.4)
    s += ellipse(c - c * 0.2, c - c * 0.45, c * 0.5, c * 0.25, fill="#ffffff", opacity=0.35)
    s += _symbol(kind, c, c, c * 0.62)
    return doc(size, size, s, defs)


def ball(kind):
    """Prop balls: a glossy bubble coloured by its effect with the effect drawn inside."""
    w = h = 30
    c = 15
    col = {1: "#7ad0ff", 2: "#33ccff", 3: "#fb028e", 4: "#f65d12", 5: "#3a3a46"}[kind]
    g = uid("ball")
    defs = rad(g, [(0, shade(col, 1.6), 1), (0.7, col, 1), (1, shade(col, 0.6), 1)], fx=0.35, fy=0.3)
    s = circle(c, c, 13.2, fill=f"url(#{g})", stroke=INK, sw=1.3)
    if kind == 1:  # slow: a snail
        s += path("M8,20 Q8,15 13,15 L21,15 Q24,15 24,20 Z", fill="#c8f08a", stroke=INK, sw=0.9)
        s += circle(16, 14, 5, fill="#ffb04a", stroke=INK, sw=0.9)
        s += path("M16,14 m-2,0 a2,2 0 1,1 2,2", stroke="#a8601a", sw=0.8)
        s += line(22, 15, 24, 10, sw=0.8)
        s += circle(24, 10, 0.9, fill=INK)
    elif kind == 2:  # stretch: a board with arrows pulling it longer
        s += rect(9, 13, 12, 4, rx=1.5, fill="#e2a35a", stroke=INK, sw=0.8)
        for sx in (-1, 1):
            x = c + sx * 9
            s += poly([(x, 15), (x - sx * 4, 11.5), (x - sx * 4, 18.5)], fill="#ffffff", stroke=INK,
                      sw=0.8)
    elif kind == 3:  # protection: a shield
        s += path("M15,7 L22,9.5 Q22,19 15,23 Q8,19 8,9.5 Z", fill="#ffffff", stroke=INK, sw=1.0)
        s += path("M15,10 L19.5,11.5 Q19.5,17.5 15,20 Z", fill="#fb028e", opacity=0.6)
    elif kind == 4:  # double score: x2
        s += text(c, c + 4.6, "x2", 13, fill="#fff27a", sw=1.4)
    elif kind == 5:  # bomb with a lit fuse
        s = circle(c, c + 2, 10.5, fill=f"url(#{g})", stroke=INK, sw=1.3)
        s += rect(12, 3.5, 6, 4, rx=1, fill="#6a6a78", stroke=INK, sw=0.9)
        s += path("M15,3.5 Q17,0 21,2", stroke="#c8a06a", sw=1.3)
        s += star(22, 2.4, 2.6, 1.0, fill="#ffe14a", stroke="#ff5a1a", sw=0.6)
        s += text(c, c + 6, "!", 11, fill="#ff5a3a", sw=1.0)
    s += gloss(10, 8.5, 4, 2.2, 0.55)
    return doc(w, h, s, defs)


def magic_bottle():
    w, h = 24, 32
    g = uid("mb")
    defs = lin(g, "#e6a0ff", "#6a1aa8")
    s = rect(9, 2, 6, 4, rx=1, fill="#b07a3a", stroke=INK, sw=1.0)
    s += path("M9,6 L15,6 L15,11 Q22,14 21,22 Q20,30 12,30 Q4,30 3,22 Q2,14 9,11 Z",
              fill=f"url(#{g})", stroke=INK, sw=1.3)
    s += path("M4,20 Q12,17 20,20 Q20,29 12,29 Q4,29 4,20 Z", fill="#ff5ae0", opacity=0.6)
    for (x, y, r) in ((9, 22, 1.4), (14, 24, 1.0), (12, 19, 0.8)):
        s += circle(x, y, r, fill="#ffffff", opacity=0.8)
    s += star(17, 15, 2.4, 0.9, fill="#fff27a", sw=0.5)
    s += gloss(7, 15, 1.4, 3, 0.5)
    return doc(w, h, s, defs)


def soul():
    """The ghost of a lost vegetable rising away."""
    w, h = 24, 28
    s = path("M4,24 L4,11 Q4,2 12,2 Q20,2 20,11 L20,24 L17,21 L14,25 L11,21 L8,25 Z",
             fill="#ffffff", stroke="#6a7a9a", sw=1.2, opacity=0.92)
    s += ellipse(9, 11, 1.6, 2.2, fill="#3a4a6a")
    s += ellipse(15, 11, 1.6, 2.2, fill="#3a4a6a")
    s += ellipse(12, 16.5, 2, 1.4, fill="#3a4a6a")
    s += ellipse(12, 1.8, 5, 1.3, fill="none", stroke="#ffe14a", sw=1.1)
    return doc(w, h, s)


def small_star(full=True):
    w = h = 13
    return doc(w, h, star(6.5, 6.9, 6, 2.7, fill="#fff5aa" if full else "#5a4a3a", sw=0.9))


def slash():
    return doc(8, 16, text(4, 13.5, "/", 16, fill="#ffffff", sw=1.3))


# ---------------------------------------------------------------- panels

# The common panel is a mid-tone wood: the game writes white and yellow words on it (alerts,
# hints, rewards) and also black or dark blue ones (news and unlock messages), and this tone
# keeps a contrast of about 4:1 or better for all of them.
PANEL = {  # style -> (fill top, fill bottom, rim)
    "pb": ("#b57d48", "#8e5e34", "#f2c26a"),
    "recommend": ("#2e6aa8", "#173e6e", "#9ae0ff"),
    "help": ("#fff4d8", "#f2d8a0", "#a8682a"),
}


def _panel_geom(style):
    return {"pb": (16, 30, 230), "recommend": (16, 30, 100), "help": (24, 30, 250)}[style]


def panel_end(style):
    """The left end of a panel strip (the game mirrors it for the right end)."""
    ew, tw, h = _panel_geom(style)
    c1, c2, rim = PANEL[style]
    g = uid("pe")
    defs = lin(g, c1, c2)
    r = min(ew - 2, 12)
    # Filled closed, outlined open: a stroke along the inner edge would show as a seam where
    # the end meets the tiles.
    outline = f"M{ew},2 L{r + 2},2 Q2,2 2,{r + 2} L2,{h - r - 2} Q2,{h - 2} {r + 2},{h - 2} L{ew},{h - 2}"
    s = path(outline + " Z", fill=f"url(#{g})")
    s += path(outline, stroke=INK, sw=1.6)
    s += path(f"M{ew},5 L{r + 3},5 Q5,5 5,{r + 3} L5,{h - r - 3} Q5,{h - 5} {r + 3},{h - 5} L{ew},{h - 5}",
              stroke=rim, sw=1.4)
    return doc(ew, h, s, defs)


def panel_tile(style):
    """A middle tile of a panel strip: edge to edge so tiles join without a seam."""
    ew, tw, h = _panel_geom(style)
    c1, c2, rim = PANEL[style]
    g = uid("pt")
    defs = lin(g, c1, c2)
    s = rect(0, 2, tw, h - 4, fill=f"url(#{g})")
    s += line(0, 2, tw, 2, stroke=INK, sw=1.6, cap="butt")
    s += line(0, h - 2, tw, h - 2, stroke=INK, sw=1.6, cap="butt")
    s += line(0, 5, tw, 5, stroke=rim, sw=1.4, cap="butt")
    s += line(0, h - 5, tw, h - 5, stroke=rim, sw=1.4, cap="butt")
    if style == "pb":
        for y in range(20, h - 10, 24):
            s += path(f"M0,{y} Q{tw / 2},{y + 2} {tw},{y}", stroke="#4a2a10", sw=0.7, opacity=0.5)
    return doc(tw, h, s, defs)


def text_panel():
    w, h = 76, 90
    s = rect(1.5, 1.5, w - 3, h - 3, rx=8, fill="#fff8e6", stroke=INK, sw=1.4, opacity=0.96)
    s += rect(4.5, 4.5, w - 9, h - 9, rx=6, fill="none", stroke="#e8b860", sw=1.0)
    return doc(w, h, s)


def title_bar_end():
    w, h = 14, 28
    g = uid("tb")
    defs = lin(g, "#ffb84a", "#e0701a")
    s = path(f"M{w},2 L9,2 Q2,2 2,9 L2,{h - 9} Q2,{h - 2} 9,{h - 2} L{w},{h - 2} Z",
             fill=f"url(#{g})", stroke=INK, sw=1.4)
    return doc(w, h, s, defs)


def title_bar_tile():
    w, h = 30, 28
    g = uid("tb")
    defs = lin(g, "#ffb84a", "#e0701a")
    s = rect(0, 2, w, h - 4, fill=f"url(#{g})")
    s += line(0, 2, w, 2, stroke=INK, sw=1.4, cap="butt") + line(0, h - 2, w, h - 2, stroke=INK, sw=1.4,
                                                                   cap="butt")
    s += rect(0, 4, w, 5, fill="#ffffff", opacity=0.25)
    return doc(w, h, s, defs)


def purse():
    w, h = 84, 52
    s = rect(1.5, 1.5, w - 3, h - 3, rx=10, fill="#5a3414", stroke=INK, sw=1.4, opacity=0.9)
    s += rect(4, 4, w - 8, h - 8, rx=8, fill="none", stroke="#f2c26a", sw=1.2)
    return doc(w, h, s)


def bar_frame():
    w, h = 150, 26
    s = rect(1.5, 1.5, w - 3, h - 3, rx=12, fill="#3a2414", stroke=INK, sw=1.4)
    s += rect(7, 6.5, w - 14, h - 13, rx=6, fill="#1a0e06")
    s += circle(12, h / 2, 9, fill="#ffffff", stroke=INK, sw=1.2)
    s += line(12, h / 2, 12, h / 2 - 6, sw=1.4) + line(12, h / 2, 16, h / 2, sw=1.4)
    return doc(w, h, s)


def bar_fill():
    w, h = 132, 12
    g = uid("bf")
    defs = lin(g, "#b8ff6a", "#2ea81a")
    s = rect(0.5, 0.5, w - 1, h - 1, rx=5.5, fill=f"url(#{g})")
    s += rect(3, 1.5, w - 6, 3, rx=1.5, fill="#ffffff", opacity=0.45)
    return doc(w, h, s, defs)


def times():
    return doc(12, 12, text(6, 10.5, "×", 13, fill="#ffffff", sw=1.2))


def lock():
    w, h = 20, 24
    g = uid("lk")
    defs = lin(g, "#ffe27a", "#d08a0a")
    s = path("M5,11 V7.5 Q5,2 10,2 Q15,2 15,7.5 V11", stroke=INK, sw=4)
    s += path("M5,11 V7.5 Q5,2 10,2 Q15,2 15,7.5 V11", stroke="#c8ccd8", sw=2.2)
    s += rect(2, 10, 16, 12.5, rx=2.5, fill=f"url(#{g})", stroke=INK, sw=1.3)
    s += circle(10, 15, 2, fill=INK) + rect(9.2, 15, 1.6, 4, fill=INK)
    return doc(w, h, s, defs)


def star_bar():
    w, h = 60, 18
    s = rect(1, 1, w - 2, h - 2, rx=8, fill="#3a2414", stroke=INK, sw=1.2, opacity=0.85)
    for k in range(3):
        x = w / 3.5 + k * 1.15 * 13 - 6.5 + 6.5
        s += star(x, h / 1.9, 6, 2.7, fill="#6a5a4a", stroke="#2a1a0a", sw=0.8)
    return doc(w, h, s)


def level_icon():
    w = h = 60
    g = uid("li")
    defs = lin(g, "#9af06a", "#3a9a2a")
    s = circle(30, 31, 27, fill="#2a5a1a")
    s += circle(30, 30, 27, fill=f"url(#{g})", stroke=INK, sw=1.6)
    s += circle(30, 30, 21, fill="#ffe9a8", stroke="#a8682a", sw=1.2)
    s += ellipse(22, 16, 9, 4, fill="#ffffff", opacity=0.45)
    for a in range(0, 360, 45):
        r = math.radians(a)
        s += circle(30 + 24 * math.cos(r), 30 + 24 * math.sin(r), 1.3, fill="#ffffff", opacity=0.7)
    return doc(w, h, s, defs)


def level_number(i):
    w, h = 16, 22
    return doc(w, h, text(w / 2, h * 0.84, str(i), 22, fill="#ff8a1a", sw=1.8))


def new_badge():
    w, h = 34, 18
    s = path("M3,2 H31 L29,9 L31,16 H3 L5,9 Z", fill="#e8141e", stroke=INK, sw=1.2)
    s += text(17, 13, "NEW", 10, fill="#ffffff", sw=0.9)
    return doc(w, h, s)


def chest(opened):
    w, h = 50, 42
    g = uid("ch")
    defs = lin(g, "#d88a3a", "#8a4a1a")
    s = rect(5, 18, 40, 21, rx=3, fill=f"url(#{g})", stroke=INK, sw=1.4)
    s += rect(5, 25, 40, 3, fill="#ffd23c", stroke=INK, sw=0.8)
    if opened:
        s += path("M5,18 L9,4 L41,4 L45,18 Z", fill="#a85a22", stroke=INK, sw=1.4)
        s += ellipse(25, 18, 17, 4, fill="#ffe14a", stroke="#c88a0a", sw=1.0)
        for (x, y) in ((17, 15), (25, 13), (32, 15)):
            s += circle(x, y, 3, fill="#ffd23c", stroke="#a86a00", sw=0.8)
        s += star(40, 6, 4, 1.6, fill="#fff8c8", sw=0.6)
    else:
        s += path("M5,18 Q5,6 25,6 Q45,6 45,18 Z", fill=f"url(#{g})", stroke=INK, sw=1.4)
        s += rect(21, 16, 8, 9, rx=1.5, fill="#ffd23c", stroke=INK, sw=1.0)
        s += text(25, 37, "?", 9, fill="#ffe14a", sw=0.9)
    return doc(w, h, s, defs)


def big_jem(i, n):
    """A diamond that turns and flashes (eight frames)."""
    w = h = 40
    t = (i - 1) / n
    sx = 0.55 + 0.45 * abs(math.cos(math.pi * t))
    s_, defs = jem(26, 26)
    s = group(s_, f"translate({20 - 13 * sx:.2f},8) scale({sx:.3f},1)")
    a = math.sin(math.pi * t * 2) * 0.5 + 0.5
    s += group(star(0, 0, 5.5, 1.2, fill="#ffffff", stroke="none", n=4),
               f"translate(29,10) rotate({45 * t:.1f}) scale({0.3 + a * 0.9:.2f})")
    s += group(star(0, 0, 4, 1, fill="#ffffff", stroke="none", n=4),
               f"translate(10,30) scale({1.2 - a * 0.9:.2f})")
    return doc(w, h, s, defs)


def finger(i, n):
    """A pointing hand tapping down (five frames)."""
    w, h = 40, 48
    t = (i - 1) / (n - 1)
    dy = 6 * math.sin(math.pi * t)
    s = ""
    if t > 0.4:
        s += circle(16, 8, 4 + 6 * (t - 0.4), fill="none", stroke="#ffffff", sw=1.4,
                    opacity=f"{1 - t * 0.8:.2f}")
    hand = path("M13,6 Q16,3 19,6 L19,20 L29,21 Q35,22 35,28 L34,38 Q33,46 25,46 L17,46 "
                "Q11,46 9,40 L6,31 Q5,27 9,27 L13,30 Z", fill="#ffe0c0", stroke=INK, sw=1.4)
    hand += path("M19,21 v7 M25,22 v7 M30,23 v6", stroke="#c89a7a", sw=0.9)
    hand += rect(12, 40, 22, 7, rx=2, fill="#3aa0ff", stroke=INK, sw=1.2)
    s += group(hand, f"translate(0,{dy:.2f})")
    return doc(w, h, s)


def big_star(full):
    w = h = 36
    g = uid("bs")
    if full:
        defs = lin(g, "#fff6a0", "#ffa80a")
        s = star(18, 19.5, 16.5, 7.2, fill=f"url(#{g})", sw=1.6)
        s += ellipse(13, 12, 3.5, 2, fill="#ffffff", opacity=0.6)
    else:
        defs = ""
        s = star(18, 19.5, 16.5, 7.2, fill="#4a3a2e", stroke="#2a1a0a", sw=1.6, opacity=0.9)
    return doc(w, h, s, defs)


def rating(word, color):
    w, h = 100, 46
    # The word stays between the ribbon's notches (76 wide): a bold capital with its outline is
    # about 0.62 of the size wide on average, so a long word is drawn smaller.
    size = min(17, 74 / (max(1, len(word)) * 0.62))
    s = path("M6,10 H94 L88,23 L94,36 H6 L12,23 Z", fill=shade(color, 0.55), stroke=INK, sw=1.4)
    s += text(50, 23 + size * 0.36, word, size, fill=color, sw=1.6)
    return doc(w, h, s)


def hand():
    """An open hand dragging left and right: the start and shake hints."""
    w, h = 40, 52
    s = path("M12,50 Q8,40 8,32 L6,20 Q6,16 9,16 Q12,16 12,20 L13,26 L13,8 Q13,4 16,4 Q19,4 19,8 "
             "L19,24 L19,5 Q19,1 22,1 Q25,1 25,5 L25,24 L25,8 Q25,5 28,5 Q31,5 31,8 L31,26 L31,14 "
             "Q31,11 34,11 Q37,11 37,14 L37,34 Q37,44 32,50 Z", fill="#ffe0c0", stroke=INK, sw=1.4)
    s += path("M3,30 l-3,3 l3,3 M37,30 l3,3 l-3,3", stroke="#ffffff", sw=1.6)
    return doc(w, h, s)


def start_hint():
    """The first-touch hint: drag the board to catch the vegetables."""
    w, h = 220, 120
    s = rect(2, 2, w - 4, h - 4, rx=14, fill="#1a3a6a", stroke=INK, sw=1.6, opacity=0.88)
    s += text(w / 2, 26, "TOUCH TO START", 17, fill="#ffe14a", sw=1.6)
    s += text(w / 2, 48, "Drag the board to catch", 11.5, fill="#ffffff", sw=1.0)
    s += text(w / 2, 63, "the jumping veggies!", 11.5, fill="#ffffff", sw=1.0)
    s += rect(70, 92, 80, 9, rx=4, fill="#e2a35a", stroke=INK, sw=1.2)
    for sx in (-1, 1):
        x = w / 2 + sx * 56
        s += poly([(x + sx * 10, 96.5), (x, 88), (x, 105)], fill="#ffe14a", stroke=INK, sw=1.0)
    s += path("M40,84 Q60,60 90,86", stroke="#ffffff", sw=1.2, stroke_dasharray="3,3")
    s += circle(38, 84, 5, fill="#ff8a1a", stroke=INK, sw=1.0)
    return doc(w, h, s)


def twinkle(i, n):
    w = h = 20
    t = (i - 1) / n
    k = math.sin(math.pi * t)
    s = group(star(0, 0, 9, 2.0, fill="#fffbe0", stroke="#ffa81a", sw=1.0, n=4),
              f"translate(10,10) rotate({90 * t:.1f}) scale({0.35 + 0.65 * k:.2f})")
    s += circle(10, 10, 2.4 * k + 0.3, fill="#fff6a0")
    return doc(w, h, s)


def dot(on):
    return doc(10, 10, circle(5, 5, 4, fill="#ff8a1a" if on else "#c8b89a", stroke=INK, sw=1.0))


def page_arrow():
    w, h = 28, 38
    g = uid("pa")
    defs = lin(g, "#ffc84a", "#ff8a1a")
    s = path("M5,4 L25,19 L5,34 Q2,19 5,4 Z", fill=f"url(#{g})", stroke=INK, sw=1.5)
    return doc(w, h, s, defs)


def scroll_arrow():
    w, h = 26, 44
    g = uid("sa")
    defs = lin(g, "#ffc84a", "#ff8a1a")
    s = path("M5,4 L23,22 L5,40 Q1,22 5,4 Z", fill=f"url(#{g})", stroke=INK, sw=1.5)
    s += ellipse(8, 14, 2, 5, fill="#ffffff", opacity=0.5)
    return doc(w, h, s, defs)


def head():
    """The crest on top of the result panels (its wings are separate frames)."""
    w, h = 48, 30
    g = uid("hd")
    defs = lin(g, "#fff27a", "#e09a0a")
    s = path("M4,28 L8,8 L16,16 L24,3 L32,16 L40,8 L44,28 Z", fill=f"url(#{g})", stroke=INK, sw=1.4)
    for x, c in ((8, "#ff4a6a"), (24, "#4ae0ff"), (40, "#8ef04a")):
        s += circle(x, 8 if x != 24 else 4, 2.6, fill=c, stroke=INK, sw=0.8)
    s += rect(6, 22, 36, 6, rx=1.5, fill="#ffd23c", stroke=INK, sw=1.0)
    return doc(w, h, s, defs)


def wing():
    w, h = 28, 22
    s = path("M27,12 Q20,0 2,2 Q8,6 6,9 Q12,10 9,14 Q15,15 14,19 Q22,20 27,12 Z",
             fill="#ffffff", stroke=INK, sw=1.3)
    s += path("M24,12 Q16,6 8,6 M22,14 Q16,11 12,11", stroke="#9ab8d8", sw=0.9)
    return doc(w, h, s)


def price_button():
    w, h = 72, 28
    g = uid("pr")
    defs = lin(g, "#fff27a", "#ffb01a")
    s = rect(1, 2.2, w - 2, h - 3.2, rx=12, fill="#a86a00")
    s += rect(1, 1, w - 2, h - 3.2, rx=12, fill=f"url(#{g})", stroke=INK, sw=1.4)
    s += rect(5, 3, w - 10, 7, rx=4, fill="#ffffff", opacity=0.35)
    return doc(w, h, s, defs)


def button(word, color, w, h):
    return rounded_button(w, h, color, word)


# ---------------------------------------------------------------- front end pieces

def shop_entry(kind):
    w = h = 100
    col = {"veg": "#8ef04a", "board": "#ffd23c", "prop": "#8ed0ff"}[kind]
    g = uid("se")
    defs = rad(g, [(0, shade(col, 1.5), 1), (1, shade(col, 0.75), 1)], fx=0.35, fy=0.3)
    s = circle(50, 52, 46, fill=shade(col, 0.45))
    s += circle(50, 50, 46, fill=f"url(#{g})", stroke=INK, sw=2)
    s += ellipse(36, 24, 18, 8, fill="#ffffff", opacity=0.4)
    if kind == "veg":
        import vegetables
        s += embed(vegetables.veg(1, 3), 10, 22, 48, 48) + embed(vegetables.veg(14, 1), 40, 26, 52, 52)
    elif kind == "board":
        s += rect(14, 52, 72, 12, rx=5, fill="#e2a35a", stroke=INK, sw=1.6)
        s += rect(22, 34, 56, 12, rx=5, fill="#ffd23c", stroke=INK, sw=1.6)
        s += path("M30,70 l-8,10 M70,70 l8,10", stroke=INK, sw=2)
    else:
        s += embed(ball(3), 12, 22, 40, 40) + embed(ball(4), 46, 36, 40, 40)
    return doc(w, h, s, defs)


def series_cover():
    """A dim veil laid over a day that cannot be collected (yet or any more): the card's own
    shape, laid on it centre on centre."""
    w, h = 74, 36
    return doc(w, h, rect(1.5, 1.5, w - 3, h - 3, rx=10, fill="#1a1a2a", opacity=0.5))


def series_card(state):
    w, h = 74, 36
    col = {"lq": "#ffd23c", "unlq": "#9a9aa8", "ylq": "#8ef04a"}[state]
    g = uid("sc")
    defs = lin(g, shade(col, 1.3), shade(col, 0.8))
    s = rect(1.5, 1.5, w - 3, h - 3, rx=10, fill=f"url(#{g})", stroke=INK, sw=1.5)
    s += rect(5, 4, w - 10, 12, rx=6, fill="#ffffff", opacity=0.3)
    word = {"lq": "GET!", "unlq": "LOCKED", "ylq": "GOT IT"}[state]
    # The words at 14 points or more: their capitals stand 10 pixels tall on the small screen.
    if state == "ylq":  # the word to the left, the tick to its right, apart
        s += text(w / 2 - 9, 24, word, 14, fill="#ffffff", sw=1.5)
        s += path(f"M{w - 14},19 l2.5,3.5 l6,-8", stroke="#1a7a1a", sw=3)
    else:
        s += text(w / 2, 24, word, 15 if state == "lq" else 14, fill="#ffffff", sw=1.5)
    return doc(w, h, s, defs)


def logo():
    w, h = 260, 96
    g = uid("lg")
    defs = lin(g, "#fff27a", "#ff8a1a")
    s = path("M14,62 Q130,90 246,62 L240,84 Q130,104 20,84 Z", fill="#3ec43a", stroke=INK, sw=2)
    s += text(130, 60, "VEGETABLE", 37, fill=f"url(#{g})", sw=3.0)
    s += text(130, 84, "LEAP & RESCUE", 14, fill="#ffffff", sw=1.4)
    s += path("M222,20 q4,-14 16,-14 q-2,12 -16,14 Z", fill="#4cc23a", stroke=INK, sw=1.4)
    s += path("M34,22 q-6,-12 -18,-10 q4,12 18,10 Z", fill="#4cc23a", stroke=INK, sw=1.4)
    return doc(w, h, s, defs)


def menu_deco(n):
    if n == 1:  # a little hot-air balloon
        w, h = 40, 36
        s = ellipse(20, 13, 11, 12, fill="#ff6a8a", stroke=INK, sw=1.3)
        s += path("M20,1 Q14,13 20,25 Q26,13 20,1", fill="#ffe14a", stroke=INK, sw=0.8)
        s += line(13, 22, 17, 29, sw=0.9) + line(27, 22, 23, 29, sw=0.9)
        s += rect(16, 28, 8, 6, rx=1, fill="#a8682a", stroke=INK, sw=1.0)
        return doc(w, h, s)
    if n == 3:  # a leaf twirling
        w, h = 36, 50
        s = path("M18,48 Q2,30 18,2 Q34,30 18,48 Z", fill="#6ad04a", stroke=INK, sw=1.4)
        s += path("M18,46 Q17,25 18,6", stroke="#2e8a1e", sw=1.0)
        return doc(w, h, s)
    w, h = 48, 36  # 4: a puffy cloud
    s = path("M8,30 Q2,30 3,23 Q4,16 12,17 Q13,6 24,7 Q33,5 36,14 Q46,13 45,23 Q45,30 38,30 Z",
             fill="#ffffff", stroke="#8ab0d8", sw=1.4)
    return doc(w, h, s)


def menu_icon(sym, word, color):
    w, h = 48, 48
    g = uid("mi")
    defs = lin(g, shade(color, 1.35), shade(color, 0.8))
    s = circle(24, 21.8, 19, fill=shade(color, 0.5))
    s += circle(24, 20.5, 19, fill=f"url(#{g})", stroke=INK, sw=1.4)
    s += ellipse(19, 10, 9, 4, fill="#ffffff", opacity=0.35)
    if sym == "help":
        s += text(24, 28, "?", 22, fill="#ffffff", sw=1.8)
    elif sym == "info":
        s += text(24, 28, "i", 22, fill="#ffffff", sw=1.8)
    elif sym == "more":
        s += text(24, 29, "+", 26, fill="#ffffff", sw=1.8)
    elif sym == "share":
        for (x, y) in ((17, 21), (30, 13), (30, 28)):
            s += circle(x, y, 3.6, fill="#ffffff", stroke=INK, sw=1.0)
        s += path("M17,21 L30,13 M17,21 L30,28", stroke="#ffffff", sw=1.8)
    elif sym == "rate":
        s += star(24, 21, 11, 4.8, fill="#fff27a", sw=1.2)
    s += rect(4, 36, 40, 11, rx=5, fill=shade(color, 0.6), stroke=INK, sw=1.0)
    s += text(24, 45, word, 9, fill="#ffffff", sw=0.8)
    return doc(w, h, s, defs)


def butterfly(variant, i, n):
    """Three butterflies (blue, pink, yellow), four frames of a wing beat."""
    w, h = 26, 22
    col = {"b": "#4ab0ff", "f": "#ff6ab0", "h": "#ffc81a"}[variant]
    t = (i - 1) / n
    k = 0.25 + 0.75 * abs(math.cos(math.pi * t))
    wings = ""
    for sx in (-1, 1):
        wing_ = (path("M0,0 Q10,-12 12,-3 Q12,2 0,1 Z", fill=col, stroke=INK, sw=1.0) +
                 path("M0,1 Q9,2 8,8 Q4,10 0,2 Z", fill=shade(col, 1.4), stroke=INK, sw=0.9) +
                 circle(7, -4, 1.6, fill="#ffffff", opacity=0.8))
        wings += group(wing_, f"translate(13,12) scale({sx * k:.2f},1)")
    s = wings + ellipse(13, 12, 1.6, 5, fill=INK)
    s += path("M13,7 q-2,-4 -4,-5 M13,7 q2,-4 4,-5", stroke=INK, sw=0.7)
    return doc(w, h, s)
