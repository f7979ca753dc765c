#!/usr/bin/env python3
"""Writes the small records that the pair spectra and `quelvar spectrum` are tested on, in the
layouts the databases publish (made-up accelerations, no real record in them):

  pair-x.AT2, pair-y.AT2   PEER NGA: a pair of horizontal components, 600 points at dt 0.01 s in g,
                           five values a line (E15.7), the counts on line 4 ("NPTS=..., DT=... SEC").
  pair-y-dt.AT2            the second component at dt 0.005 s: a pair that must be refused.
  knet.EW                  K-NET ASCII: 17 header lines, 400 counts at 100 Hz, eight a line, scale
                           factor 3920(gal)/8223790 (the samples are count x 3920 / 8223790 less
                           their mean, in gal).
  bhrc-3.V2                BHRC: three components (L1, V2, T3), 300 points each, DURATION 3 s
                           (dt 0.01 s), the first two in G/10, the third in CM/SEC/SEC.
  values.txt               one value per line, 300 values in cm/s^2 after two header lines.
  values-bad.txt           the same with the word "n/a" on line 7.

Lines end with CR LF, as the agencies' files do. Run it from anywhere: it writes next to itself."""

import math
from pathlib import Path

HERE = Path(__file__).parent


def motion(n, dt, periods, phase):
    """A made-up ground motion: sines of the given periods (s) under a rising then decaying envelope."""
    values = []
    for i in range(n):
        t = i * dt
        envelope = (t / 1.0) ** 2 * math.exp(-2 * (t - 1.0)) if t < 1.0 else math.exp(-0.8 * (t - 1.0))
        a = sum(math.sin(2 * math.pi * t / T + phase * (k + 1)) / (k + 1) for k, T in enumerate(periods))
        values.append(envelope * a)
    return values


def fortran_e(x, width, decimals):
    """Fortran Ew.d without the leading zero, as the PEER and BHRC files write it: "  .2436112E-04"."""
    if x == 0:
        return ("." + "0" * decimals + "E+00").rjust(width)
    exponent = math.floor(math.log10(abs(x))) + 1
    mantissa = abs(x) / 10 ** exponent
    if round(mantissa, decimals) >= 1:
        mantissa /= 10
        exponent += 1
    digits = "%.*f" % (decimals, mantissa)
    text = ("-" if x < 0 else "") + digits[1:] + "E%s%02d" % ("-" if exponent < 0 else "+", abs(exponent))
    return text.rjust(width)


def write(name, lines):
    (HERE / name).write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


def peer(name, title, values, dt):
    lines = ["PEER NGA STRONG MOTION DATABASE RECORD", title, "ACCELERATION TIME SERIES IN UNITS OF G",
             "NPTS=%8d, DT=%9.4f SEC" % (len(values), dt)]
    texts = [fortran_e(v, 15, 7) for v in values]
    lines += ["".join(texts[i:i + 5]) for i in range(0, len(texts), 5)]
    write(name, lines)


def knet(name, counts):
    lines = ["Origin Time       2003/09/26 04:50:00", "Lat.              41.780", "Long.             144.078",
             "Depth. (km)       42", "Mag.              8.0", "Station Code      HKD100",
             "Station Lat.      42.9700", "Station Long.     144.3800", "Station Height(m) 20",
             "Record Time       2003/09/26 04:50:27", "Sampling Freq(Hz) 100Hz",
             "Duration Time(s)  %d" % (len(counts) // 100), "Dir.              E-W",
             "Scale Factor      3920(gal)/8223790", "Max. Acc. (gal)   %.3f" % (max(abs(c) for c in counts) * 3920 / 8223790),
             "Last Correction   2003/09/26 04:50:12", "Memo."]
    texts = ["%9d" % c for c in counts]
    lines += ["".join(texts[i:i + 8]) + " " for i in range(0, len(texts), 8)]
    (HERE / name).write_bytes(("\n".join(lines) + "\n").encode("ascii"))


def bhrc_component(letter, comp, values, units):
    lines = ["* VOL1DS FILE:  5522/01", "Inst Type = SSA-2", "Origin Time : 2012/08/11   12:23:16", "", letter, "",
             "COMP " + comp,
             "Ajab Shir                 Station   37.485 N 45.891 E   Altitude 1333m   Azimuth L 324   T 54 ",
             "Epicenter 38.520 N 46.860 E   FD 12 Km mb      Ms      Mw6.1   M        ML   (BHRC   )",
             "INSTR PERIOD =  .019 SEC   DAMPING =  .640",
             "NO. OF POINTS =%7d      DURATION =%8.3f" % (len(values), len(values) * 0.01),
             "UNITS ARE SECONDS AND " + units, ""]
    lines += ["    0    0    0    0    0    0    0    0    0    0    0    0    0    0"] * 6
    lines += ["    0    0    0    0",
              "  .193424E-01  .640000E+00  .499200E+02  .000000E+00  .100000E+00  .00"]
    lines += ["  .200000E+03  .000000E+00  .000000E+00  .000000E+00  .000000E+00  .00"] * 5
    lines += ["  .000000E+00  .000000E+00"]
    texts = [fortran_e(v, 13, 6) for v in values]
    lines += ["".join(texts[i:i + 10]) for i in range(0, len(texts), 10)]
    lines += ["/&"]
    return lines


def main():
    x = motion(600, 0.01, [0.3, 0.11, 0.9], 0.3)
    y = motion(600, 0.01, [0.45, 0.07, 1.4], 1.1)
    peer("pair-x.AT2", "Made-up Event, 01/01/2000, Test Station, 090", [0.3 * v for v in x], 0.01)
    peer("pair-y.AT2", "Made-up Event, 01/01/2000, Test Station, 360", [0.25 * v for v in y], 0.01)
    peer("pair-y-dt.AT2", "Made-up Event, 01/01/2000, Test Station, 360", [0.25 * v for v in y], 0.005)

    k = motion(400, 0.01, [0.2, 0.6], 0.7)
    knet("knet.EW", [round(500000 * v) + 1200 for v in k])

    b = motion(300, 0.01, [0.25, 0.5, 0.13], 0.5)
    lines = (bhrc_component("L", "L1", [0.9 * v for v in b], "G/10") +
             bhrc_component("V", "V2", [0.4 * v for v in reversed(b)], "G/10") +
             bhrc_component("T", "T3", [70 * v for v in b[::-1]], "CM/SEC/SEC"))
    write("bhrc-3.V2", lines + [""])

    v = motion(300, 0.02, [0.4, 0.15], 0.2)
    values = ["%.6g" % (150 * a) for a in v]
    write("values.txt", ["made-up record, cm/s^2", "dt 0.02 s"] + values)
    bad = list(values)
    bad[4] = "n/a"
    write("values-bad.txt", ["made-up record, cm/s^2", "dt 0.02 s"] + bad)


if __name__ == "__main__":
    main()
