"""One music style per machine. Positions and lengths are in sixteenths of the bar;
motif pitches are scale steps above the bar's chord root; comp tones are chord-tone
indexes (0 root, 1 third, 2 fifth, 3.5 octave)."""
from __future__ import annotations

MAJOR = [0, 2, 4, 5, 7, 9, 11]
MINOR = [0, 2, 3, 5, 7, 8, 10]
HARMONIC = [0, 2, 3, 5, 7, 8, 11]
HIJAZ = [0, 1, 4, 5, 7, 8, 10]
DORIAN = [0, 2, 3, 5, 7, 9, 10]


def arp(tones, every=2, length=2, bars16=16):
    """An arpeggio cycling through the given chord tones."""
    return [(p, length, [tones[(p // every) % len(tones)]]) for p in range(0, bars16, every)]


def sw(x):
    """Swung position: the off-beat eighth lands two thirds through the beat."""
    beat, rest = divmod(x, 4)
    return beat * 4 + (2.67 if rest == 2 else rest)


STYLES = {
    "cupcakeCarnage": {
        "bpm": 126, "root": 60, "scale": MAJOR, "progression": [0, 5, 3, 4, 0, 5, 3, 4],
        "lead": ("musicbox", 1.0),
        "motifs": {"A": [(0, 2, 4), (2, 2, 2), (4, 2, 0), (6, 2, 2), (8, 4, 4), (12, 2, 5), (14, 2, 4)],
                   "B": [(0, 2, 7), (2, 2, 6), (4, 2, 4), (6, 2, 2), (8, 6, 3), (14, 2, 1)],
                   "C": [(0, 4, 2), (4, 4, 1), (8, 8, 0)]},
        "comp": ("pluck", 0.7, [(4, 2, [0, 1, 2]), (12, 2, [0, 1, 2])]),
        "bass": ("pluckbass", 1.0, [(0, 4, 0), (8, 4, 4)]),
        "drums": {"kick": "x.......x.......", "block": "....x.......x..o", "shaker": "..x...x...x...x."},
        "reverb": 0.2,
    },
    "onTheFarm": {
        "bpm": 140, "root": 55, "scale": MAJOR, "progression": [0, 0, 3, 0, 0, 4, 0, 4],
        "lead": ("accordion", 0.9),
        "motifs": {"A": [(0, 2, 4), (2, 2, 4), (4, 2, 5), (6, 2, 4), (8, 2, 2), (10, 2, 0), (12, 4, 2)],
                   "B": [(0, 4, 7), (4, 2, 5), (6, 2, 4), (8, 4, 2), (12, 4, 4)],
                   "C": [(0, 2, 2), (2, 2, 1), (4, 4, 0), (8, 8, -3)]},
        "comp": ("banjo", 0.7, arp([0, 1, 2, 3.5, 2, 1, 0, 2], every=1, length=2)),
        "bass": ("tuba", 0.9, [(0, 4, 0), (8, 4, 4)]),
        "drums": {"brush": "....o.......o...", "kick": "x.......x.......", "shaker": "x.x.x.x.x.x.x.x."},
        "reverb": 0.15,
    },
    "summerBreeze": {
        "bpm": 112, "root": 65, "scale": MAJOR, "progression": [0, 3, 4, 0, 0, 3, 4, 0],
        "lead": ("steel", 1.0),
        "motifs": {"A": [(0, 3, 4), (3, 3, 5), (6, 2, 4), (8, 2, 2), (10, 2, 4), (12, 4, 0)],
                   "B": [(0, 2, 7), (2, 2, 7), (4, 2, 6), (6, 2, 4), (8, 3, 5), (11, 3, 4), (14, 2, 2)],
                   "C": [(0, 3, 2), (3, 3, 1), (6, 10, 0)]},
        "comp": ("marimba", 0.6, [(2, 2, [0, 1, 2]), (6, 2, [0, 1, 2]), (10, 2, [0, 1, 2]), (14, 2, [0, 1, 2])]),
        "bass": ("bass", 1.0, [(0, 3, 0), (3, 3, 0), (6, 2, 4), (8, 3, 0), (11, 3, 4), (14, 2, 2)]),
        "drums": {"kick": "x..x..x.x..x..x.", "shaker": "oxxxoxxxoxxxoxxx", "block": "..x...x...x..x.."},
        "reverb": 0.25,
    },
    "theHorror": {
        "bpm": 84, "root": 62, "scale": HARMONIC, "progression": [0, 0, 5, 4, 0, 3, 5, 4],
        "lead": ("musicbox", 0.9),
        "motifs": {"A": [(0, 4, 4), (4, 4, 2), (8, 2, 3), (10, 2, 2), (12, 4, 0)],
                   "B": [(0, 2, 7), (2, 2, 6), (4, 4, 4), (8, 4, 3), (12, 4, 1)],
                   "C": [(0, 8, -1), (8, 8, 0)]},
        "comp": ("organ", 0.5, [(0, 16, [0, 1, 2])]),
        "comp_shift": -12,
        "bass": ("bass", 0.9, [(0, 6, 0), (8, 6, 0)]),
        "drums": {"timpani": "x.......x.......", "kick": "x..x............"},
        "reverb": 0.45, "room": 1.4,
    },
    "doggyDreams": {
        "bpm": 120, "root": 58, "scale": MAJOR, "progression": [0, 5, 1, 4, 0, 5, 1, 4],
        "lead": ("vibes", 1.0),
        "motifs": {"A": [(0, 3, 4), (sw(2), 2, 5), (4, 4, 4), (8, 3, 2), (sw(10), 2, 0), (12, 4, 2)],
                   "B": [(0, 2, 7), (sw(2), 2, 6), (4, 2, 4), (sw(6), 2, 2), (8, 8, 3)],
                   "C": [(0, 4, 2), (4, 4, 1), (8, 8, 0)]},
        "comp": ("epiano", 0.6, [(4, 3, [0, 1, 2, 3]), (12, 3, [0, 1, 2, 3])]),
        "bass": ("pluckbass", 1.1, [(0, 4, 0), (4, 4, 2), (8, 4, 4), (12, 4, 5)]),
        "drums": {"brush": "x...x...x...x...", "hat": "....o.......o...", "kick": "x.......x......."},
        "reverb": 0.25,
    },
    "atTheMovies": {
        "bpm": 100, "root": 62, "scale": MAJOR, "progression": [0, 4, 5, 3, 0, 4, 3, 4],
        "lead": ("brass", 1.0),
        "motifs": {"A": [(0, 3, 0), (3, 1, 0), (4, 4, 4), (8, 6, 7), (14, 2, 6)],
                   "B": [(0, 4, 5), (4, 4, 4), (8, 4, 2), (12, 4, 4)],
                   "C": [(0, 3, 4), (3, 1, 4), (4, 4, 5), (8, 8, 7)]},
        "comp": ("strings", 0.8, [(0, 16, [0, 1, 2, 3.5])]),
        "bass": ("tuba", 1.0, [(0, 8, 0), (8, 8, 4)]),
        "drums": {"timpani": "o.......x...x.x.", "snare": "............x.x."},
        "reverb": 0.35, "room": 1.3,
    },
    "pharaohsFortune": {
        "bpm": 100, "root": 64, "scale": HIJAZ, "progression": [0, 1, 0, 6, 0, 1, 6, 0],
        "lead": ("pluck", 1.1),
        "motifs": {"A": [(0, 2, 0), (2, 1, 1), (3, 1, 0), (4, 4, 2), (8, 2, 4), (10, 2, 3), (12, 4, 2)],
                   "B": [(0, 2, 4), (2, 2, 5), (4, 2, 4), (6, 2, 3), (8, 2, 2), (10, 2, 1), (12, 4, 0)],
                   "C": [(0, 2, 2), (2, 2, 1), (4, 12, 0)]},
        "comp": ("harp", 0.55, arp([0, 1, 2, 1], every=4, length=4)),
        "bass": ("pluckbass", 1.0, [(0, 6, 0), (6, 2, 0), (8, 8, 4)]),
        "drums": {"darbuka": "o..x..x.o..x.x..", "shaker": "..x...x...x...x."},
        "reverb": 0.3, "room": 1.2,
    },
    "musicalTreasures": {
        "bpm": 124, "root": 57, "scale": MAJOR, "progression": [0, 4, 5, 3, 0, 4, 5, 3],
        "lead": ("epiano", 1.1),
        "motifs": {"A": [(0, 2, 2), (2, 2, 4), (4, 4, 7), (8, 2, 6), (10, 2, 4), (12, 4, 2)],
                   "B": [(0, 4, 4), (4, 2, 5), (6, 2, 4), (8, 4, 2), (12, 2, 1), (14, 2, 0)],
                   "C": [(0, 2, 4), (2, 2, 2), (4, 4, 1), (8, 8, 0)]},
        "comp": ("organ", 0.45, [(2, 2, [0, 1, 2]), (6, 2, [0, 1, 2]), (10, 2, [0, 1, 2]), (14, 2, [0, 1, 2])]),
        "bass": ("bass", 1.0, [(0, 2, 0), (2, 2, 0), (4, 2, 0), (6, 2, 0), (8, 2, 0), (10, 2, 0), (12, 2, 4),
                               (14, 2, 4)]),
        "drums": {"kick": "x.....x.x.......", "snare": "....x.......x...", "hat": "x.x.x.x.x.x.x.xo"},
        "reverb": 0.2,
    },
    "jungleJapes": {
        "bpm": 116, "root": 55, "scale": MAJOR, "progression": [0, 0, 3, 4, 0, 5, 3, 4],
        "lead": ("marimba", 1.2),
        "motifs": {"A": [(0, 2, 0), (2, 2, 1), (4, 2, 2), (6, 2, 4), (8, 2, 5), (10, 2, 4), (12, 2, 2), (14, 2, 1)],
                   "B": [(0, 3, 7), (3, 3, 5), (6, 2, 4), (8, 3, 2), (11, 3, 1), (14, 2, 0)],
                   "C": [(0, 2, 4), (2, 2, 2), (4, 2, 1), (6, 10, 0)]},
        "comp": ("marimba", 0.5, [(0, 2, [0, 2]), (6, 2, [1]), (10, 2, [0, 2]), (14, 2, [1])]),
        "comp_shift": -12,
        "bass": ("pluckbass", 1.0, [(0, 3, 0), (3, 3, 4), (8, 3, 0), (11, 3, 4)]),
        "drums": {"tom": "o..x..x...x.x...", "shaker": "xxxxxxxxxxxxxxxx", "block": "....x.......x.x."},
        "reverb": 0.25,
    },
    "globetrotting": {
        "bpm": 150, "meter": 3, "root": 57, "scale": HARMONIC,
        "progression": [0, 3, 4, 0, 0, 3, 4, 4, 5, 3, 4, 0, 5, 3, 4, 0],
        "form": "AABAAABCBBABBABC",
        "lead": ("accordion", 1.0),
        "motifs": {"A": [(0, 4, 4), (4, 2, 5), (6, 2, 4), (8, 4, 2)],
                   "B": [(0, 4, 7), (4, 4, 6), (8, 4, 4)],
                   "C": [(0, 8, 0), (8, 4, -3)]},
        "comp": ("accordion", 0.45, [(4, 3, [0, 1, 2]), (8, 3, [0, 1, 2])]),
        "bass": ("tuba", 1.0, [(0, 4, 0)]),
        "drums": {"block": "....x...x..."},
        "reverb": 0.25,
    },
    "itsACatsLife": {
        "bpm": 96, "root": 64, "scale": DORIAN, "progression": [0, 0, 3, 3, 0, 0, 4, 3],
        "lead": ("pluck", 1.1),
        "motifs": {"A": [(0, 1, 0), (3, 1, 2), (6, 1, 3), (8, 1, 4), (11, 1, 3), (14, 2, 2)],
                   "B": [(0, 1, 4), (2, 1, 5), (4, 1, 6), (6, 2, 7), (10, 1, 6), (12, 4, 4)],
                   "C": [(0, 1, 4), (3, 1, 3), (6, 1, 2), (8, 8, 0)]},
        "comp": ("epiano", 0.5, [(4, 2, [0, 1, 2, 3]), (12, 2, [0, 1, 2, 3])]),
        "bass": ("pluckbass", 1.0, [(0, 2, 0), (4, 2, 2), (6, 2, 3), (8, 2, 4), (12, 2, 3), (14, 2, 2)]),
        "drums": {"brush": "x...x...x...x...", "clap": "....x.......x...", "hat": "..x...x...x...x."},
        "echo": (0.75, 0.3, 0.25), "reverb": 0.25,
    },
    "culinaryCreations": {
        "bpm": 168, "meter": 3, "root": 62, "scale": HARMONIC,
        "progression": [0, 0, 4, 4, 0, 0, 3, 4, 0, 0, 4, 4, 3, 3, 4, 0],
        "form": "AABCAABCBBACBBAC",
        "lead": ("mandolin", 0.9),
        "motifs": {"A": [(0, 2, 4), (2, 2, 2), (4, 2, 4), (6, 2, 2), (8, 2, 4), (10, 2, 5)],
                   "B": [(0, 2, 7), (2, 2, 6), (4, 2, 5), (6, 2, 4), (8, 4, 2)],
                   "C": [(0, 4, 1), (4, 4, -1), (8, 4, 0)]},
        "comp": ("accordion", 0.4, [(4, 3, [0, 1, 2]), (8, 3, [0, 1, 2])]),
        "bass": ("tuba", 1.0, [(0, 4, 0)]),
        "drums": {"block": "....x...x...", "shaker": "x.x.x.x.x.x."},
        "reverb": 0.2,
    },
    "fruitFrenzy": {
        "bpm": 132, "root": 60, "scale": MAJOR, "progression": [5, 3, 0, 4, 5, 3, 0, 4],
        "lead": ("square", 1.0),
        "motifs": {"A": [(0, 2, 2), (2, 2, 4), (4, 2, 7), (6, 2, 4), (8, 2, 6), (10, 2, 4), (12, 2, 2), (14, 2, 4)],
                   "B": [(0, 4, 7), (4, 2, 6), (6, 2, 7), (8, 6, 9), (14, 2, 7)],
                   "C": [(0, 2, 4), (2, 2, 2), (4, 2, 1), (6, 2, 0), (8, 8, 0)]},
        "comp": ("square", 0.35, arp([0, 1, 2, 3.5], every=1, length=1)),
        "bass": ("square", 0.9, [(0, 2, 0), (2, 2, 7), (4, 2, 0), (6, 2, 7), (8, 2, 0), (10, 2, 7), (12, 2, 0),
                                 (14, 2, 7)]),
        "drums": {"kick": "x...x...x...x...", "clap": "....x.......x...", "hat": "..x...x...x...xo"},
        "reverb": 0.15,
    },
    "autumnAdventures": {
        "bpm": 88, "root": 57, "scale": MINOR, "progression": [0, 5, 2, 6, 0, 5, 3, 4],
        "lead": ("flute", 1.0),
        "motifs": {"A": [(0, 4, 4), (4, 2, 2), (6, 2, 4), (8, 6, 7), (14, 2, 6)],
                   "B": [(0, 4, 5), (4, 4, 4), (8, 4, 2), (12, 4, 1)],
                   "C": [(0, 4, 2), (4, 4, 1), (8, 8, 0)]},
        "comp": ("harp", 0.6, arp([0, 1, 2, 3.5, 2, 1], every=2, length=2)),
        "bass": ("pluckbass", 0.9, [(0, 8, 0), (8, 8, 4)]),
        "drums": {"shaker": "..x...x...x...x.", "kick": "x.........x....."},
        "reverb": 0.35, "room": 1.3,
    },
}
