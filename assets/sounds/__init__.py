"""Every sound the game plays: effects, the ambience loop and one spin-music bed
per machine, all at the game's 32000 Hz mixing rate."""
from __future__ import annotations

import hashlib
from pathlib import Path

from pipeline import catalogue
from pipeline.render import Sound
# Loaded here so that forked synthesis workers find them already imported.
from sounds import effects, music, styles  # noqa: F401

HERE = Path(__file__).resolve().parent

# resource path -> recipe in sounds.effects (with its arguments)
EFFECTS = {
    "blip.wav": ("blip", ()),
    "sfx/slot-press.wav": ("slot_press", ()),
    "sfx/reel-stop.wav": ("reel_stop", ()),
    "sfx/slot1.wav": ("slot1", ()),
    "sfx/slot-jackpot.wav": ("slot_jackpot", ()),
    "sfx/coin-drop.wav": ("coin_drop", (21,)),
    "sfx/coin-drop1.wav": ("coin_drop", (22,)),
    "sfx/bonus.wav": ("bonus", ()),
    "sfx/level-up.mp3": ("level_up", ()),
    "sfx/collect3.wav": ("collect3", ()),
    "sfx/coin.wav": ("coin", ()),
    "sfx/fail.wav": ("fail", ()),
    "sfx/ambience.mp3": ("ambience", ()),
}


def _salt(*files: str) -> str:
    h = hashlib.sha256()
    for name in files:
        h.update((HERE / name).read_bytes())
    return h.hexdigest()


def jobs() -> list[Sound]:
    fx_salt = _salt("synth.py", "effects.py")
    out = [Sound("resources", rel, f"sounds.effects:{fn}", args, fx_salt) for rel, (fn, args) in EFFECTS.items()]
    music_salt = _salt("synth.py", "music.py", "styles.py")
    for name in catalogue.PLAYABLE:
        tree, dest = catalogue.machine_dest(name, "music/spin.wav")
        out.append(Sound(tree, dest, "sounds.music:spin", (name,), music_salt))
    return out
