#!/usr/bin/env python3
"""Draws step time against soldier count from a GamePlayCrowdBench JSON report (log-log axes).

    build/bench/GamePlayCrowdBench --benchmark_repetitions=3 --benchmark_format=json > /tmp/run.json
    tools/perf_chart.py /tmp/run.json docs/step_time.png

Red: our soldiers' whole step. Blue: the bare crowd on the same mesh. The dotted grey line is the
bare crowd times 1.5, the goal for ours. Axes: soldiers 5 to 1,000 across, 10 us to 1 s up.
"""

import json
import math
import sys

from png_file import write_png

W, H = 720, 480
LEFT, RIGHT, TOP, BOTTOM = 70, 20, 20, 50
X_MIN, X_MAX = 5, 1000
Y_MIN, Y_MAX = 10.0, 1e6  # microseconds

# 3x5 glyphs for the tick labels.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", "u": "000101101101111", "m": "000111111101101",
    "s": "000011110011110", " ": "000000000000000",
}


def main(report, out):
    series = {"Soldiers": {}, "BareCrowd": {}}
    benchmarks = json.load(open(report))["benchmarks"]
    repeated = any("aggregate_name" in b for b in benchmarks)
    for b in benchmarks:
        # One run, or the median of repeated runs (--benchmark_repetitions=3).
        name, _, arg = b["run_name"].partition("/") if "run_name" in b else b["name"].partition("/")
        arg = arg.split("/")[0]  # "20/iterations:600" when the run has a fixed length
        wanted = b.get("aggregate_name") == "median" if "aggregate_name" in b else True
        if repeated and "aggregate_name" not in b:
            wanted = False
        if name in series and arg.isdigit() and wanted:
            scale = {"us": 1.0, "ms": 1e3, "ns": 1e-3, "s": 1e6}[b["time_unit"]]
            series[name][int(arg)] = b["real_time"] * scale
    px = [[(255, 255, 255)] * W for _ in range(H)]

    def to_x(n):
        return LEFT + (math.log10(n) - math.log10(X_MIN)) / (math.log10(X_MAX) - math.log10(X_MIN)) * (W - LEFT - RIGHT)

    def to_y(us):
        us = min(max(us, Y_MIN), Y_MAX)
        return H - BOTTOM - (math.log10(us) - math.log10(Y_MIN)) / (math.log10(Y_MAX) - math.log10(Y_MIN)) * (H - TOP - BOTTOM)

    def dot(x, y, c, r=1):
        for dy in range(-r, r + 1):
            for dx in range(-r, r + 1):
                xi, yi = int(round(x)) + dx, int(round(y)) + dy
                if 0 <= xi < W and 0 <= yi < H:
                    px[yi][xi] = c

    def line(a, b, c, r=1, dotted=False):
        steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1]))) + 1
        for i in range(steps + 1):
            if dotted and (i // 4) % 2:
                continue
            t = i / steps
            dot(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, c, r)

    def text(s, x, y, c=(60, 60, 60), k=2):
        for i, ch in enumerate(s):
            g = GLYPHS.get(ch, GLYPHS[" "])
            for row in range(5):
                for col in range(3):
                    if g[row * 3 + col] == "1":
                        for dy in range(k):
                            for dx in range(k):
                                px[y + row * k + dy][x + i * 4 * k + col * k + dx] = c

    grid = (225, 225, 225)
    for n in (5, 10, 20, 50, 100, 200, 500, 1000):
        x = to_x(n)
        line((x, TOP), (x, H - BOTTOM), grid, 0)
        text(str(n), int(x) - len(str(n)) * 4, H - BOTTOM + 10)
    for us, label in ((10, "10us"), (100, "100us"), (1e3, "1ms"), (1e4, "10ms"), (1e5, "100ms"), (1e6, "1s")):
        y = to_y(us)
        line((LEFT, y), (W - RIGHT, y), grid, 0)
        text(label, 4, int(y) - 5)
    frame = to_y(16667)  # a 60 Hz frame
    line((LEFT, frame), (W - RIGHT, frame), (240, 190, 120), 0, dotted=True)
    line((LEFT, TOP), (LEFT, H - BOTTOM), (0, 0, 0), 0)
    line((LEFT, H - BOTTOM), (W - RIGHT, H - BOTTOM), (0, 0, 0), 0)

    bare = sorted(series["BareCrowd"].items())
    goal = [(to_x(n), to_y(us * 1.5)) for n, us in bare]
    for a, b in zip(goal, goal[1:]):
        line(a, b, (150, 150, 150), 0, dotted=True)
    for name, colour in (("BareCrowd", (40, 90, 220)), ("Soldiers", (220, 40, 40))):
        pts = [(to_x(n), to_y(us)) for n, us in sorted(series[name].items())]
        for a, b in zip(pts, pts[1:]):
            line(a, b, colour)
        for p in pts:
            dot(p[0], p[1], colour, 3)

    raw = bytearray()
    for row in px:
        raw.append(0)
        for c in row:
            raw.extend(c)
    write_png(out, W, H, 2, raw)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
