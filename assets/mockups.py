"""Layout mock-ups for review: the lobby and a play scene composed from the built
pictures at the placement suggested in assets/README.md (not the game's own rendering)."""
from __future__ import annotations

import base64
import subprocess
from pathlib import Path

from pipeline import catalogue

W, H = 1365, 768


def png_size(path) -> tuple[int, int]:
    head = Path(path).read_bytes()[16:24]
    return int.from_bytes(head[:4], "big"), int.from_bytes(head[4:], "big")


class Scene:
    def __init__(self, lookup):
        self.lookup = lookup  # resource path -> file on disk
        self.parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                      f'width="{W}" height="{H}">']

    def img(self, rel, cx, cy, w, h, extra=""):
        data = base64.b64encode(Path(self.lookup(rel)).read_bytes()).decode()
        self.parts.append(f'<image x="{cx - w / 2}" y="{cy - h / 2}" width="{w}" height="{h}" '
                          f'xlink:href="data:image/png;base64,{data}" {extra}/>')

    def txt(self, x, y, s, size, bebas=True, fill="#fff", anchor="middle"):
        fam = 'font-family="Bebas Neue"' if bebas else 'font-family="Montserrat" font-weight="bold"'
        self.parts.append(f'<text x="{x}" y="{y}" {fam} font-size="{size}" fill="{fill}" '
                          f'text-anchor="{anchor}">{s}</text>')

    def svg(self):
        return "".join(self.parts) + "</svg>"


def _top_bar(s: Scene, lobby: bool):
    h = 120 if lobby else 95
    cy = h / 2
    s.img("images/ui/menu/top-bar.png" if lobby else "images/ui/top-bar.png", W / 2, cy, W, h)
    s.img("images/buttons/menu.png" if lobby else "images/buttons/home.png", W / 2 - 625, cy, 80, 80)
    if lobby:
        s.img("images/ui/first-bonus.png", W / 2 - 330, cy, 240, 136)
        s.img("images/icons/timer.png", W / 2 - 390, cy + 50, 34, 34)
        s.txt(W / 2 - 370, cy + 59, "29:48", 24, bebas=False, anchor="start")
    else:
        s.img("images/buttons/paytable.png", W / 2 - 535, cy, 80, 80)
    lx = W / 2 - 20
    s.img("images/ui/level/frame.png", lx, cy, 360, 56)
    s.parts.append(f'<clipPath id="lm"><rect x="{lx + 12 - 150}" y="{cy - 15}" width="300" height="30" rx="15"/>'
                   f'</clipPath><g clip-path="url(#lm)">')
    s.img("images/ui/level/bar.png", lx + 12 - 300 * 0.38, cy, 300, 30)
    s.parts.append("</g>")
    s.txt(lx + 12, cy + 11, "LEVEL 7", 30)
    s.img("images/ui/piggy.png", W / 2 + 205, cy, 90, 90)
    gx = W / 2 + 457.5
    s.img("images/ui/buy-bg.png", gx, cy, 400, 60)
    s.img("images/icons/coin.png", gx + 170, cy, 60, 60)
    s.img("images/buttons/buy.png", gx - 155, cy, 95, 63)
    s.txt(gx + 100, cy + 13, "2,345,000", 36, bebas=False, anchor="end")


def lobby(lookup, machines) -> str:
    s = Scene(lookup)
    s.img("images/ui/menu/background.png", W / 2, H / 2, W, H)
    for i, name in enumerate(machines[:3]):
        x, y = 50 + 225 + i * 500, H / 2 + 10
        s.img(f"machines/{name}/images/cover.png", x, y, 450, 450)
        if i == 1:
            s.img("images/ui/locked.png", x + 140, y + 140, 110, 120)
            s.txt(x + 140, y + 160, str(catalogue.LEVEL[name]), 28, bebas=False)
        if i == 2:
            s.img("images/ui/download-icon.png", x + 140, y + 140, 100, 100)
            s.img("images/ui/jackpot.png", x, y - 215, 360, 72)
            s.img("images/icons/coin.png", x - 110, y - 206, 40, 40)
            s.txt(x + 20, y - 189, "28,750,000", 46)
    _top_bar(s, True)
    bb = H - 59
    for x, pic, title in [(-492.5, "images/ui/menu/daily-reward.png", "DAILY BONUS"),
                          (492.5, "images/ui/menu/bonus.png", "COLLECT BONUS")]:
        s.img(pic, W / 2 + x, bb, 360, 110)
        s.txt(W / 2 + x + 30, bb - 27, title, 20, bebas=False)
    s.img("images/icons/timer.png", W / 2 - 492.5 - 55, bb + 22, 40, 40)
    s.txt(W / 2 - 492.5 + 40, bb + 36, "3:59:12", 40, bebas=False)
    s.img("images/icons/coin.png", W / 2 + 492.5 - 50, bb + 22, 48, 48)
    s.txt(W / 2 + 492.5 + 50, bb + 33, "100,000", 30, bebas=False)
    s.img("images/ui/menu/banners/connect-fb.png", W / 2, bb - 2, 560, 110)
    s.txt(W / 2 - 160, bb + 37, "1,000,000", 46, bebas=False, anchor="start")
    return s.svg()


def play(lookup, name) -> str:
    s = Scene(lookup)
    base = f"machines/{name}/images/"
    s.img(base + "layout/bg.png", W / 2, H / 2, W, H)
    sy = H / 2 - 20
    fw, fh = png_size(lookup(base + "layout/slots-frame.png"))
    s.img(base + "layout/slots-frame.png", W / 2, sy, fw, fh)
    s.img(base + "layout/slots-bg.png", W / 2, sy, 900, 540)
    grid = ["1", "7", "wild", "3", "scatter", "9", "2", "bonus", "5", "6", "4", "8", "1", "wild", "3"]
    for i, t in enumerate(grid):
        s.img(base + f"tiles/{t}.png", W / 2 - 360 + (i % 5) * 180, sy - 180 + (i // 5) * 180, 180, 180)
    _top_bar(s, False)
    by = H - 67.5
    s.img("images/ui/bottom-bar.png", W / 2, by, W, 135)
    px = W / 2 - 175
    s.img("images/ui/controls.png", px, by + 5, 820, 110)
    for dx, label, value, arrows in [(-300, "LINES", "25", True), (-90, "BET", "1,000", True),
                                     (112, "TOTAL BET", "25,000", False), (302, "LAST WIN", "0", False)]:
        s.txt(px + dx, by - 12, label, 14, bebas=False, fill="#e8d8ff")
        s.txt(px + dx, by + 31, value, 34)
        if arrows:
            s.img("images/buttons/arrow.png", px + dx + 70, by + 19, 44, 56)
            s.img("images/buttons/arrow.png", px + dx - 70, by + 19, 44, 56,
                  f'transform="rotate(180 {px + dx - 70} {by + 19})"')
    s.img("images/buttons/max-lines.png", W / 2 + 335, by + 5, 170, 90)
    s.img("images/buttons/spin.png", W / 2 + 555, by + 5, 220, 110)
    s.txt(W / 2 + 555, by + 31, "SPIN", 62)
    return s.svg()


def render(svg_text: str, out: Path, env: dict) -> None:
    tmp = out.with_suffix(".svg")
    tmp.write_text(svg_text)
    try:
        subprocess.run(["rsvg-convert", "-o", str(out), str(tmp)], env=env, check=True)
    finally:
        tmp.unlink(missing_ok=True)
