"""The Horror!: a haunted kitchen at midnight, slime running down the tiles."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402


def window(doc, cx, cy, s):
    """A barred kitchen window with the full moon behind it."""
    w, h = 220 * s, 170 * s
    night = doc.linear([(0, "#1b2a4a"), (1, "#3a2250")])
    doc.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
            % (f(cx - w / 2), f(cy - h / 2), f(w), f(h), f(8 * s), night))
    sc.sun(doc, cx + 30 * s, cy - 20 * s, 44 * s, core="#fffbe6", halo="#d9e8c0")
    doc.add('<g stroke="#14091c" stroke-width="%s" fill="none">'
            '<rect x="%s" y="%s" width="%s" height="%s" rx="%s"/>'
            '<path d="M %s %s V %s M %s %s H %s"/></g>'
            % (f(12 * s), f(cx - w / 2), f(cy - h / 2), f(w), f(h), f(8 * s), f(cx), f(cy - h / 2), f(cy + h / 2),
               f(cx - w / 2), f(cy), f(cx + w / 2)))


def scene(doc, w, h):
    sc.sky(doc, w, h, [(0, "#130a1e"), (0.5, "#2b1a3c"), (1, "#0b0611")])
    sc.checker(doc, w, h, 64 * min(w, h) / 768, "#231530", "#2e1d3e", opacity=0.9)
    window(doc, w / 2, h * 0.32, min(w, h) / 768)
    sc.pattern(doc, w, h * 0.3, ["1f987"], 150 * min(w, h) / 768, 40 * min(w, h) / 768, 0.55, seed=13,
               jitter=0.4, rot=20, y0=h * 0.1)
    sc.webs(doc, 0, 0, min(w, h) * 0.35, quarter=0)
    sc.webs(doc, w, 0, min(w, h) * 0.35, quarter=1)
    fog = doc.linear([(0, "#b8f0a0", 0), (1, "#b8f0a0", 0.35)])
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>' % (f(h * 0.7), f(w), f(h * 0.3), fog))
    sc.drips(doc, w, max(20, h * 0.05), "#5fd12e", seed=17, count=int(w / 40), max_len=h * 0.12)


THEME = common.Theme(
    name="theHorror",
    title="The Horror!",
    bonus_title="'What's Under the Chef's Hat?'",
    low=[("#5fd12e", "1f9b4"), ("#8e44ff", "1f577"), ("#00acc1", "1f56f"), ("#e53935", "1f52a"),
         ("#ff8f00", "1f344")],
    high=[("#7cb342", "1f356"), ("#ff9800", "1f383"), ("#26a69a", [("1f9df", 0, 0.05, 1.14)]), ("#8e24aa", "1f480")],
    wild="1f9db",
    scatter="1f47b",
    bonus=m.spooky_chef_hat,
    item=m.spooky_chef_hat,
    ends="1f400",
    all="1f4b0",
    scene=scene,
    accent="#8cff5a",
    plate="shield",
    reel=("#0a0610", "#2a1838"),
    frame_metal="iron",
    frame_band="#3d1f4d",
    frame_deco="rivets",
    deco_color="#b0bca0",
    side=[("1f987", 88, 240, 100, -10), ("1f383", 90, 470, 150, 0),
          ("1f52a", 1277, 240, 104, 30), ("1f56f", 1275, 470, 150, 0)],
    hero=[("1f9db", 95, 210, 130, -12), ("1f47b", 355, 200, 130, 12), (m.spooky_chef_hat, 225, 172, 180, 0)],
    logo=("#f0ffe0", "#9cff57", "#2e8b0f", "#1a0526"),
    bonus_panel="#07030c",
    bonus_panel_opacity=0.6,
)


def build():
    return common.build_machine(THEME)
