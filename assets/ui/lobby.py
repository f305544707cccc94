"""Lobby pieces: bonus tiles, social banners, tile badges, the download panel,
the first-purchase banner."""
from __future__ import annotations

from ui.icons import crown
from ui.kit import (BEBAS, BLUE, BOLD, GOLD, GOLD_DARK, GREEN, ORANGE, PINK, PURPLE, RED, SILVER, Svg, circle, coin,
                    ellipse, f, glossy_panel, gold_text, path, poly, rrect, sparkle, text)

ROLES = {
    "images/ui/menu/bonus.png": "lobby bonus tile (`menu.bottomBar.mainBonus`); title at (0, −35), timer or coins at (0, 22)",
    "images/ui/menu/daily-reward.png": "daily-bonus tile (`menu.bottomBar.dailyBonus`); same layout as the bonus tile",
    "images/ui/menu/banners/connect-fb.png": "social connect banner; the bonus amount goes left-anchored at (−160, 25)",
    "images/ui/menu/banners/invite-fb.png": "social invite banner, words baked in",
    "images/ui/jackpot.png": "jackpot badge (`menu.machines.jackpot.bg`) on tiles and in the play scene",
    "images/ui/locked.png": "lock badge of a locked tile (`menu.machines.lock.bg`); the level number sits 10 below its centre",
    "images/ui/menu/downloading.png": "download progress panel on a tile (`menu.machines.downloading.bg`)",
    "images/ui/menu/download-bar.png": "download progress fill, anchored at its left end (`downloading.bar`)",
    "images/ui/download-icon.png": "download badge of a tile whose files are on the server",
    "images/ui/first-bonus.png": "first-purchase banner (`menu.firstBonus.img`); countdown strip at (0, 50)",
}


def gift(s: Svg, cx, cy, size) -> str:
    box = s.linear(RED[:3])
    lid = s.linear(["#ff8a7a", "#e0203a"])
    rib = s.linear([GOLD[0], GOLD[2]])
    h = size * 0.62
    return "".join([
        rrect(cx - size * 0.42, cy - h * 0.1, size * 0.84, h * 0.75, 4, f'fill="{box}" stroke="#6e0008" stroke-width="2"'),
        rrect(cx - size * 0.5, cy - h * 0.38, size, h * 0.3, 4, f'fill="{lid}" stroke="#6e0008" stroke-width="2"'),
        rrect(cx - size * 0.08, cy - h * 0.38, size * 0.16, h * 1.03, 2, f'fill="{rib}"'),
        ellipse(cx - size * 0.18, cy - h * 0.5, size * 0.2, size * 0.12, f'fill="none" stroke="{GOLD[1]}" stroke-width="5" '
                f'transform="rotate(-20 {f(cx - size * 0.18)} {f(cy - h * 0.5)})"'),
        ellipse(cx + size * 0.18, cy - h * 0.5, size * 0.2, size * 0.12, f'fill="none" stroke="{GOLD[1]}" stroke-width="5" '
                f'transform="rotate(20 {f(cx + size * 0.18)} {f(cy - h * 0.5)})"'),
    ])


def calendar(s: Svg, cx, cy, size) -> str:
    page = s.linear(["#ffffff", "#e8e2f0"])
    top = s.linear(RED[1:3])
    return "".join([
        rrect(cx - size / 2, cy - size * 0.42, size, size * 0.9, 6, f'fill="{page}" stroke="#4b0f86" stroke-width="2"'),
        rrect(cx - size / 2, cy - size * 0.42, size, size * 0.28, 6, f'fill="{top}"'),
        rrect(cx - size * 0.3, cy - size * 0.52, 6, size * 0.2, 3, 'fill="#4b0f86"'),
        rrect(cx + size * 0.3 - 6, cy - size * 0.52, 6, size * 0.2, 3, 'fill="#4b0f86"'),
        f'<text x="{f(cx)}" y="{f(cy + size * 0.4)}" {BEBAS} font-size="{f(size * 0.55)}" text-anchor="middle" '
        f'fill="#4b0f86">24</text>',
    ])


def banner(label_top: str, label_bottom: str | None, with_amount: bool) -> tuple[str, int, int]:
    """560 × 110 social banner: blue plate, a friends emblem, its words."""
    w, h = 560, 110
    s = Svg(w, h)
    if with_amount:
        connect_banner(s, label_top)
        return s.done()
    s.add(glossy_panel(s, 4, 6, w - 8, h - 12, 26, BLUE, stroke_w=5, gloss=0.4))
    s.add(friends_emblem(s, 58, h / 2, 38))
    s.add(text(s, 320, 52, label_top, 40, font=BEBAS, fill="#fff", stroke=BLUE[3], stroke_w=5, letter=2))
    if label_bottom:
        s.add(text(s, 320, 88, label_bottom, 26, font=BOLD, fill="#ffe15a", stroke=BLUE[3], stroke_w=4))
    return s.done()


def friends_emblem(s: Svg, cx, cy, r) -> str:
    """Two heads in a white disc, drawn for r = 38 and scaled to r."""
    k = r / 38
    return (f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}" '
            f'transform="translate({f(cx)} {f(cy)}) scale({f(k)}) translate(-58 -55)">'
            + circle(58, 55, 38, 'fill="#fff"')
            + circle(47, 44, 11, 'fill="#1268d8"') + path("M29,76 q18,-26 36,0 z", 'fill="#1268d8"')
            + circle(70, 48, 9, 'fill="#3fb4ff"') + path("M56,78 q14,-22 29,0 z", 'fill="#3fb4ff"') + '</g>')


def connect_banner(s: Svg, label: str) -> None:
    """The game writes the bonus amount (bold 46, left end at x 120, middle at y 80) over this banner,
    so a recessed pill wide and tall enough for "1,000,000" with its commas lies there, its left end
    well before the text and its lower edge breaking out of the plate's rim."""
    w = s.w
    s.add(glossy_panel(s, 4, 3, w - 8, 100, 26, BLUE, stroke_w=5, gloss=0.4))
    s.add(friends_emblem(s, 52, 52, 36))
    s.add(text(s, 330, 41, label, 30, font=BEBAS, fill="#fff", stroke=BLUE[3], stroke_w=4, letter=1.5))
    px, py, pw, ph = 94, 49, 306, 60
    s.add(f'<g filter="{s.shadow(dy=1, blur=1.5, opacity=0.45)}">',
          rrect(px, py, pw, ph, ph / 2, f'fill="{s.linear([GOLD[0], GOLD[2], GOLD[3]])}"'), '</g>',
          rrect(px + 3, py + 3, pw - 6, ph - 6, ph / 2 - 3, f'fill="{s.linear(["#020f2e", "#08337a"])}"'))
    # a coin caps the pill; a small pile fills the plate's right end
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">', coin(s, 404, 79, 24), '</g>')
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">', coin(s, 474, 84, 18, tilt=0.55),
          coin(s, 474, 76, 18, tilt=0.55), coin(s, 474, 68, 18, tilt=0.55), coin(s, 512, 84, 18, tilt=0.55),
          coin(s, 512, 76, 18, tilt=0.55), coin(s, 493, 60, 22), '</g>')
    s.add(sparkle(532, 56, 8, "#fffbe0"), sparkle(440, 62, 6, "#fffbe0", 0.8))


def jackpot_badge() -> tuple[str, int, int]:
    w, h = 360, 72
    s = Svg(w, h)
    red = ["#ff9a8a", "#ff3a2a", "#b0001a", "#5e0010"]
    s.add(glossy_panel(s, 4, 10, w - 8, h - 14, 28, red, stroke_w=5, gloss=0.4))
    s.add(rrect(26, 20, w - 52, h - 34, 18, 'fill="#3a0008" opacity="0.55"'))
    s.add(f'<g filter="{s.shadow(dy=2, blur=1.5, opacity=0.6)}">{crown(s, w / 2, 11, 44)}</g>')
    for x, y in [(28, 16), (w - 28, 16)]:
        s.add(sparkle(x, y, 9, "#fffbe0"))
    return s.done()


def lock_badge() -> tuple[str, int, int]:
    w, h = 110, 120
    s = Svg(w, h)
    shackle = s.linear(SILVER[:4])
    body = s.linear([GOLD[0], GOLD[1], GOLD[2], GOLD[3]], offsets=[0, 0.3, 0.7, 1])
    s.add(f'<g filter="{s.shadow(dy=4, blur=3, opacity=0.6)}">',
          path("M30,56 L30,38 A25,25 0 0 1 80,38 L80,56", f'fill="none" stroke="#4f5b6b" stroke-width="16" stroke-linecap="round"'),
          path("M30,56 L30,38 A25,25 0 0 1 80,38 L80,56", f'fill="none" stroke="{shackle}" stroke-width="11" stroke-linecap="round"'),
          rrect(10, 48, 90, 66, 16, f'fill="{body}" stroke="{GOLD_DARK}" stroke-width="3"'), '</g>')
    # dark plate for the level number (drawn 10 below the centre)
    s.add(rrect(22, 56, 66, 36, 12, 'fill="#2a0550" opacity="0.85"'),
          rrect(16, 52, 78, 12, 6, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.5, 0])}"'))
    return s.done()


def downloading_panel() -> tuple[str, int, int]:
    w, h = 360, 150
    s = Svg(w, h)
    s.add(glossy_panel(s, 4, 4, w - 8, h - 8, 22, ["#3a0a72", "#22034a", "#14012e", "#0a0016"], stroke_w=4, gloss=0.2))
    s.add(text(s, w / 2, 38, "DOWNLOADING", 26, font=BEBAS, fill="#ffe15a", stroke="#14012e", stroke_w=3, letter=3))
    # recessed track under the 300 × 30 bar at (−150, 46) from the centre
    s.add(rrect(w / 2 - 156, h / 2 + 46 - 19, 312, 38, 19, f'fill="{s.linear([GOLD[2], GOLD[3]])}"'),
          rrect(w / 2 - 152, h / 2 + 46 - 15, 304, 30, 15, 'fill="#0a0016"'))
    return s.done()


def download_bar() -> tuple[str, int, int]:
    s = Svg(300, 30)
    fill = s.linear(["#c2fff4", "#2fe0c4", "#0a9a8a"])
    s.add(rrect(0, 2, 300, 26, 13, f'fill="{fill}"'),
          rrect(6, 4, 288, 9, 4.5, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.7, 0.1])}"'))
    return s.done()


def download_icon() -> tuple[str, int, int]:
    s = Svg(100, 100)
    body = s.radial(GREEN[:3], cx=0.45, cy=0.3, r=0.8)
    rim = s.linear([GOLD[0], GOLD[2], GOLD[3]])
    s.add(f'<g filter="{s.shadow(dy=3, blur=3, opacity=0.6)}">', circle(50, 50, 44, f'fill="{rim}"'),
          circle(50, 50, 39, f'fill="{body}"'), '</g>',
          ellipse(50, 32, 26, 14, f'fill="{s.linear(["#fff", "#fff"], opacities=[0.55, 0.05])}"'),
          f'<g filter="{s.shadow(dy=2, blur=1.5, opacity=0.5)}">',
          rrect(42, 24, 16, 30, 4, 'fill="#fff"'), poly([(28, 50), (72, 50), (50, 72)], 'fill="#fff" stroke="#fff" '
                                                                                     'stroke-width="4" stroke-linejoin="round"'),
          rrect(28, 74, 44, 7, 3.5, 'fill="#fff"'), '</g>')
    return s.done()


def first_bonus() -> tuple[str, int, int]:
    w, h = 240, 136
    s = Svg(w, h)
    s.add(glossy_panel(s, 6, 8, w - 12, 86, 22, PINK, stroke_w=5, gloss=0.45))
    s.add(f'<g filter="{s.shadow(dy=3, blur=2, opacity=0.6)}">{gift(s, 46, 56, 56)}</g>')
    s.add(text(s, 146, 46, "SPECIAL", 30, font=BEBAS, fill="#fff", stroke=PINK[3], stroke_w=4, letter=2))
    s.add(gold_text(s, 146, 80, "OFFER!", 34))
    # countdown strip centred 50 below the middle
    s.add(rrect(w / 2 - 80, h / 2 + 50 - 17, 160, 34, 17, 'fill="#2a0550" stroke="#ffd84a" stroke-width="2.5"'))
    return s.done()


def build():
    return {
        "images/ui/menu/bonus.png": bonus_tile(lambda s: gift(s, 34, 64, 50), PURPLE),
        "images/ui/menu/daily-reward.png": bonus_tile(lambda s: calendar(s, 34, 62, 46), ORANGE),
        "images/ui/menu/banners/connect-fb.png": banner("CONNECT & GET FREE COINS", None, True),
        "images/ui/menu/banners/invite-fb.png": banner("INVITE FRIENDS", "PLAY TOGETHER!", False),
        "images/ui/jackpot.png": jackpot_badge(),
        "images/ui/locked.png": lock_badge(),
        "images/ui/menu/downloading.png": downloading_panel(),
        "images/ui/menu/download-bar.png": download_bar(),
        "images/ui/download-icon.png": download_icon(),
        "images/ui/first-bonus.png": first_bonus(),
    }


def bonus_tile(emblem, colours) -> tuple[str, int, int]:
    """360 × 110 tile: a glossy plate, a title tab on its top rim, a dark window for the value centred
    under it, and an emblem at the far left.

    The game centres the title 35 above the middle and the timer or coins row 22 below it, so the tab
    and the window are both centred on the tile's middle; the emblem only borders the window."""
    w, h = 360, 110
    cx = w / 2
    s = Svg(w, h)
    s.add(glossy_panel(s, 4, 14, w - 8, h - 18, 22, colours, stroke_w=5, gloss=0.35))
    # value window: 240 wide so a "0:00:00" countdown at size 40 keeps ~20 each side
    win_w, win_y, win_h = 240, 40, 62
    s.add(rrect(cx - win_w / 2, win_y, win_w, win_h, 16,
                f'fill="{s.linear(["#000", "#000"], opacities=[0.55, 0.32])}"'),
          rrect(cx - win_w / 2, win_y, win_w, win_h, 16, 'fill="none" stroke="#fff" stroke-opacity="0.25" '
                'stroke-width="2"'))
    # title tab over the top rim; the title's letters sit about 10 from its edges
    tab_w, tab_y, tab_h = 224, 3, 34
    tab = s.linear([colours[2], colours[3]])
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.55)}">',
          rrect(cx - tab_w / 2, tab_y, tab_w, tab_h, tab_h / 2, f'fill="{s.linear([GOLD[0], GOLD[2], GOLD[3]])}"'),
          rrect(cx - tab_w / 2 + 3, tab_y + 3, tab_w - 6, tab_h - 6, tab_h / 2 - 3, f'fill="{tab}"'), '</g>',
          rrect(cx - tab_w / 2 + 8, tab_y + 4, tab_w - 16, 10, 5,
                f'fill="{s.linear(["#fff", "#fff"], opacities=[0.3, 0])}"'))
    # the right end mirrors the emblem's weight with a pair of glints
    s.add(sparkle(w - 34, 52, 11, "#fffbe0", 0.9), sparkle(w - 24, 80, 7, "#fffbe0", 0.7))
    s.add(f'<g filter="{s.shadow(dy=3, blur=2, opacity=0.6)}">{emblem(s)}</g>')
    return s.done()
