"""Splash screen and the lobby background: the game's name over a casino glow."""
from __future__ import annotations

import random

from ui.kit import (BOLD, BEBAS, GOLD, Svg, bokeh, circle, coin, diamond_pattern, ellipse, extruded_text, f, path,
                    rays, rrect, sparkle, poly, text)

W, H = 1365, 768

ROLES = {
    "images/splash.png": "start-up splash, centred, 1365 wide and the screen's height",
    "images/ui/menu/background.png": "lobby background (`menu.bg`)",
}


def _backdrop(s: Svg, ray_opacity=0.16) -> None:
    s.add(rrect(0, 0, W, H, 0, f'fill="{s.radial(["#8a2be2", "#4a0d8c", "#230444", "#0c0118"], cx=0.5, cy=0.42, r=0.75, offsets=[0, 0.35, 0.75, 1])}"'))
    s.add(rrect(0, 0, W, H, 0, f'fill="{diamond_pattern(s, 46, "#ffd84a", 0.35)}" opacity="0.35"'))
    ray = s.radial(["#ffe27a", "#ffb300", "#ffb300"], opacities=[0.9, 0.35, 0], cx=0.5, cy=0.5, r=0.5)
    s.add(f'<g opacity="{f(ray_opacity)}"><path d="{rays(W / 2, H * 0.42, 900, 28, 6)}" fill="{ray}"/></g>')
    s.add(bokeh(s, W, H, 60, ["#ffd84a", "#ff5fc8", "#bfe9ff", "#ffffff"], seed=11, opacity=0.35))


def _marquee(s: Svg, y: float, count: int, r: float) -> str:
    """A row of lit bulbs like a casino sign."""
    bulb = s.radial(["#ffffff", "#fff3a0", "#ffb300", "#b86e00"], offsets=[0, 0.3, 0.7, 1], cx=0.4, cy=0.35)
    glow = s.blur(r * 0.8)
    parts = [f'<g filter="{glow}" opacity="0.8">']
    step = W / count
    for i in range(count):
        parts.append(circle(step * (i + 0.5), y, r * 1.6, 'fill="#ffcc33" opacity="0.6"'))
    parts.append('</g>')
    for i in range(count):
        parts.append(circle(step * (i + 0.5), y, r, f'fill="{bulb}"'))
    return "".join(parts)


def _reel_strip(s: Svg, cx: float, cy: float) -> str:
    """Three reels showing sevens behind the title, a hint of what the game is."""
    parts = []
    window = s.linear(["#fdfdfd", "#e8e2f0", "#b9aecb"], offsets=[0, 0.55, 1])
    frame = s.linear([GOLD[0], GOLD[2], GOLD[3], GOLD[1]], offsets=[0, 0.4, 0.8, 1])
    seven = s.linear(["#ff8a7a", "#ff2a1a", "#b00010"])
    w, h, gap = 150, 190, 18
    total = 3 * w + 2 * gap
    x0 = cx - total / 2
    parts.append(f'<g filter="{s.shadow(dy=8, blur=10, opacity=0.6)}">')
    parts.append(rrect(x0 - 22, cy - h / 2 - 22, total + 44, h + 44, 26, f'fill="{frame}"'))
    parts.append(rrect(x0 - 12, cy - h / 2 - 12, total + 24, h + 24, 18, 'fill="#2a0550"'))
    parts.append('</g>')
    for i in range(3):
        x = x0 + i * (w + gap)
        parts.append(rrect(x, cy - h / 2, w, h, 10, f'fill="{window}"'))
        parts.append(text(s, x + w / 2, cy + 58, "7", 170, font=BEBAS, fill=seven, stroke="#5a0008", stroke_w=10,
                          shadow=False))
        shade = s.linear(["#000", "#000", "#000"], opacities=[0.45, 0, 0.45])
        parts.append(rrect(x, cy - h / 2, w, h, 10, f'fill="{shade}"'))
    return "".join(parts)


def _coins(s: Svg, seed: int, count: int, area) -> str:
    rnd = random.Random(seed)
    parts = []
    for _ in range(count):
        x = rnd.uniform(area[0], area[2])
        y = rnd.uniform(area[1], area[3])
        r = rnd.uniform(22, 42)
        tilt = rnd.uniform(0.45, 1.0)
        ang = rnd.uniform(-35, 35)
        parts.append(f'<g transform="rotate({f(ang)} {f(x)} {f(y)})" filter="{s.shadow(dy=5, blur=4, opacity=0.5)}">'
                     f'{coin(s, x, y, r, tilt)}</g>')
    return "".join(parts)


def splash() -> tuple[str, int, int]:
    s = Svg(W, H)
    _backdrop(s, 0.22)
    s.add(_marquee(s, 18, 34, 7), _marquee(s, H - 18, 34, 7))
    s.add(_coins(s, 3, 9, (60, 420, 330, 700)), _coins(s, 4, 9, (1040, 420, 1310, 700)))
    s.add(_reel_strip(s, W / 2, 205))
    # ribbon behind "SLOTS"
    rib = s.linear(["#ff6b8a", "#e0103a", "#8a0020"])
    cx, ry = W / 2, 470
    tail = s.linear(["#c8102e", "#8a0020", "#5e0016"])
    parts = [f'<g filter="{s.shadow(dy=6, blur=6, opacity=0.6)}">']
    for sign in (-1, 1):
        inner, end, outer = cx + sign * 290, cx + sign * 340, cx + sign * 440
        parts.append(poly([(inner, ry - 14), (outer, ry - 14), (outer - sign * 34, ry + 24), (outer, ry + 62),
                           (inner, ry + 62)], f'fill="{tail}" stroke="#ffd84a" stroke-width="3" stroke-linejoin="round"'))
        parts.append(poly([(end, ry + 40), (end - sign * 50, ry + 62), (end, ry + 62)], 'fill="#3a000c"'))
    parts.append(path(f"M{f(cx - 340)},{f(ry - 44)} Q{f(cx)},{f(ry - 74)} {f(cx + 340)},{f(ry - 44)} "
                      f"L{f(cx + 340)},{f(ry + 40)} Q{f(cx)},{f(ry + 10)} {f(cx - 340)},{f(ry + 40)} Z",
                      f'fill="{rib}" stroke="#ffd84a" stroke-width="5"'))
    parts.append('</g>')
    s.add(*parts)
    s.add(extruded_text(s, W / 2, 418, "PLUMORA", 190, letter=6, depth=12, side=("#e09000", "#9a5200")))
    s.add(f'<text x="{f(cx)}" y="{f(ry + 26)}" {BEBAS} font-size="76" text-anchor="middle" fill="#fff" '
          f'letter-spacing="22" stroke="#5e0016" stroke-width="6" paint-order="stroke" stroke-linejoin="round" '
          f'filter="{s.shadow(dy=3, blur=2, opacity=0.6)}">SLOTS</text>')
    for x, y, r in [(410, 270, 30), (955, 300, 22), (1010, 215, 16), (300, 420, 18), (1080, 380, 26),
                    (620, 170, 14), (760, 120, 20)]:
        s.add(sparkle(x, y, r, "#fffbe0", 0.95))
    s.add(f'<text x="{f(W / 2)}" y="{H - 52}" {BOLD} font-size="20" text-anchor="middle" fill="#e8d8ff" '
          f'opacity="0.75" letter-spacing="4">FREE CASINO FUN</text>')
    return s.done()


def lobby_background() -> tuple[str, int, int]:
    s = Svg(W, H)
    _backdrop(s, 0.1)
    # soft stage glow under the machine row and curtains at the edges
    s.add(ellipse(W / 2, H * 0.55, W * 0.55, H * 0.35, f'fill="{s.radial(["#ff9bf0", "#ff9bf0"], opacities=[0.22, 0])}"'))
    drape = s.linear(["#6e0a2a", "#b3123f", "#5a0620", "#a0103a", "#4a041a"], x1=0, y1=0, x2=1, y2=0)
    for side in (0, 1):
        x = 0 if side == 0 else W
        sign = 1 if side == 0 else -1
        d = (f"M{x},0 L{x + sign * 150},0 Q{x + sign * 95},{H * 0.45} {x + sign * 30},{H} L{x},{H} Z")
        s.add(f'<g filter="{s.shadow(dx=sign * 8, dy=0, blur=10, opacity=0.6)}">', path(d, f'fill="{drape}"'), '</g>')
        s.add(path(f"M{x + sign * 120},0 Q{x + sign * 70},{H * 0.45} {x + sign * 12},{H}",
                   'fill="none" stroke="#ffd84a" stroke-width="4" opacity="0.7"'))
    vign = s.radial(["#000", "#000"], opacities=[0, 0.55], offsets=[0.55, 1], cx=0.5, cy=0.5, r=0.75)
    s.add(rrect(0, 0, W, H, 0, f'fill="{vign}"'))
    return s.done()


def build():
    return {"images/splash.png": splash(), "images/ui/menu/background.png": lobby_background()}
