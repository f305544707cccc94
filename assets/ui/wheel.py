"""The daily bonus wheel: disc, tintable section, hub, pointer, panel, intro and outro."""
from __future__ import annotations

import math

from ui.kit import BEBAS, GOLD, GOLD_DARK, Svg, circle, coin, ellipse, extruded_text, f, path, rays, sparkle, text
from ui.panels import caption, panel, ribbon, well

R = 330          # length of a section from the disc centre
HALF = 17.6      # half angle of a section; the rest of 18° shows the gold divider beneath

ROLES = {
    "images/wheel/wheel-bg.png": "wheel disc (740 × 740): rim with bulbs, gold dividers; physics radius 350",
    "images/wheel/section.png": "one section (206 × 330), white so the tint gives its colour; anchor at its bottom "
                                "centre on the disc centre; label distance 235, label BebasNeue 46 white",
    "images/wheel/wheel-center.png": "fixed centre cap of the wheel, \"SPIN\" baked in",
    "images/wheel/pointer.png": "pointer above the wheel, tip pointing down at the top section (wheel y − 352)",
    "images/dialogs/daily-spin/bg.png": "wheel panel (`dialogs.dailySpin.bg`), 1320 × 740, wheel at (−300, 0); "
                                        "texts centred: daily amount (330, −152), loyalty (210, −22) and its note "
                                        "(210, 24), friends (450, −22) and note (450, 24); total left-anchored at "
                                        "(205, 140) fitted to 250; collect at (330, 262)",
    "images/dialogs/daily-spin/intro.png": "daily wheel intro (`dailySpin.intro`)",
    "images/dialogs/daily-spin/outro.png": "daily wheel outro (`dailySpin.outro`)",
}


def wheel_bg():
    size = 740
    c = size / 2
    s = Svg(size, size)
    rim = s.linear([GOLD[0], GOLD[1], GOLD[3], GOLD[2], GOLD[0]], x1=0, y1=0, x2=1, y2=1)
    s.add(f'<g filter="{s.shadow(dy=8, blur=8, opacity=0.6)}">', circle(c, c, 366, f'fill="{rim}"'), '</g>',
          circle(c, c, 344, f'fill="{s.linear(["#5a1aa0", "#22034a"])}"'),
          circle(c, c, 336, f'fill="{s.linear([GOLD[1], GOLD[3]])}"'))
    bulb = s.radial(["#ffffff", "#fff3a0", "#ffb300"], cx=0.4, cy=0.35)
    for i in range(20):
        a = math.radians(i * 18 + 9)
        x, y = c + 355 * math.sin(a), c - 355 * math.cos(a)
        s.add(circle(x, y, 9, 'fill="#ffcc33" opacity="0.5"'), circle(x, y, 6.5, f'fill="{bulb}"'))
    return s.done()


def section():
    w, h = 206, R
    s = Svg(w, h)
    ax, ay = w / 2, h  # apex on the disc centre
    a = math.radians(HALF)
    left = (ax - R * math.sin(a), ay - R * math.cos(a))
    right = (ax + R * math.sin(a), ay - R * math.cos(a))
    d = (f"M{f(ax)},{f(ay)} L{f(left[0])},{f(left[1])} A{R},{R} 0 0 1 {f(right[0])},{f(right[1])} Z")
    shade = s.radial_abs(["#ffffff", "#f2f2f2", "#c8c8c8"], ax, ay, R, offsets=[0, 0.7, 1])
    s.add(path(d, f'fill="{shade}"'))
    # a soft highlight down the middle keeps the tinted colour glossy
    s.add(path(f"M{f(ax)},{f(ay - 40)} L{f(ax - 30)},{f(8)} L{f(ax + 30)},{f(8)} Z", 'fill="#ffffff" opacity="0.2"'))
    return s.done()


def centre_cap():
    s = Svg(170, 170)
    c = 85
    rim = s.linear([GOLD[0], GOLD[2], GOLD[3]])
    body = s.radial(["#ff9a8a", "#ff3a2a", "#b0001a", "#5e0010"], cx=0.45, cy=0.35, r=0.7)
    s.add(f'<g filter="{s.shadow(dy=5, blur=4, opacity=0.6)}">', circle(c, c, 80, f'fill="{rim}"'),
          circle(c, c, 68, f'fill="{body}"'), '</g>',
          ellipse(c, c - 30, 44, 22, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.6, 0.05])}"'))
    s.add(text(s, c, c + 17, "SPIN", 50, font=BEBAS, fill="#fff", stroke="#5e0010", stroke_w=6, letter=2))
    return s.done()


def pointer():
    s = Svg(100, 120)
    body = s.linear([GOLD[0], GOLD[1], GOLD[2], GOLD[3]], x1=0, y1=0, x2=1, y2=0)
    s.add(f'<g filter="{s.shadow(dy=4, blur=3, opacity=0.6)}">',
          path("M50,116 L12,44 A40,40 0 1 1 88,44 Z", f'fill="{body}" stroke="{GOLD_DARK}" stroke-width="4" '
                                                       'stroke-linejoin="round"'),
          circle(50, 38, 16, f'fill="{s.radial(["#ff9a8a", "#c8101e"], cx=0.4, cy=0.35)}" stroke="#fff" stroke-width="2"'),
          '</g>')
    return s.done()


def wheel_panel():
    w, h = 1320, 740
    cx, cy = w / 2, h / 2
    s = Svg(w, h)
    s.add(panel(s, 330, 40, 980, 690))
    # the wheel sits at (−300, 0); a glow behind it
    s.add(ellipse(cx - 300, cy, 380, 380, f'fill="{s.radial(["#ffd84a", "#ffd84a"], opacities=[0.45, 0])}"'))
    s.add(ribbon(s, cx + 330, 64, 420, "DAILY BONUS", size=56))
    x = cx + 330
    s.add(caption(s, x, cy - 196, "TODAY'S SPIN", 34))
    s.add(well(s, x - 170, cy - 152 - 34, 340, 68, 28))
    for bx, label in [(cx + 210, "LOYALTY BONUS"), (cx + 450, "FRIENDS BONUS")]:
        s.add(caption(s, bx, cy - 72, label, 30))
        s.add(well(s, bx - 100, cy - 22 - 28, 200, 56, 24))
    s.add(caption(s, x, cy + 98, "TOTAL WIN", 40, fill="#ffffff"))
    s.add(well(s, x - 180, cy + 140 - 40, 360, 80, 34))
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">{coin(s, x - 148, cy + 140, 26)}</g>')
    return s.done()


def title_card(label, face=None, size=130):
    w, h = 760, 320
    s = Svg(w, h)
    ray = s.radial_abs(["#fff6c0", "#ffb300", "#ffb300"], w / 2, h / 2, 300, offsets=[0, 0.55, 1],
                       opacities=[0.85, 0.35, 0])
    k = h / w * 1.3
    s.add(f'<path d="{rays(w / 2, h / 2, 380, 22, 7)}" fill="{ray}" '
          f'transform="translate(0 {f(h / 2)}) scale(1 {f(k)}) translate(0 {f(-h / 2)})"/>')
    for x, y, r, t in [(90, 240, 30, 0.6), (680, 80, 26, 0.5), (650, 250, 34, 0.8), (120, 70, 22, 0.7)]:
        s.add(f'<g filter="{s.shadow(dy=3, blur=3, opacity=0.5)}">{coin(s, x, y, r, t)}</g>')
    s.add(extruded_text(s, w / 2, 200, label, size, letter=3, depth=10, face=face, side=("#e09000", "#9a5200")))
    for x, y, r in [(200, 60, 20), (560, 40, 16), (600, 280, 14)]:
        s.add(sparkle(x, y, r, "#fffbe0"))
    return s.done()


def build():
    return {
        "images/wheel/wheel-bg.png": wheel_bg(),
        "images/wheel/section.png": section(),
        "images/wheel/wheel-center.png": centre_cap(),
        "images/wheel/pointer.png": pointer(),
        "images/dialogs/daily-spin/bg.png": wheel_panel(),
        "images/dialogs/daily-spin/intro.png": title_card("DAILY BONUS!"),
        "images/dialogs/daily-spin/outro.png": title_card("SEE YOU TOMORROW!", size=100),
    }
