"""Piggy bank dialog and its one-time introduction."""
from __future__ import annotations

from ui.icons import pig
from ui.kit import BOLD, Svg, coin, f, sparkle
from ui.panels import caption, dialog, well

W, H = 760, 520

ROLES = {
    "images/dialogs/piggy/bg.png": "piggy bank view (`dialogs.piggy.bg`), 760 × 520: content left-anchored at "
                                   "(20, −22) fitted to 250; break button at (0, 170); close at (345, −200)",
    "images/dialogs/piggy/intro.png": "piggy bank introduction (`dialogs.piggy.intro.bg`): content left-anchored at "
                                      "(20, 72) fitted to 250; tap anywhere to close",
}


def _pig_art(s: Svg, cx, cy):
    glow = s.radial(["#ffd84a", "#ffd84a"], opacities=[0.5, 0])
    s.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="170" ry="150" fill="{glow}"/>')
    s.add(f'<g filter="{s.shadow(dy=6, blur=5, opacity=0.55)}">{pig(s, cx, cy + 10, 250)}</g>')
    for dx, dy, r, t in [(-20, -110, 26, 0.5), (25, -150, 22, 0.7), (-60, -160, 18, 0.9)]:
        s.add(f'<g filter="{s.shadow(dy=3, blur=2, opacity=0.5)}">{coin(s, cx + dx, cy + dy, r, t)}</g>')
    for dx, dy, r in [(-120, -80, 16), (110, -120, 12), (130, 60, 14)]:
        s.add(sparkle(cx + dx, cy + dy, r, "#fffbe0"))


def piggy_view():
    s = dialog(W, H, "PIGGY BANK", 420)
    cx, cy = W / 2, H / 2
    _pig_art(s, cx - 200, cy - 10)
    s.add(caption(s, cx + 150, cy - 82, "YOUR PIGGY HOLDS", 32))
    s.add(well(s, cx - 10, cy - 22 - 38, 320, 76, 32))
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">{coin(s, cx - 10, cy - 22, 30)}</g>')
    s.add(caption(s, cx + 150, cy + 56, "5% OF EVERY BET GOES IN!", 22, fill="#e8d8ff", font=BOLD))
    return s.done()


def piggy_intro():
    s = dialog(W, H, "PIGGY BANK", 420)
    cx, cy = W / 2, H / 2
    _pig_art(s, cx - 200, cy + 10)
    for i, line in enumerate(["EVERY SPIN DROPS COINS", "INTO YOUR PIGGY BANK.", "BREAK IT OPEN ANY TIME",
                              "AND TAKE THEM ALL!"]):
        s.add(caption(s, cx + 150, cy - 110 + i * 34, line, 22, fill="#ffffff" if i % 2 else "#ffe15a", font=BOLD))
    s.add(well(s, cx - 10, cy + 72 - 38, 320, 76, 32))
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">{coin(s, cx - 10, cy + 72, 30)}</g>')
    s.add(caption(s, cx + 150, cy + 170, "TAP TO CONTINUE", 28, fill="#e8d8ff"))
    return s.done()


def build():
    return {"images/dialogs/piggy/bg.png": piggy_view(), "images/dialogs/piggy/intro.png": piggy_intro()}
