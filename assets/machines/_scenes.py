"""Backdrop pieces the machines compose into their scenes.

Every function appends to a Doc and takes the canvas size, so one scene
serves the 1365 x 768 backgrounds and the 450 x 450 covers alike. Pseudo-
random placement always comes from an explicit seed: the art is the same
on every build.
"""

import math
import random

import _motifs
from _svg import darken, f, lighten, pts, rays_path, rrect_path, sparkle


def sky(doc, w, h, stops):
    doc.add('<rect width="%s" height="%s" fill="%s"/>' % (f(w), f(h), doc.linear(stops)))


def sun(doc, cx, cy, r, core="#fff6c0", halo="#ffd23a"):
    glow = doc.radial([(0, halo, 0.8), (0.5, halo, 0.25), (1, halo, 0)])
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy), f(r * 2.6), glow))
    disc = doc.radial([(0, "#ffffff"), (0.5, core), (1, halo)])
    doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(cx), f(cy), f(r), disc))


def rays(doc, cx, cy, r, n, color, opacity=0.18, rot=0, width=0.5):
    fill = doc.radial([(0, color, opacity), (1, color, 0)], user=True, cx=cx, cy=cy, r=r)
    doc.add('<path d="%s" fill="%s"/>' % (rays_path(cx, cy, r, n, width, rot), fill))


def hill(doc, w, h, y, amp, c_top, c_bottom, waves=2.0, phase=0.0, outline=None):
    """A rolling hill line across the canvas from height y down."""
    n = 48
    line = []
    for i in range(n + 1):
        x = w * i / n
        yy = y + amp * math.sin(phase + waves * 2 * math.pi * i / n) * (0.6 + 0.4 * math.cos(1.7 * i / n + phase))
        line.append((x, yy))
    d = "M 0 %s L " % f(float(h)) + " L ".join("%s %s" % (f(x), f(yy)) for x, yy in line) + \
        " L %s %s Z" % (f(float(w)), f(float(h)))
    stroke = ' stroke="%s" stroke-width="3"' % outline if outline else ""
    doc.add('<path d="%s" fill="%s"%s/>' % (d, doc.linear([(0, c_top), (1, c_bottom)]), stroke))


def checker(doc, w, h, size, c1, c2, y0=0, y1=None, skew=False, opacity=1):
    """A tiled wall or floor of alternating squares."""
    y1 = h if y1 is None else y1
    cells = []
    rows = int(math.ceil((y1 - y0) / size))
    cols = int(math.ceil(w / size)) + 1
    for r in range(rows):
        for c in range(cols):
            if (r + c) % 2:
                cells.append('<rect x="%s" y="%s" width="%s" height="%s"/>'
                             % (f(c * size), f(y0 + r * size), f(size), f(size)))
    op = "" if opacity == 1 else ' opacity="%s"' % f(opacity)
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"%s/>' % (f(y0), f(w), f(y1 - y0), c1, op))
    doc.add('<g fill="%s"%s>%s</g>' % (c2, op, "".join(cells)))


def subway_tiles(doc, w, h, tw, th, base, grout, y0=0, y1=None):
    y1 = h if y1 is None else y1
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>' % (f(y0), f(w), f(y1 - y0), grout))
    tile = doc.linear([(0, lighten(base, 0.35)), (1, darken(base, 0.08))])
    cells = []
    rows = int(math.ceil((y1 - y0) / th))
    for r in range(rows):
        off = (tw / 2) if r % 2 else 0
        c = -1
        while c * tw - off < w:
            cells.append('<rect x="%s" y="%s" width="%s" height="%s" rx="3"/>'
                         % (f(c * tw + off + 2), f(y0 + r * th + 2), f(tw - 4), f(th - 4)))
            c += 1
    doc.add('<g fill="%s">%s</g>' % (tile, "".join(cells)))


def stripes(doc, w, h, width, color, opacity=0.15, angle=-30):
    n = int((w + h) / width) + 4
    d = []
    for i in range(-n, n, 2):
        x = i * width
        d.append("M %s -%s h %s v %s h -%s Z" % (f(x), f(h), f(width), f(3 * h), f(width)))
    doc.add('<g transform="rotate(%s %s %s)"><path d="%s" fill="%s" opacity="%s"/></g>'
            % (f(angle), f(w / 2), f(h / 2), " ".join(d), color, f(opacity)))


def bokeh(doc, w, h, colors, count, seed, rmin=6, rmax=40, opacity=0.35):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        c = rnd.choice(colors)
        r = rnd.uniform(rmin, rmax)
        g = doc.radial([(0, c, opacity), (0.7, c, opacity * 0.5), (1, c, 0)])
        out.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>'
                   % (f(rnd.uniform(0, w)), f(rnd.uniform(0, h)), f(r), g))
    doc.add("".join(out))


def stars(doc, w, h, count, seed, y1=None, color="#ffffff"):
    rnd = random.Random(seed)
    y1 = h if y1 is None else y1
    out = []
    for i in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(0, y1)
        if i % 7 == 0:
            out.append(sparkle(x, y, rnd.uniform(5, 10), color, rnd.uniform(0.6, 1)))
        else:
            out.append('<circle cx="%s" cy="%s" r="%s" fill="%s" opacity="%s"/>'
                       % (f(x), f(y), f(rnd.uniform(0.8, 2.2)), color, f(rnd.uniform(0.4, 0.95))))
    doc.add("".join(out))


def pattern(doc, w, h, motifs, step, size, opacity, seed, jitter=0.3, rot=25, y0=0.0):
    """A loose grid of motifs over the band y0..y0+h: wallpaper that says the theme."""
    rnd = random.Random(seed)
    out = []
    row = 0
    y = y0 - step / 2
    while y < y0 + h + step / 2:
        x = -step / 2 + (step / 2 if row % 2 else 0)
        while x < w + step:
            m = rnd.choice(motifs)
            out.append(_motifs.draw(doc, m, x + rnd.uniform(-jitter, jitter) * step,
                                    y + rnd.uniform(-jitter, jitter) * step,
                                    size * rnd.uniform(0.8, 1.15), rotate=rnd.uniform(-rot, rot)))
            x += step
        y += step * 0.87
        row += 1
    doc.add('<g opacity="%s">%s</g>' % (f(opacity), "".join(out)))


def cloud(doc, cx, cy, s, color="#ffffff", opacity=0.9):
    fill = doc.linear([(0, color), (1, darken(color, 0.12))])
    doc.add('<g opacity="%s" fill="%s">'
            '<ellipse cx="%s" cy="%s" rx="%s" ry="%s"/><circle cx="%s" cy="%s" r="%s"/>'
            '<circle cx="%s" cy="%s" r="%s"/><circle cx="%s" cy="%s" r="%s"/></g>'
            % (f(opacity), fill, f(cx), f(cy + 10 * s), f(60 * s), f(20 * s), f(cx - 25 * s), f(cy), f(24 * s),
               f(cx + 8 * s), f(cy - 10 * s), f(30 * s), f(cx + 36 * s), f(cy + 4 * s), f(20 * s)))


def curtains(doc, w, h, color, width_frac=0.2, folds=5, top=0.0):
    """Stage curtains drawn in from both sides with a valance along the top."""
    cw = w * width_frac
    fold = doc.linear([(0, darken(color, 0.55)), (0.35, lighten(color, 0.15)), (0.6, color),
                       (1, darken(color, 0.5))], 0, 0, 1, 0)
    for side in (0, 1):
        x0 = 0 if side == 0 else w - cw
        fw = cw / folds
        parts = []
        for i in range(folds):
            x = x0 + i * fw
            sway = (fw * 0.5) * (1 if side == 0 else -1) * (i + 1) / folds
            parts.append('<path d="M %s %s L %s %s Q %s %s %s %s L %s %s Z" fill="%s"/>'
                         % (f(x), f(top), f(x + fw), f(top), f(x + fw + sway), f(h * 0.7),
                            f(x + fw + sway * 0.6), f(h), f(x + sway * 0.6), f(h), fold))
        doc.add("".join(parts))
    val = doc.linear([(0, darken(color, 0.4)), (0.5, color), (1, darken(color, 0.5))])
    sc = 60
    d = "M 0 0 H %s V %s" % (f(float(w)), f(h * 0.07))
    x = float(w)
    while x > 0:
        d += " Q %s %s %s %s" % (f(x - sc / 2), f(h * 0.07 + 26), f(x - sc), f(h * 0.07))
        x -= sc
    d += " Z"
    doc.add('<path d="%s" fill="%s"/>' % (d, val))
    doc.add('<rect x="0" y="0" width="%s" height="%s" fill="%s"/>'
            % (f(float(w)), f(h * 0.018), doc.metal("gold")))


def spotlight(doc, x_top, y_top, x_bot, y_bot, spread, color="#ffffff", opacity=0.25):
    beam = doc.linear([(0, color, opacity), (1, color, 0)], x_top, y_top, x_bot, y_bot, user=True)
    doc.add('<path d="M %s %s L %s %s L %s %s Z" fill="%s"/>'
            % (f(x_top - 6), f(y_top), f(x_bot - spread), f(y_bot), f(x_bot + spread), f(y_bot), beam))


def sea(doc, w, h, y, c_top, c_bottom, waves=6, seed=1):
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>'
            % (f(y), f(w), f(h - y), doc.linear([(0, c_top), (1, c_bottom)])))
    rnd = random.Random(seed)
    out = []
    for i in range(waves):
        yy = y + (h - y) * (i + 0.5) / waves
        x = rnd.uniform(-40, 0)
        while x < w:
            ln = rnd.uniform(30, 80)
            out.append("M %s %s q %s -6 %s 0" % (f(x), f(yy), f(ln / 2), f(ln)))
            x += ln + rnd.uniform(20, 70)
    doc.add('<path d="%s" stroke="#ffffff" stroke-opacity="0.45" stroke-width="2.5" fill="none" '
            'stroke-linecap="round"/>' % " ".join(out))


def tree(doc, x, y, s, trunk="#6b3b1f", foliage=("#e8761c", "#c9421a", "#f2b431")):
    """A round-crowned tree standing on (x, y)."""
    doc.add('<path d="M %s %s L %s %s L %s %s L %s %s Z" fill="%s"/>'
            % (f(x - 9 * s), f(y), f(x - 5 * s), f(y - 90 * s), f(x + 5 * s), f(y - 90 * s),
               f(x + 9 * s), f(y), doc.linear([(0, lighten(trunk, 0.15)), (1, darken(trunk, 0.3))], 0, 0, 1, 0)))
    blobs = [(-34, -110, 42), (30, -114, 44), (0, -150, 50), (-20, -84, 30), (26, -84, 30)]
    for i, (dx, dy, r) in enumerate(blobs):
        c = foliage[i % len(foliage)]
        g = doc.radial([(0, lighten(c, 0.3)), (1, darken(c, 0.2))], 0.4, 0.35, 0.7)
        doc.add('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(x + dx * s), f(y + dy * s), f(r * s), g))


def pyramids(doc, w, y, items):
    """items: (x, base width); sunlit left face, shaded right face."""
    for x, bw in items:
        hh = bw * 0.62
        lit = doc.linear([(0, "#ffd98a"), (1, "#e0a448")])
        shade = doc.linear([(0, "#b97a30"), (1, "#8a5420")])
        doc.add('<polygon points="%s" fill="%s"/><polygon points="%s" fill="%s"/>'
                % (pts([(x, y - hh), (x - bw / 2, y), (x + bw * 0.08, y)]), lit,
                   pts([(x, y - hh), (x + bw * 0.08, y), (x + bw / 2, y)]), shade))


def dunes(doc, w, h, y, colors):
    for i, c in enumerate(colors):
        hill(doc, w, h, y + i * (h - y) / (len(colors) + 1), 14 + 6 * i, lighten(c, 0.1), darken(c, 0.15),
             waves=1.2 + 0.4 * i, phase=i * 1.9)


def floor_boards(doc, w, h, y, color, n=12):
    doc.add('<rect x="0" y="%s" width="%s" height="%s" fill="%s"/>'
            % (f(y), f(w), f(h - y), doc.linear([(0, lighten(color, 0.1)), (1, darken(color, 0.35))])))
    d = []
    for i in range(n + 1):
        x0 = w * i / n
        d.append("M %s %s L %s %s" % (f(w / 2 + (x0 - w / 2) * 0.5), f(y), f(w / 2 + (x0 - w / 2) * 1.6), f(h)))
    doc.add('<path d="%s" stroke="%s" stroke-width="2" opacity="0.6"/>' % (" ".join(d), darken(color, 0.45)))


def vines(doc, w, h, seed, color="#2e7d32", count=9):
    rnd = random.Random(seed)
    out = []
    for _ in range(count):
        x = rnd.uniform(0, w)
        ln = rnd.uniform(0.2, 0.55) * h
        sway = rnd.uniform(-40, 40)
        out.append('<path d="M %s 0 Q %s %s %s %s" stroke="%s" stroke-width="%s" fill="none" '
                   'stroke-linecap="round"/>' % (f(x), f(x + sway), f(ln / 2), f(x - sway / 2), f(ln),
                                                 color, f(rnd.uniform(3, 6))))
    doc.add("".join(out))


def map_grid(doc, w, h, color="#ffffff", step=64, opacity=0.12):
    d = []
    x = 0.0
    while x <= w:
        d.append("M %s 0 V %s" % (f(x), f(float(h))))
        x += step
    y = 0.0
    while y <= h:
        d.append("M 0 %s H %s" % (f(y), f(float(w))))
        y += step
    doc.add('<path d="%s" stroke="%s" stroke-width="1.5" opacity="%s"/>' % (" ".join(d), color, f(opacity)))


def blob(doc, cx, cy, r, seed, fill, stroke=None, lobes=7):
    """An irregular rounded landmass."""
    rnd = random.Random(seed)
    n = lobes * 4
    radii = [r * rnd.uniform(0.65, 1.15) for _ in range(n)]
    p = [(cx + radii[i] * math.cos(2 * math.pi * i / n), cy + radii[i] * 0.7 * math.sin(2 * math.pi * i / n))
         for i in range(n)]
    d = "M %s %s" % (f((p[0][0] + p[-1][0]) / 2), f((p[0][1] + p[-1][1]) / 2))
    for i in range(n):
        a, b = p[i], p[(i + 1) % n]
        d += " Q %s %s %s %s" % (f(a[0]), f(a[1]), f((a[0] + b[0]) / 2), f((a[1] + b[1]) / 2))
    st = ' stroke="%s" stroke-width="3"' % stroke if stroke else ""
    doc.add('<path d="%s Z" fill="%s"%s/>' % (d, fill, st))


def dashed_path(doc, points, color="#ffffff", width=4, opacity=0.8):
    d = "M %s %s" % (f(points[0][0]), f(points[0][1]))
    for i in range(1, len(points) - 1, 2):
        d += " Q %s %s %s %s" % (f(points[i][0]), f(points[i][1]), f(points[i + 1][0]), f(points[i + 1][1]))
    doc.add('<path d="%s" stroke="%s" stroke-width="%s" stroke-dasharray="14 12" fill="none" '
            'stroke-linecap="round" opacity="%s"/>' % (d, color, f(width), f(opacity)))


def vignette(doc, w, h, strength=0.55, color="#000000"):
    g = doc.radial([(0, color, 0), (0.6, color, 0), (1, color, strength)], 0.5, 0.5, 0.75)
    doc.add('<rect width="%s" height="%s" fill="%s"/>' % (f(w), f(h), g))


def equalizer(doc, w, y, seed, colors, bar=26, gap=10, max_h=140, opacity=0.5):
    rnd = random.Random(seed)
    out = []
    x = 0.0
    i = 0
    while x < w:
        hh = max_h * (0.25 + 0.75 * abs(math.sin(i * 0.45 + rnd.uniform(-0.3, 0.3))))
        c = colors[i % len(colors)]
        g = doc.linear([(0, lighten(c, 0.3)), (1, c)])
        out.append('<rect x="%s" y="%s" width="%s" height="%s" rx="4" fill="%s"/>' % (f(x), f(y - hh), f(bar), f(hh), g))
        x += bar + gap
        i += 1
    doc.add('<g opacity="%s">%s</g>' % (f(opacity), "".join(out)))


def webs(doc, cx, cy, r, color="#ffffff", opacity=0.35, quarter=0):
    """A corner cobweb; quarter 0..3 picks the corner it spans from."""
    a0 = quarter * 90
    d = []
    for i in range(6):
        a = math.radians(a0 + i * 18)
        d.append("M %s %s L %s %s" % (f(cx), f(cy), f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    for k in range(1, 5):
        rr = r * k / 5
        pts_ = [(cx + rr * math.cos(math.radians(a0 + i * 18)), cy + rr * math.sin(math.radians(a0 + i * 18)))
                for i in range(6)]
        seg = "M %s %s" % (f(pts_[0][0]), f(pts_[0][1]))
        for i in range(1, 6):
            mx = (pts_[i - 1][0] + pts_[i][0]) / 2 - (pts_[i][0] - cx) * 0.06
            my = (pts_[i - 1][1] + pts_[i][1]) / 2 - (pts_[i][1] - cy) * 0.06
            seg += " Q %s %s %s %s" % (f(mx), f(my), f(pts_[i][0]), f(pts_[i][1]))
        d.append(seg)
    doc.add('<path d="%s" stroke="%s" stroke-width="1.6" fill="none" opacity="%s"/>'
            % (" ".join(d), color, f(opacity)))


def drips(doc, w, y, color, seed, count=22, max_len=70):
    """Slime or icing running down from a band along the top."""
    rnd = random.Random(seed)
    d = "M 0 0 H %s V %s" % (f(float(w)), f(float(y)))
    x = float(w)
    while x > 0:
        step = rnd.uniform(w / count * 0.6, w / count * 1.4)
        ln = rnd.uniform(8, max_len)
        d += " L %s %s Q %s %s %s %s Q %s %s %s %s" % (
            f(x - step * 0.3), f(y), f(x - step * 0.3), f(y + ln), f(x - step * 0.5), f(y + ln),
            f(x - step * 0.7), f(y + ln), f(x - step * 0.7), f(y))
        x -= step
    d += " L 0 %s Z" % f(float(y))
    doc.add('<path d="%s" fill="%s"/>' % (d, doc.linear([(0, lighten(color, 0.2)), (1, darken(color, 0.1))])))


def panel(doc, x, y, w, h, r, fill, opacity, stroke=None, stroke_width=4):
    st = ' stroke="%s" stroke-width="%s"' % (stroke, f(stroke_width)) if stroke else ""
    doc.add('<path d="%s" fill="%s" fill-opacity="%s"%s/>' % (rrect_path(x, y, w, h, r), fill, f(opacity), st))
