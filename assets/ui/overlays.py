"""Win overlays and the blackout behind every dialog."""
from __future__ import annotations

import random

from ui.kit import Svg, coin, ellipse, extruded_text, f, glossy_panel, rays, rrect, sparkle, star_points, poly

ROLES = {
    "images/dialogs/blackout.png": "full-screen dimmer behind dialogs and overlays (stretched to w × h)",
    "images/dialogs/big-win.png": "big-win overlay picture (`dialogs.bigWin.img`), suggested y −110",
    "images/dialogs/free-spins.png": "free-spins overlay picture (`dialogs.freeSpins.img`), suggested y −110",
    "images/dialogs/win-panel.png": "number panel of both overlays (`text.bg`), suggested y 130, font BebasNeue 96",
}


def blackout():
    s = Svg(16, 16)
    s.add(rrect(0, 0, 16, 16, 0, 'fill="#06000e" fill-opacity="0.72"'))
    return s.done()


def _burst(s: Svg, w, h, colour) -> None:
    cx, cy = w / 2, h / 2
    glow = s.radial([colour, colour], opacities=[0.75, 0], cx=0.5, cy=0.5, r=0.5)
    s.add(ellipse(cx, cy, w * 0.48, h * 0.48, f'fill="{glow}"'))
    k = h / w * 1.4
    ray = s.radial_abs(["#fff6c0", colour, colour], cx, cy, (h / 2 - 4) / k, offsets=[0, 0.6, 1],
                       opacities=[0.9, 0.35, 0])
    s.add(f'<path d="{rays(cx, cy, w * 0.48, 20, 7)}" fill="{ray}" '
          f'transform="translate(0 {f(cy)}) scale(1 {f(k)}) translate(0 {f(-cy)})"/>')


def _scatter_coins(s: Svg, w, h, seed) -> None:
    rnd = random.Random(seed)
    for _ in range(10):
        side = rnd.choice([-1, 1])
        x = w / 2 + side * rnd.uniform(w * 0.3, w * 0.46)
        y = rnd.uniform(h * 0.2, h * 0.85)
        r = rnd.uniform(16, 30)
        s.add(f'<g transform="rotate({f(rnd.uniform(-40, 40))} {f(x)} {f(y)})" '
              f'filter="{s.shadow(dy=3, blur=3, opacity=0.5)}">{coin(s, x, y, r, rnd.uniform(0.5, 1))}</g>')


def big_win():
    w, h = 860, 320
    s = Svg(w, h)
    _burst(s, w, h, "#ffb300")
    _scatter_coins(s, w, h, 5)
    s.add(extruded_text(s, w / 2, 205, "BIG WIN!", 190, letter=4, depth=12, side=("#e09000", "#9a5200")))
    for x, y, r in [(170, 80, 26), (690, 70, 20), (740, 230, 16), (120, 230, 18), (430, 40, 14)]:
        s.add(sparkle(x, y, r, "#fffbe0"))
    return s.done()


def free_spins():
    w, h = 860, 320
    s = Svg(w, h)
    _burst(s, w, h, "#ff5fc8")
    for x, y, r, a in [(110, 110, 46, -15), (750, 120, 40, 20), (160, 250, 30, 10), (700, 250, 34, -10)]:
        star = s.linear(["#fff7c2", "#ffd000", "#e08a00"])
        s.add(f'<g filter="{s.shadow(dy=3, blur=3, opacity=0.5)}" transform="rotate({a} {x} {y})">'
              + poly(star_points(x, y, r, r * 0.45), f'fill="{star}" stroke="#7a4200" stroke-width="3" '
                                                       'stroke-linejoin="round"') + '</g>')
    face = s.linear(["#ffffff", "#ffd6f5", "#ff5fc8", "#c3168f", "#ff9be0"], offsets=[0, 0.35, 0.5, 0.8, 1])
    s.add(extruded_text(s, w / 2, 200, "FREE SPINS!", 170, letter=3, depth=11, face=face,
                        side=("#a01070", "#5e0545"), stroke="#3a0230"))
    for x, y, r in [(230, 60, 22), (640, 50, 18), (420, 285, 16)]:
        s.add(sparkle(x, y, r, "#ffffff"))
    return s.done()


def win_panel():
    w, h = 520, 120
    s = Svg(w, h)
    s.add(glossy_panel(s, 6, 6, w - 12, h - 14, 40, ["#3a0a72", "#22034a", "#14012e", "#0a0016"], stroke_w=6,
                       gloss=0.2))
    s.add(rrect(24, 18, w - 48, h - 38, 28, 'fill="none" stroke="#ffd84a" stroke-opacity="0.35" stroke-width="2"'))
    return s.done()


def build():
    return {
        "images/dialogs/blackout.png": blackout(),
        "images/dialogs/big-win.png": big_win(),
        "images/dialogs/free-spins.png": free_spins(),
        "images/dialogs/win-panel.png": win_panel(),
    }
