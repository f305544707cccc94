"""Culinary Creations: a bright restaurant kitchen, copper pans and a chequered counter."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402


def utensil_rail(doc, w, y, s):
    doc.add('<rect x="0" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
            % (f(y - 5 * s), f(w), f(10 * s), f(5 * s), doc.metal("chrome")))
    x = 60 * s
    tools = ["1f944", "1f52a", "1f944", "1f374"]
    i = 0
    while x < w:
        doc.add('<path d="M %s %s v %s" stroke="#78909c" stroke-width="%s"/>' % (f(x), f(y), f(24 * s), f(3 * s)))
        doc.add(doc.emoji(tools[i % len(tools)], x, y + 60 * s, 70 * s, rotate=-45))
        x += 130 * s
        i += 1


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.subway_tiles(doc, w, h, 96 * s, 48 * s, "#fff6e0", "#d9cbb8", y1=h * 0.8)
    light = doc.radial([(0, "#ffffff", 0.6), (1, "#ffffff", 0)])
    doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(w / 2), f(h * 0.3), f(w * 0.5), f(h * 0.4), light))
    utensil_rail(doc, w, h * 0.12, s)
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>'
            % (f(h * 0.78), f(w), f(h * 0.05), doc.linear([(0, "#c98a4b"), (1, "#7a4a1e")])))
    sc.checker(doc, w, h, 32 * s, "#ffffff", "#d32f2f", y0=h * 0.83)
    shade = doc.linear([(0, "#000000", 0.3), (1, "#000000", 0)])
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>' % (f(h * 0.83), f(w), f(h * 0.05), shade))


THEME = common.Theme(
    name="culinaryCreations",
    title="Culinary Creations",
    bonus_title="'What's Under the Chef's Hat?'",
    low=[("#7cb342", "1f9c4"), ("#78909c", "1f9c2"), ("#fbc02d", "1f9c0"), ("#d32f2f", "1f336"),
         ("#e65100", "1f345")],
    high=[("#fff59d", "1f373"), ("#ffccbc", "1f35d"), ("#c8e6c9", "1f355"), ("#0d47a1", "1f99e")],
    wild="1f9d1-200d-1f373",
    scatter="1f374",
    bonus=m.chef_hat,
    item=m.chef_hat,
    ends="1f525",
    all="1f3c6",
    scene=scene,
    accent="#ffcc80",
    plate="octagon",
    reel=("#2a180c", "#5e3c20"),
    frame_metal="copper",
    frame_band="#b71c1c",
    frame_deco="rivets",
    deco_color="#ffccbc",
    side=[("1f373", 88, 250, 100, -10), ("1f958", 92, 480, 150, 0),
          ("1f9c0", 1277, 250, 100, 10), ("1f372", 1273, 480, 150, 0)],
    hero=[("1f35d", 95, 215, 130, -10), ("1f355", 355, 210, 130, 10), (m.chef_hat, 225, 160, 190, 0)],
    logo=("#ffffff", "#ffe0b2", "#ff7043", "#3e1600"),
    bonus_panel="#2a1408",
    bonus_panel_opacity=0.75,
)


def build():
    return common.build_machine(THEME)
