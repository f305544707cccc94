"""Doggy Dreams: a starry dreamland over a garden, where every dog gets its bone."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#1a237e"), (0.45, "#5c6bc0"), (0.8, "#b39ddb"), (1, "#f8bbd0")])
    sc.stars(doc, w, h, int(w * h / 6000), seed=8, y1=h * 0.6)
    sc.sun(doc, w * 0.78, h * 0.2, 50 * s, core="#fffde7", halo="#fff59d")
    for cx, cy, cs in [(0.2, 0.3, 1.2), (0.55, 0.42, 0.9), (0.9, 0.5, 1.0)]:
        sc.cloud(doc, w * cx, h * cy, cs * s * 1.5, color="#f3e5f5", opacity=0.8)
    sc.pattern(doc, w, h * 0.4, ["1f4a4"], 200 * s, 40 * s, 0.35, seed=9, y0=h * 0.05)
    sc.hill(doc, w, h, h * 0.76, 18, "#81c784", "#388e3c", waves=1.5, phase=0.8)
    sc.pattern(doc, w, h * 0.2, ["1f43e"], 90 * s, 30 * s, 0.25, seed=10, y0=h * 0.82, rot=35)


THEME = common.Theme(
    name="doggyDreams",
    title="Doggy Dreams",
    bonus_title="Give the Dog a Bone",
    low=[("#00897b", "1f43e"), ("#43a047", "1f3be"), ("#1e88e5", "1f963"), ("#e53935", "1f32d"),
         ("#ff8f00", "1f9f8")],
    high=[("#b3e5fc", "1f429"), ("#c5e1a5", "1f415"), ("#ffe0b2", "1f9ae"), ("#90caf9", m.crowned("1f436"))],
    wild="1f43a",
    scatter=[("1f319", -0.08, 0, 0.95), ("1f4a4", 0.3, -0.28, 0.45)],
    bonus="1f9b4",
    item="1f9b4",
    ends="1f408",
    all=m.crowned("1f436"),
    scene=scene,
    accent="#ffe082",
    plate="octagon",
    reel=("#0d1446", "#283593"),
    frame_metal="silver",
    frame_band="#3949ab",
    frame_deco="bulbs",
    deco_color="#fff59d",
    side=[("1f4a4", 88, 240, 100, 0), ("1f415", 90, 480, 150, 0),
          ("1f3e0", 1277, 480, 150, 0), ("1f319", 1277, 240, 100, 0)],
    hero=[("1f429", 95, 210, 130, -12), ("1f415", 355, 210, 130, 12), (m.crowned("1f436"), 225, 165, 200, 0)],
    logo=("#ffffff", "#fff59d", "#ffb300", "#1a237e"),
    bonus_panel="#0d1446",
    bonus_panel_opacity=0.6,
)


def build():
    return common.build_machine(THEME)
