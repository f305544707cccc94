"""Fruit Frenzy: a burst of juicy colour, fruit flying out of a sunburst."""

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f, lighten  # noqa: E402

FORBIDDEN = [("1f34e", 0, 0.04, 0.95), ("1f40d", 0.26, 0.24, 0.46, -10)]


def splashes(doc, w, h, seed, count):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        c = rnd.choice(["#ff1744", "#ffea00", "#76ff03", "#ff9100", "#d500f9"])
        x, y, r = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(10, 28) * min(w, h) / 768
        g = doc.radial([(0, lighten(c, 0.4), 0.7), (1, c, 0.4)])
        out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x), f(y), f(r), g))
        for _k in range(4):
            dx, dy = rnd.uniform(-2.4, 2.4) * r, rnd.uniform(-2.4, 2.4) * r
            out.append('<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="0.6"/>'
                       % (f(x + dx), f(y + dy), f(r * rnd.uniform(0.15, 0.3)), c))
    doc.add("".join(out))


def scene(doc, w, h):
    s = min(w, h) / 768
    g = doc.radial([(0, "#fff59d"), (0.45, "#ffb300"), (1, "#e65100")], 0.5, 0.5, 0.7)
    doc.add('<rect width="%s" height="%s" fill="%s"/>' % (w, h, g))
    sc.rays(doc, w / 2, h / 2, max(w, h), 28, "#ffffff", 0.4, rot=3)
    splashes(doc, w, h, 81, int(w * h / 22000))
    sc.pattern(doc, w, h, ["1f352", "1f34b", "1f34a", "1f347", "1f353", "1f349"], 150 * s, 40 * s, 0.45, seed=82)
    sc.hill(doc, w, h, h * 0.88, 12, "#66bb6a", "#1b5e20", waves=3, phase=0.5)


THEME = common.Theme(
    name="fruitFrenzy",
    title="Fruit Frenzy",
    bonus_title="'Find the Forbidden Fruit'",
    low=[("#8e24aa", "1f352"), ("#1e88e5", "1f34b"), ("#43a047", "1f34a"), ("#e53935", "1f347"),
         ("#ff8f00", "1f95d")],
    high=[("#ffccbc", "1f351"), ("#c8e6c9", "1f353"), ("#b3e5fc", "1f349"), ("#6a1b9a", "1f34d")],
    wild="1f514",
    scatter="2b50",
    bonus=FORBIDDEN,
    item="1f9fa",
    ends="1fab1",
    all="1f34e",
    scene=scene,
    accent="#ffee58",
    plate="diamond",
    reel=("#1c0630", "#4a148c"),
    frame_metal="gold",
    frame_band="#2e7d32",
    frame_deco="bulbs",
    deco_color="#ffeb3b",
    side=[("1f349", 88, 250, 100, -10), ("1f34d", 92, 480, 150, 0),
          ("1f347", 1277, 250, 100, 10), ("1f353", 1273, 480, 150, 0)],
    hero=[("1f349", 95, 212, 130, -12), ("1f34d", 355, 205, 130, 12), (FORBIDDEN, 225, 165, 200, 0)],
    logo=("#ffffff", "#fff176", "#ff6d00", "#5a0d2a"),
    bonus_panel="#3a0820",
    bonus_panel_opacity=0.75,
)


def build():
    return common.build_machine(THEME)
