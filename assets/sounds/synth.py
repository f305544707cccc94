"""A small synthesiser: instruments rendered note by note into a mono buffer,
an echo and a reverb, a limiter, and a 16-bit WAV writer. Standard library only.

A buffer can be circular: notes and effect tails that run past its end wrap
to its start, so a loop of the whole buffer has no seam.
"""
from __future__ import annotations

import math
import random
import wave
from array import array
from pathlib import Path

RATE = 32000
TAU = 2 * math.pi


def midi(note: float) -> float:
    return 440.0 * 2 ** ((note - 69) / 12)


class Buffer:
    def __init__(self, seconds: float, circular: bool = False, seed: int = 1):
        self.n = int(round(seconds * RATE))
        self.data = array("d", bytes(8 * self.n))
        self.circular = circular
        self.rnd = random.Random(seed)

    def mix(self, start: float, samples) -> None:
        i0 = int(round(start * RATE))
        d, n = self.data, self.n
        if self.circular:
            for k, v in enumerate(samples):
                d[(i0 + k) % n] += v
        else:
            for k, v in enumerate(samples):
                j = i0 + k
                if 0 <= j < n:
                    d[j] += v

    # ----- instruments: each returns a list of samples ------------------------------
    def tone(self, start, dur, freq, amp=0.3, partials=((1, 1.0),), attack=0.005, decay=None, release=0.05,
             vibrato=0.0, vib_rate=5.5, sustain=1.0):
        """Additive tone: partials (ratio, level); exponential decay when `decay` is set
        (seconds to fall by 60 dB), else a flat sustain; linear attack and release."""
        total = dur + release
        n = int(total * RATE)
        out = [0.0] * n
        na, nd = max(1, int(attack * RATE)), int(dur * RATE)
        k_dec = math.log(1000) / (decay * RATE) if decay else 0.0
        for ratio, level in partials:
            w = TAU * freq * ratio / RATE
            if w >= math.pi:  # above Nyquist
                continue
            ph = 0.0
            lv = level * amp
            kd = k_dec * (1 + 0.5 * (ratio - 1)) if decay else 0.0
            vw = TAU * vib_rate / RATE
            for i in range(n):
                ph += w * (1 + vibrato * math.sin(vw * i)) if vibrato else w
                out[i] += lv * math.sin(ph) * (math.exp(-kd * i) if kd else 1.0)
        for i in range(n):
            e = sustain
            if i < na:
                e *= i / na
            if i >= nd:
                e *= max(0.0, 1 - (i - nd) / (release * RATE + 1))
            out[i] *= e
        self.mix(start, out)

    def fm(self, start, dur, freq, amp=0.3, ratio=1.0, index=2.0, index_decay=0.3, attack=0.01, release=0.08,
           decay=None):
        """Two-operator FM: brass, electric piano, bells, steel drums."""
        n = int((dur + release) * RATE)
        nd, na = int(dur * RATE), max(1, int(attack * RATE))
        wc, wm = TAU * freq / RATE, TAU * freq * ratio / RATE
        ki = 1.0 / (index_decay * RATE) if index_decay else 0.0
        kd = math.log(1000) / (decay * RATE) if decay else 0.0
        out = [0.0] * n
        sin, exp = math.sin, math.exp
        for i in range(n):
            idx = index * (exp(-ki * i) if ki else 1.0)
            v = sin(wc * i + idx * sin(wm * i))
            e = amp * (exp(-kd * i) if kd else 1.0)
            if i < na:
                e *= i / na
            if i >= nd:
                e *= max(0.0, 1 - (i - nd) / (release * RATE + 1))
            out[i] = v * e
        self.mix(start, out)

    def pluck(self, start, dur, freq, amp=0.35, bright=0.5, damp=0.996):
        """Karplus-Strong string: guitar, banjo, harp, oud, mandolin."""
        period = max(2, int(RATE / freq))
        rnd = self.rnd
        ring = [rnd.uniform(-1, 1) for _ in range(period)]
        # a softer pick: low-pass the excitation
        for _ in range(int((1 - bright) * 4)):
            ring = [(ring[i] + ring[i - 1]) * 0.5 for i in range(period)]
        n = int((dur + 0.05) * RATE)
        nd = int(dur * RATE)
        out = [0.0] * n
        idx = 0
        ramp = int(0.003 * RATE)  # a pick is quick but not a click
        for i in range(n):
            cur = ring[idx]
            nxt = ring[(idx + 1) % period]
            ring[idx] = damp * 0.5 * (cur + nxt)
            e = 1.0 if i < nd else max(0.0, 1 - (i - nd) / (0.05 * RATE))
            out[i] = amp * cur * (e if i >= ramp else e * i / ramp)
            idx = (idx + 1) % period
        self.mix(start, out)

    def noise(self, start, dur, amp=0.3, decay=0.1, colour=0.5, highpass=False, attack=0.001):
        """Filtered noise burst: hats, snares, shakers, whooshes. colour 0..1 = dark..bright."""
        n = int(dur * RATE)
        rnd = self.rnd
        kd = math.log(1000) / (decay * RATE)
        a = 0.05 + 0.9 * colour
        lp = 0.0
        na = max(1, int(attack * RATE))
        out = [0.0] * n
        for i in range(n):
            x = rnd.uniform(-1, 1)
            lp += a * (x - lp)
            v = (x - lp) if highpass else lp
            e = amp * math.exp(-kd * i) * (i / na if i < na else 1.0)
            out[i] = v * e
        self.mix(start, out)

    def sweep(self, start, dur, f0, f1, amp=0.5, decay=0.3, shape=0.0):
        """A sine whose pitch glides from f0 to f1 exponentially: kicks, toms, whoops."""
        n = int(dur * RATE)
        kd = math.log(1000) / (decay * RATE)
        ph = 0.0
        out = [0.0] * n
        ratio = f1 / f0
        for i in range(n):
            t = i / n
            ph += TAU * f0 * ratio ** t / RATE
            s = math.sin(ph)
            if shape:
                s = math.tanh(s * (1 + shape * 4)) / math.tanh(1 + shape * 4)
            out[i] = amp * s * math.exp(-kd * i) * min(1.0, i / 40)
        self.mix(start, out)

    # ----- drums ------------------------------------------------------------------
    def kick(self, t, amp=0.7):
        self.sweep(t, 0.35, 150, 45, amp, 0.3)

    def snare(self, t, amp=0.35):
        self.noise(t, 0.2, amp, 0.13, 0.7)
        self.sweep(t, 0.1, 220, 160, amp * 0.5, 0.08)

    def hat(self, t, amp=0.12, open_=False):
        self.noise(t, 0.3 if open_ else 0.06, amp, 0.22 if open_ else 0.035, 0.95, highpass=True)

    def shaker(self, t, amp=0.08):
        self.noise(t, 0.08, amp, 0.06, 0.9, highpass=True, attack=0.02)

    def clap(self, t, amp=0.25):
        for k, d in enumerate((0.0, 0.011, 0.022)):
            self.noise(t + d, 0.12 if k == 2 else 0.02, amp, 0.1 if k == 2 else 0.015, 0.75, highpass=True)

    def tom(self, t, pitch=110, amp=0.5):
        self.sweep(t, 0.35, pitch * 1.5, pitch, amp, 0.3)

    # ----- effects ------------------------------------------------------------------
    def _passes(self, process):
        """Runs a stateful per-sample process; a circular buffer is run twice so
        the state at its start equals the state its end leaves behind."""
        d, n = self.data, self.n
        if self.circular:
            src = array("d", d)
            for i in range(n):
                process(src[i], True)
        out = array("d", bytes(8 * n))
        for i in range(n):
            out[i] = process(d[i], False)
        self.data = out

    def echo(self, delay=0.25, feedback=0.35, mix=0.3):
        m = int(delay * RATE)
        line = [0.0] * m
        pos = [0]

        def step(x, warm):
            p = pos[0]
            y = line[p]
            line[p] = x + y * feedback
            pos[0] = (p + 1) % m
            return x + y * mix
        self._passes(step)

    def reverb(self, mix=0.25, size=1.0, damp=0.4):
        """Four damped combs into two all-passes (a compact Schroeder room)."""
        combs = [[0.0] * int(RATE * d * size) for d in (0.0297, 0.0371, 0.0411, 0.0437)]
        cpos = [0, 0, 0, 0]
        cfb = [0.0, 0.0, 0.0, 0.0]
        aps = [[0.0] * int(RATE * d) for d in (0.005, 0.0017)]
        apos = [0, 0]
        g = 0.84

        def step(x, warm):
            acc = 0.0
            for k in range(4):
                buf = combs[k]
                p = cpos[k]
                y = buf[p]
                cfb[k] = y * (1 - damp) + cfb[k] * damp
                buf[p] = x + cfb[k] * g
                cpos[k] = (p + 1) % len(buf)
                acc += y
            acc *= 0.25
            for k in range(2):
                buf = aps[k]
                p = apos[k]
                y = buf[p]
                buf[p] = acc + y * 0.5
                acc = y - acc * 0.5
                apos[k] = (p + 1) % len(buf)
            return x + acc * mix
        self._passes(step)

    def fade(self, fade_in=0.0, fade_out=0.0):
        d, n = self.data, self.n
        a, b = int(fade_in * RATE), int(fade_out * RATE)
        for i in range(a):
            d[i] *= i / a
        for i in range(b):
            d[n - 1 - i] *= i / b

    def finish(self, peak=0.89) -> array:
        """Soft-limits and normalises to the given peak; returns 16-bit samples."""
        d = self.data
        top = max((abs(v) for v in d), default=0.0) or 1.0
        drive = 1.6
        shaped = [math.tanh(drive * v / top) for v in d]
        top2 = max((abs(v) for v in shaped), default=0.0) or 1.0
        k = peak * 32767 / top2
        return array("h", (int(round(v * k)) for v in shaped))


def write_wav(path: Path, samples: array) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    tmp = path.with_name(path.name + ".part")
    with wave.open(str(tmp), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(samples.tobytes())
    tmp.replace(path)


def write_mp3(path: Path, samples: array) -> None:
    """Encodes through lame (Debian package), whose output is the same on every run."""
    import subprocess
    wav = path.with_name(path.stem + ".tmp.wav")
    write_wav(wav, samples)
    tmp = path.with_name(path.name + ".part")
    try:
        subprocess.run(["lame", "--silent", "-m", "m", "-b", "96", "--noreplaygain", str(wav), str(tmp)], check=True)
        tmp.replace(path)
    finally:
        wav.unlink(missing_ok=True)
