"""Pharaoh's Fortune: pyramids in the desert sun, lapis and gold."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import f  # noqa: E402


def collar(doc, w, y, hh):
    """A lapis-and-gold band like the collars and friezes of the tombs."""
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>'
            % (f(y), f(w), f(hh), doc.linear([(0, "#1a4fa0"), (1, "#0a2a66")])))
    out = []
    step = hh * 0.9
    x = 0.0
    i = 0
    while x < w:
        fill = "#ffd54f" if i % 2 == 0 else "#e53935"
        out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
                   % (f(x + step * 0.2), f(y + hh * 0.22), f(step * 0.6), f(hh * 0.56), f(step * 0.1), fill))
        x += step
        i += 1
    doc.add("".join(out))
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/><rect x="0" y="%s" width="%s" height="%s" fill="%s"/>'
            % (f(y), f(w), f(hh * 0.12), doc.metal("gold"), f(y + hh * 0.88), f(w), f(hh * 0.12), doc.metal("gold")))


def scene(doc, w, h):
    s = min(w, h) / 768
    sc.sky(doc, w, h, [(0, "#ff7b2e"), (0.45, "#ffb347"), (0.75, "#ffe0a0"), (1, "#ffe8c0")])
    sc.sun(doc, w * 0.5, h * 0.42, 70 * s, core="#fff8e0", halo="#ffd180")
    sc.rays(doc, w * 0.5, h * 0.42, max(w, h), 28, "#fff3c4", 0.3)
    sc.pyramids(doc, w, h * 0.74, [(w * 0.2, 420 * s), (w * 0.8, 380 * s), (w * 0.52, 260 * s)])
    sc.dunes(doc, w, h, h * 0.72, ["#f2c46d", "#e0a848", "#c98a30"])
    collar(doc, w, 0, 46 * s)


THEME = common.Theme(
    name="pharaohsFortune",
    title="Pharaoh's Fortune",
    bonus_title="Pharaoh's Fortune",
    low=[("#00a3a3", "1f4dc"), ("#1a4fa0", "1f40d"), ("#b8860b", "1f982"), ("#b03a2e", "1f5dd"),
         ("#6a1b9a", "26b1")],
    high=[("#ffe0b2", "1f42b"), ("#80cbc4", "1f408-200d-2b1b"), ("#1565c0", m.ankh), ("#1a237e", "1f451")],
    wild=m.pyramid,
    scatter="1fab2",
    bonus="1f3fa",
    item="1f3fa",
    ends="1f982",
    all="1f48e",
    scene=scene,
    accent="#ffd54f",
    plate="arch",
    reel=("#1c1206", "#553a14"),
    frame_metal="gold",
    frame_band="#0d47a1",
    frame_deco="gems",
    deco_color="#40c4ff",
    side=[(m.ankh, 88, 250, 100, 0), ("1f42b", 92, 480, 140, 0),
          ("1fab2", 1277, 250, 100, 0), (m.pyramid, 1273, 480, 140, 0)],
    hero=[("1f42b", 95, 212, 130, -10), ("1f408-200d-2b1b", 355, 208, 130, 10),
          (m.pyramid, 225, 175, 190, 0), ("1f451", 225, 70, 100, 0)],
    logo=("#fffde7", "#ffd54f", "#c77800", "#2a1500"),
    bonus_panel="#1a0f02",
    bonus_panel_opacity=0.6,
)


def build():
    return common.build_machine(THEME)
