"""Stand-in cover of the lobby's coming-soon card, used while assets/machines/comingSoon.py is absent."""
from __future__ import annotations

from ui.kit import GOLD, Svg, diamond_pattern, extruded_text, rays, rrect, sparkle

ROLES = {"machines/comingSoon/images/cover.png": "lobby cover of the coming-soon card (450 × 450); the machine "
                                                  "art's `machines/comingSoon.py` replaces it when present"}


def coming_soon():
    s = Svg(450, 450)
    s.add(rrect(0, 0, 450, 450, 28, f'fill="{s.linear([GOLD[0], GOLD[2], GOLD[3]])}"'))
    s.add(rrect(10, 10, 430, 430, 20, f'fill="{s.radial(["#7a2ad0", "#3a0a72", "#14012e"], cx=0.5, cy=0.4, r=0.7)}"'))
    clip = s.clip(rrect(10, 10, 430, 430, 20))
    ray = s.radial_abs(["#ffd84a", "#ffd84a"], 225, 200, 260, opacities=[0.35, 0])
    s.add(f'<g clip-path="{clip}"><path d="{rays(225, 200, 400, 16, 9)}" fill="{ray}"/>'
          f'<rect x="10" y="10" width="430" height="430" fill="{diamond_pattern(s, 34, "#ffd84a", 0.5)}" opacity="0.3"/></g>')
    s.add(extruded_text(s, 225, 245, "?", 230, depth=14, side=("#e09000", "#9a5200")))
    # the words stay left of the lock badge the lobby puts in the lower right corner
    s.add(extruded_text(s, 158, 352, "COMING", 76, depth=6, letter=3))
    s.add(extruded_text(s, 158, 414, "SOON", 60, depth=5, letter=8, face=s.linear(["#ffffff", "#e8d8ff", "#b9a0e8"]),
                        side=("#6d1fb0", "#2a0550"), stroke="#14012e"))
    for x, y, r in [(90, 90, 18), (370, 120, 14), (340, 60, 10), (110, 250, 12)]:
        s.add(sparkle(x, y, r, "#fffbe0"))
    return s.done()


def build():
    return {"machines/comingSoon/images/cover.png": coming_soon()}
