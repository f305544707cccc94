"""Quick look at one or more machines while drawing them.

    python3 assets/machines/_preview.py OUT_DIR [name ...] [--2x]

Renders each machine's build() with rsvg-convert into OUT_DIR/<name>/ and
writes OUT_DIR/<name>-sheet.png (tiles, layout, bonus art, cover) with
ImageMagick's montage. The real asset build lives in assets/build.py; this
is only for the artist's eye.
"""

import concurrent.futures
import importlib
import os
import subprocess
import sys
from pathlib import Path

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))  # the pipeline package
sys.path.insert(0, HERE)

from pipeline import catalogue, fonts  # noqa: E402

MACHINES = catalogue.PLAYABLE + [catalogue.COMING_SOON]


def font_env(out):
    """The build's own font set, so previews show the text as the game will."""
    work = os.path.join(out, ".fontwork")
    fonts.install(Path(os.path.dirname(HERE)), Path(out) / ".fontres", Path(work))
    return fonts.environment(Path(work))


def render(job):
    svg_path, png_path, w, h, env = job
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), svg_path, "-o", png_path], check=True, env=env)
    return png_path


def sheet(out, name, files):
    d = os.path.join(out, name)
    tiles = [os.path.join(d, "images/tiles/%s.png" % s) for s in
             ["1", "2", "3", "4", "5", "6", "7", "8", "9", "scatter", "wild", "bonus"]]
    bonus = [os.path.join(d, "images/bonus/hiddenItem/%s.png" % s) for s in ["item", "ends", "all"]]
    tiles = [p for p in tiles if os.path.exists(p)]
    parts = []
    if tiles:
        t = os.path.join(out, name + "-tiles.png")
        subprocess.run(["montage", *tiles, *[p for p in bonus if os.path.exists(p)], "-tile", "8x", "-geometry",
                        "180x180+6+6", "-background", "#303030", t], check=True)
        parts.append(t)
    for rel in ["images/cover.png", "images/layout/bg.png", "images/layout/slots-bg.png",
                "images/layout/slots-frame.png", "images/bonus/hiddenItem/bonus-bg.png"]:
        p = os.path.join(d, rel)
        if os.path.exists(p):
            parts.append(p)
    if parts:
        subprocess.run(["montage", *parts, "-tile", "2x", "-geometry", "683x384+6+6", "-background", "#303030",
                        os.path.join(out, name + "-sheet.png")], check=True)


def mock(out, name, scale):
    """The play screen as the game lays it out: background, frame, reel
    window, a grid of symbols, and dark bands where the bars go."""
    d = os.path.join(out, name)
    bg = os.path.join(d, "images/layout/bg.png")
    if not os.path.exists(bg):
        return
    s = scale
    cx, cy = 682.5 * s, (384 - 20) * s
    cmd = ["convert", bg]
    fr = os.path.join(d, "images/layout/slots-frame.png")
    cmd += [fr, "-geometry", "+%d+%d" % (cx - 510 * s, cy - 320 * s), "-composite"]
    cmd += [os.path.join(d, "images/layout/slots-bg.png"), "-geometry", "+%d+%d" % (cx - 450 * s, cy - 270 * s),
            "-composite"]
    order = ["1", "6", "wild", "2", "9", "3", "scatter", "7", "4", "bonus", "5", "8", "1", "9", "2"]
    for i, sym in enumerate(order):
        col, row = i % 5, i // 5
        cmd += [os.path.join(d, "images/tiles/%s.png" % sym), "-geometry",
                "+%d+%d" % (cx - 450 * s + col * 180 * s, cy - 270 * s + row * 180 * s), "-composite"]
    cmd += ["-fill", "#101018e0", "-draw", "rectangle 0,0 %d,%d" % (1365 * s, 95 * s),
            "-draw", "rectangle 0,%d %d,%d" % (633 * s, 1365 * s, 768 * s), os.path.join(out, name + "-play.png")]
    subprocess.run(cmd, check=True)


def bonus_mock(out, name):
    """The pick game: covers in their 5 x 2 grid, one "ends", one "all" and
    one prize figure uncovered."""
    d = os.path.join(out, name, "images/bonus/hiddenItem")
    if not os.path.exists(os.path.join(d, "bonus-bg.png")):
        return
    cmd = ["convert", os.path.join(d, "bonus-bg.png")]
    for k in range(10):
        cx, cy = 282.5 + 200 * (k % 5), 284 + 200 * (k // 5)
        pic = {3: "ends.png", 6: "all.png"}.get(k, "item.png")
        if k == 8:
            cmd += ["-font", "/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf", "-pointsize", "48",
                    "-fill", "#ffffff", "-gravity", "NorthWest", "-annotate", "+%d+%d" % (cx - 50, cy - 24),
                    "25,000"]
            continue
        cmd += [os.path.join(d, pic), "-geometry", "+%d+%d" % (cx - 90, cy - 90), "-composite"]
    cmd.append(os.path.join(out, name + "-bonus.png"))
    subprocess.run(cmd, check=True)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    scale = 2 if "--2x" in sys.argv else 1
    out = os.path.abspath(args[0])
    names = args[1:] or MACHINES
    jobs = []
    env = font_env(out)
    for name in names:
        files = importlib.import_module(name).build()
        for rel, (svg, w, h) in files.items():
            png = os.path.join(out, name, rel)
            os.makedirs(os.path.dirname(png), exist_ok=True)
            svg_path = png[:-4] + ".svg"
            with open(svg_path, "w", encoding="utf-8") as fh:
                fh.write(svg)
            jobs.append((svg_path, png, w * scale, h * scale, env))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        list(pool.map(render, jobs))
    for name in names:
        sheet(out, name, None)
        if scale == 1:
            mock(out, name, scale)
            bonus_mock(out, name)
        print(os.path.join(out, name + "-sheet.png"))


if __name__ == "__main__":
    main()
