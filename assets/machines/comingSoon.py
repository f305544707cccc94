"""The coming-soon card: only a lobby cover, a veiled machine under a spotlight."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import _motifs as m  # noqa: E402
import _scenes as sc  # noqa: E402
import common  # noqa: E402
from _svg import Doc, rrect_path, sparkle  # noqa: E402

LOGO = ("#ffffff", "#e3e8ff", "#9fa8da", "#1a1446")


def cover():
    size = common.COVER
    doc = Doc(size, size)
    clip = doc.clip('<path d="%s"/>' % rrect_path(0, 0, size, size, 30))
    start = len(doc.body)
    sc.sky(doc, size, size, [(0, "#1a1446"), (0.6, "#2f2a6e"), (1, "#0d0a26")])
    sc.stars(doc, size, size, 70, seed=99)
    sc.spotlight(doc, size / 2, 0, size / 2, size * 0.8, 150, "#c5cae9", 0.35)
    sc.rays(doc, size / 2, 175, 320, 20, "#ffffff", 0.16, rot=4)
    # The machine to come stands half in shadow: muted colours, lit from above.
    doc.add('<g filter="%s">%s</g>' % (doc.desaturate(0.45),
                                       doc.emoji("1f3b0", size / 2, 180, 210,
                                                 filt=doc.volume(size / 2 - 60, 0, shadow_dy=8, shadow_op=0.6))))
    doc.add('<g filter="%s">%s</g>' % (doc.shadow(dy=5, blur=4, opacity=0.6), m.question(doc, 330, 112, 130)))
    for x, y, r in [(86, 80, 14), (380, 250, 10), (70, 250, 9), (300, 44, 8)]:
        doc.add(sparkle(x, y, r, "#ffffff", 0.9))
    sc.vignette(doc, size, size, 0.5)
    theme = common.Theme(name="comingSoon", title="Coming Soon", bonus_title="", low=[], high=[], wild=None,
                         scatter=None, bonus=None, item=None, ends=None, all=None, scene=None, logo=LOGO)
    common.cover_logo(doc, theme, ["COMING", "SOON"])
    doc.wrap(start, '<g clip-path="%s">' % clip, "</g>")
    common.cover_frame(doc, "silver")
    return doc


def build():
    doc = cover()
    return {"images/cover.png": (doc.svg(), doc.width, doc.height)}
