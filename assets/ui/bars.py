"""Top and bottom bars, the coin balance plate and the level bar with its mask."""
from __future__ import annotations

from ui.kit import BEBAS, GOLD, GREEN, Svg, diamond_pattern, glossy_panel, poly, rrect, star_points, text

W = 1365

ROLES = {
    "images/ui/menu/top-bar.png": "lobby top bar (`menu.topBar`)",
    "images/ui/top-bar.png": "play-scene top bar (machine theme `ui.topBar`)",
    "images/ui/bottom-bar.png": "play-scene bottom bar (machine theme `ui.bottomBar`)",
    "images/ui/buy-bg.png": "coin balance plate (`coinGroup.bg`)",
    "images/buttons/buy.png": "buy button of the coin balance (`coinGroup.button`)",
    "images/ui/level/frame.png": "level bar frame (`levelGroup.bg`); its track is 300 × 30 centred at (12, 0)",
    "images/ui/level/bar.png": "level bar fill (`levelGroup.bar`), slides 300 units under the mask",
    "images/ui/level/mask.png": "level bar mask (`levelGroup.mask`): white shows, black hides; 300 × 30 window "
                                "centred in a black border",
}


def _bar(height: int, trim_at_bottom: bool) -> tuple[str, int, int]:
    s = Svg(W, height)
    body = s.linear(["#5a1aa0", "#3a0a72", "#22034a", "#14012e"], offsets=[0, 0.45, 0.8, 1] if trim_at_bottom
                    else [0, 0.2, 0.55, 1])
    if not trim_at_bottom:
        body = s.linear(["#14012e", "#2a0658", "#3a0a72", "#22034a"], offsets=[0, 0.25, 0.6, 1])
    trim = s.linear([GOLD[0], GOLD[1], GOLD[3], GOLD[2]], offsets=[0, 0.35, 0.75, 1])
    t = 7
    if trim_at_bottom:
        s.add(rrect(0, 0, W, height - t, 0, f'fill="{body}"'),
              rrect(0, 0, W, height - t, 0, f'fill="{diamond_pattern(s, 30, "#ffffff", 0.6)}" opacity="0.25"'),
              rrect(0, height - t, W, t, 0, f'fill="{trim}"'),
              rrect(0, height - t - 2, W, 2, 0, 'fill="#000" opacity="0.35"'),
              rrect(0, 0, W, (height - t) * 0.45, 0, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.18, 0.02])}"'))
    else:
        s.add(rrect(0, t, W, height - t, 0, f'fill="{body}"'),
              rrect(0, t, W, height - t, 0, f'fill="{diamond_pattern(s, 30, "#ffffff", 0.6)}" opacity="0.25"'),
              rrect(0, 0, W, t, 0, f'fill="{trim}"'),
              rrect(0, t, W, 2, 0, 'fill="#000" opacity="0.35"'),
              rrect(0, t + 2, W, (height - t) * 0.4, 0, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.16, 0.02])}"'))
    return s.done()


def buy_plate():
    s = Svg(400, 60)
    s.add(rrect(2, 3, 396, 54, 27, f'fill="{s.linear([GOLD[1], GOLD[3]])}"'),
          rrect(5, 6, 390, 48, 24, f'fill="{s.linear(["#0c0118", "#2a0658", "#3e0f7a"])}"'),
          rrect(12, 8, 376, 18, 9, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.14, 0])}"'))
    return s.done()


def buy_button():
    s = Svg(95, 63)
    s.add(glossy_panel(s, 3, 3, 89, 55, 22, GREEN, stroke_w=3.5, gloss=0.5))
    s.add(text(s, 47.5, 42, "BUY", 30, font=BEBAS, fill="#fff", stroke="#1f5c00", stroke_w=4))
    return s.done()


def level_frame():
    s = Svg(360, 56)
    rim = s.linear([GOLD[0], GOLD[2], GOLD[3]])
    track = s.linear(["#0a0016", "#24054a"])
    cx = 192  # track centre: 12 right of the picture's centre, leaving room for the star
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.55)}">',
          rrect(cx - 158, 8, 316, 40, 20, f'fill="{rim}"'),
          rrect(cx - 153, 12, 306, 32, 16, f'fill="{track}"'), '</g>')
    star = s.linear(["#fff7c2", "#ffd000", "#e08a00"])
    s.add(f'<g filter="{s.shadow(dy=2, blur=1.5, opacity=0.6)}">',
          poly(star_points(30, 29, 27, 12), f'fill="{star}" stroke="#7a4200" stroke-width="2.5" stroke-linejoin="round"'),
          '</g>')
    return s.done()


def level_bar():
    s = Svg(300, 30)
    fill = s.linear(["#e8ff9a", "#8ee62a", "#46b010", "#2d7a06"], offsets=[0, 0.4, 0.7, 1])
    s.add(rrect(0, 0, 300, 30, 15, f'fill="{fill}"'))
    stripes = "".join(f'<path d="M{x},30 L{x + 14},0 L{x + 26},0 L{x + 12},30 Z" fill="#fff" opacity="0.12"/>'
                      for x in range(-20, 320, 28))
    s.add(f'<g clip-path="{s.clip(rrect(0, 0, 300, 30, 15))}">{stripes}</g>')
    s.add(rrect(8, 3, 284, 10, 5, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.6, 0.05])}"'))
    return s.done()


def level_mask():
    s = Svg(308, 40)
    s.add(rrect(0, 0, 308, 40, 0, 'fill="#000"'), rrect(4, 5, 300, 30, 15, 'fill="#fff"'))
    return s.done()


def build():
    return {
        "images/ui/menu/top-bar.png": _bar(120, True),
        "images/ui/top-bar.png": _bar(95, True),
        "images/ui/bottom-bar.png": _bar(135, False),
        "images/ui/buy-bg.png": buy_plate(),
        "images/buttons/buy.png": buy_button(),
        "images/ui/level/frame.png": level_frame(),
        "images/ui/level/bar.png": level_bar(),
        "images/ui/level/mask.png": level_mask(),
    }
