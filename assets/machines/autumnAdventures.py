"""Autumn Adventures: a golden forest at dusk, leaves falling on the woodland friends."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _scenes as sc  # noqa: E402
import common  # noqa: E402

LEAF_PILE = [("1f342", -0.2, 0.14, 0.7, -20), ("1f341", 0.22, 0.12, 0.68, 25), ("1f342", 0.02, -0.08, 0.8, 5),
             ("1f330", 0.06, 0.26, 0.34, 0)]


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#ff8a3d"), (0.5, "#ffc46b"), (1, "#ffe6b0")])
    sc.sun(doc, w * 0.5, h * 0.5, 60 * s, core="#fffbe6", halo="#ffcc66")
    sc.hill(doc, w, h, h * 0.6, 26, "#d9894a", "#a0522d", waves=1.3, phase=0.2)
    for x, ts, fol in [(0.05, 1.5, ("#e8761c", "#c9421a", "#f2b431")), (0.2, 1.2, ("#f2b431", "#e8761c", "#d84315")),
                       (0.38, 1.0, ("#c9421a", "#f2b431", "#e8761c")), (0.62, 1.05, ("#e8761c", "#d84315", "#f2b431")),
                       (0.8, 1.3, ("#f2b431", "#c9421a", "#e8761c")), (0.96, 1.55, ("#d84315", "#f2b431", "#e8761c"))]:
        sc.tree(doc, w * x, h * 0.84, ts * s * 1.3, foliage=fol)
    sc.hill(doc, w, h, h * 0.82, 12, "#8d5524", "#4e2c10", waves=2.2, phase=1.2)
    sc.pattern(doc, w, h, ["1f342", "1f341"], 170 * s, 40 * s, 0.7, seed=91, rot=60)


THEME = common.Theme(
    name="autumnAdventures",
    title="Autumn Adventures",
    bonus_title="'Furry Forest Friends'",
    low=[("#9e9d24", "1f342"), ("#8d6e63", "1f330"), ("#c62828", "1f344"), ("#ef6c00", "1f341"),
         ("#f9a825", "1fab5")],
    high=[("#ffe0b2", "1f994"), ("#c5e1a5", "1f43f"), ("#d7ccc8", "1f989"), ("#2e7d32", "1f98a")],
    wild="1f43b",
    scatter="1f98c",
    bonus="1f99d",
    item=LEAF_PILE,
    ends="1f43a",
    all="1f330",
    scene=scene,
    accent="#ffb74d",
    plate="hex",
    reel=("#2a1206", "#5c2c10"),
    frame_metal="wood",
    frame_band="#e65100",
    frame_deco="gems",
    deco_color="#ffb300",
    side=[("1f341", 88, 250, 100, -10), ("1f994", 92, 480, 140, 0),
          ("1f342", 1277, 250, 100, 10), ("1f43f", 1273, 480, 140, 0)],
    hero=[("1f994", 95, 218, 120, -10), ("1f989", 355, 205, 130, 10), ("1f98a", 225, 165, 200, 0)],
    logo=("#ffffff", "#ffe082", "#ff6d00", "#3e1a00"),
    bonus_panel="#2a1004",
    bonus_panel_opacity=0.65,
)


def build():
    return common.build_machine(THEME)
