"""Builds every picture of one machine from its Theme.

A machine module describes its theme (palette, motifs, scene) and calls
`build_machine`, which returns {path under machines/<name>/: (svg, w, h)}
at 1x: the twelve tiles, the layout (background, reel window, frame), the
hidden-item bonus art and the lobby cover.
"""

import os
import sys
from dataclasses import dataclass, field
from typing import Any, Callable, Optional

_HERE = os.path.dirname(os.path.abspath(__file__))
if _HERE not in sys.path:
    sys.path.insert(0, _HERE)

import _motifs  # noqa: E402
import _scenes  # noqa: E402
import _tiles  # noqa: E402
from _svg import (Doc, darken, f, fit_size, lighten, polygon_points, rays_path, rounded_polygon_path,  # noqa: E402
                  rrect_path, sparkle, star_points)

SCREEN_W, SCREEN_H = 1365, 768
REEL_W, REEL_H = 900, 540
# The frame leaves a transparent margin for its own shadow and a hole the
# exact size of the reel window, both centred, so it lines up with the reels
# when both are placed at the same centre.
FRAME_W, FRAME_H = 1020, 640
FRAME_BORDER_X, FRAME_BORDER_Y = 60, 50
COVER = 450
ITEM = 180


@dataclass
class Theme:
    name: str
    title: str
    bonus_title: str
    low: list                      # five (colour, motif) for 10 J Q K A
    high: list                     # four (plate colour, motif) for 6..9
    wild: Any
    scatter: Any
    bonus: Any
    item: Any                      # covered pick in the bonus game
    ends: Any                      # motif on the "ends" reveal
    all: Any                       # motif on the "all" reveal
    scene: Callable                # scene(doc, w, h): the themed backdrop
    accent: str = "#ffc928"
    plate: str = "roundrect"
    special_colors: dict = field(default_factory=dict)
    reel: tuple = ("#1b1030", "#3a2460")    # reel window edge, centre
    reel_line: str = "#ffffff"
    frame_metal: str = "gold"
    frame_band: str = "#6a1b9a"
    frame_deco: Optional[str] = None        # "bulbs", "rivets", "gems", "candy" or None
    deco_color: str = "#ffe27a"
    side: list = field(default_factory=list)   # (motif, x, y, size, rotate) on the background
    hero: list = field(default_factory=list)   # (motif, x, y, size, rotate) on the cover
    logo: tuple = ("#ffffff", "#ffe27a", "#ff9f1a", "#4a1070")  # fill top, mid, bottom; outline
    bonus_scene: Optional[Callable] = None
    bonus_panel: str = "#000000"
    bonus_panel_opacity: float = 0.4
    bonus_text: str = "#ffffff"


# --- layout ---------------------------------------------------------------------

def background(t):
    doc = Doc(SCREEN_W, SCREEN_H)
    t.scene(doc, SCREEN_W, SCREEN_H)
    for motif, x, y, size, rot in t.side:
        doc.add(_motifs.draw(doc, motif, x, y, size, rotate=rot,
                             filt=doc.volume(x - size * 0.3, y - size, depth=3, shadow_dy=8, shadow_op=0.5)))
    _scenes.vignette(doc, SCREEN_W, SCREEN_H, 0.45)
    return doc


def reel_window(t):
    doc = Doc(REEL_W, REEL_H)
    edge, centre = t.reel
    doc.add('<rect width="%d" height="%d" fill="%s"/>'
            % (REEL_W, REEL_H, doc.linear([(0, edge), (0.5, centre), (1, edge)])))
    col = doc.linear([(0, "#000000", 0.28), (0.18, "#000000", 0), (0.82, "#000000", 0),
                      (1, "#000000", 0.28)], 0, 0, 1, 0)
    for i in range(5):
        doc.add('<rect x="%d" y="0" width="180" height="%d" fill="%s"/>' % (i * 180, REEL_H, col))
    for i in range(1, 5):
        doc.add('<rect x="%d" y="0" width="3" height="%d" fill="#000000" opacity="0.35"/>'
                '<rect x="%d" y="0" width="1" height="%d" fill="%s" opacity="0.25"/>'
                % (i * 180 - 2, REEL_H, i * 180 + 1, REEL_H, t.reel_line))
    shade = doc.linear([(0, "#000000", 0.55), (1, "#000000", 0)])
    doc.add('<rect width="%d" height="48" fill="%s"/>' % (REEL_W, shade))
    doc.add('<rect y="%d" width="%d" height="48" fill="%s" transform="rotate(180 %d %d)"/>'
            % (REEL_H - 48, REEL_W, shade, REEL_W // 2, REEL_H - 24))
    return doc


def _frame_deco(doc, t, x0, y0, x1, y1):
    """Bulbs, rivets, gems or candies along the frame's middle band."""
    if not t.frame_deco:
        return
    spots = []
    bw_x = FRAME_BORDER_X - 26
    bw_y = FRAME_BORDER_Y - 24
    lx, rx = x0 + 10 + bw_x / 2, x1 - 10 - bw_x / 2
    ty, by = y0 + 10 + bw_y / 2, y1 - 10 - bw_y / 2
    n_side = 10
    for i in range(n_side + 1):
        y = ty + 20 + (by - ty - 40) * i / n_side
        spots += [(lx, y), (rx, y)]
    n_top = 17
    for i in range(n_top + 1):
        x = lx + 30 + (rx - lx - 60) * i / n_top
        spots += [(x, ty), (x, by)]
    out = []
    c = t.deco_color
    if t.frame_deco == "bulbs":
        g = doc.radial([(0, "#ffffff"), (0.35, lighten(c, 0.4)), (0.8, c), (1, darken(c, 0.3))])
        halo = doc.radial([(0, c, 0.7), (1, c, 0)])
        for x, y in spots:
            out.append('<circle cx="%s" cy="%s" r="14" fill="%s"/><circle cx="%s" cy="%s" r="6.5" fill="%s"/>'
                       % (f(x), f(y), halo, f(x), f(y), g))
    elif t.frame_deco == "rivets":
        g = doc.radial([(0, "#ffffff"), (0.4, lighten(c, 0.2)), (1, darken(c, 0.5))], 0.35, 0.3, 0.7)
        for x, y in spots[::2] + spots[1::2]:
            out.append('<circle cx="%s" cy="%s" r="5.5" fill="%s" stroke="%s" stroke-width="1"/>'
                       % (f(x), f(y), g, darken(c, 0.6)))
    elif t.frame_deco == "gems":
        g = doc.radial([(0, "#ffffff"), (0.3, lighten(c, 0.3)), (1, darken(c, 0.4))], 0.4, 0.3, 0.7)
        for i, (x, y) in enumerate(spots):
            if i % 4 in (0, 1):
                out.append('<polygon points="%s" fill="%s" stroke="%s" stroke-width="1.2"/>'
                           % (" ".join("%s,%s" % (f(px), f(py)) for px, py in polygon_points(x, y, 8, 4)),
                              g, darken(c, 0.6)))
    elif t.frame_deco == "candy":
        cols = ["#ff5c9a", "#4dd0e1", "#ffd54f", "#81c784", "#ba68c8"]
        for i, (x, y) in enumerate(spots):
            cc = cols[i % len(cols)]
            g = doc.radial([(0, "#ffffff"), (0.35, lighten(cc, 0.2)), (1, darken(cc, 0.25))], 0.35, 0.3, 0.7)
            out.append('<circle cx="%s" cy="%s" r="7" fill="%s"/>' % (f(x), f(y), g))
    doc.add("".join(out))


def frame(t):
    doc = Doc(FRAME_W, FRAME_H)
    x0, y0, x1, y1 = 10, 10, FRAME_W - 10, FRAME_H - 10
    hx, hy = FRAME_BORDER_X, FRAME_BORDER_Y
    hole = rrect_path(hx - 6, hy - 6, REEL_W + 12, REEL_H + 12, 10)
    outer = rrect_path(x0, y0, x1 - x0, y1 - y0, 34)
    doc.add('<g filter="%s"><path d="%s %s" fill-rule="evenodd" fill="%s"/></g>'
            % (doc.shadow(dy=4, blur=5, opacity=0.6), outer, hole, doc.metal(t.frame_metal, vertical=False)))
    band_out = rrect_path(x0 + 10, y0 + 10, x1 - x0 - 20, y1 - y0 - 20, 26)
    band_in = rrect_path(hx - 14, hy - 14, REEL_W + 28, REEL_H + 28, 14)
    band = doc.linear([(0, lighten(t.frame_band, 0.25)), (0.5, t.frame_band), (1, darken(t.frame_band, 0.45))])
    doc.add('<path d="%s %s" fill-rule="evenodd" fill="%s" stroke="%s" stroke-width="2"/>'
            % (band_out, band_in, band, darken(t.frame_band, 0.6)))
    doc.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="2"/>' % band_out)
    lip = rrect_path(hx - 8, hy - 8, REEL_W + 16, REEL_H + 16, 10)
    doc.add('<path d="%s %s" fill-rule="evenodd" fill="%s"/>' % (band_in, lip, doc.metal(t.frame_metal)))
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-width="2"/>' % (lip, darken(t.frame_band, 0.7)))
    doc.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.5" stroke-width="1.5"/>' % outer)
    _frame_deco(doc, t, x0, y0, x1, y1)
    return doc


# --- hidden-item bonus -------------------------------------------------------------

def _plain_title(s):
    return s.strip("'").upper()


def logo(doc, t, lines, cx, baseline, size, max_width, line_gap=0.92):
    top, mid, bottom, outline = t.logo
    fill = doc.linear([(0, top), (0.5, mid), (1, bottom)])
    sh = doc.shadow(dy=5, blur=4, opacity=0.6)
    y = baseline
    for line in lines:
        doc.add(doc.text(line, cx, y, size, fill=fill, stroke=outline, stroke_width=size * 0.11,
                         outer="#ffffff", outer_width=size * 0.2, max_width=max_width, spacing=size * 0.02,
                         filt=sh))
        y += size * line_gap


def bonus_background(t):
    doc = Doc(SCREEN_W, SCREEN_H)
    (t.bonus_scene or t.scene)(doc, SCREEN_W, SCREEN_H)
    doc.add('<rect width="%d" height="%d" fill="#000000" opacity="0.18"/>' % (SCREEN_W, SCREEN_H))
    _scenes.vignette(doc, SCREEN_W, SCREEN_H, 0.5)
    _scenes.panel(doc, 120, 158, SCREEN_W - 240, 456, 40, t.bonus_panel, t.bonus_panel_opacity,
                  stroke=doc.metal(t.frame_metal), stroke_width=6)
    logo(doc, t, [_plain_title(t.bonus_title)], SCREEN_W / 2, 104, 84, 1140)
    _scenes.panel(doc, SCREEN_W / 2 - 330, 118, 660, 38, 19, "#000000", 0.45)
    doc.add(doc.text("PICK PRIZES UNTIL YOU FIND ENDS - ALL WINS THEM ALL", SCREEN_W / 2, 146, 30, fill="#ffffff",
                     stroke=darken(t.logo[3], 0.2), stroke_width=5, spacing=2,
                     filt=doc.shadow(dy=2, blur=2, opacity=0.6)))
    _scenes.panel(doc, SCREEN_W / 2 - 250, 678, 500, 72, 36, "#000000", 0.7,
                  stroke=doc.metal(t.frame_metal), stroke_width=4)
    return doc


def bonus_item(t):
    doc = Doc(ITEM, ITEM)
    c = t.accent
    doc.add('<circle cx="90" cy="94" r="80" fill="%s"/>'
            % doc.radial([(0, lighten(c, 0.5), 0.9), (0.6, c, 0.45), (1, c, 0)]))
    doc.add(_motifs.draw(doc, t.item, 90, 96, 140,
                         filt=doc.volume(40, 0, depth=3, shadow_dy=6, shadow_op=0.5)))
    g = doc.radial([(0, "#fff8c0"), (0.6, "#ffc928"), (1, "#d08000")], 0.4, 0.35, 0.7)
    doc.add('<g filter="%s"><circle cx="146" cy="36" r="24" fill="%s" stroke="#7a4a00" stroke-width="3"/></g>'
            % (doc.shadow(dy=2, blur=2, opacity=0.5), g))
    doc.add(doc.text("?", 146, 50, 40, fill="#7a2a00"))
    return doc


def bonus_ends(t):
    doc = Doc(ITEM, ITEM)
    d = rounded_polygon_path(polygon_points(90, 90, 84, 8, 22.5), 10)
    red = doc.radial([(0, "#ff6a5a"), (0.6, "#d61f14"), (1, "#7a0a06")], 0.5, 0.35, 0.7)
    doc.add('<g filter="%s"><path d="%s" fill="%s" stroke="#ffffff" stroke-width="7"/></g>'
            % (doc.shadow(dy=4, blur=3, opacity=0.6), d, red))
    doc.add('<path d="%s" fill="none" stroke="#7a0a06" stroke-width="2" transform="translate(9 9) scale(0.9)"/>' % d)
    doc.add('<circle cx="90" cy="64" r="36" fill="%s" stroke="#7a0a06" stroke-width="3"/>'
            % doc.radial([(0, "#ffffff"), (1, "#ffd6d0")]))
    doc.add(_motifs.draw(doc, t.ends, 90, 64, 56, filt=doc.volume(60, 0, depth=2, shadow_dy=3)))
    doc.add(doc.text("ENDS", 90, 150, 60, fill="#ffffff", stroke="#5a0000", stroke_width=6, spacing=2,
                     filt=doc.shadow(dy=3, blur=2, opacity=0.5)))
    return doc


def bonus_all(t):
    doc = Doc(ITEM, ITEM)
    rays = doc.radial([(0, "#fff6b0", 0.95), (0.6, "#ffd23a", 0.6), (1, "#ffb000", 0)])
    doc.add('<path d="%s" fill="%s"/>' % (rays_path(90, 90, 90, 20, 0.5), rays))
    d = rounded_polygon_path(star_points(90, 90, 80, 66, 16), 3)
    gold = doc.radial([(0, "#fffbe0"), (0.45, "#ffd23a"), (1, "#c07800")], 0.5, 0.35, 0.7)
    doc.add('<g filter="%s"><path d="%s" fill="%s" stroke="%s" stroke-width="4"/></g>'
            % (doc.shadow(dy=4, blur=3, opacity=0.55), d, gold, doc.metal("gold")))
    doc.add(_motifs.draw(doc, t.all, 90, 54, 58, filt=doc.volume(60, 0, depth=2, shadow_dy=3)))
    doc.add(doc.text("WIN", 90, 106, 26, fill="#7a2a00", spacing=3))
    doc.add(doc.text("ALL", 90, 152, 58, fill=doc.linear([(0, "#ff5a3a"), (1, "#b00000")]),
                     stroke="#ffffff", stroke_width=6, spacing=2, filt=doc.shadow(dy=3, blur=2, opacity=0.5)))
    for sx, sy, sr in [(28, 28, 12), (156, 150, 10)]:
        doc.add(sparkle(sx, sy, sr))
    return doc


# --- lobby cover -----------------------------------------------------------------

def split_title(title):
    """One line when it fits the cover, else two lines balanced by length."""
    words = title.upper().split()
    if len(words) == 1 or len(title) <= 10:
        return [title.upper()]
    best = None
    for i in range(1, len(words)):
        a, b = " ".join(words[:i]), " ".join(words[i:])
        score = max(len(a), len(b))
        if best is None or score < best[0]:
            best = (score, [a, b])
    return best[1]


# The lobby puts its lock or download badge over the cover's lower right corner
# (x 310..420, y 305..425) and a jackpot badge across the top edge, so the title
# keeps to the lower band left of the badge.
COVER_TITLE_CX = 158
COVER_TITLE_WIDTH = 256


def cover_logo(doc, t, lines):
    """The title in the cover's lower band, left of the badge corner; every line
    takes the size of the widest so the block reads as one logo."""
    spacing = 0.02
    if len(lines) == 1:
        size = min(96, fit_size(lines[0], 96, COVER_TITLE_WIDTH, 96 * spacing))
        logo(doc, t, lines, COVER_TITLE_CX, 392 + (96 - size) * 0.3, size, None)
        return
    size = min(fit_size(line, 76, COVER_TITLE_WIDTH, 76 * spacing) for line in lines)
    gap = 0.82
    # the last baseline stays near 418 so the block ends clear of the frame
    first = 418 - size * gap * (len(lines) - 1)
    logo(doc, t, lines, COVER_TITLE_CX, first, size, None, line_gap=gap)


def cover_frame(doc, metal, radius=30):
    doc.add('<path d="%s %s" fill-rule="evenodd" fill="%s"/>'
            % (rrect_path(0, 0, COVER, COVER, radius), rrect_path(10, 10, COVER - 20, COVER - 20, radius - 8),
               doc.metal(metal)))
    doc.add('<path d="%s" fill="none" stroke="#000000" stroke-opacity="0.45" stroke-width="2"/>'
            % rrect_path(10, 10, COVER - 20, COVER - 20, radius - 8))
    doc.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="2"/>'
            % rrect_path(1, 1, COVER - 2, COVER - 2, radius))


def cover(t):
    doc = Doc(COVER, COVER)
    clip = doc.clip('<path d="%s"/>' % rrect_path(0, 0, COVER, COVER, 30))
    start = len(doc.body)
    t.scene(doc, COVER, COVER)
    _scenes.rays(doc, COVER / 2, 170, 320, 20, "#ffffff", 0.28, rot=4)
    for motif, x, y, size, rot in t.hero:
        doc.add(_motifs.draw(doc, motif, x, y, size, rotate=rot,
                             filt=doc.volume(x - 60, y - 200, depth=3, shadow_dy=8, shadow_op=0.5)))
    _scenes.vignette(doc, COVER, COVER, 0.5)
    cover_logo(doc, t, split_title(t.title))
    doc.wrap(start, '<g clip-path="%s">' % clip, "</g>")
    cover_frame(doc, t.frame_metal)
    return doc


# --- the whole machine ---------------------------------------------------------------

def _entry(doc):
    return (doc.svg(), doc.width, doc.height)


def build_machine(t):
    out = {path: _entry(doc) for path, doc in _tiles.build_tiles(t).items()}
    out["images/layout/bg.png"] = _entry(background(t))
    out["images/layout/slots-bg.png"] = _entry(reel_window(t))
    out["images/layout/slots-frame.png"] = _entry(frame(t))
    out["images/bonus/hiddenItem/bonus-bg.png"] = _entry(bonus_background(t))
    out["images/bonus/hiddenItem/item.png"] = _entry(bonus_item(t))
    out["images/bonus/hiddenItem/ends.png"] = _entry(bonus_ends(t))
    out["images/bonus/hiddenItem/all.png"] = _entry(bonus_all(t))
    out["images/cover.png"] = _entry(cover(t))
    return out
