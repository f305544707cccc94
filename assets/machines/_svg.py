"""Small SVG toolkit for the machine art: documents with shared defs,
gradients, filters, colour arithmetic, Bebas Neue text fitting and inlined
Twemoji motifs.

Everything here produces plain SVG 1.1 that librsvg renders the same way on
every run: no external references, no randomness without an explicit seed.
"""

import math
import os
import re

# --- colours -----------------------------------------------------------------


def rgb(c):
    c = c.lstrip("#")
    if len(c) == 3:
        c = "".join(ch * 2 for ch in c)
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def hexc(r, g, b):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in (r, g, b))


def mix(a, b, t):
    ra, rb = rgb(a), rgb(b)
    return hexc(*(x + (y - x) * t for x, y in zip(ra, rb)))


def lighten(c, t):
    return mix(c, "#ffffff", t)


def darken(c, t):
    return mix(c, "#000000", t)


def f(v):
    """Compact number formatting keeps the SVG small and stable."""
    if isinstance(v, float):
        s = ("%.2f" % v).rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


# --- metal and material gradients used by frames and rims --------------------

METALS = {
    "bronze": ["#ffd9b0", "#c9803f", "#7a4018", "#e0a060", "#8a4a1c"],
    "silver": ["#ffffff", "#c9d2db", "#6f7b88", "#eef3f7", "#8893a0"],
    "gold": ["#fff6c0", "#f7c531", "#a0600a", "#ffe47a", "#b87412"],
    "rosegold": ["#ffe6e6", "#e9a0a8", "#8c4a58", "#f8c8cc", "#a45a68"],
    "copper": ["#ffd0b0", "#d77a45", "#6e3015", "#f0a070", "#8a3e1a"],
    "chrome": ["#ffffff", "#9aa7b5", "#2c3440", "#dfe6ee", "#56616e"],
    "iron": ["#b8c0b0", "#687060", "#262a22", "#8a9280", "#3a4034"],
    "wood": ["#e0a868", "#a8652c", "#5a3010", "#c88648", "#6e3c16"],
    "bamboo": ["#f4e6a0", "#c8b050", "#6c5a18", "#e0cc70", "#857020"],
}


# --- Bebas Neue advance widths (em units), read from the font's hmtx ---------
# The build renders with the Regular face only (assets/pipeline/fonts.py), so
# these are its metrics and texts ask for no other weight.

_ADV = {' ': 0.155, '!': 0.158, "'": 0.151, '&': 0.408, ',': 0.16, '-': 0.265,
        '.': 0.155, '?': 0.361, ':': 0.155, '0': 0.389, '1': 0.338, '2': 0.387,
        '3': 0.387, '4': 0.4, '5': 0.387, '6': 0.389, '7': 0.387, '8': 0.392,
        '9': 0.389, 'A': 0.422, 'B': 0.392, 'C': 0.38, 'D': 0.396, 'E': 0.36,
        'F': 0.34, 'G': 0.383, 'H': 0.408, 'I': 0.158, 'J': 0.255, 'K': 0.409,
        'L': 0.337, 'M': 0.523, 'N': 0.409, 'O': 0.389, 'P': 0.374, 'Q': 0.402,
        'R': 0.394, 'S': 0.372, 'T': 0.363, 'U': 0.387, 'V': 0.418, 'W': 0.583,
        'X': 0.435, 'Y': 0.406, 'Z': 0.379}

FONT = "Bebas Neue"


def text_width(s, size, spacing=0.0):
    w = sum(_ADV.get(ch, 0.396) for ch in s.upper()) * size
    return w + spacing * max(0, len(s) - 1)


def fit_size(s, size, max_width, spacing=0.0):
    w = text_width(s, size, spacing)
    return size if w <= max_width else size * max_width / w


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# --- Twemoji -------------------------------------------------------------------

def _twemoji_dir():
    env = os.environ.get("PLUMORA_TWEMOJI_DIR")
    if env:
        return env
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "node_modules", "@twemoji", "svg")


_EMOJI_CACHE = {}
_SVG_OPEN = re.compile(r"^\s*<svg[^>]*>", re.S)


def emoji_body(code):
    """Inner markup of one Twemoji file (36 x 36 view box)."""
    if code not in _EMOJI_CACHE:
        path = os.path.join(_twemoji_dir(), code + ".svg")
        try:
            with open(path, encoding="utf-8") as fh:
                raw = fh.read()
        except FileNotFoundError:
            raise FileNotFoundError(
                "Twemoji motif %s not found in %s; run `npm install` in assets/"
                % (code, _twemoji_dir())) from None
        body = _SVG_OPEN.sub("", raw, count=1)
        body = body[:body.rfind("</svg>")]
        _EMOJI_CACHE[code] = body
    return _EMOJI_CACHE[code]


class Doc:
    """One SVG document: collects defs with unique ids and body markup."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self._n = 0
        self._cache = {}

    def uid(self, prefix="d"):
        self._n += 1
        return "%s%d" % (prefix, self._n)

    def add(self, *parts):
        self.body.extend(p for p in parts if p)

    def wrap(self, start, open_tag, close_tag):
        """Encloses everything added since body index `start` in one element."""
        self.body[start:] = [open_tag] + self.body[start:] + [close_tag]

    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            extra = "" if op == 1 else ' stop-opacity="%s"' % f(op)
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (f(off), col, extra))
        return "".join(out)

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        key = ("lin", tuple(map(tuple, stops)), x1, y1, x2, y2, user)
        if key in self._cache:
            return self._cache[key]
        gid = self.uid("lg")
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
                         % (gid, f(x1), f(y1), f(x2), f(y2), units, self._stops(stops)))
        self._cache[key] = "url(#%s)" % gid
        return self._cache[key]

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, user=False):
        key = ("rad", tuple(map(tuple, stops)), cx, cy, r, fx, fy, user)
        if key in self._cache:
            return self._cache[key]
        gid = self.uid("rg")
        foc = ""
        if fx is not None:
            foc = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
                         % (gid, f(cx), f(cy), f(r), foc, units, self._stops(stops)))
        self._cache[key] = "url(#%s)" % gid
        return self._cache[key]

    def metal(self, name, vertical=True):
        m = METALS[name]
        stops = [(0, m[0]), (0.22, m[1]), (0.5, m[2]), (0.72, m[3]), (1, m[4])]
        if vertical:
            return self.linear(stops, 0, 0, 0.25, 1)
        return self.linear(stops, 0, 0, 1, 0.25)

    def shadow(self, dy=4, blur=4, opacity=0.5, color="#000000", dx=0):
        key = ("shadow", dx, dy, blur, opacity, color)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("sh")
        self.defs.append(
            '<filter id="%s" x="-30%%" y="-30%%" width="160%%" height="160%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s"/>'
            '<feOffset dx="%s" dy="%s" result="o"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="o" operator="in" result="s"/>'
            '<feMerge><feMergeNode in="s"/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, f(blur), f(dx), f(dy), color, f(opacity)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def glow(self, blur=6, color="#ffffff", opacity=0.9):
        key = ("glow", blur, color, opacity)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("gl")
        self.defs.append(
            '<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="%s" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="%s"/>'
            '<feComposite in2="b" operator="in" result="g"/>'
            '<feMerge><feMergeNode in="g"/><feMergeNode in="g"/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, f(blur), color, f(opacity)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def blur(self, amount):
        key = ("blur", amount)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("bl")
        self.defs.append('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                         '<feGaussianBlur stdDeviation="%s"/></filter>' % (fid, f(amount)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def volume(self, lx, ly, depth=3.0, shine=0.4, shadow_dy=4, shadow_op=0.45):
        """Soft specular bevel plus a drop shadow: gives flat motifs some body.
        (lx, ly) is the light's position in the user space of the element."""
        key = ("vol", lx, ly, depth, shine, shadow_dy, shadow_op)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("vo")
        self.defs.append(
            '<filter id="%s" x="-25%%" y="-25%%" width="150%%" height="150%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="2" result="b"/>'
            '<feSpecularLighting in="b" surfaceScale="%s" specularConstant="0.9" specularExponent="16" '
            'lighting-color="#ffffff" result="s"><fePointLight x="%s" y="%s" z="160"/></feSpecularLighting>'
            '<feComposite in="s" in2="SourceAlpha" operator="in" result="s2"/>'
            '<feComposite in="SourceGraphic" in2="s2" operator="arithmetic" k1="0" k2="1" k3="%s" k4="0" result="lit"/>'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="3"/>'
            '<feOffset dy="%s" result="o"/>'
            '<feFlood flood-color="#000000" flood-opacity="%s"/>'
            '<feComposite in2="o" operator="in" result="sh"/>'
            '<feMerge><feMergeNode in="sh"/><feMergeNode in="lit"/></feMerge></filter>'
            % (fid, f(depth), f(lx), f(ly), f(shine), f(shadow_dy), f(shadow_op)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def desaturate(self, amount=0.15):
        key = ("desat", amount)
        if key in self._cache:
            return self._cache[key]
        fid = self.uid("ds")
        self.defs.append('<filter id="%s"><feColorMatrix type="saturate" values="%s"/></filter>' % (fid, f(amount)))
        self._cache[key] = "url(#%s)" % fid
        return self._cache[key]

    def clip(self, shape_markup):
        cid = self.uid("cp")
        self.defs.append('<clipPath id="%s">%s</clipPath>' % (cid, shape_markup))
        return "url(#%s)" % cid

    def emoji(self, code, cx, cy, size, rotate=0, flip=False, opacity=1, filt=None):
        """Inline one Twemoji motif centred on (cx, cy); ids are made unique."""
        body = emoji_body(code)
        if "id=" in body:
            pfx = self.uid("e") + "-"
            body = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (pfx, m.group(1)), body)
            body = re.sub(r'url\(#([^)]+)\)', lambda m: "url(#%s%s)" % (pfx, m.group(1)), body)
            body = re.sub(r'href="#([^"]+)"', lambda m: 'href="#%s%s"' % (pfx, m.group(1)), body)
        s = size / 36.0
        tr = "translate(%s %s)" % (f(cx), f(cy))
        if rotate:
            tr += " rotate(%s)" % f(rotate)
        tr += " scale(%s %s) translate(-18 -18)" % (f(-s if flip else s), f(s))
        attrs = ""
        if opacity != 1:
            attrs += ' opacity="%s"' % f(opacity)
        inner = '<g transform="%s">%s</g>' % (tr, body)
        if filt:
            return '<g filter="%s"%s>%s</g>' % (filt, attrs, inner)
        return '<g%s>%s</g>' % (attrs, inner)

    def text(self, s, x, y, size, fill="#ffffff", stroke=None, stroke_width=0, anchor="middle",
             max_width=None, spacing=0.0, filt=None, outer=None, outer_width=0, opacity=1):
        """Bebas Neue text; `y` is the baseline. `outer` adds a second, wider
        stroke behind the first for a sticker-like outline."""
        if max_width:
            size = fit_size(s, size, max_width, spacing)
        common = ('font-family="%s" font-size="%s" text-anchor="%s"'
                  % (FONT, f(float(size)), anchor))
        if spacing:
            common += ' letter-spacing="%s"' % f(float(spacing))
        parts = []
        if outer:
            parts.append('<text x="%s" y="%s" %s fill="%s" stroke="%s" stroke-width="%s" '
                         'stroke-linejoin="round">%s</text>'
                         % (f(x), f(y), common, outer, outer, f(outer_width), esc(s)))
        st = ""
        if stroke:
            st = (' stroke="%s" stroke-width="%s" stroke-linejoin="round" paint-order="stroke"'
                  % (stroke, f(stroke_width)))
        parts.append('<text x="%s" y="%s" %s fill="%s"%s>%s</text>' % (f(x), f(y), common, fill, st, esc(s)))
        attrs = ""
        if filt:
            attrs += ' filter="%s"' % filt
        if opacity != 1:
            attrs += ' opacity="%s"' % f(opacity)
        return "<g%s>%s</g>" % (attrs, "".join(parts))

    def svg(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                'width="%d" height="%d" viewBox="0 0 %d %d"><defs>%s</defs>%s</svg>'
                % (self.width, self.height, self.width, self.height, "".join(self.defs), "".join(self.body)))


# --- shapes ---------------------------------------------------------------------

def pts(points):
    return " ".join("%s,%s" % (f(float(x)), f(float(y))) for x, y in points)


def star_points(cx, cy, r_out, r_in, n, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def polygon_points(cx, cy, r, n, rot=-90):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


def rounded_polygon_path(points, radius):
    """Closed path through `points` with every corner rounded."""
    n = len(points)
    d = []
    for i in range(n):
        p0, p1, p2 = points[i - 1], points[i], points[(i + 1) % n]
        v1 = (p0[0] - p1[0], p0[1] - p1[1])
        v2 = (p2[0] - p1[0], p2[1] - p1[1])
        l1, l2 = math.hypot(*v1), math.hypot(*v2)
        r = min(radius, l1 / 2, l2 / 2)
        a = (p1[0] + v1[0] / l1 * r, p1[1] + v1[1] / l1 * r)
        b = (p1[0] + v2[0] / l2 * r, p1[1] + v2[1] / l2 * r)
        d.append("%s %s %s Q %s %s %s %s" % ("M" if i == 0 else "L", f(a[0]), f(a[1]),
                                             f(p1[0]), f(p1[1]), f(b[0]), f(b[1])))
    return " ".join(d) + " Z"


def rrect_path(x, y, w, h, r):
    return rounded_polygon_path([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], r)


def rays_path(cx, cy, r, n, width_frac=0.5, rot=0):
    """n wedge rays from the centre, each `width_frac` of its sector."""
    d = []
    for i in range(n):
        a0 = math.radians(rot + i * 360.0 / n)
        a1 = a0 + math.radians(360.0 / n * width_frac)
        d.append("M %s %s L %s %s L %s %s Z" % (
            f(cx), f(cy), f(cx + r * math.cos(a0)), f(cy + r * math.sin(a0)),
            f(cx + r * math.cos(a1)), f(cy + r * math.sin(a1))))
    return " ".join(d)


def sparkle(cx, cy, r, fill="#ffffff", opacity=1):
    """Four-pointed glint."""
    k = r * 0.18
    d = ("M %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Q %s %s %s %s Z" % (
        f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy), f(cx + k), f(cy + k),
        f(cx), f(cy + r), f(cx - k), f(cy + k), f(cx - r), f(cy), f(cx - k), f(cy - k),
        f(cx), f(cy - r)))
    op = "" if opacity == 1 else ' opacity="%s"' % f(opacity)
    return '<path d="%s" fill="%s"%s/>' % (d, fill, op)
