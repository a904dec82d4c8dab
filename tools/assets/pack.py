"""Atlas packing and contact sheets.

Frames are laid out once in small-size points (shelves, tallest first, the texture width chosen
for the least area) and the HD layout is the same layout doubled, so every HD frame is exactly
twice its small twin. Each frame sits in a gutter of PAD points whose inner pixel is a copy of
the frame's edge, so linear filtering never pulls in a neighbour or a transparent seam (the
board middle and the panel tiles are cropped or tiled edge to edge).
"""
from __future__ import annotations

import os

import numpy as np

PAD = 2          # gutter around each frame, in small-size points
MAX_SD_SIDE = 1024  # HD textures stay within 2048 x 2048


def layout(sizes: dict[str, tuple[int, int]]) -> tuple[dict, int, int]:
    """sizes: name -> (w, h) in points. Returns (name -> (x, y), width, height)."""
    order = sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n))
    widest = max(w for w, _ in sizes.values()) + 2 * PAD
    area = sum((w + 2 * PAD) * (h + 2 * PAD) for w, h in sizes.values())
    best = None
    for width in range(max(64, widest), MAX_SD_SIDE + 1, 16):
        pos, x, y, shelf = {}, PAD, PAD, 0
        for n in order:
            w, h = sizes[n]
            if x + w + PAD > width:
                x, y, shelf = PAD, y + shelf + 2 * PAD, 0
            pos[n] = (x, y)
            x += w + 2 * PAD
            shelf = max(shelf, h)
        height = y + shelf + PAD
        height = (height + 3) // 4 * 4
        if height > MAX_SD_SIDE:
            continue
        # the smallest longest side first (textures stay well within 2048), then the least area
        key = (max(width, height), width * height)
        if best is None or key < best[0]:
            best = (key, pos, width, height)
    if best is None:
        raise ValueError("frames do not fit in a 2048 x 2048 HD texture")
    return best[1], best[2], best[3]


def compose(pos: dict, images: dict[str, np.ndarray], width: int, height: int, scale: int):
    """Places each frame (already at this scale) and extrudes its edge into the gutter."""
    tex = np.zeros((height * scale, width * scale, 4), dtype=np.uint8)
    e = scale  # one point of extrusion
    for n, (x, y) in pos.items():
        im = images[n]
        h, w = im.shape[:2]
        X, Y = x * scale, y * scale
        tex[Y:Y + h, X:X + w] = im
        tex[Y - e:Y, X:X + w] = im[0:1]
        tex[Y + h:Y + h + e, X:X + w] = im[h - 1:h]
        tex[Y - e:Y + h + e, X - e:X] = tex[Y - e:Y + h + e, X:X + 1]
        tex[Y - e:Y + h + e, X + w:X + w + e] = tex[Y - e:Y + h + e, X + w - 1:X + w]
    return tex


def contact_sheet(title: str, images: dict[str, np.ndarray], out_path: str, scale: int):
    """Every frame on a checkerboard with its name beneath: a page to check an atlas at a glance."""
    from PIL import Image, ImageDraw, ImageFont
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 10 + scale)
        big = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 14 + 4 * scale)
    except OSError:
        font = big = ImageFont.load_default()
    names = list(images)
    limit = 300 * scale  # wider frames are shown shrunk to this width
    images = {n: _fit(im, limit) for n, im in images.items()}
    cell_w = max(64 * scale, max(images[n].shape[1] for n in names) + 12)
    cols = max(1, min(len(names), (1000 * scale) // cell_w))
    rows_h, row, cur, x = [], [], 0, 0
    label_h = 16 + 2 * scale
    for n in names:
        row.append(n)
        if len(row) == cols:
            rows_h.append(row)
            row = []
    if row:
        rows_h.append(row)
    heights = [max(images[n].shape[0] for n in r) + label_h + 10 for r in rows_h]
    head = 30 + 6 * scale
    W = cols * cell_w + 10
    H = head + sum(heights) + 10
    sheet = Image.new("RGBA", (W, H), (250, 250, 250, 255))
    d = ImageDraw.Draw(sheet)
    d.text((10, 6), title, fill=(30, 30, 30, 255), font=big)
    y = head
    for r, rh in zip(rows_h, heights):
        for i, n in enumerate(r):
            im = images[n]
            h, w = im.shape[:2]
            x0 = 5 + i * cell_w
            cw = min(w, cell_w - 8)
            board = np.full((h, cw, 4), 255, np.uint8)
            yy, xx = np.mgrid[0:h, 0:cw]
            board[((yy // 6 + xx // 6) % 2) == 0, :3] = 214
            a = im[:, :cw, 3:4].astype(np.float32) / 255
            board[:, :, :3] = (im[:, :cw, :3] * a + board[:, :, :3] * (1 - a)).astype(np.uint8)
            sheet.paste(Image.fromarray(board, "RGBA"), (x0 + (cell_w - 8 - cw) // 2, y))
            label = n if len(n) < 26 else n[:24] + "…"
            tw = d.textlength(label, font=font)
            d.text((x0 + (cell_w - 8 - tw) / 2, y + h + 3), label, fill=(20, 20, 90, 255), font=font)
        y += rh
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    sheet.convert("RGB").save(out_path, optimize=False)


def _fit(im, limit):
    from PIL import Image
    h, w = im.shape[:2]
    if w <= limit:
        return im
    k = limit / w
    small = Image.fromarray(im, "RGBA").resize((limit, max(1, int(h * k))), Image.LANCZOS)
    return np.asarray(small)
