"""Icons: coin, spinners, timer, bet chips, jackpot crown, piggy bank."""
from __future__ import annotations

import math

from ui.kit import BEBAS, GOLD, GOLD_DARK, PINK, Svg, circle, coin, ellipse, f, path, poly, rrect, sparkle, text

ROLES = {
    "images/icons/coin.png": "coin: balance icon (shown 60 × 60), showers and fountains (40–80 square), rewards",
    "images/icons/activity-large.png": "large spinner of the splash and the purchase overlay; turns 10° a frame",
    "images/icons/activity.png": "small spinner on buttons waiting for a store price",
    "images/icons/timer.png": "stopwatch beside countdowns (lobby bonus tiles, first-purchase banner, shop sale)",
    "images/icons/max-bet.png": "level-up reward item \"MAX BET\"",
    "images/icons/jackpot.png": "jackpot line of the minimum-bet notice",
    "images/icons/bet.png": "bet line of the minimum-bet notice (shown at scale 0.8)",
    "images/ui/piggy.png": "piggy-bank icon of the top bars (`piggy.bg`)",
}


def coin_icon():
    s = Svg(80, 80)
    s.add(coin(s, 40, 39, 36))
    return s.done()


def spinner(size: int, segments: int = 12):
    """Gold petals fading round the clock; turned every frame it reads as motion."""
    s = Svg(size, size)
    c = size / 2
    r_out, r_in = size * 0.46, size * 0.24
    width = size * 0.1
    grad = s.linear(["#fff6c0", "#ffcf33", "#e08a00"])
    parts = [f'<g filter="{s.shadow(dy=size * 0.02, blur=size * 0.02, opacity=0.5)}">']
    for i in range(segments):
        a = -90 + i * 360 / segments
        op = 0.15 + 0.85 * (i + 1) / segments
        parts.append(f'<g transform="rotate({f(a + 90)} {f(c)} {f(c)})" opacity="{f(op)}">'
                     + rrect(c - width / 2, c - r_out, width, r_out - r_in, width / 2,
                             f'fill="{grad}" stroke="#8a5000" stroke-width="{f(size * 0.012)}"') + '</g>')
    parts.append('</g>')
    s.add(*parts)
    return s.done()


def timer_icon():
    s = Svg(48, 48)
    body = s.radial(["#ffffff", "#e6ecf5", "#aab6c8"], cx=0.4, cy=0.35)
    rim = s.linear([GOLD[0], GOLD[2], GOLD[3]])
    s.add(f'<g filter="{s.shadow(dy=1.5, blur=1.5, opacity=0.5)}">',
          rrect(20, 2, 8, 7, 2, f'fill="{rim}"'), rrect(35, 7, 6, 6, 2, f'fill="{rim}" transform="rotate(40 38 10)"'),
          circle(24, 27, 19, f'fill="{rim}"'), circle(24, 27, 15.5, f'fill="{body}"'), '</g>')
    for i in range(12):
        a = math.radians(i * 30)
        r0 = 12.5 if i % 3 else 11
        s.add(f'<line x1="{f(24 + r0 * math.sin(a))}" y1="{f(27 - r0 * math.cos(a))}" x2="{f(24 + 14 * math.sin(a))}" '
              f'y2="{f(27 - 14 * math.cos(a))}" stroke="#4b0f86" stroke-width="{1.6 if i % 3 == 0 else 1}"/>')
    s.add(path("M24,27 L24,15", 'stroke="#c8101e" stroke-width="2.4" stroke-linecap="round"'),
          path("M24,27 L31,31", 'stroke="#2a0550" stroke-width="2.4" stroke-linecap="round"'),
          circle(24, 27, 2.2, 'fill="#2a0550"'))
    return s.done()


def chip(s: Svg, cx, cy, r, colour, tilt=0.42, dark="#000"):
    """A poker chip seen at an angle, edge stripes included."""
    body = s.linear([colour[0], colour[1], colour[2]])
    side = s.linear([colour[2], colour[3]])
    h = r * 0.28
    ry = r * tilt
    parts = [ellipse(cx, cy + h, r, ry, f'fill="{side}"'),
             rrect(cx - r, cy, 2 * r, h, 0, f'fill="{side}"')]
    for i in range(6):
        x = cx - r + (i + 0.5) * 2 * r / 6
        parts.append(rrect(x - r * 0.07, cy + 1, r * 0.14, h - 1, 0, 'fill="#fff" opacity="0.85"'))
    parts.append(ellipse(cx, cy, r, ry, f'fill="{body}" stroke="{colour[3]}" stroke-width="{f(r * 0.04)}"'))
    for i in range(8):
        a = math.radians(i * 45)
        parts.append(ellipse(cx + r * 0.82 * math.cos(a), cy + ry * 0.82 * math.sin(a), r * 0.1, ry * 0.12,
                             'fill="#fff" opacity="0.9"'))
    parts.append(ellipse(cx, cy, r * 0.58, ry * 0.58, f'fill="none" stroke="#fff" stroke-width="{f(r * 0.05)}" '
                         'stroke-dasharray="3 3" opacity="0.8"'))
    return "".join(parts)


def bet_icon():
    s = Svg(70, 70)
    from ui.kit import RED, BLUE, GREEN
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">')
    for i, col in enumerate([BLUE, GREEN, RED]):
        s.add(chip(s, 35, 52 - i * 11, 27, col))
    s.add('</g>')
    return s.done()


def max_bet_icon():
    s = Svg(80, 80)
    from ui.kit import RED, PINK
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">')
    for i in range(4):
        s.add(chip(s, 40, 64 - i * 9, 30, RED if i % 2 == 0 else PINK))
    s.add('</g>')
    s.add(text(s, 40, 40, "MAX", 22, font=BEBAS, fill="#fff", stroke="#6e0008", stroke_w=4))
    return s.done()


def crown(s: Svg, cx, cy, w):
    """Gold crown with gems: the jackpot's mark."""
    h = w * 0.7
    x0, y0 = cx - w / 2, cy - h / 2
    body = s.linear(["#fff3a6", "#ffcc1f", "#e08a00", "#a85a00"], offsets=[0, 0.4, 0.8, 1])
    pts = [(x0, y0 + h * 0.25), (x0 + w * 0.22, y0 + h * 0.55), (x0 + w * 0.5, y0), (x0 + w * 0.78, y0 + h * 0.55),
           (x0 + w, y0 + h * 0.25), (x0 + w * 0.9, y0 + h * 0.85), (x0 + w * 0.1, y0 + h * 0.85)]
    parts = [poly(pts, f'fill="{body}" stroke="{GOLD_DARK}" stroke-width="{f(w * 0.04)}" stroke-linejoin="round"'),
             rrect(x0 + w * 0.08, y0 + h * 0.8, w * 0.84, h * 0.2, w * 0.05,
                   f'fill="{body}" stroke="{GOLD_DARK}" stroke-width="{f(w * 0.035)}"')]
    for gx, col in [(0.3, "#ff2a4a"), (0.5, "#2fb4ff"), (0.7, "#ff2a4a")]:
        parts.append(circle(x0 + w * gx, y0 + h * 0.9, w * 0.055, f'fill="{col}" stroke="#fff" stroke-width="1"'))
    for px, py in [(0, 0.25), (0.5, 0), (1, 0.25)]:
        parts.append(circle(x0 + w * px, y0 + h * py, w * 0.07, f'fill="{body}" stroke="{GOLD_DARK}" stroke-width="1.5"'))
    return "".join(parts)


def jackpot_icon():
    s = Svg(70, 70)
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">{crown(s, 35, 37, 60)}</g>')
    s.add(sparkle(56, 14, 8, "#fffbe0"))
    return s.done()


def pig(s: Svg, cx, cy, w, colours=None):
    """A glossy pink piggy bank with a coin slot."""
    colours = colours or ["#ffd6ec", "#ff8fc8", "#e0509a", "#9a1f60"]
    h = w * 0.72
    body = s.radial(colours[:3], cx=0.4, cy=0.35, r=0.7)
    dark = colours[3]
    sw = w * 0.025
    parts = [
        # legs
        rrect(cx - w * 0.3, cy + h * 0.18, w * 0.14, h * 0.3, w * 0.04, f'fill="{colours[2]}" stroke="{dark}" stroke-width="{f(sw)}"'),
        rrect(cx + w * 0.12, cy + h * 0.18, w * 0.14, h * 0.3, w * 0.04, f'fill="{colours[2]}" stroke="{dark}" stroke-width="{f(sw)}"'),
        # tail
        path(f"M{f(cx - w * 0.42)},{f(cy)} q{f(-w * 0.1)},{f(-w * 0.02)} {f(-w * 0.06)},{f(-w * 0.1)} "
             f"q{f(w * 0.05)},{f(-w * 0.06)} {f(w * 0.02)},{f(w * 0.04)}",
             f'fill="none" stroke="{dark}" stroke-width="{f(sw * 1.4)}" stroke-linecap="round"'),
        ellipse(cx, cy, w * 0.44, h * 0.42, f'fill="{body}" stroke="{dark}" stroke-width="{f(sw)}"'),
        # ear
        poly([(cx + w * 0.1, cy - h * 0.32), (cx + w * 0.2, cy - h * 0.62), (cx + w * 0.3, cy - h * 0.26)],
             f'fill="{colours[2]}" stroke="{dark}" stroke-width="{f(sw)}" stroke-linejoin="round"'),
        # snout
        ellipse(cx + w * 0.42, cy + h * 0.02, w * 0.1, h * 0.16, f'fill="{colours[1]}" stroke="{dark}" stroke-width="{f(sw)}"'),
        ellipse(cx + w * 0.41, cy - h * 0.03, w * 0.022, h * 0.04, f'fill="{dark}"'),
        ellipse(cx + w * 0.45, cy + h * 0.07, w * 0.022, h * 0.04, f'fill="{dark}"'),
        # eye
        circle(cx + w * 0.22, cy - h * 0.1, w * 0.035, f'fill="{dark}"'),
        circle(cx + w * 0.228, cy - h * 0.115, w * 0.012, 'fill="#fff"'),
        # coin slot
        rrect(cx - w * 0.14, cy - h * 0.4, w * 0.26, h * 0.07, h * 0.035, f'fill="{dark}"'),
        # gloss
        ellipse(cx - w * 0.12, cy - h * 0.18, w * 0.2, h * 0.1, 'fill="#fff" opacity="0.55"'),
    ]
    return "".join(parts)


def piggy_icon():
    s = Svg(90, 90)
    s.add(f'<g filter="{s.shadow(dy=3, blur=2.5, opacity=0.55)}">{coin(s, 42, 18, 13, 0.5)}{pig(s, 43, 52, 78)}</g>')
    return s.done()


def build():
    return {
        "images/icons/coin.png": coin_icon(),
        "images/icons/activity-large.png": spinner(100),
        "images/icons/activity.png": spinner(40, 10),
        "images/icons/timer.png": timer_icon(),
        "images/icons/max-bet.png": max_bet_icon(),
        "images/icons/jackpot.png": jackpot_icon(),
        "images/icons/bet.png": bet_icon(),
        "images/ui/piggy.png": piggy_icon(),
    }
