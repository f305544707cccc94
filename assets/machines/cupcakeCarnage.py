"""Cupcake Carnage: a candy land where the frosting runs off the walls."""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402

SPRINKLES = ["#ff4f9a", "#4dd0e1", "#ffd54f", "#81c784", "#ba68c8", "#ffffff"]


def sprinkles(doc, w, h, seed, count):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        out.append('<rect x="%s" y="%s" width="16" height="5" rx="2.5" fill="%s" transform="rotate(%s %s %s)"/>'
                   % (f(x - 8), f(y - 2.5), rnd.choice(SPRINKLES), f(rnd.uniform(0, 180)), f(x), f(y)))
    doc.add('<g opacity="0.85">%s</g>' % "".join(out))


def scene(doc, w, h):
    sc.sky(doc, w, h, [(0, "#ff8fcf"), (0.55, "#ffc4e6"), (1, "#c39bff")])
    sc.rays(doc, w / 2, h * 0.5, max(w, h) * 0.9, 24, "#ffffff", 0.35)
    sc.bokeh(doc, w, h, ["#ffffff", "#fff59d", "#80deea"], int(w * h / 30000), seed=3)
    sc.hill(doc, w, h, h * 0.84, 16, "#fff0f7", "#ffb3d6", waves=3, phase=0.6)
    sc.hill(doc, w, h, h * 0.9, 12, "#ff6fb0", "#c2185b", waves=4, phase=1.4)
    sprinkles(doc, w, h, 5, int(w * h / 9000))
    sc.drips(doc, w, max(24, h * 0.06), "#6d3b1f", seed=7, count=int(w / 45), max_len=h * 0.09)


THEME = common.Theme(
    name="cupcakeCarnage",
    title="Cupcake Carnage",
    bonus_title="Cupcake Carnage",
    low=[("#18b59a", "1f36c"), ("#2f7ff0", "1f36d"), ("#8e44ff", "1f36a"), ("#f0307c", "1f36b"),
         ("#ff7a10", "1f36e")],
    high=[("#4fc3f7", "1f366"), ("#ff80ab", "1f370"), ("#ba68c8", "1f369"), ("#ff4081", "1f9c1")],
    wild=[("1f4a5", 0, -0.04, 1.05), ("1f9c1", 0, 0.06, 0.78)],
    scatter="1f353",
    bonus="1f382",
    item="1f9c1",
    ends="1f4a5",
    all="1f382",
    scene=scene,
    accent="#ff80c0",
    plate="scallop",
    reel=("#4a1240", "#8e2f74"),
    frame_metal="rosegold",
    frame_band="#ff4f9a",
    frame_deco="candy",
    side=[("1f36d", 88, 250, 104, -15), ("1f9c1", 90, 470, 150, 0),
          ("1f369", 1277, 250, 104, 15), ("1f382", 1275, 470, 150, 0)],
    hero=[("1f36d", 95, 200, 130, -18), ("1f382", 355, 200, 130, 14), ("1f9c1", 225, 168, 210, 0)],
    logo=("#ffffff", "#ffe0f0", "#ff5aa8", "#6a0d4a"),
)


def build():
    return common.build_machine(THEME)
