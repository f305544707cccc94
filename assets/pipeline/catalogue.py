"""The facts about machines and sounds that decide what the build makes and where it goes."""

import json
from pathlib import Path

# The machine list is machines/machines.json at the top of the tree, shared with the C++ build.
MACHINES_JSON = Path(__file__).resolve().parents[2] / "machines" / "machines.json"
_LIST = json.loads(MACHINES_JSON.read_text(encoding="utf-8"))

# (name, filesOnServer) in catalogue order; comingSoon has only a cover.
MACHINES = [(m["name"], m["filesOnServer"]) for m in _LIST["machines"]]
COMING_SOON = _LIST["comingSoon"]["name"]
PLAYABLE = [name for name, _ in MACHINES]
ON_SERVER = {name: on for name, on in MACHINES}
LEVEL = {m["name"]: m["level"] for m in _LIST["machines"]}

SAMPLE_RATE = 32000

# Files every playable machine must have, relative to machines/<name>/, with 1x sizes.
TILE_NAMES = [str(n) for n in range(1, 10)] + ["scatter", "wild", "bonus"]
MACHINE_PICTURES = {
    "images/layout/bg.png": (1365, 768),
    "images/layout/slots-bg.png": (900, 540),
    "images/layout/slots-frame.png": None,  # size is the machine's choice
    "images/bonus/hiddenItem/bonus-bg.png": (1365, 768),
    "images/bonus/hiddenItem/item.png": None,
    "images/bonus/hiddenItem/ends.png": None,
    "images/bonus/hiddenItem/all.png": None,
    "images/cover.png": (450, 450),
}
for _t in TILE_NAMES:
    MACHINE_PICTURES[f"images/tiles/{_t}.png"] = (180, 180)

SERVER_PREFIX = "plumoraslots/machines"


def machine_tree(name: str, rel: str) -> str:
    """'resources' or 'server' for a machine file: covers always ship with the game."""
    if rel == "images/cover.png" or not ON_SERVER.get(name, False):
        return "resources"
    return "server"


def machine_dest(name: str, rel: str) -> tuple[str, str]:
    """(tree, path inside that tree) of a machine file."""
    tree = machine_tree(name, rel)
    if tree == "resources":
        return tree, f"machines/{name}/{rel}"
    return tree, f"{SERVER_PREFIX}/{name}/{rel}"
