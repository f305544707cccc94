"""Buttons: round icon buttons of the top bars, pill buttons of the dialogs, arrows."""
from __future__ import annotations

from ui.kit import BEBAS, BLUE, GOLD, GREEN, ORANGE, PURPLE, RED, Svg, circle, f, glossy_panel, poly, rrect, text

ROLES = {
    "images/buttons/menu.png": "lobby menu button (`menuBtn.bg`), opens the pop-up menu",
    "images/buttons/home.png": "play-scene home button, drawn at the size of `menuBtn.bg`",
    "images/buttons/paytable.png": "pay-table button of the play scene (`payTableButton.img`)",
    "images/buttons/close.png": "close button of every dialog, the shop and the pay table",
    "images/buttons/arrow.png": "lines/bet arrow (`controls.dirButtons.img`), points right; the less arrow is it turned 180°",
    "images/buttons/page-arrow.png": "pay-table page arrow (`payTable.dir.img`), points right",
    "images/buttons/spin.png": "spin button (`spinButton.img`); blank: \"SPIN\" / \"FREE SPINS\" and the count are texts",
    "images/buttons/max-lines.png": "max-lines button (`maxLinesButton.img`), words baked in",
    "images/buttons/collect.png": "\"COLLECT\" button: level-up dialog, daily wheel",
    "images/buttons/ok.png": "\"OK\" button: new-game and rate dialogs",
    "images/buttons/later.png": "\"LATER\" button: rate dialog",
    "images/buttons/buy-now.png": "\"BUY NOW\" button of the first-purchase offer",
    "images/buttons/price.png": "blank green button for a store price (shop rows, keep-playing slots)",
    "images/buttons/more-coins.png": "\"MORE COINS\" button of the keep-playing offer (`more.img`)",
    "images/buttons/wide.png": "wide blank green button: piggy bank \"Break now for {price}\"",
}


def round_button(size: int, colours, icon: str) -> tuple[str, int, int]:
    s = Svg(size, size)
    c = size / 2
    r = size / 2 - 3
    rim = s.linear([GOLD[0], GOLD[2], GOLD[3]])
    body = s.radial(colours[:3], cx=0.45, cy=0.3, r=0.8)
    s.add(f'<g filter="{s.shadow(dy=3, blur=2.5, opacity=0.6)}">', circle(c, c, r, f'fill="{rim}"'),
          circle(c, c, r - 4, f'fill="{body}"'), '</g>')
    s.add(f'<ellipse cx="{f(c)}" cy="{f(c - r * 0.42)}" rx="{f(r * 0.62)}" ry="{f(r * 0.36)}" '
          f'fill="{s.linear(["#fff", "#fff"], opacities=[0.6, 0.05])}"/>')
    s.add(f'<g filter="{s.shadow(dy=2, blur=1.5, opacity=0.6)}">{icon}</g>')
    return s.done()


def _hamburger(c):
    return "".join(rrect(c - 20, c - 16 + i * 13, 40, 7, 3.5, 'fill="#fff"') for i in range(3))


def _house(c):
    return (poly([(c - 24, c - 1), (c, c - 23), (c + 24, c - 1)], 'fill="#fff" stroke="#fff" stroke-width="4" '
                 'stroke-linejoin="round"')
            + rrect(c - 16, c - 3, 32, 24, 3, 'fill="#fff"') + rrect(c - 5, c + 7, 10, 14, 2, 'fill="#1268d8"'))


def _info(c):
    return circle(c, c - 15, 5.5, 'fill="#fff"') + rrect(c - 5, c - 5, 10, 27, 4, 'fill="#fff"')


def _cross(c, k=14, w=9):
    return (rrect(c - w / 2, c - k - 4, w, 2 * k + 8, w / 2, f'fill="#fff" transform="rotate(45 {f(c)} {f(c)})"')
            + rrect(c - w / 2, c - k - 4, w, 2 * k + 8, w / 2, f'fill="#fff" transform="rotate(-45 {f(c)} {f(c)})"'))


def pill(w: int, h: int, colours, label: str | None, size=None, stroke=None) -> tuple[str, int, int]:
    s = Svg(w, h)
    s.add(glossy_panel(s, 3, 3, w - 6, h - 8, (h - 8) / 2, colours, stroke_w=4, gloss=0.5))
    if label:
        size = size or h * 0.5
        s.add(text(s, w / 2, h / 2 + size * 0.33, label, size, font=BEBAS, fill="#fff",
                   stroke=stroke or colours[3], stroke_w=size * 0.14, letter=1.5))
    return s.done()


def arrow(w: int, h: int, colours) -> tuple[str, int, int]:
    s = Svg(w, h)
    body = s.linear(colours[:3])
    rim = s.linear([GOLD[0], GOLD[2], GOLD[3]])
    pts = [(6, 6), (w - 6, h / 2), (6, h - 6)]
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.6)}">',
          poly(pts, f'fill="{rim}" stroke="{rim}" stroke-width="10" stroke-linejoin="round"'),
          poly(pts, f'fill="{body}" stroke="{body}" stroke-width="2" stroke-linejoin="round"'), '</g>')
    s.add(poly([(10, 10), (w - 14, h / 2), (10, h / 2)], 'fill="#fff" opacity="0.3"'))
    return s.done()


def spin_button() -> tuple[str, int, int]:
    w, h = 220, 110
    s = Svg(w, h)
    s.add(glossy_panel(s, 4, 4, w - 8, h - 12, 36, GREEN, stroke_w=6, gloss=0.55, inner="#eaffc0"))
    s.add(rrect(20, h - 26, w - 40, 6, 3, 'fill="#000" opacity="0.15"'))
    return s.done()


def max_lines_button() -> tuple[str, int, int]:
    w, h = 170, 90
    s = Svg(w, h)
    s.add(glossy_panel(s, 3, 3, w - 6, h - 10, 28, ORANGE, stroke_w=5, gloss=0.5))
    s.add(text(s, w / 2, 40, "MAX", 30, font=BEBAS, fill="#fff", stroke=ORANGE[3], stroke_w=4, letter=2))
    s.add(text(s, w / 2, 68, "LINES", 26, font=BEBAS, fill="#fff", stroke=ORANGE[3], stroke_w=4, letter=2))
    return s.done()


def build():
    return {
        "images/buttons/menu.png": round_button(80, PURPLE, _hamburger(40)),
        "images/buttons/home.png": round_button(80, BLUE, _house(40)),
        "images/buttons/paytable.png": round_button(80, ORANGE, _info(40)),
        "images/buttons/close.png": round_button(70, RED, _cross(35)),
        "images/buttons/arrow.png": arrow(44, 56, GREEN),
        "images/buttons/page-arrow.png": arrow(70, 90, GOLD),
        "images/buttons/spin.png": spin_button(),
        "images/buttons/max-lines.png": max_lines_button(),
        "images/buttons/collect.png": pill(280, 90, GREEN, "COLLECT"),
        "images/buttons/ok.png": pill(220, 80, GREEN, "OK"),
        "images/buttons/later.png": pill(220, 80, PURPLE, "LATER"),
        "images/buttons/buy-now.png": pill(300, 90, GREEN, "BUY NOW"),
        "images/buttons/price.png": pill(200, 70, GREEN, None),
        "images/buttons/more-coins.png": pill(260, 80, ORANGE, "MORE COINS", size=38),
        "images/buttons/wide.png": pill(420, 90, GREEN, None),
    }
