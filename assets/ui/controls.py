"""The play scene's controls panel: four read-out windows on one plate."""
from __future__ import annotations

from ui.kit import GOLD, Svg, glossy_panel, rrect

W, H = 820, 110

# Read-out windows (centre x from the panel's centre, width); the lines and
# bet windows leave room for their arrows at ±70.
WINDOWS = [(-300, 200), (-90, 200), (112, 168), (302, 168)]

ROLES = {
    "images/ui/controls.png": "controls panel (`controls.img`), 820 × 110: read-out windows centred at x −300 (lines), "
                              "−90 (bet), 112 (total), 302 (last win); arrows at ±70 from the lines and bet centres; "
                              "labels at y −22, values at y 14",
}


def panel() -> tuple[str, int, int]:
    s = Svg(W, H)
    plate = ["#5a1aa0", "#3a0a72", "#22034a", "#14012e"]
    s.add(glossy_panel(s, 4, 4, W - 8, H - 10, 26, plate, stroke_w=5, gloss=0.25))
    well = s.linear(["#05000c", "#1a0338", "#2a0658"])
    rim = s.linear([GOLD[3], GOLD[1]])
    for cx, w in WINDOWS:
        x = W / 2 + cx - w / 2
        s.add(rrect(x, 16, w, H - 34, 16, f'fill="{rim}"'),
              rrect(x + 3, 19, w - 6, H - 40, 13, f'fill="{well}"'),
              # label band
              rrect(x + 10, 24, w - 20, 20, 10, 'fill="#ffffff" opacity="0.06"'))
    return s.done()


def build():
    return {"images/ui/controls.png": panel()}
