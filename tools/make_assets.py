#!/usr/bin/env python3
"""Writes Skirmish's small generated assets: sounds as WAV files and pictures as PNG files.

Usage:
    python3 tools/make_assets.py                 # everything, into ./assets (run from the repo root)
    python3 tools/make_assets.py --assets DIR    # into another assets folder
    python3 tools/make_assets.py --only sounds   # or: pictures, ads
    python3 tools/make_assets.py --list          # print what would be written, write nothing

Sounds go to assets/sounds/<name>.wav (mono, 16-bit, 22050 Hz), pictures to assets/ui/<name>.png
and the local ad network's creatives to assets/ads/<name>.png. Voice lines are spoken by espeak-ng
when it is installed (Debian package espeak-ng) and fall back to synthesised beeps otherwise.
Needs NumPy (Debian package python3-numpy, which scripts/deps.sh installs; run it with Debian's python3).
Pictures are drawn as whole arrays; the sine, exponential and tanh of the sounds come from the C library
rather than NumPy, so the samples do not depend on the CPU. Output is the same on every run (fixed seeds),
so the committed files only change when this tool does.
"""

import argparse
import functools
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import wave

try:
    import numpy as np
except ImportError:  # Debian's package, for Debian's python3; scripts/deps.sh installs it
    sys.exit("make_assets.py needs NumPy: run scripts/deps.sh (Debian package python3-numpy) and use /usr/bin/python3")

from png_file import write_png

RATE = 22050

# ----------------------------------------------------------------------------------- sound tools


def write_wav(path, samples):
    """Mono 16-bit WAV from floats in -1..1 (clipped)."""
    frames = (np.clip(np.asarray(samples, dtype=np.float64), -1.0, 1.0) * 32767).astype("<i2")  # truncates as int()
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames.tobytes())


def seconds(n):
    return int(n * RATE)


def libm(fn, x):
    """fn (math.sin, math.exp, ...) over an array: NumPy's own versions may round the last bit differently
    from one CPU to another, the C library's give the same sounds everywhere."""
    x = np.asarray(x, dtype=np.float64)
    return np.fromiter(map(fn, x.tolist()), dtype=np.float64, count=len(x))


def noise(rng, n, lo=-1.0, hi=1.0):
    """n draws from the sounds' one random source, in order."""
    return np.array([rng.uniform(lo, hi) for _ in range(n)], dtype=np.float64)


def silence(length):
    return np.zeros(seconds(length))


def normalise(samples, peak=0.9):
    samples = np.asarray(samples, dtype=np.float64)
    top = float(np.max(np.abs(samples))) if len(samples) else 0.0
    if top <= 0:
        return samples
    k = peak / top
    return samples * k


def lowpass(samples, cutoff):
    """One-pole low-pass at `cutoff` Hz; each sample depends on the last, so this stays a plain loop."""
    a = math.exp(-2 * math.pi * cutoff / RATE)
    b = 1 - a
    out, y = [], 0.0
    for s in np.asarray(samples, dtype=np.float64).tolist():
        y = b * s + a * y
        out.append(y)
    return np.array(out, dtype=np.float64)


def highpass(samples, cutoff):
    samples = np.asarray(samples, dtype=np.float64)
    return samples - lowpass(samples, cutoff)


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = np.zeros(n)
    for t in tracks:
        out[:len(t)] += t
    return out


def envelope(n, attack, decay):
    """Attack in seconds, then exponential decay with time constant `decay` seconds."""
    a = max(1, seconds(attack))
    i = np.arange(n)
    out = i / a
    out[a:] = libm(math.exp, -(i[a:] - a) / (decay * RATE))
    return out


def fade_out(samples, length=0.02):
    samples = np.array(samples, dtype=np.float64)
    n = min(len(samples), seconds(length))
    if n > 0:
        samples[len(samples) - n:] *= 1 - np.arange(n) / n
    return samples


def gunshot(rng, length, crack_cut, body_cut, thump_hz, decay, tail):
    """A shot: a bright noise crack, a darker noise body and a falling low thump."""
    n = seconds(length)
    hiss = noise(rng, n)
    crack = highpass(lowpass(hiss, crack_cut), 400) * envelope(n, 0.001, decay * 0.25)
    body = lowpass(hiss, body_cut) * envelope(n, 0.002, decay) * 0.9
    t = np.arange(n) / RATE
    f = thump_hz * (0.35 + 0.65 * libm(math.exp, -t * 18))
    phase = np.add.accumulate(2 * math.pi * f / RATE)  # running sum, one sample after another
    thump = libm(math.sin, phase) * libm(math.exp, -t / (decay * 0.8)) * 0.8
    # A late, quiet echo off distant walls.
    echo = np.zeros(n)
    delay = seconds(0.09)
    if delay < n:
        echo[delay:] = body[:n - delay] * tail
    return fade_out(normalise(mix(crack, body, thump, echo)))


def footstep(rng, weight, grit):
    n = seconds(0.16)
    env = envelope(n, 0.003, 0.025 * weight)
    scuff = lowpass(noise(rng, n), 900 + 1400 * grit) * env
    i = np.arange(n)
    thud = libm(math.sin, 2 * math.pi * (70 + 30 * weight) * i / RATE) * libm(math.exp, -i / (0.02 * RATE))
    return fade_out(normalise(mix(scuff, thud * 0.7), 0.6))


def tone(freq, length, volume=0.5, shape="sine", decay=None):
    n = seconds(length)
    t = np.arange(n) / RATE
    p = 2 * math.pi * freq * t
    s = libm(math.sin, p)
    if shape == "square":
        v = np.where(s >= 0, 0.6, -0.6)
    elif shape == "soft":
        v = s + 0.3 * libm(math.sin, 2 * p) + 0.15 * libm(math.sin, 3 * p)
    else:
        v = s
    e = np.minimum(1.0, t / 0.005) * (libm(math.exp, -t / decay) if decay else 1.0)
    return fade_out(v * e * volume, 0.01)


def sequence(notes, gap=0.0):
    """Notes as (frequency or 0 for rest, length, volume, shape, decay); played one after another."""
    out = []
    for f, length, vol, shape, decay in notes:
        out += [tone(f, length, vol, shape, decay) if f else silence(length), silence(gap)]
    return np.concatenate(out)


def chord(freqs, length, volume, decay):
    return mix(*[tone(f, length, volume / len(freqs), "soft", decay) for f in freqs])


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    base = names[name[0]]
    i = 1
    if len(name) > 2 or (len(name) == 2 and not name[1].isdigit()):
        base += 1 if name[1] == "#" else -1
        i = 2
    octave = int(name[i:])
    return 440.0 * 2 ** ((base + (octave - 4) * 12) / 12)


def radio(samples):
    """Band-limited and a little driven, as heard over a field radio."""
    s = lowpass(highpass(samples, 320), 3200)
    s = libm(math.tanh, normalise(s, 1.0) * 2.2)
    return normalise(s, 0.85)


def espeak(text, voice, speed, pitch):
    exe = shutil.which("espeak-ng")
    if not exe:
        return None
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "v.wav")
        try:
            subprocess.run([exe, "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", path, text],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        except (subprocess.SubprocessError, OSError):
            return None
        with wave.open(path, "rb") as w:
            if w.getnchannels() != 1 or w.getsampwidth() != 2:
                return None
            rate = w.getframerate()
            raw = w.readframes(w.getnframes())
    samples = np.frombuffer(raw, dtype="<i2") / 32768.0
    if rate != RATE:  # espeak-ng speaks at 22050 Hz; resample plainly if another build does not
        k = rate / RATE
        picks = (np.arange(int(len(samples) / k)) * k).astype(np.int64)
        samples = samples[np.minimum(len(samples) - 1, picks)]
    # Trim the silence espeak leaves around the words.
    loud = np.nonzero(np.abs(samples) > 0.02)[0]
    if len(loud):
        samples = samples[max(0, loud[0] - 200): loud[-1] + 400]
    return samples if len(samples) else None


def beeps(text, rng):
    """Stand-in voice line: one short beep per word, pitch from the word."""
    out = []
    for word in text.split():
        f = 500 + (sum(map(ord, word)) % 9) * 60
        out += [tone(f, 0.09, 0.5, "square", 0.08), silence(0.05)]
    return np.concatenate(out) if out else np.zeros(0)


# Voice lines: file name, words, espeak voice, speed, pitch.
VOICE_LINES = [
    ("voice_enemy_down_1", "Enemy down!", "en-us", 165, 40),
    ("voice_enemy_down_2", "Target neutralized.", "en-gb", 160, 35),
    ("voice_enemy_down_3", "Good kill. Keep moving.", "en-us", 170, 45),
    ("voice_enemy_down_4", "Hostile eliminated.", "en-gb-scotland", 155, 38),
    ("voice_headshot", "Headshot!", "en-us", 170, 50),
    ("voice_stay_1", "Holding position.", "en-gb", 160, 42),
    ("voice_stay_2", "Copy that. I'll stay here.", "en-us", 165, 38),
    ("voice_follow_1", "Right behind you.", "en-us", 165, 44),
    ("voice_follow_2", "On your six. Moving.", "en-gb", 160, 40),
    ("voice_joke_1", "If we make it out of here, the coffee is on you.", "en-us", 170, 48),
    ("voice_joke_2", "I told my sergeant I was tired. He said that was a camouflage problem.", "en-gb", 170, 45),
    ("voice_taunt_1", "You can't hide forever!", "en-gb-scotland", 165, 30),
    ("voice_taunt_2", "Come out, come out!", "en-us", 160, 28),
    ("voice_taunt_3", "Is that all you've got?", "en-gb", 165, 32),
    ("voice_alert_1", "Contact! Over there!", "en-us", 175, 35),
    ("voice_alert_2", "I see him!", "en-gb-scotland", 175, 33),
    ("voice_alert_3", "Intruder! Open fire!", "en-gb", 175, 30),
]


def make_sounds(out, plan):
    rng = random.Random(7)
    shots = {
        # name: length, crack cut-off, body cut-off, thump Hz, decay, echo
        "shot_pistol": (0.32, 9000, 2400, 140, 0.045, 0.18),
        "shot_smg": (0.22, 10000, 2800, 160, 0.03, 0.12),
        "shot_shotgun": (0.6, 7000, 1500, 90, 0.11, 0.3),
        "shot_rifle": (0.45, 11000, 2000, 110, 0.07, 0.25),
        "shot_sniper": (0.9, 12000, 1600, 75, 0.14, 0.4),
        "shot_npc": (0.4, 8000, 1800, 120, 0.06, 0.22),
    }
    for name, args in shots.items():
        plan(os.path.join(out, name + ".wav"), lambda a=args: gunshot(rng, *a))
    for i, (weight, grit) in enumerate([(1.0, 0.3), (1.2, 0.5), (0.9, 0.8), (1.1, 0.1)], 1):
        plan(os.path.join(out, "footstep_%d.wav" % i), lambda w=weight, g=grit: footstep(rng, w, g))

    def click():
        n = seconds(0.05)
        i = np.arange(n)
        return fade_out((libm(math.sin, 2 * math.pi * 1800 * i / RATE) * 0.6 + noise(rng, n, -0.3, 0.3))
                        * libm(math.exp, -i / (0.006 * RATE)))
    plan(os.path.join(out, "click.wav"), click)

    def empty():
        n = seconds(0.08)
        return fade_out(noise(rng, n) * libm(math.exp, -np.arange(n) / (0.004 * RATE)) * 0.7)
    plan(os.path.join(out, "dry_fire.wav"), empty)

    def reload():
        i = np.arange(seconds(0.12))
        part = lambda f, d: ((noise(rng, len(i)) * 0.5 + libm(math.sin, 2 * math.pi * f * i / RATE) * 0.5)
                             * libm(math.exp, -i / (d * RATE)))
        return fade_out(normalise(np.concatenate([part(900, 0.02), silence(0.25), part(1300, 0.015), silence(0.1),
                                                  part(700, 0.03)]), 0.7))
    plan(os.path.join(out, "reload.wav"), reload)

    def hit():
        n = seconds(0.12)
        return fade_out(normalise(lowpass(noise(rng, n) * libm(math.exp, -np.arange(n) / (0.02 * RATE)), 1200), 0.7))
    plan(os.path.join(out, "hit.wav"), hit)

    plan(os.path.join(out, "win.wav"), lambda: normalise(
        np.concatenate([sequence([(note("C5"), 0.14, 0.6, "soft", 0.2), (note("E5"), 0.14, 0.6, "soft", 0.2),
                                  (note("G5"), 0.14, 0.6, "soft", 0.2)]),
                        chord([note("C5"), note("E5"), note("G5"), note("C6")], 1.1, 0.9, 0.45)]), 0.8))
    plan(os.path.join(out, "lose.wav"), lambda: normalise(
        np.concatenate([sequence([(note("G4"), 0.25, 0.6, "soft", 0.4), (note("Eb4"), 0.25, 0.6, "soft", 0.4),
                                  (note("C4"), 0.25, 0.6, "soft", 0.4)]),
                        chord([note("C3"), note("Eb4"), note("G3")], 1.2, 0.9, 0.5)]), 0.8))
    plan(os.path.join(out, "level_finish.wav"), lambda: normalise(
        mix(chord([note("G4"), note("B4"), note("D5")], 0.9, 0.8, 0.35),
            np.concatenate([silence(0.18), chord([note("C5"), note("E5"), note("G5")], 1.0, 0.8, 0.4)])), 0.8))
    plan(os.path.join(out, "countdown.wav"), lambda: tone(880, 0.12, 0.5, "soft", 0.08))
    plan(os.path.join(out, "popup.wav"), lambda: sequence([(note("E5"), 0.06, 0.4, "soft", 0.05),
                                                          (note("A5"), 0.1, 0.4, "soft", 0.08)]))
    plan(os.path.join(out, "music_menu.wav"), lambda: menu_music(rng))

    have_espeak = shutil.which("espeak-ng") is not None
    if not have_espeak:
        print("espeak-ng not found: voice lines are beeps (install the Debian package espeak-ng)")
    for name, text, voice, speed, pitch in VOICE_LINES:
        def line(t=text, v=voice, s=speed, p=pitch):
            spoken = espeak(t, v, s, p) if have_espeak else None
            return radio(spoken) if spoken is not None else beeps(t, rng)
        plan(os.path.join(out, name + ".wav"), line)


def menu_music(rng):
    """An eight-second loop: a low pulse, a minor progression and a snare on two and four."""
    bpm = 120
    beat = 60 / bpm
    bars = [("A2", ["A3", "C4", "E4"]), ("F2", ["F3", "A3", "C4"]), ("C3", ["C4", "E4", "G4"]), ("G2", ["G3", "B3", "D4"])]
    total = seconds(beat * 16)
    out = np.zeros(total)

    def add(at, track):  # what runs past the loop's end is cut
        m = max(0, min(len(track), total - at))
        out[at:at + m] += track[:m]

    for b, (bass, pad) in enumerate(bars):
        start = seconds(b * 4 * beat)
        for k in range(8):  # eighth-note bass pulse
            add(start + seconds(k * beat / 2), tone(note(bass), beat * 0.45, 0.35, "soft", 0.12))
        add(start, chord([note(n) for n in pad], beat * 4, 0.25, 2.5))
        for k in (1, 3):
            at = start + seconds(k * beat)
            m = max(0, min(seconds(0.12), total - at))  # the snare draws noise only for what is kept
            add(at, noise(rng, m) * libm(math.exp, -np.arange(m) / (0.03 * RATE)) * 0.25)
    return normalise(lowpass(out, 6000), 0.7)


# --------------------------------------------------------------------------------- picture tools


class Canvas:
    """RGBA picture drawn with antialiased shapes given as signed distance functions.

    The distance functions take whole arrays of pixel centres at once (NumPy), so a shape costs a few
    array operations instead of a Python call per pixel; each shape still blends every pixel once,
    with the same arithmetic in the same order, so the pictures come out exactly as before.
    """

    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = np.empty((h, w, 4), dtype=np.float64)
        self.px[:, :] = fill

    def blend(self, region, color, coverage):
        """Lays `color` over the pixels of `region` (a view into px) where `coverage` (array) is above 0.

        `color` is four numbers, or four arrays shaped like `coverage` (a gradient)."""
        hit = coverage > 0
        if not hit.any():
            return
        r, g, b, a = (np.broadcast_to(np.asarray(c, dtype=np.float64), coverage.shape)[hit] for c in color)
        a = a * np.minimum(1.0, coverage[hit]) / 255.0
        p = region[hit]
        da = p[:, 3] / 255.0
        oa = a + da * (1 - a)
        ok = oa > 0
        a, da, oa, p = a[ok], da[ok], oa[ok], p[ok]
        for i, c in enumerate((r[ok], g[ok], b[ok])):
            p[:, i] = (c * a + p[:, i] * da * (1 - a)) / oa
        p[:, 3] = oa * 255.0
        rows, cols = np.nonzero(hit)
        region[rows[ok], cols[ok]] = p

    def shape(self, sdf, color, bounds=None):
        """Fills where sdf(x, y) < 0; sdf in pixels, so edges are antialiased over one pixel."""
        x0, y0, x1, y1 = bounds or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        if x0 >= x1 or y0 >= y1:
            return
        x, y = np.meshgrid(np.arange(x0, x1) + 0.5, np.arange(y0, y1) + 0.5)
        d = np.broadcast_to(sdf(x, y), x.shape)
        self.blend(self.px[y0:y1, x0:x1], color, np.where(d < 0.5, 0.5 - d, 0.0))

    def gradient(self, top, bottom, bounds=None):
        x0, y0, x1, y1 = bounds or (0, 0, self.w, self.h)
        ys = np.arange(int(y0), int(y1))
        xs = np.arange(int(x0), int(x1))
        if len(ys) == 0 or len(xs) == 0:
            return
        t = (ys - y0) / max(1, (y1 - y0 - 1))
        shape = (len(ys), len(xs))
        c = [np.broadcast_to((top[i] + (bottom[i] - top[i]) * t)[:, None], shape) for i in range(4)]
        self.blend(self.px[ys[0]:ys[-1] + 1, xs[0]:xs[-1] + 1], c, np.ones(shape))

    def save(self, path):
        rgba = np.clip(np.round(self.px), 0, 255).astype(np.uint8).reshape(self.h, self.w * 4)
        raw = np.zeros((self.h, self.w * 4 + 1), dtype=np.uint8)  # each row led by its filter byte
        raw[:, 1:] = rgba
        write_png(path, self.w, self.h, 6, raw.tobytes())


def circle(cx, cy, r):
    return lambda x, y: np.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(np.hypot(x - cx, y - cy) - r) - width / 2


def box(x0, y0, x1, y1, radius=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius
    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return np.hypot(np.maximum(qx, 0), np.maximum(qy, 0)) + np.minimum(np.maximum(qx, qy), 0) - radius
    return f


def polygon(points):
    def f(x, y):
        d = np.full(np.shape(x), np.inf)
        inside = np.zeros(np.shape(x), dtype=bool)
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = np.clip((wx * ex + wy * ey) / (ex * ex + ey * ey or 1), 0.0, 1.0)
            d = np.minimum(d, np.hypot(wx - ex * t, wy - ey * t))
            inside ^= ((ay > y) != (by > y)) & (x < ax + (y - ay) * ex / (ey or 1e-9))
        return np.where(inside, -d, d)
    return f


def star_points(cx, cy, r_out, r_in, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def union(*fs):
    return lambda x, y: functools.reduce(np.minimum, (f(x, y) for f in fs))


def subtract(a, b):
    return lambda x, y: np.maximum(a(x, y), -b(x, y))


def line(x0, y0, x1, y1, width):
    def f(x, y):
        ex, ey = x1 - x0, y1 - y0
        t = np.clip(((x - x0) * ex + (y - y0) * ey) / (ex * ex + ey * ey or 1), 0.0, 1.0)
        return np.hypot(x - x0 - ex * t, y - y0 - ey * t) - width / 2
    return f


def hexcolor(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


# Flags of the game's fictional countries, 48 x 32: (file, country, drawing). The Team Deathmatch
# roster draws one per member from all of them.
def flag_tricolour_h(c, colors):
    for i, col in enumerate(colors):
        c.shape(box(0, i * c.h / 3, c.w, (i + 1) * c.h / 3), hexcolor(col))


def flag_tricolour_v(c, colors):
    for i, col in enumerate(colors):
        c.shape(box(i * c.w / 3, 0, (i + 1) * c.w / 3, c.h), hexcolor(col))


def make_flags():
    def arvania(c):  # red over white over green, a gold star at the hoist
        flag_tricolour_h(c, ["c8102e", "f4f4f4", "1f7a3a"])
        c.shape(polygon(star_points(12, 16, 7, 3)), hexcolor("f2c230"))

    def belmora(c):  # blue field, white Nordic cross
        c.shape(box(0, 0, 48, 32), hexcolor("1d4e9e"))
        c.shape(union(box(13, 0, 19, 32), box(0, 13, 48, 19)), hexcolor("ffffff"))

    def costagua(c):  # vertical orange, white, teal with a circle
        flag_tricolour_v(c, ["e87722", "ffffff", "13867f"])
        c.shape(circle(24, 16, 5), hexcolor("13867f"))

    def drakonia(c):  # black and red diagonal, white sun
        c.shape(box(0, 0, 48, 32), hexcolor("1b1b1b"))
        c.shape(polygon([(48, 0), (48, 32), (0, 32)]), hexcolor("b3121f"))
        c.shape(circle(14, 11, 5), hexcolor("f6f1e7"))

    def elvaren(c):  # green with a white chevron and a red stripe
        c.shape(box(0, 0, 48, 32), hexcolor("2e7d32"))
        c.shape(polygon([(0, 0), (20, 16), (0, 32)]), hexcolor("ffffff"))
        c.shape(box(0, 14, 48, 18), hexcolor("c62828"))

    def fennmark(c):  # yellow and blue halves with a black stripe
        c.shape(box(0, 0, 48, 16), hexcolor("f9d71c"))
        c.shape(box(0, 16, 48, 32), hexcolor("2a5caa"))
        c.shape(box(0, 14, 48, 18), hexcolor("111111"))

    def galdria(c):  # purple field, white crescent and star
        c.shape(box(0, 0, 48, 32), hexcolor("5b2a86"))
        c.shape(subtract(circle(20, 16, 9), circle(23.5, 16, 7.5)), hexcolor("ffffff"))
        c.shape(polygon(star_points(30, 16, 4, 1.7)), hexcolor("ffffff"))

    def hollen(c):  # red and white checks at the hoist over sky blue
        c.shape(box(0, 0, 48, 32), hexcolor("5fa8d3"))
        for i in range(4):
            for j in range(4):
                col = "d62828" if (i + j) % 2 == 0 else "ffffff"
                c.shape(box(i * 4, j * 4, i * 4 + 4, j * 4 + 4), hexcolor(col))

    def istrova(c):  # white field, blue saltire
        c.shape(box(0, 0, 48, 32), hexcolor("ffffff"))
        c.shape(union(line(0, 0, 48, 32, 6), line(48, 0, 0, 32, 6)), hexcolor("0b3d91"))

    def jorvik(c):  # five stripes orange/white with a blue canton
        for i in range(5):
            c.shape(box(0, i * 6.4, 48, (i + 1) * 6.4), hexcolor("f57c00" if i % 2 == 0 else "ffffff"))
        c.shape(box(0, 0, 19, 19.2), hexcolor("1a237e"))
        c.shape(polygon(star_points(9.5, 9.6, 5, 2.1)), hexcolor("ffffff"))

    def kestria(c):  # maroon with a gold ring and bar
        c.shape(box(0, 0, 48, 32), hexcolor("7b1e3a"))
        c.shape(ring(24, 16, 8, 2.5), hexcolor("e0b04a"))
        c.shape(box(0, 15, 48, 17), hexcolor("e0b04a"))

    def lunmar(c):  # night blue with a white diagonal band and three stars
        c.shape(box(0, 0, 48, 32), hexcolor("0d2b52"))
        c.shape(line(-2, 34, 50, -2, 8), hexcolor("e8eef5"))
        for (x, y) in [(10, 8), (38, 24), (38, 8)]:
            c.shape(polygon(star_points(x, y, 3.5, 1.5)), hexcolor("f2c230"))

    def mirenza(c):  # teal over white with a red disc
        c.shape(box(0, 0, 48, 16), hexcolor("147a78"))
        c.shape(box(0, 16, 48, 32), hexcolor("f4f4f4"))
        c.shape(circle(24, 16, 7), hexcolor("c8102e"))

    def norvath(c):  # black and gold halves side by side, a white star on the black
        c.shape(box(0, 0, 24, 32), hexcolor("151515"))
        c.shape(box(24, 0, 48, 32), hexcolor("e3b51e"))
        c.shape(polygon(star_points(12, 16, 7, 3)), hexcolor("ffffff"))

    def ostelia(c):  # red field, a blue Nordic cross edged in white
        c.shape(box(0, 0, 48, 32), hexcolor("c62a2a"))
        c.shape(union(box(12, 0, 22, 32), box(0, 11, 48, 21)), hexcolor("ffffff"))
        c.shape(union(box(14.5, 0, 19.5, 32), box(0, 13.5, 48, 18.5)), hexcolor("1c3f94"))

    def pravik(c):  # green and white halves along the diagonal, a yellow triangle at the hoist
        c.shape(box(0, 0, 48, 32), hexcolor("ffffff"))
        c.shape(polygon([(0, 0), (48, 0), (0, 32)]), hexcolor("1e7b3c"))
        c.shape(polygon([(0, 6), (12, 16), (0, 26)]), hexcolor("f5c518"))

    def quenmoor(c):  # quartered blue and white
        c.shape(box(0, 0, 48, 32), hexcolor("ffffff"))
        c.shape(union(box(0, 0, 24, 16), box(24, 16, 48, 32)), hexcolor("2355a5"))

    def rastova(c):  # brown, cream and olive bands
        flag_tricolour_h(c, ["6d3b1f", "efe3c2", "6b7a2a"])

    def solvane(c):  # sky blue with a golden sun and its rays
        c.shape(box(0, 0, 48, 32), hexcolor("6cb4e4"))
        for k in range(8):
            a = math.radians(k * 45)
            c.shape(line(24 + 7 * math.cos(a), 16 + 7 * math.sin(a), 24 + 12 * math.cos(a), 16 + 12 * math.sin(a), 2),
                    hexcolor("f6c915"))
        c.shape(circle(24, 16, 5.5), hexcolor("f6c915"))

    def tirmont(c):  # green and white stripes with a red canton
        for i in range(5):
            c.shape(box(0, i * 6.4, 48, (i + 1) * 6.4), hexcolor("247a3e" if i % 2 == 0 else "ffffff"))
        c.shape(box(0, 0, 16, 19.2), hexcolor("c0262d"))

    def ulvheim(c):  # white field in a red frame, a red diamond
        c.shape(box(0, 0, 48, 32), hexcolor("b71c1c"))
        c.shape(box(4, 4, 44, 28), hexcolor("ffffff"))
        c.shape(polygon([(24, 8), (32, 16), (24, 24), (16, 16)]), hexcolor("b71c1c"))

    def valdera(c):  # orange field, a blue band, a white chevron at the hoist
        c.shape(box(0, 0, 48, 32), hexcolor("f08a24"))
        c.shape(box(0, 11, 48, 21), hexcolor("1f4e8c"))
        c.shape(polygon([(0, 0), (16, 16), (0, 32)]), hexcolor("ffffff"))

    def westmark(c):  # navy and white stripes, a gold star in the middle
        for i in range(7):
            c.shape(box(0, i * 32 / 7, 48, (i + 1) * 32 / 7), hexcolor("14264f" if i % 2 == 0 else "ffffff"))
        c.shape(circle(24, 16, 7.5), hexcolor("14264f"))
        c.shape(polygon(star_points(24, 16.5, 6, 2.5)), hexcolor("f2c230"))

    def yllandor(c):  # purple and gold along the other diagonal, a white ring
        c.shape(box(0, 0, 48, 32), hexcolor("e0b03a"))
        c.shape(polygon([(0, 0), (48, 0), (48, 32)]), hexcolor("5a2380"))
        c.shape(ring(24, 16, 6, 2.5), hexcolor("ffffff"))

    return [("flag_01", "Arvania", arvania), ("flag_02", "Belmora", belmora), ("flag_03", "Costagua", costagua),
            ("flag_04", "Drakonia", drakonia), ("flag_05", "Elvaren", elvaren), ("flag_06", "Fennmark", fennmark),
            ("flag_07", "Galdria", galdria), ("flag_08", "Hollen", hollen), ("flag_09", "Istrova", istrova),
            ("flag_10", "Jorvik", jorvik), ("flag_11", "Kestria", kestria), ("flag_12", "Lunmar", lunmar),
            ("flag_13", "Mirenza", mirenza), ("flag_14", "Norvath", norvath), ("flag_15", "Ostelia", ostelia),
            ("flag_16", "Pravik", pravik), ("flag_17", "Quenmoor", quenmoor), ("flag_18", "Rastova", rastova),
            ("flag_19", "Solvane", solvane), ("flag_20", "Tirmont", tirmont), ("flag_21", "Ulvheim", ulvheim),
            ("flag_22", "Valdera", valdera), ("flag_23", "Westmark", westmark), ("flag_24", "Yllandor", yllandor)]


# Portraits of the Team Deathmatch members, 64 x 64; the roster draws one per member.
AVATARS = 12


def make_avatar(c, rng, index):
    backgrounds = ["3a6ea5", "7a4e9e", "2f8f6b", "a5523a", "4d5b6a", "9e8a3a", "356d7a", "8a3a5b", "5b7a3a", "3a3f9e",
                   "a53a6e", "3a8a9e"]
    skins = ["f1c27d", "e0ac69", "c68642", "8d5524", "ffdbac", "d1a37a", "a8754f", "f3d0b0", "6b4226", "e6b894",
             "c89a6e", "8a5a3a"]
    gear = ["556b2f", "2f3b2f", "6b5a3a", "3a4a5b", "7a6a4a", "2b2b2b", "5b3a2a", "4a5b4a", "8a8a7a", "3a2f5b"]
    s = c.w
    c.shape(circle(s / 2, s / 2, s / 2 - 1), hexcolor(backgrounds[index]))
    # Shoulders, neck, head.
    body = subtract(box(s * 0.14, s * 0.70, s * 0.86, s * 1.1, s * 0.2), union())  # noqa: shoulders
    inside = circle(s / 2, s / 2, s / 2 - 1)
    clip = lambda f: (lambda x, y: np.maximum(f(x, y), inside(x, y)))
    c.shape(clip(box(s * 0.14, s * 0.70, s * 0.86, s * 1.2, s * 0.18)), hexcolor(gear[index % len(gear)]))
    c.shape(clip(box(s * 0.42, s * 0.55, s * 0.58, s * 0.74)), hexcolor(skins[index]))
    c.shape(circle(s / 2, s * 0.42, s * 0.19), hexcolor(skins[index]))
    style = index % 4
    if style == 0:  # helmet
        c.shape(subtract(circle(s / 2, s * 0.40, s * 0.23), box(0, s * 0.40, s, s)), hexcolor(gear[(index + 3) % 10]))
        c.shape(box(s * 0.26, s * 0.37, s * 0.74, s * 0.41, 1), hexcolor(gear[(index + 3) % 10]))
    elif style == 1:  # beret
        c.shape(polygon([(s * 0.28, s * 0.33), (s * 0.36, s * 0.2), (s * 0.66, s * 0.2), (s * 0.74, s * 0.30)]),
                hexcolor(["8b1a1a", "1a3a8b", "1a6b2a", "2b2b2b"][index % 4]))
    elif style == 2:  # cap with visor
        c.shape(subtract(circle(s / 2, s * 0.37, s * 0.2), box(0, s * 0.36, s, s)), hexcolor(gear[(index + 5) % 10]))
        c.shape(box(s * 0.48, s * 0.33, s * 0.80, s * 0.37, 1.5), hexcolor(gear[(index + 5) % 10]))
    else:  # short hair
        c.shape(subtract(circle(s / 2, s * 0.39, s * 0.2), box(0, s * 0.36, s, s)), hexcolor("2a1d12"))
    # Eyes and a strap or a scarf.
    for ex in (0.43, 0.57):
        c.shape(circle(s * ex, s * 0.44, s * 0.022), hexcolor("1a1a1a"))
    if index % 3 == 0:
        c.shape(clip(line(s * 0.25, s * 0.72, s * 0.55, s * 1.0, s * 0.06)), hexcolor("2b2b2b"))
    c.shape(ring(s / 2, s / 2, s / 2 - 1.5, 2), (255, 255, 255, 200))


def icon_coin(c):
    s = c.w
    c.shape(circle(s / 2, s / 2 + 1, s * 0.44), hexcolor("a87314"))
    c.shape(circle(s / 2, s / 2, s * 0.44), hexcolor("f2c230"))
    c.shape(ring(s / 2, s / 2, s * 0.34, s * 0.05), hexcolor("c89417"))
    c.shape(polygon(star_points(s / 2, s / 2, s * 0.2, s * 0.09)), hexcolor("fff1b3"))


def icon_medkit(c):
    s = c.w
    c.shape(box(s * 0.12, s * 0.24, s * 0.88, s * 0.86, s * 0.08), hexcolor("f4f4f4"))
    c.shape(box(s * 0.36, s * 0.12, s * 0.64, s * 0.26, s * 0.04), hexcolor("9e9e9e"))
    c.shape(union(box(s * 0.43, s * 0.36, s * 0.57, s * 0.76), box(s * 0.30, s * 0.49, s * 0.70, s * 0.63)), hexcolor("d32f2f"))
    c.shape(subtract(box(s * 0.12, s * 0.24, s * 0.88, s * 0.86, s * 0.08), box(s * 0.15, s * 0.27, s * 0.85, s * 0.83, s * 0.06)), hexcolor("9e9e9e"))


def icon_grenade(c):
    s = c.w
    c.shape(circle(s * 0.48, s * 0.6, s * 0.3), hexcolor("4b5d34"))
    for k in (-1, 0, 1):
        c.shape(box(s * 0.2, s * (0.6 + k * 0.12) - 0.8, s * 0.76, s * (0.6 + k * 0.12) + 0.8), hexcolor("34422a"))
    c.shape(box(s * 0.38, s * 0.2, s * 0.58, s * 0.34, 2), hexcolor("7d7d7d"))
    c.shape(line(s * 0.58, s * 0.24, s * 0.8, s * 0.42, s * 0.06), hexcolor("9e9e9e"))
    c.shape(ring(s * 0.72, s * 0.16, s * 0.08, s * 0.04), hexcolor("bdbdbd"))


def icon_lock(c):
    s = c.w
    c.shape(subtract(ring(s / 2, s * 0.38, s * 0.2, s * 0.09), box(0, s * 0.40, s, s)), hexcolor("bdbdbd"))
    c.shape(box(s * 0.28, s * 0.36, s * 0.30, s * 0.48), hexcolor("bdbdbd"))
    c.shape(box(s * 0.70, s * 0.36, s * 0.72, s * 0.48), hexcolor("bdbdbd"))
    c.shape(box(s * 0.2, s * 0.44, s * 0.8, s * 0.88, s * 0.07), hexcolor("f2b632"))
    c.shape(union(circle(s / 2, s * 0.6, s * 0.07), box(s * 0.47, s * 0.6, s * 0.53, s * 0.76)), hexcolor("6d4c10"))


def icon_star(c, color="f2c230"):
    s = c.w
    c.shape(polygon(star_points(s / 2, s * 0.53, s * 0.46, s * 0.2)), hexcolor("a87314"))
    c.shape(polygon(star_points(s / 2, s * 0.5, s * 0.44, s * 0.19)), hexcolor(color))


def icon_star_empty(c):
    s = c.w
    c.shape(polygon(star_points(s / 2, s * 0.5, s * 0.44, s * 0.19)), (60, 60, 60, 200))


def icon_crosshair(c):
    s = c.w
    white = (255, 255, 255, 235)
    c.shape(ring(s / 2, s / 2, s * 0.3, 2), white)
    for a, b, x0, y0 in [(0, 0, 0.5, 0.06), (0, 0, 0.5, 0.64), (0, 0, 0.06, 0.5), (0, 0, 0.64, 0.5)]:
        pass
    c.shape(union(line(s * 0.5, s * 0.06, s * 0.5, s * 0.36, 2), line(s * 0.5, s * 0.64, s * 0.5, s * 0.94, 2),
                  line(s * 0.06, s * 0.5, s * 0.36, s * 0.5, 2), line(s * 0.64, s * 0.5, s * 0.94, s * 0.5, 2)), white)
    c.shape(circle(s / 2, s / 2, 1.6), (255, 60, 60, 255))


def button_picture(c, top, bottom, border):
    w, h = c.w, c.h
    r = min(w, h) * 0.22
    body = box(1, 1, w - 1, h - 1, r)
    for y in range(h):
        t = y / (h - 1)
        col = tuple(top[i] + (bottom[i] - top[i]) * t for i in range(4))
        c.shape(lambda x, yy, yy0=y: np.maximum(body(x, yy), abs(yy - yy0 - 0.5) - 0.5), col, (0, y, w, y + 1))
    c.shape(subtract(body, box(3, 3, w - 3, h - 3, max(1, r - 2))), border)


def make_level_button(c, state):
    if state == "locked":
        button_picture(c, (96, 100, 108, 255), (58, 62, 70, 255), (40, 42, 48, 255))
        lock = Canvas(c.w // 2, c.w // 2)
        icon_lock(lock)
        paste(c, lock, c.w // 4, c.h // 4)
    elif state == "completed":
        button_picture(c, (120, 196, 92, 255), (52, 128, 48, 255), (30, 80, 30, 255))
    else:
        button_picture(c, (255, 196, 72, 255), (214, 120, 24, 255), (120, 64, 12, 255))


def paste(dst, src, ox, oy):
    x0, y0 = max(0, ox), max(0, oy)
    x1, y1 = min(dst.w, ox + src.w), min(dst.h, oy + src.h)
    if x0 >= x1 or y0 >= y1:
        return
    p = src.px[y0 - oy:y1 - oy, x0 - ox:x1 - ox]
    a = p[:, :, 3]
    dst.blend(dst.px[y0:y1, x0:x1], (p[:, :, 0], p[:, :, 1], p[:, :, 2], 255), np.where(a > 0, a / 255.0, 0.0))


def make_pictures(out, plan):
    for name, _country, draw in make_flags():
        def f(d=draw):
            c = Canvas(48, 32)
            d(c)
            c.shape(subtract(box(0, 0, 48, 32), box(0.6, 0.6, 47.4, 31.4)), (0, 0, 0, 90))
            return c
        plan(os.path.join(out, name + ".png"), f)
    rng = random.Random(11)
    for i in range(AVATARS):
        def a(k=i):
            c = Canvas(64, 64)
            make_avatar(c, rng, k)
            return c
        plan(os.path.join(out, "avatar_%02d.png" % (i + 1)), a)
    icons = {"coin": icon_coin, "medkit": icon_medkit, "grenade": icon_grenade, "lock": icon_lock,
             "star": icon_star, "star_empty": icon_star_empty, "crosshair": icon_crosshair}
    for name, draw in icons.items():
        def ic(d=draw):
            c = Canvas(64, 64)
            d(c)
            return c
        plan(os.path.join(out, name + ".png"), ic)
    for state in ("open", "locked", "completed"):
        def lb(s=state):
            c = Canvas(96, 96)
            make_level_button(c, s)
            return c
        plan(os.path.join(out, "level_button_%s.png" % state), lb)
    plan(os.path.join(out, "button.png"), lambda: draw_into(Canvas(192, 64), lambda c: button_picture(
        c, (255, 190, 70, 255), (220, 120, 30, 255), (120, 60, 10, 255))))
    plan(os.path.join(out, "button_dark.png"), lambda: draw_into(Canvas(192, 64), lambda c: button_picture(
        c, (70, 82, 96, 255), (38, 46, 56, 255), (20, 24, 30, 255))))
    plan(os.path.join(out, "panel.png"), lambda: draw_into(Canvas(128, 128), lambda c: button_picture(
        c, (32, 40, 52, 235), (18, 22, 30, 235), (90, 110, 130, 255))))
    plan(os.path.join(out, "circle.png"), lambda: draw_into(Canvas(64, 64), lambda c: c.shape(
        circle(32, 32, 31), (255, 255, 255, 255))))
    plan(os.path.join(out, "stick_base.png"), lambda: draw_into(Canvas(128, 128), lambda c: (
        c.shape(circle(64, 64, 62), (255, 255, 255, 50)), c.shape(ring(64, 64, 60, 3), (255, 255, 255, 160)))))
    plan(os.path.join(out, "stick_knob.png"), lambda: draw_into(Canvas(64, 64), lambda c: (
        c.shape(circle(32, 32, 30), (255, 255, 255, 140)), c.shape(ring(32, 32, 28, 2.5), (255, 255, 255, 220)))))


def draw_into(c, fn):
    fn(c)
    return c


# Ad creatives for the local ad network: scenery only; headlines are drawn as text by the game.
def ad_scene(w, h, sky_top, sky_bottom, ground, rng, kind):
    c = Canvas(w, h, (0, 0, 0, 255))
    horizon = h * (0.62 if h > w else 0.7)
    c.gradient(hexcolor(sky_top), hexcolor(sky_bottom), (0, 0, w, horizon))
    c.gradient(hexcolor(ground), tuple(max(0, v - 60) if i < 3 else v for i, v in enumerate(hexcolor(ground))),
               (0, horizon, w, h))
    sun = circle(w * 0.75, horizon * 0.45, min(w, h) * 0.08)
    c.shape(sun, (255, 236, 180, 230))
    if kind == "dunes":
        for k in range(3):
            y0 = horizon + k * h * 0.06
            pts = [(0, h)] + [(x, y0 - math.sin(x / w * math.pi * (1.5 + k) + k) * h * 0.04) for x in range(0, w + 8, 8)] + [(w, h)]
            shade = hexcolor(ground)
            c.shape(polygon(pts), tuple(max(0, v - 25 * k) if i < 3 else 255 for i, v in enumerate(shade)))
    elif kind == "convoy":
        road = polygon([(w * 0.45, horizon), (w * 0.55, horizon), (w * 0.9, h), (w * 0.1, h)])
        c.shape(road, hexcolor("4a4a4a"))
        for k in range(3):
            s = 0.35 + k * 0.25
            cx, cy = w * 0.5, horizon + (h - horizon) * s * 0.8
            tw, th = w * 0.12 * s * 2, h * 0.05 * s * 2
            c.shape(box(cx - tw, cy - th, cx + tw, cy + th * 0.4, 2), hexcolor("5b6b3a"))
            c.shape(box(cx - tw * 0.5, cy - th * 1.7, cx + tw * 0.5, cy - th * 0.9, 2), hexcolor("3e4a28"))
    elif kind == "armory":
        for k in range(5):
            x = w * (0.12 + k * 0.19)
            c.shape(box(x - w * 0.06, horizon - h * 0.25, x + w * 0.06, horizon, 3), hexcolor("3b2f22"))
            c.shape(line(x, horizon - h * 0.22, x, horizon - h * 0.03, w * 0.025), hexcolor("1f1f1f"))
    elif kind == "squad":
        for k in range(5):
            x = w * (0.2 + k * 0.15)
            hh = h * (0.12 + 0.02 * ((k * 7) % 3))
            c.shape(union(circle(x, horizon - hh - h * 0.03, w * 0.035),
                          box(x - w * 0.05, horizon - hh, x + w * 0.05, horizon + h * 0.02, w * 0.02)), (20, 24, 30, 255))
    elif kind == "arena":
        for k in range(7):
            x = w * (k + 0.5) / 7
            bh = h * (0.25 + 0.35 * ((k * 5) % 4) / 4)
            c.shape(box(x - w * 0.06, horizon - bh, x + w * 0.06, horizon), hexcolor("2b3442"))
    elif kind == "sniper":
        c.shape(ring(w * 0.5, h * 0.5, min(w, h) * 0.38, 3), (10, 10, 10, 230))
        c.shape(union(line(w * 0.1, h * 0.5, w * 0.9, h * 0.5, 2), line(w * 0.5, h * 0.05, w * 0.5, h * 0.95, 2)), (10, 10, 10, 230))
    return c


def make_ads(out, plan):
    rng = random.Random(5)
    plan(os.path.join(out, "banner_arena.png"), lambda: ad_scene(320, 50, "1b2a44", "e07a3a", "3a3a3a", rng, "arena"))
    plan(os.path.join(out, "banner_sniper.png"), lambda: ad_scene(320, 50, "5a8fc0", "cfe3f0", "6b7a4a", rng, "sniper"))
    plan(os.path.join(out, "interstitial_desert.png"), lambda: ad_scene(240, 360, "4a86c5", "f3d9a4", "d9a95b", rng, "dunes"))
    plan(os.path.join(out, "interstitial_convoy.png"), lambda: ad_scene(240, 360, "2a2f4a", "c8704a", "6a5a3a", rng, "convoy"))
    plan(os.path.join(out, "rewarded_armory.png"), lambda: ad_scene(240, 360, "303846", "8a7a60", "5a4a36", rng, "armory"))
    plan(os.path.join(out, "rewarded_squad.png"), lambda: ad_scene(240, 360, "f0a050", "ffe0a0", "705030", rng, "squad"))
    plan(os.path.join(out, "native_icon_arena.png"), lambda: ad_scene(64, 64, "1b2a44", "e07a3a", "3a3a3a", rng, "arena"))
    plan(os.path.join(out, "native_icon_convoy.png"), lambda: ad_scene(64, 64, "2a2f4a", "c8704a", "6a5a3a", rng, "convoy"))

    def choices():
        c = Canvas(16, 16)
        c.shape(circle(8, 8, 7.5), (255, 255, 255, 230))
        c.shape(polygon([(5.5, 4), (12, 8), (5.5, 12)]), hexcolor("1e88e5"))
        return c
    plan(os.path.join(out, "ad_choices.png"), choices)
    # The house promotion of the menu's native ad card: our own team deathmatch.
    plan(os.path.join(out, "promo_tdm.png"), lambda: ad_scene(64, 64, "3a1f2a", "e8a33a", "4a3a2a", rng, "squad"))


# ------------------------------------------------------------------------------------------ main


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description="Generate Skirmish's sounds and pictures.")
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(here), "assets"), help="assets folder")
    ap.add_argument("--only", choices=["sounds", "pictures", "ads"], action="append", help="just these kinds")
    ap.add_argument("--list", action="store_true", help="print the files, write nothing")
    args = ap.parse_args()
    kinds = args.only or ["sounds", "pictures", "ads"]

    written = []

    def plan(path, make):
        written.append(path)
        if args.list:
            print(path)
            return
        os.makedirs(os.path.dirname(path), exist_ok=True)
        result = make()
        if isinstance(result, Canvas):
            result.save(path)
        else:
            write_wav(path, result)

    if "sounds" in kinds:
        make_sounds(os.path.join(args.assets, "sounds"), plan)
    if "pictures" in kinds:
        make_pictures(os.path.join(args.assets, "ui"), plan)
    if "ads" in kinds:
        make_ads(os.path.join(args.assets, "ads"), plan)
    if not args.list:
        total = sum(os.path.getsize(p) for p in written)
        print("wrote %d files, %d KB, under %s" % (len(written), total // 1024, args.assets))
    return 0


if __name__ == "__main__":
    sys.exit(main())
