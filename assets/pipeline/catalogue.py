"""The facts about machines and sounds that decide what the build makes and where it goes."""

# (name, filesOnServer) in catalogue order; comingSoon has only a cover.
MACHINES = [
    ("cupcakeCarnage", False),
    ("onTheFarm", False),
    ("summerBreeze", True),
    ("theHorror", True),
    ("doggyDreams", True),
    ("atTheMovies", True),
    ("pharaohsFortune", True),
    ("musicalTreasures", True),
    ("jungleJapes", True),
    ("globetrotting", True),
    ("itsACatsLife", True),
    ("culinaryCreations", True),
    ("fruitFrenzy", True),
    ("autumnAdventures", True),
]
COMING_SOON = "comingSoon"
PLAYABLE = [name for name, _ in MACHINES]
ON_SERVER = {name: on for name, on in MACHINES}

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
