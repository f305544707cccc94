"""Placeholder machine module: shows the interface build.py expects.

build.py skips modules whose name starts with "_", so this file never
lands in the resources. Copy it to <catalogue name>.py to start a machine.
"""


def _square(colour: str, label: str, size: int) -> str:
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" viewBox="0 0 {size} {size}">
  <rect x="6" y="6" width="{size - 12}" height="{size - 12}" rx="24" fill="{colour}" stroke="#fff" stroke-width="6"/>
  <text x="{size / 2}" y="{size * 0.62}" font-family="Bebas Neue" font-size="{size * 0.4}" fill="#fff" text-anchor="middle">{label}</text>
</svg>'''


def build() -> dict[str, tuple[str, int, int]]:
    files: dict[str, tuple[str, int, int]] = {}
    for n in range(1, 10):
        files[f"images/tiles/{n}.png"] = (_square("#6a2c91", str(n), 180), 180, 180)
    for name in ("scatter", "wild", "bonus"):
        files[f"images/tiles/{name}.png"] = (_square("#c8102e", name.upper(), 180), 180, 180)
    files["images/cover.png"] = (_square("#f2b705", "EXAMPLE", 450), 450, 450)
    return files
