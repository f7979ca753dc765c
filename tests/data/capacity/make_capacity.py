#!/usr/bin/env python3
"""Writes capacity.txt: the capacity spectrum of a plausible five-storey frame in mm and g, laid
out as a pushover program writes it (a title block, a header line holding "Teff", indented data
lines of nine fields, CR LF). The curve rises along an initial period of 0.6 s and softens towards
0.45 g; Teff = 2 pi sqrt(Sd / (Sa g)), g = 9810 mm/s^2."""

import math
from pathlib import Path

G = 9810.0
T_ELASTIC = 0.6
SA_ULT = 0.45
K0 = (2 * math.pi / T_ELASTIC) ** 2 / G  # g per mm

lines = ["Capacity spectrum, frame F5, pushover in +X", "Units: mm, g", "",
         "  Step      Teff    Betaeff      Sd_C      Sa_C      Sd_d      Sa_d     ALPHA     Pf_fi"]
for step in range(1, 13):
    sd = 12.0 * step
    sa = SA_ULT * math.tanh(K0 * sd / SA_ULT)
    teff = 2 * math.pi * math.sqrt(sd / (sa * G))
    beta = 5 + 14 * (1 - math.exp(-step / 6))
    alpha = 0.82 - 0.004 * step
    pf = 1.31 + 0.003 * step
    sdd = 1.1 * sd
    sad = 0.9 * sa
    lines.append("  %4d %9.4f %9.3f %9.3f %9.5f %9.3f %9.5f %9.4f %9.4f"
                 % (step, teff, beta, sd, sa, sdd, sad, alpha, pf))
Path(__file__).with_name("capacity.txt").write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))
