"""It's a Cat's Life: a cosy pink parlour with yarn, cushions and cats everywhere."""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402


def polka(doc, w, h, step, color, opacity):
    out = []
    y, row = step / 2, 0
    while y < h:
        x = step / 2 + (step / 2 if row % 2 else 0)
        while x < w:
            out.append('<circle cx="%s" cy="%s" r="%s"/>' % (f(x), f(y), f(step * 0.12)))
            x += step
        y += step * 0.87
        row += 1
    doc.add('<g fill="%s" opacity="%s">%s</g>' % (color, f(opacity), "".join(out)))


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#f8a5c8"), (0.6, "#f6c1d9"), (1, "#e48bb5")])
    polka(doc, w, h * 0.8, 56 * s, "#ffffff", 0.35)
    sc.pattern(doc, w, h * 0.7, ["1f43e"], 160 * s, 34 * s, 0.18, seed=71, y0=h * 0.05, rot=40)
    rnd = random.Random(72)
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>'
            % (f(h * 0.78), f(w), f(h * 0.035), doc.linear([(0, "#ffffff"), (1, "#e0c0d0")])))
    sc.floor_boards(doc, w, h, h * 0.81, "#a0643c")
    rug = doc.radial([(0, "#b388ff"), (0.7, "#7c4dff"), (1, "#5e35b1")])
    doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" stroke="#ede7f6" stroke-width="%s" '
            'stroke-dasharray="%s %s"/>' % (f(w / 2), f(h * 0.92), f(w * 0.36), f(h * 0.06), rug, f(4 * s),
                                            f(10 * s), f(8 * s)))
    for _ in range(3):
        x = rnd.uniform(0.1, 0.9) * w
        doc.add(doc.emoji("1f9f6", x, h * 0.9, 50 * s, rotate=rnd.uniform(-30, 30)))


THEME = common.Theme(
    name="itsACatsLife",
    title="It's a Cat's Life",
    bonus_title="'Scaredy Cat'",
    low=[("#ec407a", "1f42d"), ("#7e57c2", "1f95b"), ("#26a69a", "1f41f"), ("#ff7043", "1f43e"),
         ("#5c6bc0", "1fab6")],
    high=[("#ffe0b2", "1f408"), ("#d1c4e9", "1f408-200d-2b1b"), ("#f8bbd0", "1f63b"),
          ("#7b1fa2", m.crowned("1f431"))],
    wild="1f638",
    scatter="1f9f6",
    bonus="1f640",
    item="1f4e6",
    ends="1f415",
    all="1f41f",
    scene=scene,
    accent="#ff9ad0",
    plate="circle",
    reel=("#360c2a", "#6d1f57"),
    frame_metal="rosegold",
    frame_band="#ad1457",
    frame_deco="gems",
    deco_color="#f8bbd0",
    side=[("1f9f6", 88, 250, 100, -10), ("1fab4", 92, 480, 150, 0),
          ("1f41f", 1277, 250, 100, 15), ("1f408", 1273, 480, 150, 0)],
    hero=[("1f408", 95, 212, 130, -10), ("1f408-200d-2b1b", 355, 208, 130, 10), ("1f63b", 225, 165, 200, 0)],
    logo=("#ffffff", "#ffd6ec", "#ff4fa0", "#4a0033"),
    bonus_panel="#3a0a2c",
    bonus_panel_opacity=0.65,
)


def build():
    return common.build_machine(THEME)
