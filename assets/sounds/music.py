"""Spin music: a short looping bed per machine, sequenced from a style record
(tempo, key, chord progression, motifs, instruments, drum grooves; see styles.py)."""
from __future__ import annotations

from pathlib import Path

from sounds.synth import Buffer, midi, write_wav

BELL = ((1, 1.0), (2.01, 0.4), (3.0, 0.18), (4.2, 0.1))
MARIMBA = ((1, 1.0), (3.98, 0.35), (9.1, 0.08))
VIBES = ((1, 1.0), (2.0, 0.1), (3.99, 0.25))
MUSICBOX = ((1, 1.0), (2.0, 0.3), (5.1, 0.15), (8.3, 0.05))
ORGAN = ((1, 1.0), (2, 0.6), (3, 0.35), (4, 0.25), (6, 0.12))
REED = ((1, 1.0), (2, 0.7), (3, 0.55), (4, 0.4), (5, 0.3), (6, 0.2), (7, 0.12))
FLUTE = ((1, 1.0), (2, 0.12), (3, 0.05))
STRINGS = ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.25), (5, 0.2), (6, 0.15))
SQUARE = ((1, 1.0), (3, 0.33), (5, 0.2), (7, 0.14), (9, 0.11))
BASS = ((1, 1.0), (2, 0.35), (3, 0.1))


def play(b: Buffer, kind: str, t: float, dur: float, note: float, vel: float = 1.0) -> None:
    """One note on a named instrument."""
    f = midi(note)
    a = 0.25 * vel
    if kind == "pluck":
        b.pluck(t, dur, f, a * 1.3, bright=0.6, damp=0.995)
    elif kind == "banjo":
        b.pluck(t, min(dur, 0.35), f, a * 1.3, bright=1.0, damp=0.985)
    elif kind == "harp":
        b.pluck(t, dur + 0.4, f, a * 1.1, bright=0.25, damp=0.997)
    elif kind == "mandolin":
        step = 0.055
        k = 0
        while k * step < dur:
            b.pluck(t + k * step, step, f, a * (0.8 if k % 2 else 1.0), bright=0.8, damp=0.99)
            k += 1
    elif kind == "bell":
        b.tone(t, 0.03, f, a * 0.8, BELL, attack=0.002, decay=1.2, release=1.0)
    elif kind == "marimba":
        b.tone(t, 0.02, f, a, MARIMBA, attack=0.002, decay=0.5, release=0.4)
    elif kind == "vibes":
        b.tone(t, dur, f, a * 0.8, VIBES, attack=0.003, decay=1.6, release=0.6, vibrato=0.004, vib_rate=5)
    elif kind == "musicbox":
        b.tone(t, 0.02, f, a * 0.7, MUSICBOX, attack=0.001, decay=1.0, release=0.9)
    elif kind == "steel":
        b.fm(t, 0.05, f, a * 0.9, ratio=2.0, index=1.6, index_decay=0.15, attack=0.003, release=0.6, decay=0.8)
    elif kind == "brass":
        b.fm(t, dur, f, a * 0.8, ratio=1.0, index=3.2, index_decay=0.35, attack=0.03, release=0.12)
    elif kind == "epiano":
        b.fm(t, dur, f, a * 0.8, ratio=1.0, index=1.4, index_decay=0.5, attack=0.004, release=0.3, decay=2.0)
    elif kind == "organ":
        b.tone(t, dur, f, a * 0.45, ORGAN, attack=0.01, release=0.06, vibrato=0.003, vib_rate=6)
    elif kind == "accordion":
        b.tone(t, dur, f, a * 0.35, REED, attack=0.03, release=0.08, vibrato=0.005, vib_rate=6.5)
    elif kind == "flute":
        b.tone(t, dur, f, a * 0.8, FLUTE, attack=0.06, release=0.12, vibrato=0.006, vib_rate=5)
    elif kind == "strings":
        b.tone(t, dur, f, a * 0.3, STRINGS, attack=0.25, release=0.4, vibrato=0.004, vib_rate=5.5)
    elif kind == "square":
        b.tone(t, dur * 0.9, f, a * 0.45, SQUARE, attack=0.003, release=0.03)
    elif kind == "bass":
        b.tone(t, dur * 0.9, f, a * 1.4, BASS, attack=0.005, decay=1.0, release=0.08)
    elif kind == "pluckbass":
        b.pluck(t, dur, f, a * 1.6, bright=0.2, damp=0.993)
    elif kind == "tuba":
        b.fm(t, dur * 0.8, f, a * 1.2, ratio=1.0, index=1.8, index_decay=0.2, attack=0.02, release=0.1)
    else:
        raise ValueError(f"unknown instrument {kind}")


def drum(b: Buffer, kind: str, t: float, accent: bool) -> None:
    v = 1.0 if accent else 0.7
    if kind == "kick":
        b.kick(t, 0.6 * v)
    elif kind == "snare":
        b.snare(t, 0.3 * v)
    elif kind == "hat":
        b.hat(t, 0.09 * v, open_=accent)
    elif kind == "shaker":
        b.shaker(t, 0.07 * v)
    elif kind == "clap":
        b.clap(t, 0.22 * v)
    elif kind == "tom":
        b.tom(t, 95 if accent else 130, 0.4 * v)
    elif kind == "darbuka":
        b.sweep(t, 0.15, 420 if accent else 300, 260, 0.35 * v, 0.09)
        b.noise(t, 0.03, 0.12 * v, 0.02, 0.9, highpass=True)
    elif kind == "timpani":
        b.sweep(t, 0.9, 75, 68, 0.5 * v, 0.8)
    elif kind == "block":
        b.tone(t, 0.01, 1200 if accent else 900, 0.18 * v, ((1, 1), (2.7, 0.3)), attack=0.001, decay=0.06,
               release=0.05)
    elif kind == "brush":
        b.noise(t, 0.18, 0.07 * v, 0.15, 0.6, attack=0.03)
    else:
        raise ValueError(f"unknown drum {kind}")


def _pitch(style, degree: int) -> int:
    scale = style["scale"]
    octave, idx = divmod(degree, len(scale))
    return style["root"] + 12 * octave + scale[idx]


def render(style: dict, seed: int) -> Buffer:
    beats = style.get("meter", 4)
    bars = len(style["progression"])
    beat = 60.0 / style["bpm"]
    bar_len = beats * beat
    step = beat / 4  # motif and groove positions are in sixteenths
    b = Buffer(bars * bar_len, circular=True, seed=seed)
    form = style.get("form", "AABAAABC")
    for bar, degree in enumerate(style["progression"]):
        t0 = bar * bar_len
        # chords: the comp pattern lists (sixteenth, length, chord-tone indexes)
        kind, vel, pattern = style["comp"]
        for pos, length, tones in pattern:
            for tone in tones:
                note = _pitch(style, degree + int(round(2 * tone))) + style.get("comp_shift", 0)
                play(b, kind, t0 + pos * step, length * step, note, vel)
        # bass: (sixteenth, length, scale steps from the chord root)
        kind, vel, pattern = style["bass"]
        for pos, length, off in pattern:
            play(b, kind, t0 + pos * step, length * step, _pitch(style, degree + off) - 24, vel)
        # lead: the motif for this bar of the form
        kind, vel = style["lead"]
        motif = style["motifs"][form[bar % len(form)]]
        for pos, length, off in motif:
            play(b, kind, t0 + pos * step, length * step, _pitch(style, degree + off) + 12, vel)
        for dkind, groove in style["drums"].items():
            for i, ch in enumerate(groove):
                if ch in "xo":
                    drum(b, dkind, t0 + i * step, ch == "o")
    echo = style.get("echo")
    if echo:
        b.echo(beat * echo[0], echo[1], echo[2])
    b.reverb(style.get("reverb", 0.25), style.get("room", 1.0))
    return b


def spin(out: Path, name: str) -> None:
    from sounds.styles import STYLES
    style = STYLES[name]
    buf = render(style, seed=sum(map(ord, name)))
    write_wav(out, buf.finish(0.8))
