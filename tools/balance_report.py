#!/usr/bin/env python3
"""How the campaign plays: the autopilot over every environment, mode and level, several seeds each.

Usage (from the repo root, after scripts/build.sh):
    python3 tools/balance_report.py                          # 20 levels, modes 1 2, envs 0 1, 5 seeds
    python3 tools/balance_report.py --levels 1-5,18 --modes 2 --envs 0 --seeds 3
    python3 tools/balance_report.py --png docs/balance.png   # also draw the chart
    python3 tools/balance_report.py --runs runs.tsv          # also keep one line per run

Every run is `skirmish --headless --scene GamePlayE --level L --mode M --autopilot --seed S
--seconds LIMIT` in a fresh data folder of its own, many at once (one per core by default). The
table gives, per environment, mode and level: wins out of the runs, the median game seconds from
the mission's start to its end (won or lost), the median kills, the median reward, the runs that
stalled (a stretch of STALL game seconds, 60 by default, with no kill and no damage to the player),
the runs that were still going at the time limit, and the longest stretches with no kill and no
damage, and with no kill at all (a player stuck while he is worn down shows there). The PNG chart shows the win rate and the
median time against the level, one line per environment and mode.

Only Python's standard library is used; the chart's PNG is written by the tools' own png_file module.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

from png_file import write_png

MISSION_LINE = re.compile(r"^mission=(\w+) level=(\d+) kills=(\d+)/(\d+) reward=(-?\d+) coins=(-?\d+)", re.M)
PACE_LINE = re.compile(r"^pace end=(-?[\d.]+) quiet=([\d.]+)(?: nokill=([\d.]+))?", re.M)
# Mode 4 is a Team Deathmatch: a timed match with its own line instead of the mission's.
MATCH_LINE = re.compile(r'^match="([^"]*)" ended=(\d) teamA=(\d+) teamB=(\d+) kills=(\d+) deaths=(\d+) gold=(-?\d+)', re.M)
RUN_LINE = re.compile(r"^scene=\S+ seconds=([\d.]+)", re.M)
MATCH_LIMIT = 600  # game seconds: the scenes' matches last about six minutes after the countdown
MATCH_OUTCOMES = {"Victory": "completed", "Defeated": "failed", "Match Drawn": "drawn"}


def parse_list(text):
    """'1-5,8,10-12' -> [1, 2, 3, 4, 5, 8, 10, 11, 12]."""
    out = []
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        if "-" in part:
            a, b = part.split("-", 1)
            out.extend(range(int(a), int(b) + 1))
        else:
            out.append(int(part))
    return out


class Run:
    def __init__(self, env, mode, level, seed):
        self.env, self.mode, self.level, self.seed = env, mode, level, seed
        self.outcome = "error"
        self.kills = 0
        self.total = 0
        self.reward = 0
        self.end = -1.0
        self.quiet = 0.0
        self.nokill = 0.0
        self.message = ""

    @property
    def key(self):
        return (self.env, self.mode, self.level)


def play(exe, assets, limit, run):
    data = tempfile.mkdtemp(prefix="skirmish-balance-")
    if run.mode == 4:
        limit = max(limit, MATCH_LIMIT)
    try:
        args = [exe, "--headless", "--data-dir", data, "--scene", "GamePlay%d" % run.env, "--level", str(run.level),
                "--mode", str(run.mode), "--autopilot", "--seed", str(run.seed), "--seconds", str(limit)]
        if assets:
            args[1:1] = ["--assets", assets]
        try:
            done = subprocess.run(args, capture_output=True, text=True, timeout=max(120, limit * 2))
        except subprocess.TimeoutExpired:
            run.message = "took longer than %d s of real time" % max(120, limit * 2)
            return run
        t = MATCH_LINE.search(done.stdout)
        if done.returncode == 0 and t:
            # The player's kills out of his team's, the gold his row was paid; a match has no quiet
            # stretch worth reporting (bots respawn at once).
            run.outcome = MATCH_OUTCOMES.get(t.group(1), "error") if t.group(2) == "1" else "running"
            run.kills, run.total, run.reward = int(t.group(5)), int(t.group(3)), int(t.group(7))
            r = RUN_LINE.search(done.stdout)
            run.end = float(r.group(1)) if r else -1.0
            return run
        m = MISSION_LINE.search(done.stdout)
        p = PACE_LINE.search(done.stdout)
        if done.returncode != 0 or not m or not p:
            tail = (done.stderr.strip().splitlines() or done.stdout.strip().splitlines() or ["no output"])[-1]
            run.message = "exit %d: %s" % (done.returncode, tail)
            return run
        run.outcome = m.group(1)
        run.kills, run.total, run.reward = int(m.group(3)), int(m.group(4)), int(m.group(5))
        run.end, run.quiet = float(p.group(1)), float(p.group(2))
        run.nokill = float(p.group(3) or 0)
        return run
    finally:
        shutil.rmtree(data, ignore_errors=True)


def median(values):
    return statistics.median(values) if values else float("nan")


def summarise(runs, stall):
    """{(env, mode, level): row dict} over the runs of each."""
    groups = {}
    for r in runs:
        groups.setdefault(r.key, []).append(r)
    rows = {}
    for key, rs in sorted(groups.items()):
        ended = [r for r in rs if r.outcome in ("completed", "failed", "drawn")]
        rows[key] = {
            "runs": len(rs),
            "wins": sum(r.outcome == "completed" for r in rs),
            "lost": sum(r.outcome == "failed" for r in rs),
            "time": median([r.end for r in ended]),
            "kills": median([r.kills for r in rs if r.outcome != "error"]),
            "enemies": max((r.total for r in rs), default=0),
            "reward": median([r.reward for r in rs if r.outcome != "error"]),
            "stalls": sum(r.quiet >= stall for r in rs if r.outcome != "error"),
            "limit": sum(r.outcome == "running" for r in rs),
            "errors": sum(r.outcome == "error" for r in rs),
            "quiet": max((r.quiet for r in rs), default=0.0),
            "nokill": max((r.nokill for r in rs), default=0.0),
        }
    return rows


def number(v, digits=0):
    if v != v:  # nan
        return "-"
    return ("%." + str(digits) + "f") % v


def table(rows):
    head = "env mode level  wins  lost  median_s  kills   reward  stalls  limit  longest_quiet_s  longest_no_kill_s"
    lines = [head, "-" * len(head)]
    for (env, mode, level), r in rows.items():
        lines.append("%3d %4d %5d %3d/%-2d %4d %9s %3s/%-3d %7s %6d %6d %16s %18s%s" % (
            env, mode, level, r["wins"], r["runs"], r["lost"], number(r["time"], 1), number(r["kills"]),
            r["enemies"], number(r["reward"]), r["stalls"], r["limit"], number(r["quiet"], 1), number(r["nokill"], 1),
            ("  (%d runs failed to report)" % r["errors"]) if r["errors"] else ""))
    return "\n".join(lines)


def totals(rows):
    lines = []
    by_mode = {}
    for (env, mode, level), r in rows.items():
        t = by_mode.setdefault((env, mode), [0, 0, 0, 0, 0])
        t[0] += r["wins"]
        t[1] += r["runs"]
        t[2] += r["stalls"]
        t[3] += r["limit"]
        t[4] += r["errors"]
    for (env, mode), (wins, n, stalls, limit, errors) in sorted(by_mode.items()):
        lines.append("environment %d mode %d: %d of %d won (%.0f%%), %d stalled, %d hit the time limit%s" % (
            env, mode, wins, n, 100.0 * wins / max(1, n), stalls, limit, (", %d failed to report" % errors) if errors else ""))
    return "\n".join(lines)


# ------------------------------------------------------------------------------------------ chart

# A 5x7 pixel font for the chart's labels: each glyph is seven rows of five bits.
FONT = {
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11110 00001 00001 01110 00001 00001 11110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11100 10010 10001 10001 10001 10010 11100",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 10001 11001 10101 10011 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "%": "11000 11001 00010 00100 01000 10011 00011", ".": "00000 00000 00000 00000 00000 01100 01100",
    ",": "00000 00000 00000 00000 01100 00100 01000", ":": "00000 01100 01100 00000 01100 01100 00000",
    "-": "00000 00000 00000 11111 00000 00000 00000", "/": "00001 00010 00010 00100 01000 01000 10000",
    "(": "00010 00100 01000 01000 01000 00100 00010", ")": "01000 00100 00010 00010 00010 00100 01000",
    " ": "00000 00000 00000 00000 00000 00000 00000",
}


class Picture:
    def __init__(self, w, h, background):
        self.w, self.h = w, h
        self.px = bytearray(bytes(background) * (w * h))

    def dot(self, x, y, color):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(color)

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.dot(x, y, color)

    def line(self, x0, y0, x1, y1, color, width=2):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x - width // 2, y - width // 2, x - width // 2 + width, y - width // 2 + width, color)

    def text(self, x, y, s, color, scale=2):
        for ch in s.upper():
            rows = FONT.get(ch, FONT[" "]).split()
            for r, bits in enumerate(rows):
                for c, bit in enumerate(bits):
                    if bit == "1":
                        self.rect(x + c * scale, y + r * scale, x + (c + 1) * scale, y + (r + 1) * scale, color)
            x += 6 * scale

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            raw += self.px[y * self.w * 3:(y + 1) * self.w * 3]

        write_png(path, self.w, self.h, 2, raw)


SERIES_COLOURS = [(230, 90, 60), (250, 180, 60), (70, 150, 230), (120, 210, 140), (200, 120, 220), (220, 220, 220)]


def chart(rows, path, limit):
    series = {}
    for (env, mode, level), r in rows.items():
        series.setdefault((env, mode), []).append((level, r))
    levels = sorted({k[2] for k in rows})
    lo, hi = min(levels), max(levels)
    top_time = max([r["time"] for r in rows.values() if r["time"] == r["time"]] + [10.0])
    top_time = min(float(limit), max(60.0, ((top_time // 60) + 1) * 60))

    W, H = 1000, 780
    pic = Picture(W, H, (28, 30, 34))
    ink, faint = (225, 225, 225), (62, 66, 74)
    left, right = 90, W - 30
    panels = [("WIN RATE", 80, 350, 1.0, lambda r: r["wins"] / max(1, r["runs"]), lambda v: "%d%%" % round(v * 100)),
              ("MEDIAN GAME SECONDS TO THE END", 440, 710, top_time, lambda r: r["time"], lambda v: "%d" % round(v))]

    def xpos(level):
        return left + (right - left) * (level - lo) // max(1, hi - lo)

    for title, y0, y1, top, value, label in panels:
        pic.text(left, y0 - 30, title, ink)
        for i in range(5):
            v = top * i / 4
            y = y1 - round((y1 - y0) * i / 4)
            pic.line(left, y, right, y, faint, 1)
            txt = label(v)
            pic.text(left - 12 - len(txt) * 12, y - 7, txt, ink)
        for level in levels:
            pic.line(xpos(level), y1, xpos(level), y1 + 6, ink, 1)
            txt = str(level)
            pic.text(xpos(level) - len(txt) * 6, y1 + 12, txt, ink)
        for n, ((env, mode), points) in enumerate(sorted(series.items())):
            colour = SERIES_COLOURS[n % len(SERIES_COLOURS)]
            last = None
            for level, r in sorted(points, key=lambda p: p[0]):
                v = value(r)
                if v != v:
                    last = None
                    continue
                p = (xpos(level), y1 - round((y1 - y0) * min(1.0, v / top)))
                pic.rect(p[0] - 4, p[1] - 4, p[0] + 5, p[1] + 5, colour)
                if last:
                    pic.line(last[0], last[1], p[0], p[1], colour, 3)
                last = p
    pic.text(W // 2 - 30, 752, "LEVEL", ink)
    x = left
    for n, (env, mode) in enumerate(sorted(series)):
        colour = SERIES_COLOURS[n % len(SERIES_COLOURS)]
        pic.rect(x, 10, x + 18, 24, colour)
        name = "ENV %d MODE %d" % (env, mode)
        pic.text(x + 26, 10, name, ink)
        x += 26 + len(name) * 12 + 30
    pic.save(path)


# ------------------------------------------------------------------------------------------- main

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default="build/src/app/skirmish", help="the skirmish executable")
    ap.add_argument("--assets", default="", help="assets folder (default: the one next to the build)")
    ap.add_argument("--levels", default="1-20", help="levels, e.g. 1-20 or 1,5,9-12")
    ap.add_argument("--modes", default="1,2", help="game modes (1 Sniper, 2 Assault, ...)")
    ap.add_argument("--envs", default="0,1", help="environments (GamePlay0, GamePlay1, ...)")
    ap.add_argument("--seeds", type=int, default=5, help="seeds 1..N for every level")
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--seconds", type=int, default=300, help="game seconds a run may take")
    ap.add_argument("--stall", type=float, default=60.0, help="game seconds with no kill and no damage that make a stall")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="runs at once (default: every core)")
    ap.add_argument("--png", default="", help="write the chart to this PNG file")
    ap.add_argument("--runs", default="", help="write one tab-separated line per run to this file")
    args = ap.parse_args()

    if not os.access(args.exe, os.X_OK):
        sys.exit("balance_report: no executable at %s (build first: scripts/build.sh build release)" % args.exe)
    try:
        levels, modes, envs = parse_list(args.levels), parse_list(args.modes), parse_list(args.envs)
    except ValueError as e:
        sys.exit("balance_report: bad list: %s" % e)
    if not levels or not modes or not envs or args.seeds < 1:
        sys.exit("balance_report: nothing to run (check --levels, --modes, --envs and --seeds)")

    todo = [Run(e, m, l, s) for e in envs for m in modes for l in levels
            for s in range(args.first_seed, args.first_seed + args.seeds)]
    print("playing %d missions, %d at a time, up to %d game seconds each" % (len(todo), args.jobs, args.seconds),
          file=sys.stderr)
    runs = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for r in pool.map(lambda r: play(args.exe, args.assets, args.seconds, r), todo):
            runs.append(r)
            if r.message:
                print("env %d mode %d level %d seed %d: %s" % (r.env, r.mode, r.level, r.seed, r.message), file=sys.stderr)

    rows = summarise(runs, args.stall)
    print(table(rows))
    print()
    print(totals(rows))
    stalled = [r for r in runs if r.outcome != "error" and r.quiet >= args.stall]
    for r in stalled:
        print("stall: --scene GamePlay%d --level %d --mode %d --autopilot --seed %d (quiet %.0f s, %s)" % (
            r.env, r.level, r.mode, r.seed, r.quiet, r.outcome))
    if args.runs:
        with open(args.runs, "w") as f:
            f.write("env\tmode\tlevel\tseed\toutcome\tkills\tenemies\treward\tend_s\tlongest_quiet_s\tlongest_no_kill_s\n")
            for r in runs:
                f.write("%d\t%d\t%d\t%d\t%s\t%d\t%d\t%d\t%.2f\t%.2f\t%.2f\n" % (
                    r.env, r.mode, r.level, r.seed, r.outcome, r.kills, r.total, r.reward, r.end, r.quiet, r.nokill))
    if args.png:
        chart(rows, args.png, args.seconds)
        print("chart=%s" % args.png)
    return 1 if any(r.outcome == "error" for r in runs) else 0


if __name__ == "__main__":
    sys.exit(main())
