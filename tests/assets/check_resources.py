#!/usr/bin/env python3
"""Reads back every shipped resource with readers of its own (the standard library's plist
reader, its own CCZ/PVR parsing, Pillow for PNG, mpg123 for MP3) and checks it against the
pipeline's name list:

- every atlas exists at both sizes, its list names the right texture, every frame of the list
  is the manifest's size (HD exactly twice the small size), lies inside its texture and
  overlaps no other frame; frame names are unique across all atlases; no texture exceeds
  2048 x 2048;
- every image and particle texture decodes at both sizes, HD twice the small one; every
  particle list names a texture that is shipped beside it;
- every sound decodes and lasts as long as its recipe promises (music at least 30 s);
- the database opens and holds its five tables;
- every label font is a TrueType font (or collection) with its table directory inside the
  file, shipped with its licence text.

Prints the figures (texture memory, largest texture) and exits 1 on any failure.
"""
import argparse
import json
import os
import plistlib
import sqlite3
import struct
import subprocess
import sys
import zlib

from PIL import Image

failures = []


def fail(msg):
    failures.append(msg)
    print("FAIL: " + msg)


def texture_size(path):
    with open(path, "rb") as fh:
        data = fh.read()
    if path.endswith(".pvr.ccz"):
        if data[:4] != b"CCZ!":
            raise ValueError("no CCZ header")
        ctype, version, _, length = struct.unpack(">HHII", data[4:16])
        if ctype != 0:
            raise ValueError("CCZ not zlib")
        raw = zlib.decompress(data[16:])
        if len(raw) != length:
            raise ValueError("CCZ length does not match")
        ver, flags, fmt = struct.unpack("<II8s", raw[:16])
        if ver != 0x03525650 or fmt != b"rgba\x08\x08\x08\x08":
            raise ValueError("not PVR v3 RGBA8888")
        h, w, depth, surfaces, faces, mips, meta = struct.unpack("<IIIIIII", raw[24:52])
        if len(raw) != 52 + meta + w * h * 4:
            raise ValueError("PVR pixel data has the wrong length")
        return w, h
    with Image.open(path) as im:
        im.load()
        return im.size


def parse_pair(text):
    nums = text.replace("{", " ").replace("}", " ").replace(",", " ").split()
    return [int(float(n)) for n in nums]


def check_atlases(man, res):
    seen = {}
    memory = 0
    largest = (0, 0)
    for atlas in man["atlases"]:
        sizes = {}
        for scale, folder in ((1, "Texture"), (2, "HDTexture")):
            plist_path = os.path.join(res, folder, atlas["plist"])
            tex_path = os.path.join(res, folder, atlas["texture"])
            try:
                with open(plist_path, "rb") as fh:
                    lst = plistlib.load(fh)
                tw, th = texture_size(tex_path)
            except Exception as e:  # noqa: BLE001 - any unreadable file is a failure
                fail(f"{folder}/{atlas['plist']}: {e}")
                continue
            meta = lst.get("metadata", {})
            if meta.get("textureFileName") != atlas["texture"] or meta.get("format") != 2:
                fail(f"{folder}/{atlas['plist']}: metadata {meta}")
            if parse_pair(meta.get("size", "")) != [tw, th]:
                fail(f"{folder}/{atlas['plist']}: size {meta.get('size')} but texture {tw}x{th}")
            if max(tw, th) > 2048:
                fail(f"{folder}/{atlas['texture']}: {tw}x{th} is larger than 2048")
            if scale == 2:
                memory += tw * th * 4
                largest = max(largest, (tw, th), key=lambda s: s[0] * s[1])
            frames = lst.get("frames", {})
            if set(frames) != set(atlas["frames"]):
                fail(f"{folder}/{atlas['plist']}: frames differ from the list: "
                     f"missing {sorted(set(atlas['frames']) - set(frames))[:5]}, "
                     f"extra {sorted(set(frames) - set(atlas['frames']))[:5]}")
            rects = []
            for name, fr in frames.items():
                x, y, w, h = parse_pair(fr["frame"])
                want = [v * scale for v in atlas["frames"].get(name, [0, 0])]
                if [w, h] != want:
                    fail(f"{folder}/{name}: {w}x{h}, expected {want[0]}x{want[1]}")
                if fr.get("rotated") or parse_pair(fr["sourceSize"]) != [w, h]:
                    fail(f"{folder}/{name}: rotated or trimmed")
                if x < 0 or y < 0 or x + w > tw or y + h > th:
                    fail(f"{folder}/{name}: outside its texture")
                rects.append((x, y, w, h, name))
                sizes.setdefault(name, {})[scale] = (w, h)
            rects.sort()
            for i, a in enumerate(rects):  # sweep: frames sorted by x
                for b in rects[i + 1:]:
                    if b[0] >= a[0] + a[2]:
                        break
                    if b[1] < a[1] + a[3] and a[1] < b[1] + b[3]:
                        fail(f"{folder}/{atlas['plist']}: {a[4]} overlaps {b[4]}")
        for name, s in sizes.items():
            if 1 in s and 2 in s and (abs(s[2][0] - 2 * s[1][0]) > 1 or abs(s[2][1] - 2 * s[1][1]) > 1):
                fail(f"{name}: HD {s[2]} is not twice {s[1]}")
        for name in atlas["frames"]:
            if name in seen:
                fail(f"frame {name} is in both {seen[name]} and {atlas['plist']}")
            seen[name] = atlas["plist"]
    return memory, largest, len(seen)


def check_images(man, res):
    for name, (w, h) in man["images"].items():
        for scale, folder in ((1, "Texture"), (2, "HDTexture")):
            try:
                size = texture_size(os.path.join(res, folder, name))
            except Exception as e:  # noqa: BLE001
                fail(f"{folder}/{name}: {e}")
                continue
            if list(size) != [w * scale, h * scale]:
                fail(f"{folder}/{name}: {size}, expected {w * scale}x{h * scale}")
    for name, texture in man["particles"].items():
        tsizes = []
        for folder in ("Texture", "HDTexture"):
            try:
                with open(os.path.join(res, folder, name), "rb") as fh:
                    p = plistlib.load(fh)
                if p.get("textureFileName") != texture:
                    fail(f"{folder}/{name}: names {p.get('textureFileName')}")
                if p.get("maxParticles", 0) <= 0 or p.get("particleLifespan", 0) <= 0:
                    fail(f"{folder}/{name}: emits nothing")
                tsizes.append(texture_size(os.path.join(res, folder, texture)))
            except Exception as e:  # noqa: BLE001
                fail(f"{folder}/{name}: {e}")
        if len(tsizes) == 2 and (tsizes[1][0] != 2 * tsizes[0][0] or tsizes[1][1] != 2 * tsizes[0][1]):
            fail(f"{texture}: HD {tsizes[1]} is not twice {tsizes[0]}")


def mp3_samples(path):
    r = subprocess.run(["mpg123", "-q", "-m", "-r", "44100", "-e", "s16", "-s", path],
                       capture_output=True, check=False)
    if r.returncode != 0 or not r.stdout:
        raise ValueError("mpg123 could not decode it: " + r.stderr.decode(errors="replace")[:200])
    return struct.unpack(f"<{len(r.stdout) // 2}h", r.stdout[:len(r.stdout) // 2 * 2])


def seam_jump(x):
    """How the step from the last sample back to the first compares with the loop's own
    steps: above 1 the join would click louder than anything inside the music."""
    steps = sorted(abs(x[i + 1] - x[i]) for i in range(0, len(x) - 1, 7))
    typical = steps[int(len(steps) * 0.999)] or 1
    return abs(x[0] - x[-1]) / typical


def check_sounds(man, res):
    lengths = {}
    for name, (lo, hi) in man["sounds"].items():
        try:
            x = mp3_samples(os.path.join(res, name))
        except Exception as e:  # noqa: BLE001
            fail(f"{name}: {e}")
            continue
        sec = len(x) / 44100
        if name.startswith("index") and seam_jump(x) > 1:
            fail(f"{name}: the loop clicks where it joins (jump {seam_jump(x):.2f} x)")
        lengths[name] = sec
        if not lo <= sec <= hi:
            fail(f"{name}: {sec:.2f} s, expected {lo} to {hi} s")
    for music in ("index1.mp3", "index2.mp3"):
        if lengths.get(music, 0) < 30:
            fail(f"{music}: shorter than 30 s")
    return lengths


def check_database(man, res):
    if not man.get("database"):
        print("note: no database source yet, not checked")
        return
    path = os.path.join(res, man["database"])
    try:
        con = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
        names = {r[0] for r in con.execute("select name from sqlite_master where type='table'")}
        con.close()
    except sqlite3.Error as e:
        fail(f"{man['database']}: {e}")
        return
    for t in ("vegetables_info", "gangplank_info", "props_info", "mission_lock", "numOfMission"):
        if t not in names:
            fail(f"{man['database']}: no table {t}")


def check_fonts(man, res):
    for name, licence in man.get("fonts", {}).items():
        try:
            with open(os.path.join(res, name), "rb") as fh:
                data = fh.read()
        except OSError as e:
            fail(f"{name}: {e}")
            continue
        offsets = [0]
        if data[:4] == b"ttcf":  # a collection: the offsets of its fonts follow the header
            count = struct.unpack(">I", data[8:12])[0]
            offsets = list(struct.unpack(f">{count}I", data[12:12 + 4 * count]))
        for off in offsets:
            if data[off:off + 4] not in (b"\x00\x01\x00\x00", b"true", b"OTTO"):
                fail(f"{name}: no TrueType font at offset {off}")
                continue
            tables = struct.unpack(">H", data[off + 4:off + 6])[0]
            for t in range(tables):
                tag, _, start, length = struct.unpack(">4sIII", data[off + 12 + 16 * t:off + 28 + 16 * t])
                if start + length > len(data):
                    fail(f"{name}: table {tag!r} runs past the end")
        path = os.path.join(res, licence)
        if not os.path.exists(path) or "license" not in open(path, encoding="utf-8").read().lower():
            fail(f"{name}: no licence text in {licence}")
    return len(man.get("fonts", {}))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--resources", required=True)
    a = ap.parse_args()
    with open(a.manifest, encoding="utf-8") as fh:
        man = json.load(fh)
    memory, largest, frames = check_atlases(man, a.resources)
    check_images(man, a.resources)
    lengths = check_sounds(man, a.resources)
    check_database(man, a.resources)
    fonts = check_fonts(man, a.resources)
    print(f"fonts: {fonts}, atlases: {len(man['atlases'])}, frames: {frames}, images: {len(man['images'])}, "
          f"particles: {len(man['particles'])}, sounds: {len(lengths)}")
    print(f"HD atlas texture memory: {memory} bytes ({memory / 2**20:.1f} MiB); "
          f"largest HD atlas texture: {largest[0]}x{largest[1]}")
    print("music: " + ", ".join(f"{n} {lengths.get(n, 0):.1f} s" for n in ("index1.mp3", "index2.mp3")))
    if failures:
        print(f"{len(failures)} failure(s)")
        return 1
    print("all resources read back correctly")
    return 0


if __name__ == "__main__":
    sys.exit(main())
