#!/usr/bin/env python3
"""Writes frame8.txt: the capacity spectrum of an eight-storey reinforced concrete frame in mm and g,
as a pushover program writes it: a title block, a header line holding "Teff" and the column names,
then one indented line of nine fields per step, CR LF line ends.

The curve starts along the elastic period T_ELASTIC, yields smoothly towards SA_YIELD and hardens
a little after that (a Menegotto-Pinto shape). Per step:
  Teff    = 2 pi sqrt(Sd / (Sa g)), g = 9810 mm/s^2
  Betaeff = 5 + kappa 63.7 (ay dp - dy ap) / (ap dp), the effective damping of the bilinear curve
            with the yield point (dy, ay) = (SA_YIELD / K0, SA_YIELD), kappa of ATC-40 type A
            (1 up to 16.25 percent, then 1.13 - 0.51 beta0 / 63.7); 5 while elastic
  Sd_d, Sa_d: the code spectrum (A = 0.35, soil II) at Teff reduced with SRA or SRV of Betaeff
  ALPHA, Pf_fi: the modal mass coefficient and participation factor, drifting as the frame softens.
Run it again to get the same file."""

import math
from pathlib import Path

G = 9810.0
T_ELASTIC = 0.95  # s
SA_YIELD = 0.18   # g
HARDENING = 0.04  # post-yield slope over the elastic slope
SHARPNESS = 3.0
K0 = (2 * math.pi / T_ELASTIC) ** 2 / G  # g per mm
DY = SA_YIELD / K0
STEPS = 24
SD_LAST = 6.0 * DY


def capacity(sd):
    x = sd / DY
    return SA_YIELD * (HARDENING * x + (1 - HARDENING) * x / (1 + abs(x) ** SHARPNESS) ** (1 / SHARPNESS))


def design(t, a=0.35, s=1.5, t0=0.1, ts=0.5):
    """The code design spectrum (soil II), g."""
    if t < t0:
        return a * (1 + s * t / t0)
    if t <= ts:
        return a * (s + 1)
    return a * (s + 1) * (ts / t) ** (2 / 3)


def main():
    lines = [
        "PUSHOVER ANALYSIS - CAPACITY SPECTRUM (ATC-40)",
        "Model: FRAME-8, 8 storeys, load pattern MODAL-X, direction +X",
        "Units: Sd in mm, Sa in g",
        "",
        "  Step      Teff    Betaeff       Sd_C       Sa_C       Sd_d       Sa_d      ALPHA      Pf_fi",
    ]
    for step in range(1, STEPS + 1):
        sd = SD_LAST * step / STEPS
        sa = capacity(sd)
        teff = 2 * math.pi * math.sqrt(sd / (sa * G))
        beta0 = max(0.0, 63.7 * (SA_YIELD * sd - DY * sa) / (sa * sd))
        kappa = 1.0 if beta0 <= 16.25 else 1.13 - 0.51 * beta0 / 63.7
        beta = 5 + kappa * beta0
        sra = max(0.33, (3.21 - 0.68 * math.log(beta)) / 2.12)
        srv = max(0.50, (2.31 - 0.41 * math.log(beta)) / 1.65)
        sa_d = design(teff) * (srv if teff >= 0.5 else sra)
        sd_d = (teff / (2 * math.pi)) ** 2 * sa_d * G
        alpha = 0.79 - 0.06 * (1 - sa / (K0 * sd))
        pf = 1.34 + 0.05 * (1 - sa / (K0 * sd))
        lines.append("  %4d %9.4f %10.3f %10.3f %10.5f %10.3f %10.5f %10.4f %10.4f"
                     % (step, teff, beta, sd, sa, sd_d, sa_d, alpha, pf))
    text = "\r\n".join(lines) + "\r\n"
    Path(__file__).with_name("frame8.txt").write_bytes(text.encode("ascii"))


if __name__ == "__main__":
    main()
