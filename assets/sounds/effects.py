"""Sound effects and the ambience loop. Each recipe writes one file."""
from __future__ import annotations

from pathlib import Path

from sounds.synth import Buffer, midi, write_mp3, write_wav

BELL = ((1, 1.0), (2.01, 0.45), (3.0, 0.2), (4.2, 0.12))
CHIME = ((1, 1.0), (2.76, 0.35), (5.4, 0.15))
COIN = ((1, 1.0), (1.5, 0.5), (2.3, 0.3), (3.9, 0.15))


def _coin_ping(b: Buffer, t, note, amp=0.35, decay=0.35):
    b.tone(t, 0.02, midi(note), amp, COIN, attack=0.001, decay=decay, release=decay)
    b.tone(t + 0.045, 0.02, midi(note + 7), amp * 0.7, COIN, attack=0.001, decay=decay * 0.8, release=decay)


def blip(out: Path):
    b = Buffer(0.09)
    b.sweep(0, 0.08, 1500, 1900, 0.5, 0.06)
    write_wav(out, b.finish(0.7))


def slot_press(out: Path):
    b = Buffer(0.16)
    b.noise(0, 0.02, 0.6, 0.01, 0.9, highpass=True)
    b.sweep(0.0, 0.12, 900, 500, 0.5, 0.07)
    b.tone(0.005, 0.03, 1320, 0.25, CHIME, attack=0.001, decay=0.08, release=0.05)
    write_wav(out, b.finish(0.75))


def reel_stop(out: Path):
    b = Buffer(0.3)
    b.sweep(0, 0.25, 180, 70, 0.8, 0.16)
    b.noise(0, 0.05, 0.35, 0.03, 0.5)
    b.noise(0.002, 0.03, 0.25, 0.015, 0.95, highpass=True)
    write_wav(out, b.finish(0.8))


def slot1(out: Path):
    """A short rising win jingle."""
    b = Buffer(1.2, seed=3)
    for k, n in enumerate((72, 76, 79, 84)):
        b.tone(k * 0.08, 0.06, midi(n), 0.28, BELL, attack=0.002, decay=0.6, release=0.5)
    b.tone(0.32, 0.3, midi(88), 0.25, BELL, attack=0.002, decay=0.9, release=0.6)
    for k in range(6):
        b.noise(0.32 + k * 0.05, 0.06, 0.05, 0.04, 0.95, highpass=True)
    b.reverb(0.3)
    write_wav(out, b.finish(0.85))


def slot_jackpot(out: Path):
    """Fanfare with bells and a coin cascade for big wins."""
    b = Buffer(2.6, seed=4)
    brass = [(0.0, 0.14, 67), (0.15, 0.14, 72), (0.3, 0.14, 76), (0.45, 0.6, 79), (1.1, 0.8, 84)]
    for t, d, n in brass:
        for dn in (0, -12):
            b.fm(t, d, midi(n + dn), 0.18, ratio=1.0, index=3.0, index_decay=0.25, attack=0.02, release=0.15)
    for k, n in enumerate((84, 88, 91, 96, 91, 96, 100)):
        b.tone(1.1 + k * 0.07, 0.04, midi(n), 0.12, BELL, attack=0.001, decay=0.7, release=0.6)
    for k in range(18):
        _coin_ping(b, 0.5 + k * 0.09 + 0.02 * (k % 3), 93 + (k * 5) % 9, 0.08, 0.25)
    b.kick(0.45, 0.5)
    b.kick(1.1, 0.6)
    b.reverb(0.3, 1.2)
    write_wav(out, b.finish(0.9))


def coin_drop(out: Path, seed: int):
    """A handful of coins landing: a cluster of metallic pings."""
    b = Buffer(1.4, seed=seed)
    r = b.rnd
    t = 0.0
    for _ in range(14):
        _coin_ping(b, t, r.choice((91, 93, 95, 96, 98, 100)), r.uniform(0.08, 0.2), r.uniform(0.15, 0.35))
        b.noise(t, 0.02, 0.08, 0.01, 0.95, highpass=True)
        t += r.uniform(0.03, 0.09)
    b.reverb(0.2)
    b.fade(0, 0.2)
    write_wav(out, b.finish(0.8))


def bonus(out: Path):
    """Magic shimmer: an ascending arpeggio over a swell."""
    b = Buffer(1.8, seed=5)
    for k, n in enumerate((72, 76, 79, 83, 84, 88, 91, 95, 96)):
        b.tone(k * 0.07, 0.05, midi(n), 0.16, CHIME, attack=0.002, decay=0.8, release=0.7)
    for n in (60, 64, 67, 71):
        b.tone(0, 1.0, midi(n), 0.06, ((1, 1), (2, 0.3)), attack=0.4, release=0.5, vibrato=0.003)
    b.echo(0.12, 0.3, 0.3)
    b.reverb(0.35, 1.2)
    write_wav(out, b.finish(0.85))


def level_up(out: Path):
    """Triumphant brass phrase with timpani, encoded as mp3."""
    b = Buffer(2.4, seed=6)
    phrase = [(0.0, 0.12, 67), (0.13, 0.12, 67), (0.26, 0.12, 67), (0.39, 0.5, 72), (0.9, 0.22, 76), (1.12, 0.9, 79)]
    for t, d, n in phrase:
        for dn, a in ((0, 0.2), (-5, 0.1), (-12, 0.12)):
            b.fm(t, d, midi(n + dn), a, ratio=1.0, index=3.5, index_decay=0.3, attack=0.025, release=0.2)
    for t in (0.0, 0.39, 1.12):
        b.sweep(t, 0.8, 70, 62, 0.45, 0.7)
    for k, n in enumerate((91, 96, 100, 103)):
        b.tone(1.12 + k * 0.06, 0.04, midi(n), 0.08, BELL, attack=0.001, decay=0.9, release=0.7)
    b.reverb(0.3, 1.3)
    write_mp3(out, b.finish(0.9))


def collect3(out: Path):
    """The pick of a bonus cell: a quick whoosh and pop."""
    b = Buffer(0.45, seed=7)
    b.noise(0, 0.25, 0.25, 0.2, 0.6, attack=0.12)
    b.sweep(0.12, 0.2, 400, 1400, 0.35, 0.12)
    b.tone(0.2, 0.05, midi(84), 0.15, CHIME, attack=0.002, decay=0.25, release=0.2)
    write_wav(out, b.finish(0.8))


def coin(out: Path):
    b = Buffer(0.7, seed=8)
    _coin_ping(b, 0, 93, 0.3, 0.4)
    _coin_ping(b, 0.09, 98, 0.25, 0.45)
    b.reverb(0.2)
    write_wav(out, b.finish(0.8))


def fail(out: Path):
    """A sad descending 'wah wah'."""
    b = Buffer(1.6, seed=9)
    for k, (n, d) in enumerate(((62, 0.28), (61, 0.28), (60, 0.28), (59, 0.6))):
        b.fm(k * 0.3, d, midi(n), 0.22, ratio=1.0, index=2.2, index_decay=0.5, attack=0.03, release=0.12)
        b.fm(k * 0.3, d, midi(n - 12), 0.12, ratio=1.0, index=1.5, index_decay=0.5, attack=0.03, release=0.12)
    b.reverb(0.2)
    write_wav(out, b.finish(0.8))


def ambience(out: Path):
    """Casino floor ambience loop: a warm pad, distant chimes and murmur; loops seamlessly."""
    bars, bar = 8, 3.0
    b = Buffer(bars * bar, circular=True, seed=10)
    chords = [(57, 60, 64, 67), (53, 57, 60, 64), (55, 59, 62, 67), (52, 55, 59, 64)] * 2
    for k, ch in enumerate(chords):
        for n in ch:
            b.tone(k * bar, bar, midi(n), 0.035, ((1, 1), (2, 0.25), (3, 0.08)), attack=1.0, release=1.2,
                   vibrato=0.002, vib_rate=0.3)
    r = b.rnd
    for k in range(28):
        t = r.uniform(0, bars * bar)
        _coin_ping(b, t, r.choice((88, 91, 93, 96)), r.uniform(0.015, 0.04), 0.3)
    for k in range(int(bars * bar / 0.5)):
        b.noise(k * 0.5, 0.7, 0.02, 0.6, 0.15, attack=0.25)
    b.reverb(0.4, 1.5, 0.5)
    write_mp3(out, b.finish(0.6))
