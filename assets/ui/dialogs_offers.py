"""Coin offer dialogs: the first-purchase offer and the keep-playing offer."""
from __future__ import annotations

import random

from ui.kit import BEBAS, BOLD, GOLD, Svg, coin, f, poly, rrect, sparkle, star_points, text
from ui.panels import caption, dialog, well

ROLES = {
    "images/dialogs/first-purchase/bg.png": "first-purchase offer (`dialogs.first.bg`), 900 × 560: \"was\" amount "
                                            "left-anchored at (−150, −62) fitted to 300 (struck through), \"now\" amount "
                                            "left-anchored at (−150, 32) fitted to 330, price text centred at (0, 112) "
                                            "fitted to 420, buy button at (0, 200), timer icon at (262, 200) with the "
                                            "countdown 30 right of it, close at (420, −228)",
    "images/dialogs/keep-playing/bg.png": "keep-playing offer (`dialogs.keepPlaying`), 1000 × 620: slot cards centred at "
                                          "(−310, 20), (0, 20), (310, 20); per card: \"{b}% FREE!\" at (0, −128) turned "
                                          "−6°, coin line centred at (0, 78) fitted to 200, price button at (0, 148); "
                                          "MORE COINS at (0, 262), close at (450, −252)",
    "images/dialogs/keep-playing/badge.png": "burst behind a keep-playing slot's \"{b}% FREE!\" text",
}


def coin_pile(s: Svg, cx, base_y, count, seed, spread=60, size=1.0) -> str:
    """A heap of coins: flat stacks at the back, loose coins in front."""
    rnd = random.Random(seed)
    parts = []
    for i in range(count):
        x = cx + rnd.uniform(-spread, spread) * (1 - i / (count * 1.6))
        y = base_y - (i * 3.2 + rnd.uniform(0, 6)) * size
        parts.append(coin(s, x, y, rnd.uniform(15, 20) * size, 0.42))
    return f'<g filter="{s.shadow(dy=4, blur=3, opacity=0.55)}">{"".join(parts)}</g>'


def first_purchase():
    w, h = 900, 560
    cx, cy = w / 2, h / 2
    s = dialog(w, h, "SPECIAL OFFER!", 520)
    s.add(caption(s, cx, cy - 132, "FIRST PURCHASE ONLY: 10 TIMES THE COINS!", 34))
    s.add(text(s, cx - 250, cy - 50, "WAS", 34, font=BEBAS, fill="#e8d8ff", stroke="#1a0238", stroke_w=4))
    s.add(well(s, cx - 170, cy - 62 - 30, 380, 60, 26))
    s.add(text(s, cx - 250, cy + 48, "NOW", 44, font=BEBAS, fill="#ffe15a", stroke="#1a0238", stroke_w=5))
    s.add(well(s, cx - 170, cy + 32 - 42, 420, 84, 34))
    s.add(coin_pile(s, cx - 340, cy + 190, 14, 2, 40, 1.3), coin_pile(s, cx + 340, cy + 120, 12, 3, 36, 1.3))
    # countdown strip beside the buy button
    s.add(rrect(cx + 236, cy + 200 - 22, 150, 44, 22, 'fill="#14012e" stroke="#ffd84a" stroke-width="2.5"'))
    tag = s.linear(["#fff7c2", "#ffd000", "#e08a00"])
    s.add(f'<g filter="{s.shadow(dy=3, blur=2, opacity=0.6)}" transform="rotate(12 {f(cx + 330)} {f(cy - 40)})">'
          + poly(star_points(cx + 330, cy - 40, 70, 52, 16), f'fill="{tag}" stroke="#7a4200" stroke-width="3"') + '</g>')
    s.add(text(s, cx + 330, cy - 38, "10X", 50, font=BEBAS, fill="#c8101e", stroke="#fff", stroke_w=5,
               extra=f'transform="rotate(12 {f(cx + 330)} {f(cy - 40)})"'))
    return s.done()


def keep_playing():
    w, h = 1000, 620
    cx, cy = w / 2, h / 2
    s = dialog(w, h, "KEEP PLAYING!", 500)
    s.add(caption(s, cx, cy - 180, "RUNNING LOW? GRAB SOME COINS AND SPIN ON!", 26, fill="#e8d8ff", font=BOLD))
    for i, (dx, coins) in enumerate([(-310, 8), (0, 13), (310, 20)]):
        x0 = cx + dx
        s.add(f'<g filter="{s.shadow(dy=5, blur=5, opacity=0.5)}">',
              rrect(x0 - 140, cy + 20 - 175, 280, 350, 26, f'fill="{s.linear([GOLD[0], GOLD[2], GOLD[3]])}"'),
              rrect(x0 - 134, cy + 20 - 169, 268, 338, 21, f'fill="{s.linear(["#7a2ad0", "#4b0f86", "#2a0550"])}"'),
              '</g>')
        s.add(rrect(x0 - 126, cy + 20 - 161, 252, 150, 17, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.16, 0])}"'))
        s.add(coin_pile(s, x0, cy + 30, coins, 10 + i, 40 + 10 * i, 1.35))
        s.add(well(s, x0 - 118, cy + 78 - 26, 236, 52, 22))
    return s.done()


def badge():
    s = Svg(220, 120)
    burst = s.linear(["#ff9a8a", "#ff3a2a", "#b0001a"])
    s.add(f'<g filter="{s.shadow(dy=3, blur=3, opacity=0.5)}">'
          + poly([(x * 1.0, 60 + (y - 60) * 0.5) for x, y in star_points(110, 60, 108, 88, 18)],
                 f'fill="{burst}" stroke="#ffd84a" stroke-width="3"') + '</g>')
    s.add(sparkle(30, 22, 10, "#fffbe0"), sparkle(196, 96, 8, "#fffbe0"))
    return s.done()


def build():
    return {
        "images/dialogs/first-purchase/bg.png": first_purchase(),
        "images/dialogs/keep-playing/bg.png": keep_playing(),
        "images/dialogs/keep-playing/badge.png": badge(),
    }
