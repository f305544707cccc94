"""Motifs: what a symbol, cover or bonus item shows.

A motif is one of
- a Twemoji code ("1f9c1"),
- a list of parts (code or callable, dx, dy, scale[, rotate]) with offsets
  and scale as fractions of the motif's size, drawn in order,
- a callable (doc, cx, cy, size) -> markup, for the few things no emoji has.
"""

from _svg import f


def draw(doc, motif, cx, cy, size, filt=None, rotate=0, flip=False):
    if callable(motif):
        out = motif(doc, cx, cy, size)
    elif isinstance(motif, str):
        out = doc.emoji(motif, cx, cy, size, rotate=rotate, flip=flip)
        rotate = 0
    else:
        parts = []
        for part in motif:
            m, dx, dy, sc = part[:4]
            rot = part[4] if len(part) > 4 else 0
            if callable(m):
                parts.append(m(doc, cx + dx * size, cy + dy * size, size * sc))
            else:
                parts.append(doc.emoji(m, cx + dx * size, cy + dy * size, size * sc, rotate=rot))
        out = "".join(parts)
    if rotate:
        out = '<g transform="rotate(%s %s %s)">%s</g>' % (f(rotate), f(cx), f(cy), out)
    if filt:
        out = '<g filter="%s">%s</g>' % (filt, out)
    return out


def _local(cx, cy, size, body):
    s = size / 36.0
    return '<g transform="translate(%s %s) scale(%s) translate(-18 -18)">%s</g>' % (
        f(cx), f(cy), f(s), body)


def crowned(code):
    """A motif wearing a small crown: marks the top of a ladder."""
    return [(code, 0, 0.06, 0.92), ("1f451", 0.02, -0.36, 0.42, -8)]


def beach_ball(doc, cx, cy, size):
    """Six panels curving away from a pole near the top left, as seen on a ball."""
    import math
    pole, centre, r = (12.5, 11.0), (18.0, 18.0), 16.0
    colours = ["#e8333c", "#ffffff", "#1f6fe0", "#ffffff", "#ffc21a", "#ffffff"]
    panels = []
    for i in range(6):
        a0 = math.radians(-100 + i * 60)
        a1 = math.radians(-100 + (i + 1) * 60)
        r0 = (centre[0] + r * math.cos(a0), centre[1] + r * math.sin(a0))
        r1 = (centre[0] + r * math.cos(a1), centre[1] + r * math.sin(a1))
        c0 = (pole[0] + (r0[0] - centre[0]) * 0.75, pole[1] + (r0[1] - centre[1]) * 0.75)
        c1 = (pole[0] + (r1[0] - centre[0]) * 0.75, pole[1] + (r1[1] - centre[1]) * 0.75)
        panels.append('<path d="M %s %s Q %s %s %s %s A 16 16 0 0 1 %s %s Q %s %s %s %s Z" fill="%s"/>'
                      % (f(pole[0]), f(pole[1]), f(c0[0]), f(c0[1]), f(r0[0]), f(r0[1]), f(r1[0]), f(r1[1]),
                         f(c1[0]), f(c1[1]), f(pole[0]), f(pole[1]), colours[i]))
    shade = doc.radial([(0, "#000000", 0), (0.65, "#000000", 0), (1, "#0a1a40", 0.35)], 0.38, 0.32, 0.72)
    gloss = doc.radial([(0, "#ffffff", 0.9), (1, "#ffffff", 0)])
    body = ('%s<circle cx="%s" cy="%s" r="2.6" fill="#ffffff" stroke="#c8ccd8" stroke-width="0.4"/>'
            '<circle cx="18" cy="18" r="16" fill="%s"/>'
            '<circle cx="18" cy="18" r="16" fill="none" stroke="#1d3557" stroke-opacity="0.55" stroke-width="0.8"/>'
            '<ellipse cx="23" cy="9.5" rx="4" ry="2.2" fill="%s" transform="rotate(30 23 9.5)"/>'
            % ("".join(panels), f(pole[0]), f(pole[1]), shade, gloss))
    return _local(cx, cy, size, body)


def _chef_hat_body(doc, spooky):
    white = doc.linear([(0, "#ffffff"), (1, "#d9dde6")])
    band = doc.linear([(0, "#f4f4f8"), (1, "#b8bcc8")])
    y = 0 if spooky else 3
    body = ('<g transform="translate(0 %s)"><g fill="%s" stroke="#8a90a0" stroke-width="0.7">'
            '<circle cx="10" cy="11" r="7"/><circle cx="26" cy="11" r="7"/>'
            '<circle cx="18" cy="7.5" r="8.5"/>'
            '<path d="M7 13 Q18 18 29 13 L27 23 L9 23 Z"/></g>'
            '<rect x="8" y="21.5" width="20" height="7" rx="1.8" fill="%s" stroke="#8a90a0" stroke-width="0.7"/>'
            '<path d="M13 14 L14 22 M18 13 L18 22 M23 14 L22 22" stroke="#b8bdc9" stroke-width="0.8" fill="none"/>'
            % (y, white, band))
    if spooky:
        glow = doc.radial([(0, "#ffe0e0"), (0.3, "#ff2a2a"), (1, "#ff0000", 0)])
        body = ('<ellipse cx="18" cy="30.5" rx="11.5" ry="5.5" fill="#12001a"/>' + body +
                '<path d="M8 24.5 h20 v2 h-20 z" fill="#7a0012" opacity="0.85"/>'
                '<path d="M10 26.5 q0.9 4.5 1.8 0 M15.5 27 q0.7 3.4 1.4 0 M24 26.5 q0.8 5 1.6 0" '
                'stroke="#b3001b" stroke-width="1.3" fill="none" stroke-linecap="round"/>'
                '<circle cx="13.5" cy="31.5" r="3.2" fill="%s"/><circle cx="22.5" cy="31.5" r="3.2" fill="%s"/>'
                '<ellipse cx="13.5" cy="31.5" rx="1.5" ry="0.9" fill="#fff4c0"/>'
                '<ellipse cx="22.5" cy="31.5" rx="1.5" ry="0.9" fill="#fff4c0"/>' % (glow, glow))
    return body + "</g>"


def chef_hat(doc, cx, cy, size):
    return _local(cx, cy, size, _chef_hat_body(doc, False))


def spooky_chef_hat(doc, cx, cy, size):
    return _local(cx, cy, size, _chef_hat_body(doc, True))


def pyramid(doc, cx, cy, size):
    lit = doc.linear([(0, "#ffe3a0"), (1, "#d9a441")], 0, 0, 1, 0)
    dark = doc.linear([(0, "#b07a28"), (1, "#7a4e14")], 0, 0, 1, 0)
    cap = doc.linear([(0, "#fff6c0"), (0.5, "#f7c531"), (1, "#a0600a")])
    body = ('<path d="M18 3 L34 32 L18 32 Z" fill="%s"/>'
            '<path d="M18 3 L2 32 L18 32 Z" fill="%s"/>'
            '<g stroke="#8a5a18" stroke-width="0.5" opacity="0.7">'
            '<path d="M11.4 15 H24.6 M8.1 21 H27.9 M4.8 27 H31.2"/>'
            '<path d="M14 15 V21 M22 15 V21 M11 21 V27 M18 21 V27 M25 21 V27 M8 27 V32 M15 27 V32 M22 27 V32 M29 27 V32"/></g>'
            '<path d="M18 3 L22.4 11 L13.6 11 Z" fill="%s" stroke="#7a4a08" stroke-width="0.4"/>'
            '<ellipse cx="18" cy="8.2" rx="2.4" ry="1.3" fill="#ffffff"/><circle cx="18" cy="8.2" r="0.9" fill="#1a4fa0"/>'
            '<path d="M2 32 H34" stroke="#5a3a10" stroke-width="0.8"/>' % (dark, lit, cap))
    return _local(cx, cy, size, body)


def ankh(doc, cx, cy, size):
    gold = doc.linear([(0, "#fff6c0"), (0.3, "#f7c531"), (0.7, "#b87412"), (1, "#ffe47a")], 0, 0, 1, 1)
    shape = ('<ellipse cx="18" cy="10" rx="5.5" ry="7.5" fill="none" stroke-width="%s"/>'
             '<path d="M6 19.5 H30 M18 17 V34" stroke-width="%s" stroke-linecap="round" fill="none"/>')
    body = ('<g stroke="#5a3408">%s</g><g stroke="%s">%s</g>'
            '<circle cx="18" cy="19.5" r="1.6" fill="#2a6fd6" stroke="#0a2a60" stroke-width="0.4"/>'
            % (shape % (5.6, 6.4), gold, shape % (4, 4.8)))
    return _local(cx, cy, size, body)


def gold_record(doc, cx, cy, size):
    disc = doc.radial([(0, "#fff3b0"), (0.35, "#e8b830"), (0.7, "#b07a10"), (1, "#ffe080")], 0.45, 0.4, 0.6)
    body = ('<circle cx="18" cy="18" r="16.5" fill="%s" stroke="#6a4404" stroke-width="0.8"/>'
            '<g fill="none" stroke="#8a5a08" stroke-opacity="0.45" stroke-width="0.35">'
            '<circle cx="18" cy="18" r="14"/><circle cx="18" cy="18" r="12"/><circle cx="18" cy="18" r="10"/>'
            '<circle cx="18" cy="18" r="8"/></g>'
            '<path d="M6 10 A14 14 0 0 1 14 4.6" stroke="#ffffff" stroke-opacity="0.8" stroke-width="1.4" fill="none" stroke-linecap="round"/>'
            '<circle cx="18" cy="18" r="5.2" fill="#c8102e"/><circle cx="18" cy="18" r="1.3" fill="#3a2000"/>'
            % disc)
    return _local(cx, cy, size, body)


def question(doc, cx, cy, size):
    """A raised question-mark badge, for covers of things yet to come."""
    return doc.text("?", cx, cy + size * 0.36, size, fill=doc.linear([(0, "#fff6c0"), (0.5, "#ffd23a"), (1, "#e08a00")]),
                    stroke="#5a2a00", stroke_width=size * 0.08, outer="#ffffff", outer_width=size * 0.16)


def bush(doc, cx, cy, size):
    """A round leafy bush with two flowers: something to hide behind."""
    blobs = [(9, 22, 8), (27, 22, 8), (18, 14, 10), (11, 13, 7), (25, 13, 7), (18, 25, 9)]
    body = ['<ellipse cx="18" cy="31" rx="15" ry="3" fill="#000000" opacity="0.25"/>']
    for i, (x, y, r) in enumerate(blobs):
        g = doc.radial([(0, "#7cb342"), (0.6, "#2e7d32" if i % 2 else "#388e3c"), (1, "#0d3b10")], 0.4, 0.3, 0.75)
        body.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (x, y, r, g))
    for x, y in [(12, 12), (24, 21), (15, 24)]:
        body.append('<g transform="translate(%s %s)">' % (x, y) +
                    "".join('<ellipse cx="0" cy="-1.6" rx="1.3" ry="1.9" fill="#ff4f9a" transform="rotate(%s)"/>' % a
                            for a in (0, 72, 144, 216, 288)) +
                    '<circle r="0.9" fill="#ffeb3b"/></g>')
    return _local(cx, cy, size, "".join(body))
