"""The coin shop panel with its five pack rows."""
from __future__ import annotations

from ui.dialogs_offers import coin_pile
from ui.kit import Svg, rrect
from ui.panels import caption, panel, ribbon

W, H = 1100, 720
FIRST_ROW, MARGIN = -150, 100

ROLES = {
    "images/shop/bg.png": "shop panel (`store.bg`), 1100 × 720: rows at y −150 + (i − 1) × 100 (first-row y −150, "
                          "`margin` 100); per row, centred: amount x −290, bonus x −40 (fitted to 110), total x 175, "
                          "price button x 390; sale text centred at y 312; close at (520, −328)",
}


def shop_panel():
    s = Svg(W, H)
    cx, cy = W / 2, H / 2
    s.add(panel(s, 6, 50, W - 12, H - 56))
    s.add(ribbon(s, cx, 58, 460, "COIN SHOP", size=60))
    for x, label in [(-290, "COINS"), (-40, "BONUS"), (175, "TOTAL"), (390, "PRICE")]:
        s.add(caption(s, cx + x, cy - 205, label, 28, fill="#e8d8ff"))
    stripe = s.linear(["#000", "#000"], opacities=[0.42, 0.28])
    badge = s.linear(["#ff9a8a", "#ff3a2a", "#b0001a"])
    for i in range(5):
        y = cy + FIRST_ROW + i * MARGIN
        s.add(rrect(40, y - 42, W - 80, 84, 26, f'fill="{stripe}"'),
              rrect(40, y - 42, W - 80, 84, 26, 'fill="none" stroke="#ffd84a" stroke-opacity="0.35" stroke-width="2"'))
        s.add(coin_pile(s, 100, y + 18, 12 - 2 * i, 20 + i, 30 - 4 * i, 1.1))
        s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">',
              rrect(cx - 40 - 64, y - 25, 128, 50, 25, f'fill="{badge}" stroke="#ffd84a" stroke-width="2.5"'), '</g>')
    s.add(rrect(120, cy + 312 - 24, W - 240, 48, 24, 'fill="#14012e" stroke="#ffd84a" stroke-width="2.5"'))
    return s.done()


def build():
    return {"images/shop/bg.png": shop_panel()}
