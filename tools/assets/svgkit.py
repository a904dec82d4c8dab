"""Small SVG writing kit shared by every art module.

Every picture is written in design points of the small screen (480x320): the same SVG is
rasterised once at scale 1 (Texture) and once at scale 2 (HDTexture), so both sizes come
from one drawing and HD is exactly twice the size.
"""
from __future__ import annotations

import math

FONT = "Liberation Sans, DejaVu Sans, sans-serif"
INK = "#3a2414"  # the dark brown outline every cartoon shape shares

_uid = [0]


def uid(prefix: str = "g") -> str:
    _uid[0] += 1
    return f"{prefix}{_uid[0]}"


def doc(w: float, h: float, body: str, defs: str = "") -> str:
    d = f"<defs>{defs}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">{d}{body}</svg>\n')


def attrs(**kw) -> str:
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{v}"')
    return " ".join(out)


def lin(id_: str, c1: str, c2: str, x1=0, y1=0, x2=0, y2=1, stops=None) -> str:
    st = stops or [(0, c1), (1, c2)]
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in st)
    return (f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}'
            f'</linearGradient>')


def rad(id_: str, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None) -> str:
    s = "".join(
        f'<stop offset="{o}" stop-color="{c}" stop-opacity="{a}"/>' for o, c, a in stops)
    f = f' fx="{fx}" fy="{fy}"' if fx is not None else ""
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}"{f}>{s}</radialGradient>'


def circle(cx, cy, r, fill="none", stroke=None, sw=None, **kw) -> str:
    return f'<circle {attrs(cx=f(cx), cy=f(cy), r=f(r), fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>'


def ellipse(cx, cy, rx, ry, fill="none", stroke=None, sw=None, **kw) -> str:
    a = attrs(cx=f(cx), cy=f(cy), rx=f(rx), ry=f(ry), fill=fill, stroke=stroke, stroke_width=sw,
              **kw)
    return f"<ellipse {a}/>"


def rect(x, y, w, h, rx=0, fill="none", stroke=None, sw=None, **kw) -> str:
    a = attrs(x=f(x), y=f(y), width=f(w), height=f(h), rx=f(rx), fill=fill, stroke=stroke,
              stroke_width=sw, **kw)
    return f"<rect {a}/>"


def path(d, fill="none", stroke=None, sw=None, **kw) -> str:
    return f'<path {attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw, **kw)}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=1.5, cap="round", **kw) -> str:
    a = attrs(x1=f(x1), y1=f(y1), x2=f(x2), y2=f(y2), stroke=stroke, stroke_width=sw,
              stroke_linecap=cap, **kw)
    return f"<line {a}/>"


def poly(points, fill="none", stroke=None, sw=None, **kw) -> str:
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polygon {attrs(points=pts, fill=fill, stroke=stroke, stroke_width=sw, stroke_linejoin="round", **kw)}/>'


def group(body: str, transform: str | None = None, **kw) -> str:
    return f'<g {attrs(transform=transform, **kw)}>{body}</g>'


def f(v) -> str:
    if isinstance(v, str):
        return v
    return f"{v:.2f}".rstrip("0").rstrip(".")


def text(x, y, s, size, fill="#ffffff", stroke=INK, sw=None, anchor="middle", weight="bold",
         family=FONT, spacing=None, opacity=None) -> str:
    """Text with a cartoon outline: the outline is drawn first, then the fill on top."""
    sw = sw if sw is not None else max(1.0, size * 0.16)
    esc = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    common = attrs(x=f(x), y=f(y), font_family=family, font_weight=weight, font_size=f(size),
                   text_anchor=anchor, letter_spacing=spacing, opacity=opacity)
    out = ""
    if stroke:
        out += (f'<text {common} fill="{stroke}" stroke="{stroke}" stroke-width="{f(sw * 2)}" '
                f'stroke-linejoin="round">{esc}</text>')
    out += f'<text {common} fill="{fill}">{esc}</text>'
    return out


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, r_in=None, fill="#ffd23c", stroke=INK, sw=1.2, n=5, rot=-90, **kw):
    return poly(star_points(cx, cy, r_out, r_in or r_out * 0.45, n, rot), fill=fill, stroke=stroke,
                sw=sw, **kw)


def heart_path(cx, cy, s):
    """A heart of width about 2s centred on (cx, cy)."""
    return (f"M{f(cx)},{f(cy + s * 0.9)} C{f(cx - s * 1.5)},{f(cy - s * 0.1)} {f(cx - s * 0.9)},"
            f"{f(cy - s * 1.15)} {f(cx)},{f(cy - s * 0.45)} C{f(cx + s * 0.9)},{f(cy - s * 1.15)} "
            f"{f(cx + s * 1.5)},{f(cy - s * 0.1)} {f(cx)},{f(cy + s * 0.9)} Z")


def shade(hex_color: str, k: float) -> str:
    """Darker (k < 1) or lighter (k > 1) version of a colour."""
    h = hex_color.lstrip("#")
    r, g, b = (int(h[i:i + 2], 16) for i in (0, 2, 4))
    if k <= 1:
        r, g, b = (int(c * k) for c in (r, g, b))
    else:
        t = k - 1
        r, g, b = (int(c + (255 - c) * t) for c in (r, g, b))
    return f"#{max(0, min(255, r)):02x}{max(0, min(255, g)):02x}{max(0, min(255, b)):02x}"


def gloss(cx, cy, rx, ry, opacity=0.45) -> str:
    """The white shine cartoon objects carry at their upper left."""
    return ellipse(cx, cy, rx, ry, fill="#ffffff", opacity=opacity)


def rounded_button(w, h, color, label, size=None, icon="", text_color="#ffffff", radius=None):
    """A glossy pill button with an outlined word: the look of every button in the game."""
    gid = uid("btn")
    r = radius if radius is not None else h * 0.42
    defs = lin(gid, shade(color, 1.35), shade(color, 0.8))
    body = rect(1, 2.2, w - 2, h - 3.2, rx=r, fill=shade(color, 0.55))
    body += rect(1, 1, w - 2, h - 3.2, rx=r, fill=f"url(#{gid})", stroke=INK, sw=1.4)
    body += rect(4, 2.8, w - 8, (h - 4) * 0.38, rx=r * 0.7, fill="#ffffff", opacity=0.3)
    # The outlined word keeps clear of the pill's rounded ends: a bold capital is about
    # 0.74 of the size wide, and the outline adds a little on each side.
    size = size or min(h * 0.5, (w - r) / (max(1, len(label)) * 0.74 + 0.3))
    body += icon
    body += text(w / 2, h / 2 + size * 0.34, label, size, fill=text_color)
    return doc(w, h, body, defs)


def embed(svg: str, x, y, w, h) -> str:
    """Places a whole picture (another painter's SVG) into a box of this one."""
    head, rest = svg.split(">", 1)
    vb = head.split('viewBox="', 1)[1].split('"', 1)[0]
    return (f'<svg x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" viewBox="{vb}">'
            + rest.rstrip().rsplit("</svg>", 1)[0] + "</svg>")
