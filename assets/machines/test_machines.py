"""Checks the machine modules hand build.py what it expects.

    python3 -m unittest discover -s assets/machines -p 'test_*.py'

Rendering faults in SVG are silent (a missing gradient id just paints
nothing), so besides the file list this checks every document parses, has
the declared size as its view box, defines each id once and references only
ids it defines, and pulls in nothing from outside. The machines themselves
are those of machines/machines.json, which the C++ build reads too.
"""

import importlib
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))  # the pipeline and sounds packages
sys.path.insert(0, HERE)

from pipeline import catalogue  # noqa: E402
from sounds.styles import STYLES  # noqa: E402

PLAYABLE = catalogue.PLAYABLE

SIZES = {"images/layout/bg.png": (1365, 768), "images/layout/slots-bg.png": (900, 540),
         "images/layout/slots-frame.png": (1020, 640), "images/bonus/hiddenItem/bonus-bg.png": (1365, 768),
         "images/bonus/hiddenItem/item.png": (180, 180), "images/bonus/hiddenItem/ends.png": (180, 180),
         "images/bonus/hiddenItem/all.png": (180, 180), "images/cover.png": (450, 450)}
for _t in [str(n) for n in range(1, 10)] + ["scatter", "wild", "bonus"]:
    SIZES["images/tiles/%s.png" % _t] = (180, 180)

REF = re.compile(r'url\(#([^)]+)\)|href="#([^"]+)"')


class MachineModules(unittest.TestCase):
    def check_document(self, where, svg, w, h):
        root = ET.fromstring(svg)
        self.assertEqual(root.get("viewBox"), "0 0 %d %d" % (w, h), where)
        ids = [el.get("id") for el in root.iter() if el.get("id")]
        self.assertEqual(len(ids), len(set(ids)), "%s: an id is defined twice" % where)
        missing = {a or b for a, b in REF.findall(svg)} - set(ids)
        self.assertFalse(missing, "%s: references to undefined ids %s" % (where, sorted(missing)))
        self.assertNotRegex(svg, r'href="(?!#)', "%s: external reference" % where)

    def test_every_machine_builds_its_full_picture_set(self):
        for name in PLAYABLE:
            with self.subTest(machine=name):
                files = importlib.import_module(name).build()
                self.assertEqual(set(files), set(SIZES))
                for rel, (svg, w, h) in files.items():
                    self.assertEqual((w, h), SIZES[rel], "%s %s" % (name, rel))
                    self.check_document("%s %s" % (name, rel), svg, w, h)

    def test_coming_soon_has_only_its_cover(self):
        files = importlib.import_module("comingSoon").build()
        self.assertEqual(list(files), ["images/cover.png"])
        svg, w, h = files["images/cover.png"]
        self.assertEqual((w, h), (450, 450))
        self.check_document("comingSoon cover", svg, w, h)

    def test_machines_are_not_copies_of_each_other(self):
        # Catches a theme left pointing at another machine's motifs or scene.
        for rel in ["images/tiles/9.png", "images/layout/bg.png", "images/cover.png"]:
            with self.subTest(picture=rel):
                seen = {}
                for name in PLAYABLE:
                    svg = importlib.import_module(name).build()[rel][0]
                    self.assertNotIn(svg, seen, "%s equals %s's" % (name, seen.get(svg)))
                    seen[svg] = name


class MachineList(unittest.TestCase):
    # build.py only warns about a catalogue machine without a module and never
    # looks at a module the catalogue lacks, so a list gone astray shows up here.
    def test_machine_modules_are_the_catalogue(self):
        helpers = {"common"}  # and every module whose name starts with "_"
        modules = {f[:-3] for f in os.listdir(HERE)
                   if f.endswith(".py") and not f.startswith(("_", "test_")) and f[:-3] not in helpers}
        self.assertEqual(modules, set(PLAYABLE) | {catalogue.COMING_SOON})

    def test_every_playable_machine_has_one_music_style(self):
        self.assertEqual(set(STYLES), set(PLAYABLE))


if __name__ == "__main__":
    unittest.main()
