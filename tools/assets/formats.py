"""Writers of the file formats the engine and the usual texture tools read: sprite-frame
property lists (format 2 with frames and metadata), PVR v3 RGBA8888 wrapped in CCZ, particle
designer property lists; plus a small readers used by the checks."""
from __future__ import annotations

import struct
import zlib
from xml.sax.saxutils import escape

import numpy as np

# PVR v3: 52-byte header, pixel format 'rgba' with 8 bits a channel, no metadata.
PVR3_VERSION = 0x03525650


def pvr3_bytes(rgba: np.ndarray) -> bytes:
    h, w = rgba.shape[:2]
    fmt = b"rgba" + bytes([8, 8, 8, 8])
    header = struct.pack("<II8sIIIIIIIII", PVR3_VERSION, 0, fmt, 0, 0, h, w, 1, 1, 1, 1, 0)
    assert len(header) == 52
    return header + np.ascontiguousarray(rgba, dtype=np.uint8).tobytes()


def ccz_bytes(payload: bytes, level: int = 6) -> bytes:
    return b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(payload)) + zlib.compress(payload, level)


def read_pvr_ccz(data: bytes) -> np.ndarray:
    """The pixels of a .pvr.ccz file; raises ValueError when it is not what we write."""
    if data[:4] != b"CCZ!":
        raise ValueError("not a CCZ file")
    ctype, version, _res, length = struct.unpack(">HHII", data[4:16])
    if ctype != 0:
        raise ValueError("CCZ compression is not zlib")
    raw = zlib.decompress(data[16:])
    if len(raw) != length:
        raise ValueError("CCZ length mismatch")
    ver, flags, fmt, cs, ct, h, w, d, surf, faces, mips, meta = struct.unpack(
        "<II8sIIIIIIIII", raw[:52])
    if ver != PVR3_VERSION or fmt != b"rgba\x08\x08\x08\x08":
        raise ValueError("not a PVR v3 RGBA8888 texture")
    px = np.frombuffer(raw, dtype=np.uint8, offset=52 + meta, count=w * h * 4)
    return px.reshape(h, w, 4)


def _plist_value(v, indent: str) -> str:
    if isinstance(v, bool):
        return f"{indent}<{'true' if v else 'false'}/>\n"
    if isinstance(v, int):
        return f"{indent}<integer>{v}</integer>\n"
    if isinstance(v, float):
        return f"{indent}<real>{v:.6g}</real>\n"
    if isinstance(v, str):
        return f"{indent}<string>{escape(v)}</string>\n"
    if isinstance(v, dict):
        out = f"{indent}<dict>\n"
        for k, x in v.items():
            out += f"{indent}    <key>{escape(k)}</key>\n" + _plist_value(x, indent + "    ")
        return out + f"{indent}</dict>\n"
    if isinstance(v, (list, tuple)):
        out = f"{indent}<array>\n"
        for x in v:
            out += _plist_value(x, indent + "    ")
        return out + f"{indent}</array>\n"
    raise TypeError(type(v))


def plist_text(root: dict) -> str:
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + _plist_value(root, "    ") + "</plist>\n")


def frame_list(frames: dict, texture_name: str, tex_w: int, tex_h: int) -> str:
    """frames: name -> (x, y, w, h) in texture pixels, untrimmed and never rotated."""
    fr = {}
    for name, (x, y, w, h) in frames.items():
        fr[name] = {
            "frame": f"{{{{{x},{y}}},{{{w},{h}}}}}",
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": f"{{{{0,0}},{{{w},{h}}}}}",
            "sourceSize": f"{{{w},{h}}}",
        }
    meta = {
        "format": 2,
        "realTextureFileName": texture_name,
        "size": f"{{{tex_w},{tex_h}}}",
        "smartupdate": "",
        "textureFileName": texture_name,
    }
    return plist_text({"frames": fr, "metadata": meta})


def parse_plist(text: str):
    """A minimal reader for the lists we write (dict, array, string, integer, real, bool)."""
    import xml.etree.ElementTree as ET
    root = ET.fromstring(text)

    def conv(e):
        t = e.tag
        if t == "dict":
            it = list(e)
            return {it[i].text or "": conv(it[i + 1]) for i in range(0, len(it), 2)}
        if t == "array":
            return [conv(c) for c in e]
        if t == "string":
            return e.text or ""
        if t == "integer":
            return int(e.text)
        if t == "real":
            return float(e.text)
        if t == "true":
            return True
        if t == "false":
            return False
        raise ValueError(t)

    return conv(root[0])
