"""The twelve 180 x 180 symbol tiles of a machine.

The value ladder is the same on every machine so players can read any of
them at a glance:
- 1-5: card ranks 10, J, Q, K, A in the theme's colours, each with a small
  motif, on a faint tinted tile;
- 6-9: themed motifs on plates whose rim climbs bronze, silver, gold, and
  for 9 gold with a sunburst and glints;
- wild, scatter and bonus: distinct silhouettes (starburst, rayed disc,
  rayed square) each carrying its word on a ribbon.
"""

import math

import _motifs
from _svg import (Doc, darken, f, lighten, polygon_points, rays_path, rounded_polygon_path,
                  rrect_path, sparkle, star_points)

SIZE = 180
C = SIZE / 2
RANKS = ["10", "J", "Q", "K", "A"]
TIER_METALS = ["bronze", "silver", "gold", "gold"]

# Special symbols keep one colour scheme across machines: a player who knows
# one machine spots the wild, scatter and bonus on every other.
SPECIALS = {
    "wild": {"word": "WILD", "light": "#ff7ae6", "dark": "#5a0f8c", "ribbon": "#7b1fa2",
             "ribbon_dark": "#3e0a5a", "text": ["#fffbe0", "#ffd84a", "#ff9f1a"], "rim": "gold"},
    "scatter": {"word": "SCATTER", "light": "#8ff3ff", "dark": "#0a3d9c", "ribbon": "#0d5bd6",
                "ribbon_dark": "#062a6e", "text": ["#ffffff", "#c8f6ff", "#6fdcff"], "rim": "silver"},
    "bonus": {"word": "BONUS", "light": "#ffd36b", "dark": "#b3140c", "ribbon": "#d61f14",
              "ribbon_dark": "#6e0a06", "text": ["#ffffff", "#fff27a", "#ffc21a"], "rim": "gold"},
}


def plate_path(shape, r=78):
    """Outline of a high-symbol plate centred in the tile."""
    if shape == "circle":
        return "M %s %s a %s %s 0 1 0 %s 0 a %s %s 0 1 0 %s 0 Z" % (
            f(C - r), f(C), f(r), f(r), f(2 * r), f(r), f(r), f(-2 * r))
    if shape == "hex":
        return rounded_polygon_path(polygon_points(C, C, r + 6, 6, 0), 18)
    if shape == "octagon":
        return rounded_polygon_path(polygon_points(C, C, r + 4, 8, 22.5), 12)
    if shape == "shield":
        top, bot, l, rr = C - r, C + r, C - r + 2, C + r - 2
        return ("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
            f(l), f(top + 18), f(l), f(top), f(l + 22), f(top), f(C), f(top - 8), f(rr - 22), f(top),
            f(rr), f(top), f(rr), f(top + 18), f(rr), f(C + 36), f(C), f(bot + 2), f(l), f(C + 36),
            f(l), f(top + 18)))
    if shape == "arch":
        x0, x1, y1 = C - r, C + r, C + r
        return ("M %s %s L %s %s A %s %s 0 0 1 %s %s L %s %s Q %s %s %s %s L %s %s Q %s %s %s %s Z" % (
            f(x0), f(y1 - 10), f(x0), f(C - 8), f(r), f(r - 8), f(x1), f(C - 8), f(x1), f(y1 - 10),
            f(x1), f(y1), f(x1 - 10), f(y1), f(x0 + 10), f(y1), f(x0), f(y1), f(x0), f(y1 - 10)))
    if shape == "scallop":
        n, pts_ = 14, []
        for i in range(n * 8):
            a = 2 * math.pi * i / (n * 8)
            rad = r - 2 + 4.5 * math.cos(a * n)
            pts_.append((C + rad * math.cos(a), C + rad * math.sin(a)))
        return "M " + " L ".join("%s %s" % (f(x), f(y)) for x, y in pts_) + " Z"
    if shape == "stamp":
        # A postage stamp: a square whose edges are bitten by perforations.
        x0, y0, side, n, pr = C - r, C - r, 2 * r, 9, 5.0
        step = side / n
        d = "M %s %s" % (f(x0), f(y0))
        for edge in range(4):
            for i in range(n):
                t0, t1 = i * step + step / 2 - pr, i * step + step / 2 + pr
                pts_ = [(t0, 0), (t1, 0)]
                mapped = []
                for t, _ in pts_:
                    if edge == 0:
                        mapped.append((x0 + t, y0))
                    elif edge == 1:
                        mapped.append((x0 + side, y0 + t))
                    elif edge == 2:
                        mapped.append((x0 + side - t, y0 + side))
                    else:
                        mapped.append((x0, y0 + side - t))
                d += " L %s %s A %s %s 0 0 0 %s %s" % (f(mapped[0][0]), f(mapped[0][1]), f(pr), f(pr),
                                                      f(mapped[1][0]), f(mapped[1][1]))
            corner = [(x0 + side, y0), (x0 + side, y0 + side), (x0, y0 + side), (x0, y0)][edge]
            d += " L %s %s" % (f(corner[0]), f(corner[1]))
        return d + " Z"
    if shape == "diamond":
        return rounded_polygon_path(polygon_points(C, C, r + 12, 4, -90), 26)
    return rrect_path(C - r, C - r, 2 * r, 2 * r, 30)


def _gloss(doc, clip_d):
    clip = doc.clip('<path d="%s"/>' % clip_d)
    shine = doc.linear([(0, "#ffffff", 0.55), (1, "#ffffff", 0)])
    return ('<g clip-path="%s"><ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"/></g>'
            % (clip, f(C), f(C - 52), f(74), f(44), shine))


def _motif_filter(doc):
    return doc.volume(C - 40, C - 90, depth=3, shine=0.32, shadow_dy=4, shadow_op=0.45)


def low_tile(theme, rank):
    """Card rank 10/J/Q/K/A (rank 0..4) with its small motif."""
    colour, motif = theme.low[rank]
    doc = Doc(SIZE, SIZE)
    tint = doc.radial([(0, lighten(colour, 0.35), 0.5), (0.7, colour, 0.22), (1, colour, 0.05)])
    doc.add('<path d="%s" fill="%s" stroke="%s" stroke-opacity="0.6" stroke-width="2.5"/>'
            % (rrect_path(8, 8, 164, 164, 34), tint, lighten(colour, 0.2)))
    letter = RANKS[rank]
    size = 140 if letter != "10" else 122
    fill = doc.linear([(0, lighten(colour, 0.75)), (0.42, lighten(colour, 0.15)), (0.5, colour),
                       (1, darken(colour, 0.38))])
    x = 76 if letter != "10" else 80
    doc.add(doc.text(letter, x, 140, size, fill=fill, stroke=darken(colour, 0.62), stroke_width=9,
                     outer="#ffffff", outer_width=17, filt=doc.shadow(dy=4, blur=3, opacity=0.55)))
    doc.add(_motifs.draw(doc, motif, 130, 128, 70, filt=_motif_filter(doc), rotate=12))
    return doc


def high_tile(theme, tier):
    """Symbols 6..9 (tier 0..3): themed motif on a rimmed plate."""
    colour, motif = theme.high[tier]
    metal = TIER_METALS[tier]
    doc = Doc(SIZE, SIZE)
    if tier == 3:
        rays = doc.radial([(0, "#fff6b0", 0.95), (0.6, "#ffd23a", 0.55), (1, "#ffb000", 0)])
        doc.add('<path d="%s" fill="%s"/>' % (rays_path(C, C, 92, 18, 0.5, -5), rays))
        doc.add('<circle cx="%s" cy="%s" r="84" fill="%s"/>'
                % (f(C), f(C), doc.radial([(0, "#fff2a0", 0.7), (1, "#ffcc00", 0)])))
    r = 72 if tier < 3 else 70
    d = plate_path(theme.plate, r)
    fill = doc.radial([(0, lighten(colour, 0.55)), (0.55, colour), (1, darken(colour, 0.45))],
                      0.5, 0.38, 0.7)
    rim_w = [8, 9, 10, 11][tier]
    doc.add('<g filter="%s"><path d="%s" fill="%s" stroke="%s" stroke-width="%s"/></g>'
            % (doc.shadow(dy=3, blur=3, opacity=0.55), d, fill, doc.metal(metal), rim_w))
    doc.add('<path d="%s" fill="none" stroke="%s" stroke-opacity="0.55" stroke-width="1.5" '
            'transform="translate(%s %s) scale(0.9)"/>'
            % (d, darken(colour, 0.6), f(C * 0.1), f(C * 0.1)))
    if tier >= 1:
        doc.add('<path d="%s" fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="1.5"/>' % d)
    doc.add(_gloss(doc, d))
    msize = [112, 116, 120, 122][tier]
    doc.add(_motifs.draw(doc, motif, C, C + 2, msize, filt=_motif_filter(doc)))
    if tier >= 2:
        # Gems on the gold rim tell the two gold tiers apart from silver.
        gem = doc.radial([(0, "#ffffff"), (0.35, "#ff5a7a"), (1, "#8a0022")], 0.4, 0.35, 0.6)
        for gx, gy in [(C, C - r - 1), (C, C + r + 1)] if tier == 2 else []:
            doc.add('<circle cx="%s" cy="%s" r="6" fill="%s" stroke="#6a3a00" stroke-width="1.2"/>'
                    % (f(gx), f(gy), gem))
    if tier == 3:
        for sx, sy, sr in [(32, 30, 15), (152, 42, 10), (150, 150, 13), (26, 148, 8)]:
            doc.add(sparkle(sx, sy, sr, "#ffffff", 0.95))
    return doc


def _ribbon(doc, style, y=128, h=38):
    x0, x1 = 14, 166
    tails = darken(style["ribbon"], 0.25)
    doc.add('<g filter="%s">' % doc.shadow(dy=3, blur=2.5, opacity=0.5))
    for side in (-1, 1):
        ex = C + side * 88
        ix = C + side * 66
        doc.add('<polygon points="%s,%s %s,%s %s,%s %s,%s %s,%s" fill="%s" stroke="%s" stroke-width="1.5"/>'
                % (f(ix), f(y + 8), f(ex), f(y + 8), f(ex - side * 9), f(y + 8 + h / 2),
                   f(ex), f(y + 8 + h), f(ix), f(y + 8 + h), tails, style["ribbon_dark"]))
    band = doc.linear([(0, lighten(style["ribbon"], 0.35)), (0.5, style["ribbon"]), (1, darken(style["ribbon"], 0.3))])
    doc.add('<path d="%s" fill="%s" stroke="%s" stroke-width="2"/>'
            % (rrect_path(x0, y, x1 - x0, h, 7), band, doc.metal(style["rim"])))
    doc.add('</g>')
    txt = doc.linear([(0, style["text"][0]), (0.5, style["text"][1]), (1, style["text"][2])])
    doc.add(doc.text(style["word"], C, y + h - 6, 40, fill=txt, stroke=style["ribbon_dark"],
                     stroke_width=5, max_width=138, spacing=1.5))


def special_tile(theme, kind):
    style = dict(SPECIALS[kind])
    style.update(theme.special_colors.get(kind, {}))
    motif = getattr(theme, kind)
    doc = Doc(SIZE, SIZE)
    fill = doc.radial([(0, lighten(style["light"], 0.4)), (0.5, style["light"]), (1, style["dark"])],
                      0.5, 0.4, 0.65)
    rays = doc.radial([(0, "#ffffff", 0.75), (1, "#ffffff", 0)])
    sh = doc.shadow(dy=3, blur=3, opacity=0.55)
    if kind == "wild":
        d = rounded_polygon_path(star_points(C, C - 6, 86, 66, 14), 4)
    elif kind == "scatter":
        d = "M %s %s a 74 74 0 1 0 148 0 a 74 74 0 1 0 -148 0 Z" % (f(C - 74), f(C - 8))
    else:
        d = rrect_path(C - 76, C - 82, 152, 150, 28)
    doc.add('<g filter="%s"><path d="%s" fill="%s" stroke="%s" stroke-width="7"/></g>'
            % (sh, d, fill, doc.metal(style["rim"])))
    clip = doc.clip('<path d="%s"/>' % d)
    doc.add('<g clip-path="%s"><path d="%s" fill="%s"/></g>'
            % (clip, rays_path(C, C - 10, 120, 16, 0.45, 0), rays))
    doc.add(_gloss(doc, d))
    doc.add(_motifs.draw(doc, motif, C, C - 14, 104, filt=_motif_filter(doc)))
    _ribbon(doc, style)
    if kind == "wild":
        doc.add(sparkle(30, 30, 12, "#ffffff"))
        doc.add(sparkle(154, 26, 9, "#ffffff"))
    return doc


def build_tiles(theme):
    out = {}
    for i in range(5):
        out["images/tiles/%d.png" % (i + 1)] = low_tile(theme, i)
    for i in range(4):
        out["images/tiles/%d.png" % (i + 6)] = high_tile(theme, i)
    for kind in ("scatter", "wild", "bonus"):
        out["images/tiles/%s.png" % kind] = special_tile(theme, kind)
    return out
