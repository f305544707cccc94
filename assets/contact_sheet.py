#!/usr/bin/env python3
"""Review sheets of the built art: one PNG per machine (symbols, background, reel
window, frame, bonus art, cover), one for the shared UI, and layout mock-ups of
the lobby and of two play scenes.

    python3 assets/contact_sheet.py --resources R --server-content S --out DIR
"""
from __future__ import annotations

import argparse
import json
import subprocess
import sys
from pathlib import Path

ASSETS = Path(__file__).resolve().parent
sys.path.insert(0, str(ASSETS))
sys.dont_write_bytecode = True  # keep the source tree free of __pycache__

import mockups  # noqa: E402
from pipeline import catalogue, fonts  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
MACHINE_ORDER = ([f"images/tiles/{t}.png" for t in catalogue.TILE_NAMES]
                 + ["images/layout/bg.png", "images/layout/slots-bg.png", "images/layout/slots-frame.png",
                    "images/bonus/hiddenItem/bonus-bg.png", "images/bonus/hiddenItem/item.png",
                    "images/bonus/hiddenItem/ends.png", "images/bonus/hiddenItem/all.png", "images/cover.png"])


def montage(files: list[tuple[Path, str]], out: Path, title: str, tile: str, cell: int) -> None:
    args = ["montage", "-background", "#2a1040", "-fill", "#f0e6ff", "-font", FONT, "-pointsize", "13",
            "-title", title]
    for path, label in files:
        args += ["-label", label, str(path)]
    args += ["-tile", tile, "-geometry", f"{cell}x{cell}>+10+10", str(out)]
    subprocess.run(args, check=True)


def machine_sheet(name: str, roots: dict[str, Path], out_dir: Path) -> Path | None:
    files = []
    for rel in MACHINE_ORDER:
        tree, dest = catalogue.machine_dest(name, rel)
        p = roots[tree] / dest
        if p.exists():
            files.append((p, rel.replace("images/", "")))
    if not files:
        return None
    out = out_dir / f"{name}.png"
    montage(files, out, name, "6x", 200)
    return out


def ui_sheet(resources: Path, out_dir: Path) -> Path:
    manifest = json.loads((resources / "asset-manifest.json").read_text())
    files = []
    for e in manifest["files"]:
        if e["kind"] != "picture" or e["tree"] != "resources":
            continue
        if e["path"].startswith("machines/") and not e["path"].startswith(f"machines/{catalogue.COMING_SOON}/"):
            continue
        files.append((resources / e["path"], f'{e["path"].replace("images/", "")} {e["width"]}x{e["height"]}'))
    out = out_dir / "ui.png"
    montage(files, out, "Shared UI", "8x", 220)
    return out


def make_mockups(resources: Path, server: Path, work: Path, out_dir: Path) -> list[Path]:
    def lookup(rel: str) -> Path:
        if rel.startswith("machines/"):
            name, rest = rel.split("/", 2)[1:]
            tree, dest = catalogue.machine_dest(name, rest)
            return (resources if tree == "resources" else server) / dest
        return resources / rel
    env = fonts.environment(work)
    written = []
    for file_name, svg in [("mock-lobby.png", mockups.lobby(lookup, catalogue.PLAYABLE)),
                           ("mock-play-cupcakeCarnage.png", mockups.play(lookup, "cupcakeCarnage")),
                           ("mock-play-atTheMovies.png", mockups.play(lookup, "atTheMovies"))]:
        try:
            mockups.render(svg, out_dir / file_name, env)
            written.append(out_dir / file_name)
        except (OSError, subprocess.CalledProcessError) as e:
            print(f"contact sheets: {file_name} not made: {e}", file=sys.stderr)
    return written


def main(argv: list[str]) -> int:
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--resources", required=True, type=Path)
    ap.add_argument("--server-content", required=True, type=Path)
    ap.add_argument("--out", required=True, type=Path)
    ap.add_argument("--work", type=Path, help="the asset build's scratch folder (default: beside the resources)")
    args = ap.parse_args(argv)
    args.out.mkdir(parents=True, exist_ok=True)
    roots = {"resources": args.resources, "server": args.server_content}
    written = [ui_sheet(args.resources, args.out)]
    for name in catalogue.PLAYABLE:
        sheet = machine_sheet(name, roots, args.out)
        if sheet:
            written.append(sheet)
        else:
            print(f"contact sheets: no files for {name}", file=sys.stderr)
    written += make_mockups(args.resources, args.server_content, args.work or args.resources.parent / "asset-work",
                            args.out)
    for w in written:
        print(w)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
