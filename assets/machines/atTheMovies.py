"""At the Movies: a picture palace with velvet curtains, spotlights and marquee lights."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402


def marquee(doc, w, y, step, r):
    bulb = doc.radial([(0, "#ffffff"), (0.4, "#fff59d"), (1, "#ffb300")])
    halo = doc.radial([(0, "#ffe082", 0.7), (1, "#ffe082", 0)])
    out = []
    x = step / 2
    while x < w:
        out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/><circle cx="%s" cy="%s" r="%s" fill="%s"/>'
                   % (f(x), f(y), f(r * 2.4), halo, f(x), f(y), f(r), bulb))
        x += step
    doc.add("".join(out))


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#14060c"), (0.6, "#2c0a16"), (1, "#0e0307")])
    sc.stars(doc, w, h * 0.7, int(w * h / 9000), seed=31, color="#ffe9b0")
    for x, c in [(0.25, "#fff3c4"), (0.75, "#fff3c4"), (0.5, "#ffd0e0")]:
        sc.spotlight(doc, w * x, 0, w * (0.5 + (0.5 - x) * 0.6), h * 0.95, 200 * s, c, 0.22)
    sc.floor_boards(doc, w, h, h * 0.84, "#6d3416")
    stage = doc.radial([(0, "#ffe9b0", 0.45), (1, "#ffe9b0", 0)])
    doc.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/>' % (f(w / 2), f(h * 0.9), f(w * 0.4), f(h * 0.08), stage))
    sc.curtains(doc, w, h, "#b0102a", width_frac=0.22, folds=5)
    marquee(doc, w, h * 0.1, 46 * s, 6 * s)


THEME = common.Theme(
    name="atTheMovies",
    title="At the Movies",
    bonus_title="Winning Ticket",
    low=[("#1e88e5", "1f964"), ("#43a047", "1f37f"), ("#8e24aa", "1f36b"), ("#e53935", "1f39e"),
         ("#ff8f00", "1f4fd")],
    high=[("#90caf9", "1f3ac"), ("#ce93d8", "1f3ad"), ("#ef9a9a", "1f3a5"), ("#b71c1c", "1f3c6")],
    wild="1f929",
    scatter="1f31f",
    bonus="1f39f",
    item="1f39f",
    ends="1f345",
    all="1f3c6",
    scene=scene,
    accent="#ffe082",
    plate="hex",
    reel=("#160404", "#480c12"),
    frame_metal="gold",
    frame_band="#7f0000",
    frame_deco="bulbs",
    deco_color="#ffe082",
    side=[("1f37f", 92, 250, 100, -8), ("1f3ac", 92, 480, 140, 0),
          ("1f3a5", 1273, 250, 100, 8), ("1f3ad", 1273, 480, 140, 0)],
    hero=[("1f37f", 95, 210, 130, -12), ("1f3ac", 355, 205, 130, 12), ("1f39f", 225, 165, 200, -8)],
    logo=("#ffffff", "#ffe082", "#ffb300", "#4a0000"),
    # The pick game prints its prizes in black here, so the prizes sit on a
    # bright cinema screen.
    bonus_panel="#fff8e6",
    bonus_panel_opacity=0.94,
)


def build():
    return common.build_machine(THEME)
