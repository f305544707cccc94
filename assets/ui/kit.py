"""Small SVG toolkit for the shared UI art: a document with its own defs,
gradients, shadows, gloss, glossy panels and outlined text.

Everything returns SVG markup strings; a picture is an `Svg` whose `done()`
gives the (svg_text, width, height) triple the build renders.
"""
from __future__ import annotations

import math
from xml.sax.saxutils import escape

# Casino palette shared by every screen.
GOLD = ["#fff7c2", "#ffd84a", "#f2a900", "#b86e00"]
GOLD_DARK = "#5c3200"
PURPLE = ["#b04de8", "#7a22c4", "#4b0f86", "#2a0550"]
PURPLE_DARK = "#1a0233"
GREEN = ["#d6ff8a", "#7fdc1f", "#3f9e0a", "#1f5c00"]
RED = ["#ffb0a6", "#ff4a3a", "#c8101e", "#6e0008"]
BLUE = ["#bfe9ff", "#3fb4ff", "#1268d8", "#08337a"]
ORANGE = ["#ffe0a0", "#ffa726", "#e2620c", "#7a2a00"]
PINK = ["#ffc4ec", "#ff5fc8", "#c3168f", "#5e0545"]
TEAL = ["#c2fff4", "#2fe0c4", "#0a9a8a", "#04524a"]
SILVER = ["#ffffff", "#dfe6ef", "#9aa7b8", "#4f5b6b"]

BOLD = 'font-family="Montserrat" font-weight="bold"'
REGULAR = 'font-family="Montserrat" font-weight="normal"'
BEBAS = 'font-family="Bebas Neue"'


def _stops(colours, offsets, opacities) -> str:
    n = len(colours)
    offs = offsets or ([i / (n - 1) for i in range(n)] if n > 1 else [0])
    ops = opacities or [1] * n
    return "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>'
                   for o, c, a in zip(offs, colours, ops))


def f(v: float) -> str:
    """Short, stable number formatting for attributes."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    """One picture: collects defs with unique ids and body markup."""

    def __init__(self, width: int, height: int):
        self.w, self.h = width, height
        self.defs: list[str] = []
        self.body: list[str] = []
        self._n = 0

    def uid(self, prefix: str) -> str:
        self._n += 1
        return f"{prefix}{self._n}"

    def add(self, *parts: str) -> "Svg":
        self.body.extend(parts)
        return self

    # ----- paint servers -------------------------------------------------
    def linear(self, colours, x1=0, y1=0, x2=0, y2=1, offsets=None, opacities=None) -> str:
        gid = self.uid("lg")
        stops = _stops(colours, offsets, opacities)
        self.defs.append(f'<linearGradient id="{gid}" x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}">{stops}</linearGradient>')
        return f"url(#{gid})"

    def linear_abs(self, colours, x1, y1, x2, y2, offsets=None, opacities=None) -> str:
        gid = self.uid("la")
        stops = _stops(colours, offsets, opacities)
        self.defs.append(f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="{f(x1)}" y1="{f(y1)}" '
                         f'x2="{f(x2)}" y2="{f(y2)}">{stops}</linearGradient>')
        return f"url(#{gid})"

    def radial(self, colours, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, offsets=None, opacities=None) -> str:
        gid = self.uid("rg")
        stops = _stops(colours, offsets, opacities)
        focus = f' fx="{f(fx)}" fy="{f(fy)}"' if fx is not None else ""
        self.defs.append(f'<radialGradient id="{gid}" cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}"{focus}>{stops}</radialGradient>')
        return f"url(#{gid})"

    def radial_abs(self, colours, cx, cy, r, offsets=None, opacities=None) -> str:
        gid = self.uid("ra")
        stops = _stops(colours, offsets, opacities)
        self.defs.append(f'<radialGradient id="{gid}" gradientUnits="userSpaceOnUse" cx="{f(cx)}" cy="{f(cy)}" '
                         f'r="{f(r)}">{stops}</radialGradient>')
        return f"url(#{gid})"

    # ----- filters -------------------------------------------------------
    def shadow(self, dy=4.0, blur=4.0, opacity=0.6, colour="#000", dx=0.0) -> str:
        fid = self.uid("sh")
        self.defs.append(
            f'<filter id="{fid}" x="-30%" y="-30%" width="160%" height="170%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{f(blur)}"/>'
            f'<feOffset dx="{f(dx)}" dy="{f(dy)}" result="b"/>'
            f'<feFlood flood-color="{colour}" flood-opacity="{f(opacity)}"/>'
            f'<feComposite in2="b" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{fid})"

    def glow(self, blur=8.0, colour="#ffd84a", opacity=0.9) -> str:
        fid = self.uid("gl")
        self.defs.append(
            f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
            f'<feGaussianBlur in="SourceAlpha" stdDeviation="{f(blur)}" result="b"/>'
            f'<feFlood flood-color="{colour}" flood-opacity="{f(opacity)}"/>'
            f'<feComposite in2="b" operator="in"/>'
            f'<feMerge><feMergeNode/><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>')
        return f"url(#{fid})"

    def blur(self, amount: float) -> str:
        fid = self.uid("bl")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{f(amount)}"/></filter>')
        return f"url(#{fid})"

    def clip(self, shape: str) -> str:
        cid = self.uid("cp")
        self.defs.append(f'<clipPath id="{cid}">{shape}</clipPath>')
        return f"url(#{cid})"

    # ----- output --------------------------------------------------------
    def done(self) -> tuple[str, int, int]:
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}"><defs>{"".join(self.defs)}</defs>{"".join(self.body)}</svg>')
        return text, self.w, self.h


# ----- shapes -----------------------------------------------------------
def rrect(x, y, w, h, r, extra="") -> str:
    return f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}" rx="{f(r)}" {extra}/>'


def circle(cx, cy, r, extra="") -> str:
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {extra}/>'


def ellipse(cx, cy, rx, ry, extra="") -> str:
    return f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" {extra}/>'


def poly(points, extra="") -> str:
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polygon points="{pts}" {extra}/>'


def path(d: str, extra="") -> str:
    return f'<path d="{d}" {extra}/>'


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rays(cx, cy, r, n, width_deg, rot=0.0) -> str:
    """A sunburst path: n wedges from the centre out to radius r."""
    d = []
    for i in range(n):
        a0 = math.radians(rot + i * 360.0 / n - width_deg / 2)
        a1 = math.radians(rot + i * 360.0 / n + width_deg / 2)
        d.append(f"M{f(cx)},{f(cy)} L{f(cx + r * math.cos(a0))},{f(cy + r * math.sin(a0))} "
                 f"L{f(cx + r * math.cos(a1))},{f(cy + r * math.sin(a1))} Z")
    return " ".join(d)


# ----- composite pieces ---------------------------------------------------
def glossy_panel(s: Svg, x, y, w, h, r, colours, stroke=None, stroke_w=4.0, shadow=True, gloss=0.45,
                 inner=None) -> str:
    """Rounded panel with a vertical gradient, a rim, a top gloss and a soft shadow."""
    fill = s.linear(colours)
    rim = stroke or s.linear([GOLD[0], GOLD[2], GOLD[3]])
    parts = []
    filt = f' filter="{s.shadow(dy=h * 0.04 + 2, blur=h * 0.03 + 2, opacity=0.55)}"' if shadow else ""
    parts.append(f'<g{filt}>')
    parts.append(rrect(x, y, w, h, r, f'fill="{rim}"'))
    parts.append(rrect(x + stroke_w, y + stroke_w, w - 2 * stroke_w, h - 2 * stroke_w, max(r - stroke_w, 1),
                       f'fill="{fill}"'))
    parts.append('</g>')
    if inner:
        parts.append(rrect(x + stroke_w + 2, y + stroke_w + 2, w - 2 * stroke_w - 4, h - 2 * stroke_w - 4,
                           max(r - stroke_w - 2, 1), f'fill="none" stroke="{inner}" stroke-width="2" opacity="0.6"'))
    if gloss:
        g = s.linear(["#ffffff", "#ffffff"], opacities=[gloss, 0.02])
        gh = (h - 2 * stroke_w) * 0.48
        parts.append(rrect(x + stroke_w + 3, y + stroke_w + 2, w - 2 * stroke_w - 6, gh, max(r - stroke_w - 2, 1),
                           f'fill="{g}"'))
    return "".join(parts)


def text(s: Svg, x, y, content: str, size: float, font=BEBAS, fill="#fff", stroke=None, stroke_w=0.0,
         anchor="middle", shadow=True, extra="", letter=None) -> str:
    """Outlined text with a drop shadow; fill may be a gradient url."""
    st = f' stroke="{stroke}" stroke-width="{f(stroke_w)}" paint-order="stroke" stroke-linejoin="round"' if stroke else ""
    ls = f' letter-spacing="{f(letter)}"' if letter is not None else ""
    t = (f'<text x="{f(x)}" y="{f(y)}" {font} font-size="{f(size)}" text-anchor="{anchor}" '
         f'fill="{fill}"{st}{ls} {extra}>{escape(content)}</text>')
    if shadow:
        return f'<g filter="{s.shadow(dy=size * 0.06 + 1, blur=size * 0.04 + 1, opacity=0.7)}">{t}</g>'
    return t


def gold_text(s: Svg, x, y, content, size, font=BEBAS, anchor="middle", stroke=GOLD_DARK, extra="") -> str:
    fill = s.linear(["#fffbe0", "#ffe15a", "#f5a800", "#c97400"], offsets=[0, 0.45, 0.55, 1])
    return text(s, x, y, content, size, font=font, fill=fill, stroke=stroke, stroke_w=size * 0.12,
                anchor=anchor, extra=extra)


def coin(s: Svg, cx, cy, r, tilt=1.0) -> str:
    """A gold coin with a rim, a raised star and a specular highlight; tilt < 1 squashes it."""
    body = s.radial(["#fff6b8", "#ffd23a", "#e59a00", "#9c5a00"], cx=0.38, cy=0.32, r=0.75,
                    offsets=[0, 0.35, 0.75, 1])
    face = s.radial(["#ffe98a", "#f8bb12", "#d48400"], cx=0.4, cy=0.35, r=0.7)
    star = s.linear(["#fff9d0", "#ffd000", "#c97a00"])
    ry = r * tilt
    parts = [f'<g>',
             ellipse(cx, cy + r * 0.08, r, ry, 'fill="#7a4200"'),
             ellipse(cx, cy, r, ry, f'fill="{body}" stroke="#8a5000" stroke-width="{f(r * 0.05)}"'),
             ellipse(cx, cy, r * 0.76, ry * 0.76, f'fill="{face}" stroke="#b06c00" stroke-width="{f(r * 0.04)}"')]
    pts = [(cx + (px - cx), cy + (py - cy) * tilt) for px, py in star_points(cx, cy, r * 0.5, r * 0.22)]
    parts.append(poly(pts, f'fill="{star}" stroke="#a86200" stroke-width="{f(r * 0.03)}" stroke-linejoin="round"'))
    hl = s.linear(["#ffffff", "#ffffff"], opacities=[0.75, 0])
    parts.append(ellipse(cx - r * 0.22, cy - ry * 0.42, r * 0.5, ry * 0.26,
                         f'fill="{hl}" transform="rotate(-25 {f(cx - r * 0.22)} {f(cy - ry * 0.42)})"'))
    parts.append('</g>')
    return "".join(parts)


def sparkle(cx, cy, r, colour="#ffffff", opacity=1.0) -> str:
    """Four-pointed glint."""
    k = r * 0.18
    d = (f"M{f(cx)},{f(cy - r)} Q{f(cx + k)},{f(cy - k)} {f(cx + r)},{f(cy)} "
         f"Q{f(cx + k)},{f(cy + k)} {f(cx)},{f(cy + r)} Q{f(cx - k)},{f(cy + k)} {f(cx - r)},{f(cy)} "
         f"Q{f(cx - k)},{f(cy - k)} {f(cx)},{f(cy - r)} Z")
    return path(d, f'fill="{colour}" opacity="{f(opacity)}"')


def extruded_text(s: Svg, x, y, content: str, size: float, font=BEBAS, depth=None, face=None,
                  side=("#c77800", "#6b3300"), stroke="#3b1600", anchor="middle", letter=None) -> str:
    """Big 3D title lettering: a dark extrusion, an outline, a gradient face and a shine line."""
    depth = depth if depth is not None else size * 0.08
    face = face or s.linear(["#fffde8", "#ffe680", "#ffc21a", "#f08c00", "#ffd34d"],
                            offsets=[0, 0.35, 0.5, 0.8, 1])
    ls = f' letter-spacing="{f(letter)}"' if letter is not None else ""
    base = f'{font} font-size="{f(size)}" text-anchor="{anchor}"{ls}'
    parts = [f'<g filter="{s.shadow(dy=size * 0.1, blur=size * 0.06, opacity=0.75)}">']
    steps = max(2, int(depth / 1.5))
    for i in range(steps, 0, -1):
        dy = depth * i / steps
        col = side[1] if i > steps / 2 else side[0]
        parts.append(f'<text x="{f(x)}" y="{f(y + dy)}" {base} fill="{col}" stroke="{stroke}" '
                     f'stroke-width="{f(size * 0.11)}" stroke-linejoin="round" paint-order="stroke">{escape(content)}</text>')
    parts.append(f'<text x="{f(x)}" y="{f(y)}" {base} fill="{face}" stroke="{stroke}" stroke-width="{f(size * 0.07)}" '
                 f'stroke-linejoin="round" paint-order="stroke">{escape(content)}</text>')
    shine = s.linear(["#ffffff", "#ffffff"], opacities=[0.85, 0])
    parts.append(f'<text x="{f(x)}" y="{f(y)}" {base} fill="none" stroke="{shine}" stroke-width="{f(size * 0.015)}" '
                 f'opacity="0.8">{escape(content)}</text>')
    parts.append('</g>')
    return "".join(parts)


def bokeh(s: Svg, w, h, count, colours, seed=7, rmin=6, rmax=30, opacity=0.35) -> str:
    """Soft out-of-focus casino lights, placed by a fixed pseudo-random sequence."""
    import random
    rnd = random.Random(seed)
    b = s.blur(3)
    parts = [f'<g filter="{b}">']
    for _ in range(count):
        c = rnd.choice(colours)
        parts.append(circle(rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(rmin, rmax),
                            f'fill="{c}" opacity="{f(rnd.uniform(opacity * 0.4, opacity))}"'))
    parts.append('</g>')
    return "".join(parts)


def diamond_pattern(s: Svg, size=40, colour="#ffffff", opacity=0.05) -> str:
    pid = s.uid("pt")
    half = size / 2
    s.defs.append(f'<pattern id="{pid}" width="{size}" height="{size}" patternUnits="userSpaceOnUse">'
                  f'<path d="M{f(half)},0 L{size},{f(half)} L{f(half)},{size} L0,{f(half)} Z" fill="none" '
                  f'stroke="{colour}" stroke-width="1.5" opacity="{f(opacity)}"/></pattern>')
    return f"url(#{pid})"
