"""Summer Breeze: a bright beach, turquoise sea and palms."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#29b6f6"), (0.5, "#b3e5fc"), (1, "#e1f5fe")])
    sc.sun(doc, w * 0.5, h * 0.2, 60 * s)
    sc.rays(doc, w * 0.5, h * 0.2, max(w, h), 24, "#ffffff", 0.3)
    for cx, cy, cs in [(0.15, 0.18, 1.0), (0.8, 0.12, 0.9), (0.62, 0.3, 0.6)]:
        sc.cloud(doc, w * cx, h * cy, cs * s * 1.4)
    sc.sea(doc, w, h, h * 0.5, "#4dd0e1", "#0277bd", waves=5, seed=4)
    sand = doc.linear([(0, "#ffe8b0"), (1, "#f0b860")])
    d = "M 0 %s" % f(h * 0.74)
    for i in range(1, 9):
        d += " Q %s %s %s %s" % (f(w * (i - 0.5) / 8), f(h * (0.72 if i % 2 else 0.76)), f(w * i / 8), f(h * 0.74))
    doc.add('<path d="%s L %s %s L 0 %s Z" fill="#ffffff" opacity="0.7" transform="translate(0 -8)"/>'
            % (d, f(float(w)), f(float(h)), f(float(h))))
    doc.add('<path d="%s L %s %s L 0 %s Z" fill="%s"/>' % (d, f(float(w)), f(float(h)), f(float(h)), sand))
    sc.pattern(doc, w, h * 0.18, ["1f41a", "2b50"], 110 * s, 26 * s, 0.8, seed=21, y0=h * 0.8)


THEME = common.Theme(
    name="summerBreeze",
    title="Summer Breeze",
    bonus_title="Beach Balls",
    low=[("#00acc1", "1f41a"), ("#ff7043", "1f980"), ("#7e57c2", "1f420"), ("#ec407a", "1f379"),
         ("#ffa000", "1f576")],
    high=[("#80deea", "1fa71"), ("#ffab91", "1f3c4"), ("#fff59d", "1f42c"), ("#ff7043", "1f31e")],
    wild="1f334",
    scatter="1f30a",
    bonus=m.beach_ball,
    item=m.beach_ball,
    ends="1f988",
    all="1f3dd",
    scene=scene,
    accent="#4dd0e1",
    plate="circle",
    reel=("#04264a", "#0b5394"),
    frame_metal="bamboo",
    frame_band="#00838f",
    frame_deco="gems",
    deco_color="#4dd0e1",
    side=[("1f334", 90, 330, 160, -5), ("1f379", 88, 530, 100, 0),
          ("1f334", 1275, 330, 160, 5), ("1f980", 1277, 530, 100, 0)],
    hero=[("1f42c", 95, 210, 130, -12), ("1f379", 355, 205, 130, 12), ("1f31e", 225, 165, 200, 0)],
    logo=("#ffffff", "#fff59d", "#ff8f00", "#0d47a1"),
    bonus_panel="#01355f",
    bonus_panel_opacity=0.6,
)


def build():
    return common.build_machine(THEME)
