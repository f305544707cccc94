"""The shared UI art: every module lists its pictures (path relative to the
resource directory -> (svg, width, height) at 1x) and the role of each."""
from __future__ import annotations

import importlib

MODULES = ["splash", "icons", "bars", "buttons", "lobby", "controls", "overlays", "dialogs", "dialogs_offers",
           "wheel", "shop", "piggy", "paytable", "covers"]


def build_all():
    """Yields (module name, files) for every UI module."""
    for name in MODULES:
        mod = importlib.import_module(f"ui.{name}")
        yield name, mod.build()


def roles() -> dict[str, str]:
    out = {}
    for name in MODULES:
        out.update(importlib.import_module(f"ui.{name}").ROLES)
    return out
