#!/usr/bin/env python3
"""The asset pipeline: turns the sources in assets/ into the shipped Resources folder.

    build.py --unit atlas:pb --resources DIR [--contact DIR] [--svg DIR]   one unit
    build.py --all --resources DIR ...                                    everything
    build.py --cmake FILE                                                 build rules for CMake
    build.py --manifest-json FILE                                         the name list, for tests

A unit is one atlas (frame list + texture, both sizes), one image, one particle list, one sound
or the database. Every picture is an SVG (written by the art modules in assets/art, or replaced
by an artist's file assets/art/svg/<name>.svg), rasterised by rsvg-convert at scale 1 into
Texture/ and at scale 2 into HDTexture/. Rasterising runs on a process pool.
"""
from __future__ import annotations

import argparse
import importlib
import inspect
import json
import os
import subprocess
import sys
import time
from concurrent.futures import ProcessPoolExecutor
from io import BytesIO

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ART = os.path.join(ROOT, "assets", "art")
OVERRIDES = os.path.join(ART, "svg")
sys.path[:0] = [HERE, ART, os.path.join(ROOT, "assets", "sound"),
                os.path.join(ROOT, "assets", "particles")]

import formats  # noqa: E402
import manifest  # noqa: E402
import pack  # noqa: E402

SIZES = (("Texture", 1), ("HDTexture", 2))
# The name list itself is not a dependency: each unit depends on a file holding its own entry
# (rewritten at configure time only when that entry changes), so editing one atlas's list
# re-makes that atlas alone.
TOOL_FILES = [os.path.join(HERE, n) for n in ("build.py", "formats.py", "pack.py", "svgkit.py")]
SOUND_TOOL_FILES = [os.path.join(HERE, n) for n in ("build.py", "audio.py")]


def art_files(module: str, seen=None) -> set:
    """The art module's file and those of the art modules it imports, so a change to a shared
    drawing (a vegetable inside a help page) re-makes every picture that shows it."""
    import re
    seen = set() if seen is None else seen
    path = os.path.join(ART, module + ".py")
    if path in seen or not os.path.exists(path):
        return seen
    seen.add(path)
    with open(path, encoding="utf-8") as fh:
        for m in re.finditer(r"^\s*(?:import|from)\s+(\w+)", fh.read(), re.M):
            art_files(m.group(1), seen)
    return seen


def svg_of(pic) -> str:
    """The SVG source of one picture: the artist's file when there is one, else generated."""
    own = os.path.join(OVERRIDES, pic.name.replace(".pvr.ccz", ".svg").replace(".png", ".svg"))
    if os.path.exists(own):
        with open(own, encoding="utf-8") as fh:
            return fh.read()
    mod, fn = pic.painter.split(".")
    draw = getattr(importlib.import_module(mod), fn)
    kw = dict(pic.kwargs)
    params = inspect.signature(draw).parameters
    if "w" in params and "h" in params:  # painters that fit their drawing to the frame's box
        kw.update(w=pic.w, h=pic.h)
    return draw(*pic.args, **kw)


def rasterise(job):
    """(svg text, w, h) -> RGBA array of exactly w x h pixels."""
    import numpy as np
    from PIL import Image
    svg, w, h = job
    r = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png"],
                       input=svg.encode("utf-8"), capture_output=True, check=False)
    if r.returncode != 0:
        raise RuntimeError("rsvg-convert failed: " + r.stderr.decode(errors="replace")[:300])
    im = Image.open(BytesIO(r.stdout)).convert("RGBA")
    if im.size != (w, h):
        im = im.resize((w, h), Image.LANCZOS)
    return np.asarray(im, dtype=np.uint8).copy()


def render_all(pics, pool, svg_dir=None):
    """Renders each picture at both scales; returns {scale: {name: array}}."""
    jobs, keys = [], []
    for p in pics:
        svg = svg_of(p)
        if svg_dir:
            os.makedirs(svg_dir, exist_ok=True)
            with open(os.path.join(svg_dir, p.name.rsplit(".png", 1)[0].replace(".pvr.ccz", "") +
                                   ".svg"), "w", encoding="utf-8") as fh:
                fh.write(svg)
        for _, s in SIZES:
            jobs.append((svg, p.w * s, p.h * s))
            keys.append((s, p.name))
    out = {s: {} for _, s in SIZES}
    for (s, name), im in zip(keys, pool.map(rasterise, jobs, chunksize=4)):
        out[s][name] = im
    return out


def write_bytes(path: str, data: bytes):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as fh:
        fh.write(data)
    os.replace(tmp, path)


def save_texture(path: str, rgba):
    from PIL import Image
    if path.endswith(".pvr.ccz"):
        write_bytes(path, formats.ccz_bytes(formats.pvr3_bytes(rgba)))
    else:
        buf = BytesIO()
        Image.fromarray(rgba, "RGBA").save(buf, "PNG", compress_level=6)
        write_bytes(path, buf.getvalue())


def build_atlas(a, res, contact, svg_dir, pool):
    ims = render_all(a.frames, pool, svg_dir and os.path.join(svg_dir, a.name))
    sizes = {fr.name: (fr.w, fr.h) for fr in a.frames}
    pos, tw, th = pack.layout(sizes)
    for folder, s in SIZES:
        tex = pack.compose(pos, ims[s], tw, th, s)
        save_texture(os.path.join(res, folder, a.texture), tex)
        frames = {n: (x * s, y * s, sizes[n][0] * s, sizes[n][1] * s) for n, (x, y) in pos.items()}
        plist = formats.frame_list({n: frames[n] for n in sizes}, a.texture, tw * s, th * s)
        write_bytes(os.path.join(res, folder, a.plist), plist.encode("utf-8"))
        if contact:
            os.makedirs(contact, exist_ok=True)
            pack.contact_sheet(f"{a.plist} / {a.texture} ({folder}, {tw * s}x{th * s})",
                               {fr.name: ims[s][fr.name] for fr in a.frames},
                               os.path.join(contact, f"{a.name}_{folder}.png"), s)


def build_image(im, res, contact, svg_dir, pool):
    ims = render_all([im], pool, svg_dir and os.path.join(svg_dir, "images"))
    for folder, s in SIZES:
        save_texture(os.path.join(res, folder, im.name), ims[s][im.name])
        if contact:
            pack.contact_sheet(f"{im.name} ({folder})", {im.name: ims[s][im.name]},
                               os.path.join(contact, "images", f"{im.name.split('.')[0]}_{folder}.png"), s)


def build_particle(p, res, contact, svg_dir, pool):
    ims = render_all([p.texture], pool, svg_dir and os.path.join(svg_dir, "particles"))
    for folder, s in SIZES:
        save_texture(os.path.join(res, folder, p.texture.name), ims[s][p.texture.name])
        write_bytes(os.path.join(res, folder, p.name),
                    formats.plist_text(p.plist(s)).encode("utf-8"))


def build_sound(snd, res, contact, svg_dir, pool):
    import audio
    audio.encode_mp3(snd, os.path.join(res, snd.name))


def build_db(db, res, contact, svg_dir, pool):
    out = os.path.join(res, db.name)
    tmp = out + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    os.makedirs(res, exist_ok=True)
    with open(db.source, "rb") as fh:
        subprocess.run(["sqlite3", tmp], stdin=fh, check=True)
    os.replace(tmp, out)


def build_font(font, res, contact, svg_dir, pool):
    """Copies the installed font and its package's licence, byte for byte."""
    for name, src in list(font.files.items()) + [(font.licence, font.licence_source)]:
        with open(src, "rb") as fh:
            write_bytes(os.path.join(res, name), fh.read())


BUILDERS = {"atlas": build_atlas, "image": build_image, "particle": build_particle,
            "sound": build_sound, "db": build_db, "font": build_font}


def units():
    """Every unit of work: (id, kind, object)."""
    out = [(f"atlas:{a.name}", "atlas", a) for a in manifest.ATLASES]
    out += [(f"image:{i.name}", "image", i) for i in manifest.IMAGES]
    out += [(f"particle:{p.name}", "particle", p) for p in manifest.PARTICLES]
    out += [(f"sound:{s.name}", "sound", s) for s in manifest.SOUNDS]
    if os.path.exists(manifest.DATABASE.source):
        out.append((f"db:{manifest.DATABASE.name}", "db", manifest.DATABASE))
    out += [(f"font:{f.package}", "font", f) for f in manifest.FONTS]
    return out


def outputs_of(kind, obj) -> list[str]:
    """Files a unit writes, relative to the Resources folder."""
    if kind == "atlas":
        return [f"{d}/{n}" for d, _ in SIZES for n in (obj.plist, obj.texture)]
    if kind == "image":
        return [f"{d}/{obj.name}" for d, _ in SIZES]
    if kind == "particle":
        return [f"{d}/{n}" for d, _ in SIZES for n in (obj.name, obj.texture.name)]
    if kind == "font":
        return sorted(obj.files) + [obj.licence]
    return [obj.name]


def sources_of(kind, obj) -> list[str]:
    deps = list(SOUND_TOOL_FILES if kind in ("sound", "db") else TOOL_FILES)
    pics = {"atlas": lambda: obj.frames, "image": lambda: [obj],
            "particle": lambda: [obj.texture]}.get(kind, lambda: [])()
    for p in pics:
        deps += art_files(p.painter.split(".")[0])
    if kind == "particle":
        deps.append(os.path.join(ROOT, "assets", "particles", "particles.py"))
    if kind == "sound":
        deps.append(os.path.join(ROOT, "assets", "sound", "recipes.py"))
    if kind == "db":
        deps.append(obj.source)
    if kind == "font":
        deps = [os.path.join(HERE, "build.py"), *obj.files.values(), obj.licence_source]
    if os.path.isdir(OVERRIDES):
        for p in pics:
            own = os.path.join(OVERRIDES, p.name.replace(".pvr.ccz", ".svg").replace(".png", ".svg"))
            if os.path.exists(own):
                deps.append(own)
    return sorted(set(deps))


def cm(s: str) -> str:
    return '"' + s.replace("\\", "/").replace('"', '\\"') + '"'


def write_cmake(path: str):
    """One custom command per unit, so a change re-makes only the units that use it."""
    lines = ["# Generated by tools/assets/build.py --cmake; do not edit.\n",
             "set(VEG_ASSET_OUTPUTS)\n"]
    stamps = os.path.join(os.path.dirname(os.path.abspath(path)), "asset-units")
    os.makedirs(stamps, exist_ok=True)
    for uid_, kind, obj in units():
        outs = " ".join(cm("${VEG_RESOURCES_DIR}/" + o) for o in outputs_of(kind, obj))
        srcs = sources_of(kind, obj)
        # The unit's own entry and the artist's files it uses, kept in a file that changes only
        # when they change: removing an override re-makes the unit from the generated drawing.
        stamp = os.path.join(stamps, uid_.replace(":", "_").replace("/", "_") + ".txt")
        listing = repr(obj) + "\n" + "".join(d + "\n" for d in srcs if d.startswith(OVERRIDES))
        old = open(stamp, encoding="utf-8").read() if os.path.exists(stamp) else None
        if old != listing:
            write_bytes(stamp, listing.encode("utf-8"))
        deps = " ".join(cm(d) for d in srcs + [stamp])
        lines.append(
            f"add_custom_command(OUTPUT {outs}\n"
            f"  COMMAND ${{VEG_ASSET_PYTHON}} {cm(os.path.join(HERE, 'build.py'))} --unit {cm(uid_)}"
            f" --resources ${{VEG_RESOURCES_DIR}} --contact ${{VEG_CONTACT_DIR}}"
            f" --svg ${{VEG_SVG_DIR}}\n"
            f"  DEPENDS {deps}\n"
            f"  COMMENT {cm('Asset ' + uid_)} VERBATIM)\n"
            f"list(APPEND VEG_ASSET_OUTPUTS {outs})\n")
    write_bytes(path, "".join(lines).encode("utf-8"))


def manifest_json() -> dict:
    """The complete list of shipped names, grouped as the game loads them."""
    return {
        "sizes": [d for d, _ in SIZES],
        "atlases": [{"plist": a.plist, "texture": a.texture,
                     "frames": {fr.name: [fr.w, fr.h] for fr in a.frames}}
                    for a in manifest.ATLASES],
        "images": {i.name: [i.w, i.h] for i in manifest.IMAGES},
        "particles": {p.name: p.texture.name for p in manifest.PARTICLES},
        "sounds": {s.name: [s.min_seconds, s.max_seconds] for s in manifest.SOUNDS},
        "database": manifest.DATABASE.name if os.path.exists(manifest.DATABASE.source) else None,
        "fonts": {name: f.licence for f in manifest.FONTS for name in f.files},
    }


def jobs_default() -> int:
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except AttributeError:
        return os.cpu_count() or 1


def main(argv=None) -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--unit", action="append", default=[])
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--resources")
    ap.add_argument("--contact")
    ap.add_argument("--svg", help="also write every SVG source here (for artists)")
    ap.add_argument("--cmake")
    ap.add_argument("--manifest-json")
    ap.add_argument("--jobs", type=int, default=jobs_default())
    ap.add_argument("--list", action="store_true")
    a = ap.parse_args(argv)
    if a.cmake:
        write_cmake(a.cmake)
    if a.manifest_json:
        write_bytes(a.manifest_json, json.dumps(manifest_json(), indent=1).encode("utf-8"))
    if a.list:
        for u, k, o in units():
            print(u, *outputs_of(k, o))
    todo = [u for u in units() if a.all or u[0] in a.unit]
    missing = set(a.unit) - {u[0] for u in units()}
    if missing:
        print("unknown unit(s): " + ", ".join(sorted(missing)), file=sys.stderr)
        return 2
    if todo and not a.resources:
        print("--resources is required to build", file=sys.stderr)
        return 2
    if not todo:
        return 0
    t0 = time.time()
    with ProcessPoolExecutor(max_workers=a.jobs) as pool:
        for uid_, kind, obj in todo:
            BUILDERS[kind](obj, a.resources, a.contact, a.svg, pool)
    if a.all:
        print(f"built {len(todo)} units in {time.time() - t0:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
