#!/usr/bin/env python3
"""Makes the synthetic sample records: three earthquakes, two horizontal components each,
one acceleration sample in g per line at 0.005 s, CR LF line ends.

Each component is a sum of damped sinusoids at random frequencies (0.5 to 12 Hz) under a
build-up, strong-motion and decay envelope, normalised to a chosen peak. The seed is fixed,
so running the script again writes the same files.

    python3 make_records.py          # writes the six files beside this script
"""
import math
import os
import random

DT = 0.005

# name, lines, header lines, peak X, peak Y, seed
EARTHQUAKES = [
    ("quake1", 3500, [], 0.35, 0.28, 11),
    ("quake2", 4000, [], 0.30, 0.33, 23),
    ("quake3", 3000, ["Synthetic record, component {c}, dt = 0.005 s", "9.81 m/s2 = 1 g: samples below are in g"], 0.25, 0.22, 37),
]


def envelope(t, duration):
    rise, strong = 0.1 * duration, 0.35 * duration
    if t < rise:
        return (t / rise) ** 2
    if t < strong:
        return 1.0
    return math.exp(-3.0 * (t - strong) / (duration - strong))


def component(lines, peak, rng):
    waves = [(rng.uniform(0.5, 12.0), rng.uniform(0, 2 * math.pi), rng.uniform(0.2, 1.0)) for _ in range(40)]
    duration = lines * DT
    samples = []
    for i in range(1, lines + 1):
        t = i * DT
        value = sum(a * math.sin(2 * math.pi * f * t + p) for f, p, a in waves)
        samples.append(envelope(t, duration) * value)
    scale = peak / max(abs(s) for s in samples)
    return [s * scale for s in samples]


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, lines, header, peak_x, peak_y, seed in EARTHQUAKES:
        rng = random.Random(seed)
        for letter, peak in (("x", peak_x), ("y", peak_y)):
            samples = component(lines - len(header), peak, rng)
            text = [h.format(c=letter.upper()) for h in header] + ["%.6f" % s for s in samples]
            with open(os.path.join(folder, "%s_%s.txt" % (name, letter)), "w", newline="") as out:
                out.write("".join(line + "\r\n" for line in text))


if __name__ == "__main__":
    main()
