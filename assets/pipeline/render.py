"""Runs the expensive steps (rsvg-convert per picture, synthesis per sound) in
parallel and skips every output whose recipe has not changed since the last run."""
from __future__ import annotations

import hashlib
import json
import subprocess
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path


def two_x(path: Path) -> Path:
    return path.with_name(path.stem + "@2x" + path.suffix)


@dataclass
class Picture:
    tree: str          # "resources" or "server"
    rel: str           # path inside the tree, ending in .png
    svg: str
    width: int
    height: int
    origin: str        # module that drew it, for reports

    def key(self, salt: str) -> str:
        h = hashlib.sha256()
        h.update(salt.encode())
        h.update(f"{self.width}x{self.height}\0".encode())
        h.update(self.svg.encode())
        return h.hexdigest()


@dataclass
class Sound:
    tree: str
    rel: str           # ends in .wav or .mp3
    recipe: str        # "module:function"
    args: tuple = field(default_factory=tuple)
    salt: str = ""     # hash of the recipe sources

    def key(self) -> str:
        return hashlib.sha256(f"{self.recipe}{self.args!r}{self.salt}".encode()).hexdigest()


class Stamps:
    """Remembers the recipe hash each output was last made from."""

    def __init__(self, file: Path):
        self.file = file
        try:
            self.data = json.loads(file.read_text())
        except (OSError, ValueError):
            self.data = {}

    def fresh(self, out: Path, key: str, extra: list[Path] = ()) -> bool:
        return self.data.get(str(out)) == key and out.exists() and all(p.exists() for p in extra)

    def mark(self, out: Path, key: str) -> None:
        self.data[str(out)] = key

    def save(self) -> None:
        self.file.parent.mkdir(parents=True, exist_ok=True)
        tmp = self.file.with_suffix(".tmp")
        tmp.write_text(json.dumps(self.data, indent=0, sort_keys=True))
        tmp.replace(self.file)


def _rsvg(svg_file: Path, out: Path, w: int, h: int, env: dict) -> str | None:
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_name(out.name + ".part")
    r = subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-f", "png", "-o", str(tmp), str(svg_file)],
                       env=env, capture_output=True, text=True)
    if r.returncode != 0:
        tmp.unlink(missing_ok=True)
        return r.stderr.strip() or f"rsvg-convert exited {r.returncode}"
    tmp.replace(out)
    return None


def render_pictures(pictures: list[Picture], roots: dict[str, Path], work: Path, stamps: Stamps,
                    jobs: int, env: dict, salt: str) -> tuple[int, list[str]]:
    """Renders each picture at 1x and @2x. Returns (number rendered, [(origin, error)])."""
    todo = []
    for p in pictures:
        out = roots[p.tree] / p.rel
        key = p.key(salt)
        if stamps.fresh(out, key, [two_x(out)]):
            continue
        svg_file = work / "svg" / p.tree / (p.rel[:-4] + ".svg")
        svg_file.parent.mkdir(parents=True, exist_ok=True)
        svg_file.write_text(p.svg)
        todo.append((p, out, key, svg_file))
    errors = []
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        futures = []
        for p, out, key, svg_file in todo:
            futures.append((p, out, key,
                            pool.submit(_rsvg, svg_file, out, p.width, p.height, env),
                            pool.submit(_rsvg, svg_file, two_x(out), 2 * p.width, 2 * p.height, env)))
        for p, out, key, f1, f2 in futures:
            err = f1.result() or f2.result()
            if err:
                errors.append((p.origin, f"{p.origin}: {p.rel}: {err}"))
            else:
                stamps.mark(out, key)
    return len(todo), errors


def _make_sound(recipe: str, args: tuple, out: str) -> str | None:
    import importlib
    mod_name, func = recipe.split(":")
    try:
        mod = importlib.import_module(mod_name)
        getattr(mod, func)(Path(out), *args)
    except Exception as e:  # a broken recipe must not stop the other sounds
        return f"{type(e).__name__}: {e}"
    return None


def render_sounds(sounds: list[Sound], roots: dict[str, Path], stamps: Stamps, jobs: int) -> tuple[int, list[str]]:
    todo = []
    for s in sounds:
        out = roots[s.tree] / s.rel
        key = s.key()
        if not stamps.fresh(out, key):
            out.parent.mkdir(parents=True, exist_ok=True)
            todo.append((s, out, key))
    errors = []
    if not todo:
        return 0, errors
    with ProcessPoolExecutor(max_workers=max(1, jobs)) as pool:
        futures = [(s, out, key, pool.submit(_make_sound, s.recipe, s.args, str(out))) for s, out, key in todo]
        for s, out, key, fut in futures:
            err = fut.result()
            if err:
                errors.append(f"{s.recipe}: {s.rel}: {err}")
            else:
                stamps.mark(out, key)
    return len(todo), errors
