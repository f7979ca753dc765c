#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/.

Each seed follows the input layout described at the top of its target's source; the seeds named
"regression-..." are the inputs of faults once found. Run it from anywhere; it rewrites the seeds
it names and leaves other files in the corpus folders alone.
"""

import math
import struct
from pathlib import Path

CORPUS = Path(__file__).resolve().parent / "corpus"


def int16s(values):
    return b"".join(struct.pack("<h", v) for v in values)


def sine(count, amplitude, step):
    return [int(amplitude * math.sin(step * i)) for i in range(count)]


def record_file():
    # data first line, scaling factor, earthquake, first line, last line (first + byte - 8), peak choice
    def seed(dfl, s, quake, first, last, peak, text):
        return bytes([dfl, s, quake, first, last - first + 8, peak]) + text

    return {
        # A sample just below the largest double, s = 1: its 15-digit text reads back as infinity.
        "regression-largest-double": seed(0, 0, 0, 1, 1, 6, b"1.7976931348623157e308"),
        "two-records": seed(0, 0, 1, 1, 5, 0,
                            b"0.1\r\n-0.25\n0.3\r0.05\t7\n-0.4|0.2\n0.1\n-0.3\n0.15\n0.05\n"),
        "header-lines-and-mark": seed(2, 1, 2, 3, 5, 1,
                                      b"\xef\xbb\xbfQuake 3, component X\nunits: g\n0.01\n0.02\n-0.03\n"),
        "blanks-hex-octal-d": seed(0, 7, 0, 1, 4, 2, b" 1 2 . 5 \n&H10\n1.5D-2\n-&O17\n"),
        "peak-of-zero": seed(0, 0, 0, 1, 2, 6, b"0\n0\n"),
        "not-text": seed(0, 0, 0, 1, 2, 6, b"1\n\x002\n"),
        "tiny-factor": seed(0, 3, 0, 1, 2, 6, b"0.5\n1e-10\n"),
        "huge-factor": seed(0, 4, 0, 1, 2, 6, b"3\n2\n|1e10\n1\n"),
        "lines-beyond": seed(0, 0, 0, 1, 9, 6, b"0.1\n0.2\n"),
    }


def record_formats():
    # The file's text, in each layout of the strong-motion databases and in their header variants.
    def peer(counts, values, unit=b"ACCELERATION TIME SERIES IN UNITS OF G"):
        text = b"PEER NGA STRONG MOTION DATABASE RECORD\r\nImperial Valley-06, 10/15/1979, El Centro Array #6, 230\r\n"
        text += unit + b"\r\n" + counts + b"\r\n"
        for i in range(0, len(values), 5):
            text += b"".join(v.rjust(15) for v in values[i:i + 5]) + b"\r\n"
        return text

    def knet(counts, freq=b"100Hz", scale=b"7845(gal)/8223790", direction=b"N-S"):
        header = [b"Origin Time       2011/03/11 14:46:00", b"Lat.              38.103", b"Long.             142.860",
                  b"Depth. (km)       24", b"Mag.              9.0", b"Station Code      MYG004",
                  b"Station Lat.      38.7294", b"Station Long.     141.0217", b"Station Height(m) 230",
                  b"Record Time       2011/03/11 14:46:45", b"Sampling Freq(Hz) " + freq, b"Duration Time(s)  1",
                  b"Dir.              " + direction, b"Scale Factor      " + scale, b"Max. Acc. (gal)   2.1",
                  b"Last Correction   2011/03/11 14:46:30", b"Memo."]
        rows = [b"".join(b"%9d" % c for c in counts[i:i + 8]) for i in range(0, len(counts), 8)]
        return b"\n".join(header + rows) + b"\n"

    def esm(ndata, interval, units, values):
        header = [b"EVENT_NAME: CENTRAL_ITALY", b"EVENT_ID: EMSC-20161030_0000029", b"NETWORK: IT", b"STATION_CODE: NRC",
                  b"SAMPLING_INTERVAL_S: " + interval, b"NDATA: " + ndata, b"STREAM: HGE", b"UNITS: " + units,
                  b"USER5:"]
        return b"\r\n".join(header + values) + b"\r\n"

    def bhrc(letter, points, duration, values, units=b"G/10"):
        text = (b"* VOL1DS FILE:  5522/01\r\nInst Type = SSA-2\r\nOrigin Time : 2012/08/11   12:23:16\r\n\r\n" + letter +
                b"\r\n\r\nCOMP " + letter + b"1\r\nAjab Shir                 Station   37.485 N 45.891 E\r\n"
                b"INSTR PERIOD =  .019 SEC   DAMPING =  .640\r\nNO. OF POINTS = " + points + b"      DURATION = " +
                duration + b"\r\nUNITS ARE SECONDS AND " + units + b"\r\n\r\n"
                b"    0    0    0    0    0    0    0    0    0    0    0    0    0    0\r\n"
                b"  .193424E-01  .640000E+00  .499200E+02  .000000E+00  .100000E+00  .00\r\n")
        for i in range(0, len(values), 10):
            text += b"".join(v.rjust(13) for v in values[i:i + 10]) + b"\r\n"
        return text + b"/&\r\n"

    peer_values = [b".2436112E-04", b"-.1183610E-02", b".8857350E-03", b"-.4511028E-01", b".3392876E-01",
                   b".1000000E+00", b"-.2500000E-01"]
    bhrc_values = [b"-.114699E-01", b"-.658472E-02", b".318568E-02", b".807088E-02", b".129561E-01", b".178413E-01",
                   b"-.505396E-01", b".373821E-01", b"-.169952E-02", b".227265E-01", b".276117E-01", b"-.212403E-01"]
    counts = [-18205, -17995, -17836, -17940, -18086, -18136, -18047, -17988, -17900, -17911]
    records = Path(__file__).resolve().parent.parent / "data" / "records"
    fixtures = {"fixture-" + p.name: p.read_bytes() for p in sorted(records.glob("*")) if p.suffix != ".py"}
    smc = (records / "usgs.smc").read_bytes()
    v2 = (records / "cesmd-3-channels.v2").read_bytes()
    v2c = (records / "cesmd-1-channel.V2c").read_bytes()
    fixtures.update({
        # Cut inside a block, and the values joined without blanks in fields narrower than they are.
        "smc-cut-in-the-reals": smc[:smc.index(b"0.7840000E+02")],
        "smc-high-precision": smc.replace(b" 0.0000E+0 1.0123E+1", b" 0.0000000E+0 1.0123000E+1"),
        "v2-cut-in-the-accelerations": v2[:v2.index(b"123.456789") + 4],
        "v2-lf-one-channel": v2[:v2.index(b"/&") + 60].replace(b"\r\n", b"\n"),
        "v2c-no-end-of-data": v2c[:v2c.index(b"End-of-data")],
        "v2c-eight-a-line": v2c.replace(b"Format=(1E15.6)", b"Format=(8F10.5)"),
        "v2c-velocity": v2c.replace(b"acceleration pts", b"velocity pts"),
    })
    return fixtures | {
        # A header that promises far more points than the file holds: nothing is set aside for them.
        "regression-huge-npts": peer(b"NPTS= 234567890, DT=   .0050 SEC", peer_values),
        "peer-keyed": peer(b"NPTS=      7, DT=   0.005 SEC", peer_values),
        "peer-leading-point-comma": peer(b"NPTS=      5, DT=   .0050 SEC,", peer_values),
        "peer-numbers-first": peer(b"   7    0.01000   NPTS, DT", peer_values),
        "peer-fewer-points": peer(b"NPTS=      9, DT=   .0050 SEC,", peer_values),
        "peer-velocity": peer(b"NPTS=      7, DT=   .0050 SEC,", peer_values, b"VELOCITY TIME SERIES IN UNITS OF CM/S"),
        "knet": knet(counts),
        "kiknet": knet(counts, direction=b"4"),
        "knet-frequency-0": knet(counts, freq=b"0Hz"),
        "esm": esm(b"4", b"0.005000", b"cm/s^2", [b"-0.140000e-01", b"0.283000e+00", b"-.5", b"1.25D+1"]),
        "esm-interval-0": esm(b"2", b"0", b"cm/s^2", [b"0.1", b"0.2"]),
        "bhrc-three-components": bhrc(b"L", b"12", b"0.060", bhrc_values) + bhrc(b"V", b"12", b"0.060", bhrc_values)
                                 + bhrc(b"T", b"10", b"0.100", bhrc_values[:10], b"CM/SEC/SEC"),
        "bhrc-fewer-points": bhrc(b"L", b"14", b"0.070", bhrc_values),
        "columns": b"Record 7, acceleration in g\r\n0.1 0.2 -0.3 0.4\r\n0.5\t0.6\t0.7\t0.8\r\n-0.9 1.0\r\n",
        "time-and-acceleration": b"Time (s), Acc (g)\n0.00, 0.001\n0.02, -0.015\n0.04, 0.02\n0.06, 0.0\n",
        "time-not-uniform": b"0.00 0.1\n0.01 0.2\n0.02 0.3\n0.0301 0.4\n",
        # Long enough for the rows of the first row's form to be read in one pass: 9.995 to 10.000
        # gains a digit, and a time off the step comes late.
        "time-and-acceleration-long": b"t a\r\n" + b"".join(
            b"%d.%03d %.7f\r\n" % (k // 200, k % 200 * 5, math.sin(k) * 0.05) for k in range(1900, 2200)),
        "time-off-the-step-late": b"".join(
            b"%d.%02d\t%.5f\n" % (k // 100, k % 100 + (k == 260), math.cos(k) * 0.1) for k in range(300)),
        "peer-unit-then-filter-points": peer(b"NPTS=      7, DT=   0.005 SEC", peer_values,
                                             b"ACCELERATION TIME HISTORY IN UNITS OF G.  FILTER POINTS: HP=0.1 Hz"),
        "one-value-per-line": b"0.1\r\n-0.3\r\n0.2\r\n0.05\t9\r\n",
        # A byte order mark before the first time: not part of the first line.
        "regression-mark-before-times": b"\xef\xbb\xbf0.00 0.1\n0.01 0.2\n0.02 .4\n",
        "long-digits-and-extremes": b"1 12345678901234567890123 1e-400\n2 1e308 -0.0\n3 .5 5.\n",
    }


def design_spectrum():
    # T (end) choice, step choice, file
    sa = b"".join(b"%.4f\r\n" % (0.35 * (1 + 1.5 * min(1, t / 0.1))) for t in [0.01 * k for k in range(1, 12)])
    return {
        "grid-of-400": bytes([0, 0]) + sa,
        "file-longer-than-grid": bytes([1, 1]) + sa,
        "largest-grid": bytes([5, 0]) + b"0.5\n0.6\n",
        "half-periods": bytes([6, 0]) + b"0.1\n0.2\n0.3\n0.4\n0.5\n",
        "mark-before-first-line": bytes([1, 1]) + b"\xef\xbb\xbf0.35\r\n0.4\r\n",
        "step-zero": bytes([3, 4]) + b"0.1\n",
        "too-many-periods": bytes([0, 7]) + b"0.1\n",
        "not-text": bytes([0, 0]) + b"0.1\n\x00\n",
        "lenient-lines": bytes([0, 1]) + b"&H1\n1D-1\nabc\n\n  2.5 e1\r\n",
    }


def numbers():
    texts = [b"1.7976931348623157e308", b"1.79769313486232E+308", b"-1.23456789012345E-308", b"0.0001",
             b"0.0000999999999999999", b"999999999999999.9", b"2.675", b"&HFFFF", b"&O777", b"1D5",
             b" 1 2 . 5 E 3", b"12E", b"-0", b"4.9e-324", b"1,234.5", b"1.234,5", b"1e400", b"0.5"]
    seeds = {f"text-{i:02d}": t for i, t in enumerate(texts)}
    for name, value in [("largest", 1.7976931348623157e308), ("tenth", 0.1), ("subnormal", 5e-324),
                        ("near-int32", 2147483647.5), ("negative-half", -2.5), ("tie", 1.0000000000000005)]:
        seeds[f"double-{name}"] = struct.pack("<d", value) + bytes([4])
    return seeds


def text_lines():
    # size limit choice, text
    return {
        "mixed-ends": bytes([3]) + b"a\r\nb\rc\nd",
        "empty-lines": bytes([4]) + b"\r\n\r\n\n\r",
        "lone-cr-end": bytes([2]) + b"x\r",
        "no-end": bytes([5]) + b"line without end",
        "empty": bytes([0]),
    }


def scale_factor_range():
    # step choice, specCount + 2, computed periods + 2, ordinates, (average, target) in quarters, texts
    def seed(step, count, computed, pairs, texts):
        return bytes([step, count + 2, computed + 2, len(pairs)]) + bytes(v for p in pairs for v in p) + texts

    rising = [(0, 0)] + [(k % 16, (k * 3) % 16) for k in range(1, 11)]
    return {
        "whole-grid": seed(0, 10, 10, rising, b"0.1|1.0"),
        "range-beyond-computed": seed(0, 10, 6, rising, b"0.05|5"),
        "silent-component": seed(0, 10, 10, [(0, 0), (4, 4), (0, 8), (4, 4)], b"0.1|0.3"),
        "odd-texts": seed(3, 10, 10, rising, b"-5|1e400"),
        "lenient-texts": seed(1, 10, 10, rising, b"1.005 D0|  0 . 2 5"),
        "step-not-positive": seed(6, 10, 10, rising, b"0.1|1"),
        "typed-end-on-grid": seed(2, 60, 60, [(0, 0)] + [(k % 16, (k * 5) % 16) for k in range(1, 61)], b"0.2|0.5"),
        "end-reads-zero": seed(0, 10, 10, rising, b"0|0.004"),
        "start-after-end": seed(0, 10, 10, rising, b"0.5|0.2"),
        "ratio-1.125": seed(0, 10, 10, [(0, 0), (8, 9), (4, 4), (8, 10)], b"0.1|0.2"),
    }


def fourier():
    # flags (1 portable, mode << 1: 0 to 5 pool of 0, 1, 4 workers, 6 failing spectrum, 7 failing
    # history), dt, delta omega, scale (10^(b - 6)), first, n + 1, last, failing advance - 1, samples
    def seed(flags, n, first, last, samples, dt=0, dw=0, scale=6, throw_at=1):
        return bytes([flags, dt, dw, scale, first, n + 1, last, throw_at - 1]) + int16s(samples)

    record = sine(32, 900, 0.7)
    return {
        "plain": seed(0, 40, 1, 32, record),
        "four-workers-portable": seed(1 | 2 << 1, 48, 2, 30, record, dt=1, dw=2),
        "one-worker-scaled": seed(1 << 1, 20, 1, 32, record, scale=12, dw=4),
        # A display that fails at its third advance on 4 workers, spectrum and rebuilt history.
        "regression-failing-display": seed(6 << 1, 0, 1, 0, [], throw_at=3),
        "regression-failing-display-history": seed(7 << 1, 0, 1, 0, [], throw_at=3),
        "failing-display-first-advance": seed(1 | 6 << 1, 0, 1, 0, [], throw_at=1),
        "sample-not-finite": seed(0, 10, 1, 5, [100, -32768, 50, 20, 10]),
        "step-zero": seed(0, 10, 1, 5, record, dt=5),
        "no-frequencies": seed(0, -1, 1, 5, record),
    }


def response_spectrum():
    # flags (1 portable, mode << 1: 0 to 5 pool of 0, 1, 4 workers, 6 and 7 failing display,
    # quantity << 4), earthquakes, damping, step,
    # first period, periods, specCount - periods + 2, failing advance - 1, then per earthquake
    # dt, length, first line, last line - first + 2, samples (x then y)
    def seed(flags, quakes, records, beta=0, step=0, start=0, periods=20, count=2, throw_at=1):
        head = bytes([flags, quakes, beta, step, start, periods, count + 2, throw_at - 1])
        body = b""
        for dt, length, first, last, x, y in records:
            body += bytes([dt, length, first, last - first + 2]) + int16s(x) + int16s(y)
        return head + body

    def quake(n, first=1, dt=0):
        return (dt, n, first, n - 1, sine(n, 400, 0.3), sine(n, 300, 0.5))

    three = [quake(40), quake(33, 2), quake(24, 0, dt=1)]
    return {
        "three-quakes": seed(0, 3, three),
        "four-workers-portable-velocity": seed(1 | 2 << 1 | 3 << 4, 3, three, beta=2, step=2, start=4),
        "one-worker-displacement": seed(1 << 1 | 1 << 4, 2, three, beta=1, periods=35),
        # A display that fails at its fifth advance on 4 workers (3 earthquakes, 400 periods).
        "regression-failing-display": seed(6 << 1, 2, [(0, 0, 1, 0, [], [])] * 3, step=8, start=7, periods=0,
                                           throw_at=5),
        "grid-longer-than-spectrum": seed(0, 3, three, count=-2),
        "damping-of-one": seed(0, 2, three, beta=6),
        "lines-beyond-record": seed(0, 1, [(0, 10, 1, 12, sine(10, 100, 0.2), sine(10, 100, 0.1))]),
        "time-step-zero": seed(0, 2, [quake(20), quake(20, dt=3)]),
    }


def period_sa_file():
    # the file
    return {
        "two-lines": b"0.1 0.5\r\n0.2 0.75\r\n",
        "field-rule": b"0.1\t0.5\n0.2  0.6\n0.3   0.7\n 0.4 0.8\n0.5 0.9 \n1 2 3 4\n0.6\n",
        "mark-and-line-ends": b"\xef\xbb\xbf0.1 0.5\r0.2 0.6\n\r\n0.3 0.7",
        "lenient-fields": b"&H1 1D-1\n-&O7 1e400\n0,5 0.5 g\n.5 -.25E+1\n",
        "no-number": b"Period Sa\r\nT g\r\n",
        "empty": b"",
        "not-text": b"0.1 0.5\r\n\x00 0.2\r\n",
        "separators-only": b" \t \t\n\t\t\t\n",
    }


def file_spectrum():
    # one byte refuse (even) or hold (odd), the period as 8 bytes of a double, the file
    def head(hold, period):
        return bytes([hold]) + struct.pack("<d", period)
    return {
        "between-points": head(0, 0.3) + b"T(s) Sa(g)\r\n0.1 0.5\r\n0.5 1.0\r\n\r\n2 0.2\r\n",
        "held-beyond": head(1, 3.0) + b"0.1 0.5\n0.5 1.0\n2 0.2\n",
        "refused-before": head(0, 0.05) + b"0.1 0.5\n0.5 1.0\n",
        "periods-decrease": head(0, 0.3) + b"0.1 0.5\n0.5 1\n0.4 0.8\n",
        "one-value-a-line": head(1, 0.3) + b"0.5\n0.6\n0.7\n",
        "negative-period": head(1, -1.0) + b"0 0.4\n1 0.6\n",
        "nan-period": head(0, float("nan")) + b"0 0.4\n1 0.6\n",
    }


def period_list():
    # the periods file's text
    return {
        "one-per-line": b"0.01\r\n0.02\r\n0.05\r\n1\r\n",
        "period-and-sa": b"0.1 0.5\n0.2\t0.75\n0.3,0.6\n0.4;0.55\n",
        "table-with-header": b"T(s)\tx psa(g)\trotd100 angle(deg)\n0.01\t0.3\t45\n0.30000000000000004\t1\t179\n",
        "mark-blank-lines": b"\xef\xbb\xbf\r\n \t\r\nPeriod Sa\r2E-2 1\r\n",
        "not-a-period": b"0.1\nabc\n",
        "zero-negative": b"0.1\n0\n-1\n",
        "strict-only": b"0.1\n0.2x\n&H1\n1D-1\n",
        "no-period": b"T(s) Sa(g)\n\n",
        "not-text": b"0.1\n\x000.2\n",
        "empty": b"",
    }


CAPACITY = Path(__file__).resolve().parent.parent / "data" / "capacity"


def capacity_file():
    # the file
    return {
        "fixture": (CAPACITY / "capacity.txt").read_bytes(),
        "layouts": b"Step Teff Betaeff\r\n 1 0.6 7 12 0.13 13 0.11 0.81 1.31\r\n12 0.63 8.9 24 0.24 26 0.21 0.81 1.316\n"
                   b"\t3\t0.67\t10\t36\t0.32\t39\t0.28\t0.80\t1.31\t\r\n\r\n  \t \r4\t 0.7\t 11 48 0.37 52 0.33 0.8 1.3  \n",
        "shapes-skipped": b"Teff\n1 2 3 4 5 6 7 8\n1 2 3 4 5 6 7 8 9 10\n1\t\t2 3 4 5 6 7 8 9\n1 \t2 3 4 5 6 7 8 9\n",
        "no-header": b" 1 0.6 7 12 0.13 13 0.11 0.81 1.31\r\n",
        "later-teff": b"x Teff\rTeff 0.1 2 3 4 5 6 7 8\r",
        "not-text": b"Teff\n 1 2 3 4 5 6 7 8 9\n\x00\n",
    }


def capacity_search():
    # m, type, g, T0, capacity rows, period rows; per row step byte and int16 Teff (ms), Sd (1/100),
    # Sa (1/10000), Pf_fi (1/1000); then int16 demand Sa (1/1000) per row
    def seed(m, kind, g, t0, periods, rows, demand):
        head = bytes([m, kind, g, t0, len(rows), periods])
        body = b"".join(bytes([step]) + int16s([t, sd, sa, pf]) for step, t, sd, sa, pf in rows)
        return head + body + int16s(demand)

    curve = [(k, 600 + 40 * k, 1000 * k, int(4500 * math.tanh(0.3 * k)), 1310) for k in range(1, 9)]
    return {
        "crossing": seed(2, 0, 0, 0, 15, curve, [9000] * 5 + [0] * 3),
        "two-crossings": seed(1, 1, 0, 0, 10, curve, [9000, 0, 9000, 0, 0, 0, 0, 0]),
        "no-crossing-type-c": seed(0, 2, 1, 1, 4, curve, [100] * 8),
        "empty-step": seed(2, 0, 0, 0, 8, [(1, 600, 100, 500, 1300), (0, 700, 200, 900, 1300)], [9000, 0]),
        "bad-m": seed(4, 0, 0, 0, 8, curve, [0] * 8),
        "zero-slope-row": seed(1, 0, 0, 0, 8, [(1, 600, 100, 500, 1300), (2, 700, 0, 900, 1300)], [9000, 0]),
    }


PUSHOVER = Path(__file__).resolve().parent.parent / "data" / "pushover"


def pushover(*names):
    # The workbooks of the reader tests (made by tests/data/pushover/make_fixtures.py), as they are.
    return {name: (PUSHOVER / name).read_bytes() for name in names}


def stored(path):
    # The workbook with its parts stored rather than deflated, so that mutations reach the XML.
    import io
    import zipfile
    out = io.BytesIO()
    with zipfile.ZipFile(path) as source, zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as copy:
        for info in source.infolist():
            copy.writestr(zipfile.ZipInfo(info.filename, (2027, 1, 4, 0, 0, 0)), source.read(info.filename))
    return out.getvalue()


def pushover_xlsx():
    # Shared strings and formulas (worked, quirks, Excel's parts), inline strings and absolute part
    # names (openpyxl), rows and cells without numbers (bare), rich strings (XlsxWriter), each also
    # with its parts stored; and the files that are refused.
    seeds = pushover("worked.xlsx", "quirks.xlsx", "damaged-xml.xlsx", "writer-excel.xlsx", "writer-bare.xlsx",
                     "writer-openpyxl.xlsx", "writer-xlsxwriter.xlsx", "unreadable-cells.xlsx",
                     "uncached-formulas.xlsx", "uncached-data.xlsx", "declares-huge.xlsx")
    for name in ("writer-excel.xlsx", "writer-bare.xlsx", "writer-openpyxl.xlsx", "writer-xlsxwriter.xlsx"):
        seeds[name.replace(".xlsx", "-stored.xlsx")] = stored(PUSHOVER / name)
    return seeds


def pushover_parts():
    # The first byte picks the reader: 0 the .xlsx parts, 1 the .ods declared size, 2 the BIFF scan.
    seeds = {}
    for name, data in pushover_xlsx().items():
        seeds["xlsx-" + name] = bytes([0]) + data
    for name in ("writer-libreoffice.ods", "repeats-billion.ods", "quirks.ods"):
        seeds["ods-" + name] = bytes([1]) + (PUSHOVER / name).read_bytes()
    seeds["ods-writer-libreoffice-stored.ods"] = bytes([1]) + stored(PUSHOVER / "writer-libreoffice.ods")
    for name in ("writer-libreoffice.xls", "quirks.xls", "declares-huge.xls", "encrypted.xls", "damaged-text.xls"):
        seeds["xls-" + name] = bytes([2]) + (PUSHOVER / name).read_bytes()
    return seeds


def pushover_csv():
    seeds = pushover("worked.csv", "quirks.csv", "worked.txt")
    seeds["quotes-and-semicolons"] = b'Step;Displacement;Base Force\r\n0;"1;5";"say ""x"""\r\n1;2\r3;4;5;6\n'
    seeds["utf16-tab-export"] = b"\xff\xfe" + "Step\tD\tF\r\n1\t2,5\t\u00e9\r\n".encode("utf-16-le")
    return seeds


def readable_y_axis():
    # rule, Ymax, label height, label step (picks), then for rule 4 the span's low and high as doubles.
    return {
        "tiny-spectrum": bytes([0, 0, 0, 1]),
        "tenths-large": bytes([1, 8, 1, 0]),
        "record-kept": bytes([2, 3, 0, 1]),
        "record-tie": bytes([2, 4, 0, 1]),
        "amplitude-small": bytes([3, 2, 0, 0]),
        "tall-labels": bytes([0, 5, 5, 1]),
        "span-mixed": bytes([4, 0, 0, 0]) + struct.pack("<dd", -1.0, 2.5),
        "span-tiny-at-large": bytes([4, 0, 0, 0]) + struct.pack("<dd", 1e300, 1.0000000000000002e300),
    }


def value_axes():
    # flags (1 logarithmic, 2 a decade below), headroom, decades, zoom, scroll (picks), then the values.
    def seed(flags, headroom, decades, zoom, scroll, *values):
        return bytes([flags, headroom, decades, zoom, scroll]) + struct.pack("<%dd" % len(values), *values)
    return {
        "nga-periods-log": seed(1, 0, 0, 0, 0, 0.01, 0.1, 1.0, 20.0),
        "psa-log-decade-below": seed(3, 2, 2, 0, 0, 0.0003, 0.02, 1.9),
        "linear-zoomed": seed(0, 1, 0, 4, 90, 0.05, 2.0, 4.0),
        "lone-value": seed(1, 0, 0, 0, 0, 2.0),
        "zeros-and-negatives": seed(3, 2, 2, 0, 0, 0.0, -1.0),
        "extremes": seed(3, 5, 6, 9, 200, 5e-324, 1.7976931348623157e308),
    }


def plot_data():
    # series count, then per series: x count, y count, shares the first x values, then the doubles.
    def series(xs, ys, same=0):
        return bytes([len(xs), len(ys), same]) + b"".join(struct.pack("<d", v) for v in xs + ys)

    return {
        "one-grid": bytes([2]) + series([0.02, 0.04, 0.06], [0.3, 0.5, 0.1]) + series([], [0.7, 0.8], 1),
        "own-grids": bytes([2]) + series([0, 1.5], [2.5, 2]) + series([0, 0.7, 1], [0, 0.45, 0.5]),
        "not-finite": bytes([1]) + series([1, float("nan")], [float("inf"), -0.0]),
    }


def project_file():
    # the project file's text
    ref = '{"path": "%s", "size": 6, "fnv1a64": "cbf29ce484222325"%s}'
    quake = ('{"x": ' + ref % ("records/x.txt", "") + ', "y": ' + ref % ("/data/y.V2", ', "component": 2') +
             ', "firstLine": 1, "lastLine": "6", "timeStep": 0.01, "scalingFactor": "1.0", "maxValue": 0.3%s}')
    design = '"design": {"soil": "II", "hazard": "Very High", "A": 0.35, "tStart": 0.1, "tEnd": 1, "step": 0.1, "file": %s}'
    rest = ('"response": {"damping": "0.05", "quantity": "velocity"}, '
            '"comparison": {"rule": "stronger component", "saScale": 1.3, "tStart": 0.1, "tEnd": 1}')

    record = ref[:-3] + ', "timeStep": %s, "firstLine": 3, "unit": "gal"}'
    suite = ('{"pairs": [{"name": "RSN1", "used": true, "x": ' + ref % ("a.AT2", ', "component": 2') + ', "y": ' +
             record % ("b.txt", "0.01") + '}, {"name": "two", "used": false, "x": ' + ref % ("c.txt", "") +
             ', "y": ' + ref % ("d.txt", "") + '}], "target": {"kind": "file", "outside": "hold", '
             '"standard": {"soil": "IV", "hazard": "Low", "A": "0.2"}, "asce7": {"SDS": 1.1, "SD1": 0.5, "TL": 6, '
             '"MCER": true}, "file": ' + ref % ("site.txt", "") + '}, "rule": "asce7-16", "measure": "rotd100", '
             '"limit": 0.9, "periodLow": 0.2, "periodHigh": 2, "fitLow": 0.25, "fitHigh": 4, "neverBelowOne": false, '
             '"suiteFactor": null, "damping": 0.05, "periods": "nga", "refine": "linear", "structurePeriod": 1}')

    def project(quakes, file="null", extra="", version=1):
        return ('{"format": "quelvar-project", "version": %d, "dataFirstLine": 1, "earthquakes": [%s], %s, %s%s}'
                % (version, ", ".join(quakes), design % file, rest, extra)).encode()

    def processed(steps):
        # the quake with processing steps in its Y record's object (version 2)
        return (quake % "").replace(', "component": 2}', ', "component": 2' + steps + '}')

    return {
        "one-quake": project([quake % ""]),
        "three-quakes-unknown-fields": project([quake % ', "note": {"by": "M."}'] * 3, extra=', "reviewed": [1, 2]'),
        "spectrum-file": project([quake % ""], file=ref % ("spectrum.txt", ', "x-unit": "g"'),
                                 extra=', "scaleFactor": 1.42'),
        "four-quakes": project([quake % ""] * 4),
        "later-version": project([quake % ""], version=3),
        "version-2-no-suite": project([quake % ""], version=2),
        "suite": project([quake % ""], version=2, extra=', "suite": ' + suite),
        "suite-alone": ('{"format": "quelvar-project", "version": 2, "suite": {"rule": "2800", "periods": '
                        '[0.1, 0.5, 1e999], "target": {"kind": "ec8", "ec8": {"ground": "E", "type": "2"}}}}').encode(),
        "suite-in-version-1": project([quake % ""], extra=', "suite": ' + suite),
        "processing": project([processed(', "processing": {"baseline": "velocity-2", "taper": 0.05, '
                                         '"lowCut": 0.1, "highCut": 25, "order": 4, "causal": false}')], version=2),
        "processing-refused": project([processed(', "processing": {"baseline": "mean", "highCut": 60}')], version=2),
        "not-json": b'{"format": "quelvar-project", "version": 1, ',
        "not-an-object": b"[1, 2, 3]",
        "escapes": project([quake % ', "maxValue": "0.3\u0000 g"']),
        "beyond-double": project([quake % ""], extra=', "scaleFactor": 1e999'),
        "beyond-double-unknown": project([quake % ""], extra=', "reviewed": [1e999, -1E+400, "2e999 \\" 3e999"]'),
    }


def processing_steps():
    # the processing steps' text, as the record window keeps it
    texts = [b"baseline=1 taper=0.05 lowCut=0.1 highCut=25 order=4 causal=0", b"baseline=velocity-3 order=8 causal=1",
             b"baseline=none taper=0", b"", b"lowCut=1E-05 highCut=1e300", b"order=2.5", b"baseline=4", b"causal",
             b"taper=nan", b"order=-0"]
    return {f"text-{i:02d}": t for i, t in enumerate(texts)}


def pair_names():
    texts = [b"rotd50", b"RotD100", b"x,y,srss,larger,geomean", b"gmroti50,GMRotD50,rotd00", b"psa", b"SV",
             b"fourier", b"Linear", b"none", b"rotd5", b"rot\xc4\xb0d50", b"", b",,", b"x ,y"]
    return {f"text-{i:02d}": t for i, t in enumerate(texts)}


def processing():
    # names: an even first byte, then the text; processing: an odd first byte, then baseline kind,
    # order, taper, corners, filter order, causal, time step, then samples (two bytes each)
    def steps(kind, order, taper, low, high, filter_order, causal, dt):
        out = bytes([1, kind, order + 1])
        out += bytes([0]) if taper is None else bytes([0, 1]) + int(taper * 1000).to_bytes(2, "little", signed=True)
        out += bytes([1]) if low is None else bytes([0, 1]) + int(low * 100).to_bytes(2, "little", signed=True)
        out += bytes([1]) if high is None else bytes([0, 1]) + int(high * 20).to_bytes(2, "little", signed=True)
        return out + bytes([filter_order + 1, 1 if causal else 0, dt])

    samples = b"".join(int(3000 * math.sin(0.7 * i) + 500).to_bytes(2, "little", signed=True) for i in range(64))
    seeds = {f"name-{i:02d}": b"\x00" + t for i, t in enumerate(
        [b"mean", b"none", b"1", b"3", b"velocity-2", b"Velocity-3", b"4", b"velocity-0", b"", b"01"])}
    seeds.update({
        "band-acausal": steps(2, 1, None, 0.5, 25, 4, False, 0) + samples,
        "high-causal-taper": steps(3, 2, 0.1, 1.0, None, 3, True, 1) + samples,
        "low-order8": steps(1, 1, None, None, 10, 8, False, 2) + samples,
        "order-zero": steps(0, 1, None, 0.5, None, 0, False, 0) + samples,
        "corner-at-nyquist": steps(0, 1, None, None, 50, 4, False, 0) + samples,
        "low-above-high": steps(0, 1, None, 20, 5, 2, True, 0) + samples,
        "one-sample": steps(1, 1, None, None, None, 4, False, 0) + samples[:2],
        # found by fuzzing: a velocity polynomial of order 2 fitted to two samples gave NaN
        "crash-baseline-fewer-samples-than-coefficients": bytes.fromhex("ffffff3d212121d81301a00d01a1"),
        # found by fuzzing: a taper share near 0 made the window's end NaN
        "crash-taper-near-zero": bytes.fromhex(
            "0100020000013200010101020000000132000001f401050000f4018009800d110ce005d8fdbef77"
            "1f68ffa260201000080a609880df70bb105a9fda5f77bf6b6fa5802cc098f0ddd0b81057a0000f4"),
    })
    return seeds


def record_pairing():
    # one file per line: name|station|event|component|points
    return {
        "names": b"RSN1_HELENA.A_A-HMC180.AT2\nRSN1_HELENA.A_A-HMC270.AT2\nquake1_x.txt\nquake1_y.txt\n"
                 b"IT.AMT..HNE.D.20160824.C.ACC.ASC\nIT.AMT..HNN.D.20160824.C.ACC.ASC\nMYG004.UD\n",
        "ambiguous": b"s_000.txt\ns_090.txt\ns_180.txt\ns_270.txt\nk_E.txt\nk_E.txt\n-\n",
        "headers": b"a.v2|Ahar|2012|360|xxxx\nb.v2|Ahar|2012|90 Deg|xxxx\nc.v2|Ahar|2012|Up|xxxx\n"
                   b"s_E.txt|Bam|E1||xx\ns_N.txt|Tabriz|E1||xx\nt.txt|Tabriz|E1|E-W|xx\nbhrc.V2|||+\n",
        "kiknet": b"IWTH25.EW1\nIWTH25.NS1\nIWTH25.EW2\nIWTH25.NS2\nx|s|e|4\ny|s|e|5\n.\n..\n_\n",
    }


def selection_cache():
    # the cache file: "QVSELC1\n", a count, then per pair: key, event, station (each a length and
    # bytes), dt, points, six measures, a count of spectra and each spectrum's length and values;
    # numbers as 8 bytes little-endian
    def text(t):
        return struct.pack("<Q", len(t)) + t

    def entry(key, spectra):
        out = text(key) + text(b"Quake, 01/01/2000") + text(b"Alpha") + struct.pack("<dQ", 0.005, 4000)
        out += struct.pack("<6d", 0.3, 0.25, 12.5, 11.0, 1.2, 0.9) + struct.pack("<Q", len(spectra))
        for s in spectra:
            out += struct.pack("<Q", len(s)) + struct.pack("<%dd" % len(s), *s)
        return out

    head = b"QVSELC1\n"
    one = entry(b"measure geomean\n/a_000.AT2|100|1|00ff|0\n/a_090.AT2|100|1|00fe|0", [[0.1, 0.5, 0.2]])
    two = entry(b"measure components\nx\ny", [[0.3, 0.4], [0.5, 0.6]])
    return {
        "empty": head + struct.pack("<Q", 0),
        "one": head + struct.pack("<Q", 1) + one,
        "two": head + struct.pack("<Q", 2) + one + two,
        "huge-count": head + struct.pack("<Q", 2**62) + one,
        "huge-spectrum": head + struct.pack("<Q", 1) + one[:-40] + struct.pack("<Q", 2**60),
    }


def main():
    for target, seeds in {
        "fuzz_record_file": record_file(),
        "fuzz_record_formats": record_formats(),
        "fuzz_design_spectrum": design_spectrum(),
        "fuzz_numbers": numbers(),
        "fuzz_text_lines": text_lines(),
        "fuzz_scale_factor_range": scale_factor_range(),
        "fuzz_fourier": fourier(),
        "fuzz_response_spectrum": response_spectrum(),
        "fuzz_pushover_xls": pushover("worked.xls", "quirks.xls", "encrypted.xls", "worked.xlsx", "worked.csv",
                                      "damaged-text.xls", "writer-libreoffice.xls", "declares-huge.xls",
                                      "writer-openpyxl.xlsx"),
        "fuzz_pushover_xlsx": pushover_xlsx(),
        "fuzz_pushover_ods": {**pushover("worked.ods", "quirks.ods", "damaged-xml.ods", "announces-too-much.ods",
                                         "writer-libreoffice.ods", "repeats-billion.ods"),
                              "writer-libreoffice-stored.ods": stored(PUSHOVER / "writer-libreoffice.ods")},
        "fuzz_pushover_csv": pushover_csv(),
        "fuzz_pushover_parts": pushover_parts(),
        "fuzz_period_sa_file": period_sa_file(),
        "fuzz_period_list": period_list(),
        "fuzz_file_spectrum": file_spectrum(),
        "fuzz_capacity_file": capacity_file(),
        "fuzz_capacity_search": capacity_search(),
        "fuzz_readable_y_axis": readable_y_axis(),
        "fuzz_plot_data": plot_data(),
        "fuzz_project_file": project_file(),
        "fuzz_pair_names": pair_names(),
        "fuzz_value_axes": value_axes(),
        "fuzz_processing": processing(),
        "fuzz_record_pairing": record_pairing(),
        "fuzz_selection_cache": selection_cache(),
        "fuzz_processing_steps": processing_steps(),
    }.items():
        folder = CORPUS / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
