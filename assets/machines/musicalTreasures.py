"""Musical Treasures: a concert stage under coloured spotlights."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#12002a"), (0.55, "#3b0a5c"), (1, "#0a0014")])
    sc.bokeh(doc, w, h * 0.7, ["#e040fb", "#40c4ff", "#ffd740"], int(w * h / 14000), seed=41, rmin=8, rmax=44)
    for x0, x1, c in [(0.1, 0.4, "#e040fb"), (0.9, 0.6, "#40c4ff"), (0.35, 0.75, "#ffd740"), (0.65, 0.25, "#69f0ae")]:
        sc.spotlight(doc, w * x0, 0, w * x1, h * 0.92, 150 * s, c, 0.28)
    sc.pattern(doc, w, h * 0.6, ["1f3b5", "1f3b6"], 170 * s, 36 * s, 0.35, seed=42, y0=h * 0.08)
    sc.equalizer(doc, w, h, seed=43, colors=["#e040fb", "#7c4dff", "#40c4ff", "#69f0ae", "#ffd740"],
                 bar=26 * s, gap=10 * s, max_h=150 * s, opacity=0.55)


THEME = common.Theme(
    name="musicalTreasures",
    title="Musical Treasures",
    bonus_title="Guitar",
    low=[("#00bcd4", "1f3b5"), ("#7c4dff", "1f3b6"), ("#43a047", "1f3a7"), ("#e91e63", "1f941"),
         ("#ff9800", "1f3b9")],
    high=[("#b39ddb", "1f3ba"), ("#80deea", "1f3b7"), ("#f48fb1", "1f3bb"), ("#4a148c", m.gold_record)],
    wild="1f3a4",
    scatter="1f3bc",
    bonus="1f3b8",
    item="1f3b8",
    ends="1f507",
    all="1f4c0",
    scene=scene,
    accent="#e040fb",
    plate="circle",
    reel=("#0c0018", "#2e0c52"),
    frame_metal="chrome",
    frame_band="#4a148c",
    frame_deco="bulbs",
    deco_color="#ea80fc",
    side=[("1f3b5", 88, 250, 100, -10), ("1f3b8", 92, 480, 150, -15),
          ("1f3b6", 1277, 250, 100, 10), ("1f3b7", 1273, 480, 150, 10)],
    hero=[("1f3ba", 95, 210, 130, -12), ("1f3b7", 355, 205, 130, 12), ("1f3b8", 225, 165, 200, -10)],
    logo=("#ffffff", "#f8bbd0", "#e040fb", "#1a0033"),
    bonus_panel="#0a0014",
    bonus_panel_opacity=0.6,
)


def build():
    return common.build_machine(THEME)
