"""On the Farm: a sunny valley with a red barn, a fence and the animals."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402


def barn(doc, x, y, s):
    """A red barn standing on (x, y)."""
    red = doc.linear([(0, "#e53935"), (1, "#8e1b16")])
    roof = doc.linear([(0, "#6d4c41"), (1, "#3e2723")])
    w, h = 150 * s, 100 * s
    doc.add('<g filter="%s">' % doc.shadow(dy=4, blur=4, opacity=0.35))
    doc.add('<polygon points="%s,%s %s,%s %s,%s %s,%s %s,%s" fill="%s"/>'
            % (f(x - w / 2), f(y), f(x - w / 2), f(y - h), f(x), f(y - h - 60 * s), f(x + w / 2), f(y - h),
               f(x + w / 2), f(y), red))
    doc.add('<polyline points="%s,%s %s,%s %s,%s" fill="none" stroke="%s" stroke-width="%s" stroke-linejoin="round"/>'
            % (f(x - w / 2 - 10 * s), f(y - h + 6 * s), f(x), f(y - h - 64 * s), f(x + w / 2 + 10 * s),
               f(y - h + 6 * s), roof, f(16 * s)))
    dw, dh = 60 * s, 62 * s
    doc.add('<rect x="%s" y="%s" width="%s" height="%s" fill="#7f1512" stroke="#ffffff" stroke-width="%s"/>'
            % (f(x - dw / 2), f(y - dh), f(dw), f(dh), f(5 * s)))
    doc.add('<path d="M %s %s L %s %s M %s %s L %s %s" stroke="#ffffff" stroke-width="%s"/>'
            % (f(x - dw / 2), f(y - dh), f(x + dw / 2), f(y), f(x + dw / 2), f(y - dh), f(x - dw / 2), f(y),
               f(4 * s)))
    doc.add('<rect x="%s" y="%s" width="%s" height="%s" fill="#ffe082" stroke="#ffffff" stroke-width="%s"/>'
            % (f(x - 14 * s), f(y - h - 30 * s), f(28 * s), f(22 * s), f(4 * s)))
    doc.add('</g>')


def fence(doc, w, y, s=1.0):
    wood = doc.linear([(0, "#fff8e1"), (1, "#d7c4a0")])
    posts = []
    x = 10.0
    while x < w:
        posts.append('<path d="M %s %s v %s l %s %s l %s %s v %s z"/>'
                     % (f(x), f(y), f(-46 * s), f(7 * s), f(-9 * s), f(7 * s), f(9 * s), f(46 * s)))
        x += 44 * s
    doc.add('<g fill="%s" stroke="%s" stroke-width="1.5">%s'
            '<rect x="0" y="%s" width="%s" height="%s"/><rect x="0" y="%s" width="%s" height="%s"/></g>'
            % (wood, "#8d6e63", "".join(posts), f(y - 38 * s), f(w), f(8 * s), f(y - 20 * s), f(w), f(8 * s)))


def scene(doc, w, h):
    sc.sky(doc, w, h, [(0, "#3f9fe8"), (0.6, "#9fd6ff"), (1, "#e3f6ff")])
    sc.sun(doc, w * 0.82, h * 0.18, min(w, h) * 0.07)
    sc.rays(doc, w * 0.82, h * 0.18, max(w, h), 20, "#fff6c0", 0.25)
    for cx, cy, s in [(0.12, 0.16, 1.0), (0.45, 0.1, 0.8), (0.65, 0.26, 0.7)]:
        sc.cloud(doc, w * cx, h * cy, s * min(w, h) / 500)
    sc.hill(doc, w, h, h * 0.56, 20, "#9ccc65", "#689f38", waves=1.2, phase=0.3)
    barn(doc, w * 0.22, h * 0.64, min(w, h) / 600)
    sc.hill(doc, w, h, h * 0.68, 18, "#7cb342", "#33691e", waves=1.6, phase=2.1)
    fence(doc, w, h * 0.8, min(w, h) / 700)
    sc.hill(doc, w, h, h * 0.86, 10, "#8bc34a", "#2e5d14", waves=2.5, phase=4.0)
    sc.pattern(doc, w, h * 0.1, ["1f33c", "1f33c", "1f33b"], 70 * min(w, h) / 768, 24 * min(w, h) / 768, 1,
               seed=11, y0=h * 0.9)


THEME = common.Theme(
    name="onTheFarm",
    title="On the Farm",
    bonus_title="Pick-a-Chicken",
    low=[("#4e9a1f", "1f33e"), ("#1e88e5", "1f95a"), ("#8e44ff", "1f33d"), ("#d84315", "1f955"),
         ("#f0a500", "1f34e")],
    high=[("#a5d6a7", "1f411"), ("#f8bbd0", "1f437"), ("#90caf9", "1f42e"), ("#ffcc80", "1f434")],
    wild="1f69c",
    scatter="1f33b",
    bonus="1f414",
    item="1f414",
    ends="1f98a",
    all="1f423",
    scene=scene,
    accent="#ffd54f",
    plate="roundrect",
    reel=("#1f3a0c", "#44731f"),
    frame_metal="wood",
    frame_band="#b71c1c",
    frame_deco="rivets",
    deco_color="#d9d9d9",
    side=[("1f33b", 88, 250, 104, -10), ("1f413", 90, 470, 150, 0),
          ("1f33d", 1277, 250, 104, 12), ("1f411", 1275, 470, 150, 0)],
    hero=[("1f414", 95, 205, 130, -12), ("1f437", 355, 205, 130, 12), ("1f42e", 225, 170, 200, 0)],
    logo=("#ffffff", "#fff3a0", "#ffb300", "#5d2e0f"),
    bonus_panel="#1b3d0a",
    bonus_panel_opacity=0.7,
)


def build():
    return common.build_machine(THEME)
