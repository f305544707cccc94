#!/usr/bin/env python3
"""Builds every picture, sound and font of the game and of the server's content.

    python3 assets/build.py --resources OUT/resources --server-content OUT/server-content [--jobs N]

Outputs whose recipe is unchanged since the last run are skipped (hashes kept
in <work>/stamps.json). A machine module that fails is reported and skipped.
"""
from __future__ import annotations

import argparse
import hashlib
import importlib
import json
import os
import subprocess
import sys
import time
import traceback
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ASSETS = Path(__file__).resolve().parent
sys.path.insert(0, str(ASSETS))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

from pipeline import catalogue, fonts  # noqa: E402
from pipeline.render import Picture, Sound, Stamps, render_pictures, render_sounds  # noqa: E402
import ui  # noqa: E402
import sounds  # noqa: E402

MANIFEST = "asset-manifest.json"


def machine_pictures(problems: list[str]) -> list[Picture]:
    """Imports assets/machines/<name>.py for every playable machine and the coming-soon card, and routes their files."""
    mdir = ASSETS / "machines"
    if str(mdir) not in sys.path:
        sys.path.insert(0, str(mdir))
    out = []
    for name in catalogue.PLAYABLE + [catalogue.COMING_SOON]:
        if not (mdir / f"{name}.py").exists():
            if name != catalogue.COMING_SOON:  # the shared UI has a stand-in card for it
                problems.append(f"machines/{name}.py: missing, skipped")
            continue
        try:
            files = importlib.import_module(name).build()
            for rel, (svg, w, h) in sorted(files.items()):
                if not rel.endswith(".png") or "@2x" in rel:
                    raise ValueError(f"bad picture path {rel!r}")
                tree, dest = catalogue.machine_dest(name, rel)
                out.append(Picture(tree, dest, svg, int(w), int(h), f"machines/{name}.py"))
        except Exception:
            problems.append(f"machines/{name}.py failed and was skipped:\n{traceback.format_exc(limit=4)}")
            out = [p for p in out if p.origin != f"machines/{name}.py"]
    return out


def ui_pictures() -> list[Picture]:
    out = []
    for module, files in ui.build_all():
        for rel, (svg, w, h) in sorted(files.items()):
            out.append(Picture("resources", rel, svg, w, h, f"ui/{module}.py"))
    return out


def render_salt() -> str:
    """Anything besides the SVG text that changes pixels: renderer version and font files."""
    h = hashlib.sha256()
    h.update(subprocess.run(["rsvg-convert", "--version"], capture_output=True, text=True).stdout.encode())
    for _name, (src, _file) in sorted(fonts.FONT_FILES.items()):
        h.update(fonts.resolve(src, ASSETS).read_bytes())
    return h.hexdigest()


def write_manifest(resources: Path, pictures: list[Picture], sound_jobs: list[Sound], font_files: list[str]) -> None:
    entries = []
    for p in pictures:
        entries.append({"kind": "picture", "tree": p.tree, "path": p.rel, "width": p.width, "height": p.height})
    for s in sound_jobs:
        entries.append({"kind": "sound", "tree": s.tree, "path": s.rel, "rate": catalogue.SAMPLE_RATE})
    for f in font_files:
        entries.append({"kind": "font" if f.startswith("fonts/") else "licence", "tree": "resources", "path": f})
    entries.sort(key=lambda e: (e["tree"], e["path"]))
    doc = {"serverPrefix": catalogue.SERVER_PREFIX, "fonts": {n: f"fonts/{fn}" for n, (_, fn) in fonts.FONT_FILES.items()},
           "files": entries}
    text = json.dumps(doc, indent=1, sort_keys=True)
    target = resources / MANIFEST
    if not target.exists() or target.read_text() != text:
        target.write_text(text)
    (resources / "fonts" / "fonts.json").write_text(json.dumps(doc["fonts"], indent=1, sort_keys=True))


def copy_licences(resources: Path) -> list[str]:
    lic = resources / "licenses"
    lic.mkdir(parents=True, exist_ok=True)
    written = []
    twemoji = ASSETS / "node_modules" / "@twemoji" / "svg" / "license"
    if twemoji.exists():
        (lic / "twemoji-LICENSE.txt").write_text(
            twemoji.read_text() + "\nGraphics: Copyright Twitter, Inc and other contributors, "
            "licensed under CC-BY 4.0 (https://creativecommons.org/licenses/by/4.0/).\n")
        written.append("licenses/twemoji-LICENSE.txt")
    return written


def write_readme_table() -> None:
    """Rewrites the shared-UI table of assets/README.md from the UI modules' roles and sizes."""
    roles = ui.roles()
    rows = ["| path | size (1x) | role |", "|---|---|---|"]
    for _module, files in ui.build_all():
        for rel, (_svg, w, h) in sorted(files.items()):
            rows.append(f"| `{rel}` | {w} × {h} | {roles.get(rel, '')} |")
    readme = ASSETS / "README.md"
    text = readme.read_text()
    start, end = "<!-- ui-table:start -->", "<!-- ui-table:end -->"
    head, rest = text.split(start, 1)
    _, tail = rest.split(end, 1)
    readme.write_text(head + start + "\n" + "\n".join(rows) + "\n" + end + tail)


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--resources", type=Path)
    ap.add_argument("--server-content", type=Path)
    ap.add_argument("--work", type=Path, help="scratch folder (default: beside the resources)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", choices=["pictures", "sounds"], help="build one half only")
    ap.add_argument("--readme", action="store_true", help="only rewrite the UI table in assets/README.md")
    args = ap.parse_args(argv)
    if args.readme:
        write_readme_table()
        return 0

    if not args.resources or not args.server_content:
        ap.error("--resources and --server-content are required")
    started = time.monotonic()
    resources, server = args.resources.resolve(), args.server_content.resolve()
    work = (args.work or resources.parent / "asset-work").resolve()
    for d in (resources, server, work):
        d.mkdir(parents=True, exist_ok=True)
    roots = {"resources": resources, "server": server}

    if not (ASSETS / "node_modules" / "@fontsource" / "montserrat").exists():
        print("assets: node_modules missing; run scripts/deps.sh (npm install in assets/)", file=sys.stderr)
        return 2
    font_files = fonts.install(ASSETS, resources, work) + copy_licences(resources)
    env = fonts.environment(work)
    stamps = Stamps(work / "stamps.json")
    problems: list[str] = []
    errors: list[str] = []

    machine = machine_pictures(problems)
    drawn = {p.rel for p in machine}
    pictures = [p for p in ui_pictures() if p.rel not in drawn] + machine
    sound_jobs = sounds.jobs()
    n_pic = n_snd = 0
    try:
        # Synthesis is pure CPU in Python and rendering waits on rsvg-convert: run both at once.
        with ThreadPoolExecutor(max_workers=1) as side:
            sounds_done = side.submit(render_sounds, sound_jobs, roots, stamps, args.jobs) \
                if args.only != "pictures" else None
            if args.only != "sounds":
                n_pic, errs = render_pictures(pictures, roots, work, stamps, args.jobs, env, render_salt())
                # A machine module's bad drawing is its author's to fix; it must not stop the build.
                problems += [e for origin, e in errs if origin.startswith("machines/")]
                errors += [e for origin, e in errs if not origin.startswith("machines/")]
            if sounds_done:
                n_snd, errs = sounds_done.result()
                errors += errs
    finally:
        stamps.save()
    write_manifest(resources, pictures, sound_jobs, font_files)

    for p in problems:
        print(f"assets: warning: {p}", file=sys.stderr)
    for e in errors:
        print(f"assets: error: {e}", file=sys.stderr)
    print(f"assets: {len(pictures)} pictures ({n_pic} rendered at 1x and @2x), {len(sound_jobs)} sounds "
          f"({n_snd} made) in {time.monotonic() - started:.1f} s")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
