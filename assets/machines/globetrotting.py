"""Globetrotting: a sea chart of the world with flight paths, stamps and landmarks."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _scenes as sc  # noqa: E402
import common  # noqa: E402


def scene(doc, w, h):
    s = min(w, h) / 768
    ocean = doc.radial([(0, "#2a8ad8"), (0.7, "#1259a8"), (1, "#0a3470")], 0.5, 0.45, 0.75)
    doc.add('<rect width="%s" height="%s" fill="%s"/>' % (w, h, ocean))
    sc.map_grid(doc, w, h, step=70 * s, opacity=0.14)
    land = doc.linear([(0, "#a5d66f"), (1, "#5f9e35")])
    for i, (cx, cy, r) in enumerate([(0.16, 0.3, 180), (0.3, 0.75, 130), (0.55, 0.28, 150), (0.62, 0.66, 110),
                                     (0.86, 0.36, 190), (0.9, 0.82, 90)]):
        sc.blob(doc, w * cx, h * cy, r * s, seed=60 + i, fill=land, stroke="#f2e2b0")
    sc.dashed_path(doc, [(w * 0.12, h * 0.35), (w * 0.35, h * 0.05), (w * 0.55, h * 0.3), (w * 0.75, h * 0.6),
                         (w * 0.9, h * 0.4)], width=5 * s)
    sc.dashed_path(doc, [(w * 0.3, h * 0.78), (w * 0.5, h * 0.95), (w * 0.62, h * 0.68)], width=5 * s)
    for cx, cy, cs in [(0.1, 0.12, 1.0), (0.45, 0.55, 0.7), (0.8, 0.14, 0.9), (0.7, 0.88, 0.8)]:
        sc.cloud(doc, w * cx, h * cy, cs * s * 1.3, opacity=0.85)
    doc.add(doc.emoji("2708", w * 0.36, h * 0.1, 70 * s, rotate=20))


THEME = common.Theme(
    name="globetrotting",
    title="Globetrotting",
    bonus_title="'What's in the Case?'",
    low=[("#2e7d32", "1f3ab"), ("#0277bd", "1f4f7"), ("#8d6e63", "1f5fa"), ("#c62828", "1f392"),
         ("#f9a825", "1f3f0")],
    high=[("#ffe0b2", "1f682"), ("#b3e5fc", "1f6a2"), ("#c5e1a5", "2708"), ("#c62828", "1f5fd")],
    wild="1f30d",
    scatter="1f9ed",
    bonus="1f9f3",
    item="1f9f3",
    ends="26c8",
    all="1f30d",
    scene=scene,
    accent="#ffe082",
    plate="stamp",
    reel=("#08182f", "#153c70"),
    frame_metal="wood",
    frame_band="#5d4037",
    frame_deco="rivets",
    deco_color="#ffd54f",
    side=[("2708", 88, 250, 100, -20), ("1f5fc", 92, 480, 150, 0),
          ("1f30d", 1277, 250, 100, 0), ("1f9f3", 1273, 480, 140, 0)],
    hero=[("1f682", 95, 212, 130, -10), ("1f6a2", 355, 208, 130, 10), ("1f30d", 225, 165, 190, 0),
          ("2708", 330, 72, 90, 20)],
    logo=("#ffffff", "#ffe082", "#ffa000", "#0d2a5c"),
    bonus_panel="#061a38",
    bonus_panel_opacity=0.65,
)


def build():
    return common.build_machine(THEME)
