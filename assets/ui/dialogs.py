"""Reward and notice dialogs: level up, new game, purchase, social login, rate, minimum bet."""
from __future__ import annotations

from ui.kit import BOLD, Svg, coin, ellipse, poly, rays, rrect, sparkle, star_points
from ui.panels import caption, dialog, ribbon, well

ROLES = {
    "images/dialogs/level-up/title.png": "level-up title (`dialogs.levelUp.img`), suggested y −280",
    "images/dialogs/level-up/star.png": "star behind the level number, suggested y −120 (number BebasNeue 110 at y −112)",
    "images/dialogs/level-up/rewards.png": "reward panel, suggested y 110; caption \"YOUR REWARDS\" at its y −80, "
                                           "items row at its y 20",
    "images/dialogs/new-game/title.png": "new-game title (`dialogs.newGame.img`), suggested y −300",
    "images/dialogs/new-game/glow.png": "rays behind the unlocked machine's cover, same position as the cover (y −10)",
    "images/dialogs/purchase/bg.png": "purchase-successful panel; amount left-anchored at (−120, 62), fitted to 300",
    "images/dialogs/fb-login/bg.png": "social-login panel; bonus amount centred at (0, 40), fitted to 380; close at (318, −170)",
    "images/dialogs/rate/bg.png": "rate panel; OK at (−130, 135), LATER at (130, 135)",
    "images/dialogs/minimum-bet/bg.png": "minimum-bet notice; jackpot line centred at (0, −22), fitted to 360; "
                                         "bet line centred at (0, 108)",
}


def level_up_title():
    s = Svg(680, 170)
    s.add(ribbon(s, 340, 92, 520, "LEVEL UP!", size=78))
    for x, y, r in [(70, 40, 18), (610, 36, 22), (640, 140, 12)]:
        s.add(sparkle(x, y, r, "#fffbe0"))
    return s.done()


def level_star():
    s = Svg(230, 220)
    glow = s.radial(["#fff3a0", "#ffb300"], opacities=[0.8, 0])
    s.add(ellipse(115, 115, 112, 104, f'fill="{glow}"'))
    star = s.radial(["#fffbe0", "#ffd84a", "#f2a900", "#c06a00"], cx=0.45, cy=0.35, r=0.7)
    s.add(f'<g filter="{s.shadow(dy=5, blur=4, opacity=0.6)}">',
          poly(star_points(115, 118, 100, 52), f'fill="{star}" stroke="#7a3a00" stroke-width="6" stroke-linejoin="round"'),
          '</g>')
    s.add(poly(star_points(115, 118, 78, 40), 'fill="none" stroke="#fff6c0" stroke-width="3" stroke-linejoin="round" '
                                              'opacity="0.7"'))
    return s.done()


def level_rewards():
    s = dialog(560, 230, None, top_margin=6)
    s.add(rrect(60, 12, 440, 44, 22, 'fill="#000" opacity="0.35"'))
    return s.done()


def new_game_title():
    s = Svg(700, 160)
    s.add(ribbon(s, 350, 86, 600, "NEW GAME UNLOCKED!", size=62))
    return s.done()


def new_game_glow():
    s = Svg(600, 600)
    ray = s.radial_abs(["#fff6c0", "#ffb300", "#ffb300"], 300, 300, 300, offsets=[0, 0.55, 1], opacities=[0.9, 0.4, 0])
    s.add(f'<path d="{rays(300, 300, 300, 18, 9)}" fill="{ray}"/>')
    s.add(ellipse(300, 300, 260, 260, f'fill="{s.radial(["#ffe27a", "#ffe27a"], opacities=[0.55, 0])}"'))
    return s.done()


def purchase():
    w, h = 640, 360
    s = dialog(w, h, "THANK YOU!", 440)
    s.add(caption(s, w / 2, 150, "PURCHASE SUCCESSFUL", 40))
    s.add(caption(s, w / 2, 190, "COINS ADDED TO YOUR BALANCE", 24, fill="#e8d8ff", font=BOLD))
    s.add(well(s, w / 2 - 200, h / 2 + 62 - 34, 400, 68, 30))
    s.add(f'<g filter="{s.shadow(dy=2, blur=2, opacity=0.5)}">{coin(s, w / 2 - 162, h / 2 + 62, 26)}</g>')
    return s.done()


def fb_login():
    w, h = 720, 440
    s = dialog(w, h, "FREE COINS!", 460)
    s.add(caption(s, w / 2, 160, "CONNECT WITH YOUR FRIENDS", 40))
    s.add(caption(s, w / 2, 196, "AND GET A ONE-TIME BONUS OF", 24, fill="#e8d8ff", font=BOLD))
    s.add(well(s, w / 2 - 230, h / 2 + 40 - 40, 460, 80, 34))
    for dx in (-255, 255):
        s.add(f'<g filter="{s.shadow(dy=3, blur=3, opacity=0.5)}">{coin(s, w / 2 + dx, h / 2 + 40, 34)}</g>')
    s.add(caption(s, w / 2, 360, "TAP TO CONNECT", 34, fill="#ffffff"))
    return s.done()


def rate():
    w, h = 680, 420
    s = dialog(w, h, "RATE US!", 400)
    s.add(caption(s, w / 2, 150, "ENJOYING PLUMORA SLOTS?", 42))
    star = s.linear(["#fff7c2", "#ffd000", "#e08a00"])
    for i in range(5):
        x = w / 2 + (i - 2) * 86
        s.add(f'<g filter="{s.shadow(dy=3, blur=2, opacity=0.6)}">'
              + poly(star_points(x, 228, 38, 17), f'fill="{star}" stroke="#7a4200" stroke-width="3" '
                                                  'stroke-linejoin="round"') + '</g>')
    s.add(caption(s, w / 2, 298, "PLEASE TAKE A MOMENT TO RATE THE GAME", 22, fill="#e8d8ff", font=BOLD))
    return s.done()


def minimum_bet():
    w, h = 640, 400
    s = dialog(w, h, "JACKPOT", 380)
    s.add(caption(s, w / 2, 128, "WIN THE JACKPOT ON THIS MACHINE", 23, fill="#e8d8ff", font=BOLD))
    s.add(well(s, w / 2 - 220, h / 2 - 22 - 38, 440, 76, 32))
    s.add(caption(s, w / 2, 262, "MINIMUM TOTAL BET", 30))
    s.add(well(s, w / 2 - 180, h / 2 + 108 - 30, 360, 60, 26))
    return s.done()


def build():
    return {
        "images/dialogs/level-up/title.png": level_up_title(),
        "images/dialogs/level-up/star.png": level_star(),
        "images/dialogs/level-up/rewards.png": level_rewards(),
        "images/dialogs/new-game/title.png": new_game_title(),
        "images/dialogs/new-game/glow.png": new_game_glow(),
        "images/dialogs/purchase/bg.png": purchase(),
        "images/dialogs/fb-login/bg.png": fb_login(),
        "images/dialogs/rate/bg.png": rate(),
        "images/dialogs/minimum-bet/bg.png": minimum_bet(),
    }
