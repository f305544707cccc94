"""Pay table backdrop and its jackpot mark."""
from __future__ import annotations

from ui.icons import crown
from ui.kit import BEBAS, Svg, glossy_panel, rrect, text
from ui.panels import panel, ribbon

W, H = 1200, 700

ROLES = {
    "images/dialogs/paytable/bg.png": "pay table backdrop (`payTable.bg.img`), 1200 × 700; page area 1100 × 560 "
                                      "centred at (0, 30); close at (566, −316); page arrows at (±560, 30)",
    "images/ui/paytable-jackpot.png": "jackpot mark on symbol 9 of the pay table (`payTable.tiles.jackpot.img`)",
}


def backdrop():
    s = Svg(W, H)
    s.add(panel(s, 6, 46, W - 12, H - 52))
    s.add(rrect(50, 110, W - 100, 560, 26, f'fill="{s.linear(["#000", "#000"], opacities=[0.4, 0.25])}"'))
    s.add(ribbon(s, W / 2, 56, 440, "PAY TABLE", size=58))
    return s.done()


def jackpot_mark():
    s = Svg(150, 50)
    red = ["#ff9a8a", "#ff3a2a", "#b0001a", "#5e0010"]
    s.add(glossy_panel(s, 3, 3, 144, 42, 21, red, stroke_w=3.5, gloss=0.4))
    s.add(f'<g>{crown(s, 24, 24, 28)}</g>')
    s.add(text(s, 88, 35, "JACKPOT", 28, font=BEBAS, fill="#ffe15a", stroke="#5e0010", stroke_w=4, letter=1))
    return s.done()


def build():
    return {"images/dialogs/paytable/bg.png": backdrop(), "images/ui/paytable-jackpot.png": jackpot_mark()}
