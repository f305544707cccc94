"""Dialog panels and title ribbons shared by every dialog picture."""
from __future__ import annotations

from ui.kit import BEBAS, GOLD, RED, Svg, diamond_pattern, extruded_text, f, glossy_panel, path, poly, rrect, text


def ribbon(s: Svg, cx, cy, width, label, size=54, colours=None) -> str:
    """A red title ribbon with folded tails and gold lettering."""
    colours = colours or RED
    body = s.linear([colours[0], colours[1], colours[2]], offsets=[0, 0.45, 1])
    tail = colours[3]
    h = size * 1.25
    hw = width / 2
    parts = [f'<g filter="{s.shadow(dy=5, blur=5, opacity=0.55)}">',
             poly([(cx - hw + 30, cy - h * 0.2), (cx - hw - 40, cy - h * 0.2), (cx - hw - 10, cy + h * 0.25),
                   (cx - hw - 40, cy + h * 0.7), (cx - hw + 30, cy + h * 0.7)], f'fill="{tail}"'),
             poly([(cx + hw - 30, cy - h * 0.2), (cx + hw + 40, cy - h * 0.2), (cx + hw + 10, cy + h * 0.25),
                   (cx + hw + 40, cy + h * 0.7), (cx + hw - 30, cy + h * 0.7)], f'fill="{tail}"'),
             path(f"M{f(cx - hw)},{f(cy - h / 2)} Q{f(cx)},{f(cy - h / 2 - 18)} {f(cx + hw)},{f(cy - h / 2)} "
                  f"L{f(cx + hw)},{f(cy + h / 2)} Q{f(cx)},{f(cy + h / 2 - 18)} {f(cx - hw)},{f(cy + h / 2)} Z",
                  f'fill="{body}" stroke="{GOLD[1]}" stroke-width="4"'),
             '</g>']
    parts.append(extruded_text(s, cx, cy + size * 0.3, label, size, depth=size * 0.06, side=("#e09000", "#7a3a00"),
                               letter=2))
    return "".join(parts)


def panel(s: Svg, x, y, w, h, colours=None, r=34) -> str:
    """The body of a dialog: deep purple velvet, a gold rim, a faint pattern and an inner line."""
    colours = colours or ["#6a24b8", "#4b0f86", "#2e0660", "#1a0238"]
    parts = [glossy_panel(s, x, y, w, h, r, colours, stroke_w=7, gloss=0.18)]
    parts.append(rrect(x + 7, y + 7, w - 14, h - 14, r - 7, f'fill="{diamond_pattern(s, 36, "#ffd84a", 0.6)}" '
                                                             'opacity="0.25"'))
    parts.append(rrect(x + 16, y + 16, w - 32, h - 32, r - 14,
                       'fill="none" stroke="#ffd84a" stroke-opacity="0.45" stroke-width="2"'))
    return "".join(parts)


def well(s: Svg, x, y, w, h, r=18) -> str:
    """A dark recessed window where a number or text goes."""
    return (rrect(x, y, w, h, r, f'fill="{s.linear([GOLD[3], GOLD[1]])}"')
            + rrect(x + 3, y + 3, w - 6, h - 6, r - 3, f'fill="{s.linear(["#05000c", "#1a0338", "#2a0658"])}"'))


def caption(s: Svg, cx, cy, label, size=34, fill="#ffe15a", font=BEBAS) -> str:
    return text(s, cx, cy, label, size, font=font, fill=fill, stroke="#1a0238", stroke_w=size * 0.14, letter=1.5)


def dialog(w, h, title=None, title_width=None, top_margin=None, colours=None) -> Svg:
    """A full dialog picture: panel with its title ribbon across the top edge."""
    s = Svg(w, h)
    top = top_margin if top_margin is not None else (50 if title else 6)
    s.add(panel(s, 6, top, w - 12, h - top - 10, colours))
    if title:
        s.add(ribbon(s, w / 2, top + 6, title_width or min(w * 0.7, 560), title))
    return s
