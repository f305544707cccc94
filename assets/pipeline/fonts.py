"""Fonts: Montserrat from the npm package (WOFF decoded to plain TrueType so that
both SDL_ttf and the SVG renderer's text shaper read it), Bebas Neue from Debian."""
from __future__ import annotations

import os
import shutil
import struct
import zlib
from pathlib import Path

# Font name the game asks for -> (source, file name shipped under fonts/)
FONT_FILES = {
    "Montserrat-Bold": ("npm:@fontsource/montserrat/files/montserrat-latin-700-normal.woff", "Montserrat-Bold.ttf"),
    "Montserrat-Regular": ("npm:@fontsource/montserrat/files/montserrat-latin-400-normal.woff", "Montserrat-Regular.ttf"),
    "BebasNeue": ("/usr/share/fonts/opentype/bebas-neue/BebasNeue-Regular.otf", "BebasNeue.otf"),
}
LICENCES = {
    "Montserrat-OFL.txt": "npm:@fontsource/montserrat/LICENSE",
    "BebasNeue-copyright.txt": "/usr/share/doc/fonts-bebas-neue/copyright",
}


def resolve(src: str, assets_dir: Path) -> Path:
    if src.startswith("npm:"):
        return assets_dir / "node_modules" / src[4:]
    return Path(src)


def woff_to_sfnt(data: bytes) -> bytes:
    """Decode a WOFF 1.0 file into the sfnt (TrueType/OpenType) it wraps."""
    if data[:4] != b"wOFF":
        raise ValueError("not a WOFF file")
    flavor, _length, num_tables = struct.unpack(">IIH", data[4:14])
    entries = []
    for i in range(num_tables):
        tag, off, comp_len, orig_len, checksum = struct.unpack(">4sIIII", data[44 + 20 * i: 64 + 20 * i])
        raw = data[off: off + comp_len]
        table = zlib.decompress(raw) if comp_len < orig_len else raw
        if len(table) != orig_len:
            raise ValueError(f"table {tag!r} has the wrong length")
        entries.append((tag, checksum, table))
    entries.sort(key=lambda e: e[0])
    power = 1
    while power * 2 <= num_tables:
        power *= 2
    search_range = power * 16
    entry_selector = power.bit_length() - 1
    header = struct.pack(">IHHHH", flavor, num_tables, search_range, entry_selector,
                         num_tables * 16 - search_range)
    offset = 12 + 16 * num_tables
    records, blobs = [], []
    for tag, checksum, table in entries:
        records.append(struct.pack(">4sIII", tag, checksum, offset, len(table)))
        padded = table + b"\0" * (-len(table) % 4)
        blobs.append(padded)
        offset += len(padded)
    return header + b"".join(records) + b"".join(blobs)


def install(assets_dir: Path, resources: Path, work: Path) -> list[str]:
    """Writes fonts/ and licences into the resources and a private fontconfig for rendering.
    Returns the resource paths written."""
    out_dir = resources / "fonts"
    out_dir.mkdir(parents=True, exist_ok=True)
    written = []
    for _name, (src, file_name) in FONT_FILES.items():
        data = resolve(src, assets_dir).read_bytes()
        if data[:4] == b"wOFF":
            data = woff_to_sfnt(data)
        target = out_dir / file_name
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)
        written.append(f"fonts/{file_name}")
    lic_dir = resources / "licenses"
    lic_dir.mkdir(parents=True, exist_ok=True)
    for file_name, src in LICENCES.items():
        shutil.copyfile(resolve(src, assets_dir), lic_dir / file_name)
        written.append(f"licenses/{file_name}")
    write_fontconfig(out_dir, work)
    return written


def write_fontconfig(font_dir: Path, work: Path) -> Path:
    """Only the game's own fonts plus DejaVu as a glyph fallback, so renders match everywhere."""
    work.mkdir(parents=True, exist_ok=True)
    conf = work / "fonts.conf"
    text = f"""<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>{font_dir.resolve()}</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>{(work / "fontcache").resolve()}</cachedir>
</fontconfig>
"""
    if not conf.exists() or conf.read_text() != text:
        conf.write_text(text)
    return conf


def environment(work: Path) -> dict[str, str]:
    env = dict(os.environ)
    env["FONTCONFIG_FILE"] = str((work / "fonts.conf").resolve())
    return env
