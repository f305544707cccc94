"""Jungle Japes: deep green rainforest, vines and sunbeams, monkeys hiding in the leaves."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402

def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#0b3d12"), (0.45, "#2e7d32"), (1, "#0f2e0c")])
    sc.rays(doc, w * 0.35, -h * 0.1, max(w, h) * 1.2, 16, "#fff59d", 0.22, rot=40, width=0.35)
    sc.bokeh(doc, w, h, ["#c5e1a5", "#fff59d"], int(w * h / 20000), seed=51, opacity=0.25)
    sc.hill(doc, w, h, h * 0.7, 30, "#1b5e20", "#0b2e0b", waves=2.3, phase=0.4)
    sc.vines(doc, w, h, seed=52, color="#33691e", count=int(w / 110))
    sc.pattern(doc, w, h * 0.16, ["1f33f", "1f331", "1f33f"], 120 * s, 110 * s, 1, seed=53, y0=-h * 0.02, rot=40)
    sc.pattern(doc, w, h * 0.14, ["1f33f", "1f331", "1f33a"], 110 * s, 100 * s, 1, seed=54, y0=h * 0.9, rot=40)


THEME = common.Theme(
    name="jungleJapes",
    title="Jungle Japes",
    bonus_title="Find the Monkey's Mates",
    low=[("#f9a825", "1f34c"), ("#8d6e63", "1f965"), ("#e91e63", "1f33a"), ("#00acc1", "1f438"),
         ("#ff6f00", "1f98e")],
    high=[("#ef9a9a", "1f99c"), ("#b0bec5", "1f418"), ("#ffcc80", "1f42f"), ("#2e7d32", "1f981")],
    wild="1f98d",
    scatter="1f40d",
    bonus="1f435",
    item=m.bush,
    ends="1f40a",
    all="1f412",
    scene=scene,
    accent="#c5e1a5",
    plate="roundrect",
    reel=("#061a05", "#1e4a14"),
    frame_metal="bamboo",
    frame_band="#33691e",
    frame_deco="gems",
    deco_color="#ffca28",
    side=[("1f99c", 88, 250, 100, -10), ("1f412", 92, 480, 150, 0),
          ("1f34c", 1277, 250, 100, 10), ("1f98d", 1273, 480, 150, 0)],
    hero=[("1f42f", 95, 212, 130, -12), ("1f981", 355, 208, 130, 12), ("1f435", 225, 165, 200, 0)],
    logo=("#ffffff", "#fff176", "#8bc34a", "#1b3d00"),
    bonus_panel="#041a03",
    bonus_panel_opacity=0.6,
)


def build():
    return common.build_machine(THEME)
