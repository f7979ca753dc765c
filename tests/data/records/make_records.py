#!/usr/bin/env python3
"""Writes small record files in the layouts of the USGS and the CESMD, made by hand from the
public format descriptions (there is no real record in them): their headers look as the agencies
write them, their samples are short made-up accelerations in cm/s^2.

  usgs.smc                 USGS SMC: 11 text lines, 48 integers (8I10; the 16th the comment lines,
                           the 17th the points), 50 reals (5E15.7; the 2nd the rate in samples/s),
                           comment lines, the samples 8 to a line (8E10.4, a negative value fills
                           its field and follows the one before without a blank).
                           USGS NSMP "SMC format" (escweb.wr.usgs.gov/nsmp-data/smcfmt.html).
  cesmd-3-channels.v2      CESMD (CSMIP) Volume 2: three channels, each a text header saying the
                           points and the interval in words, integer (16I5) and real (8F10) headers,
                           then the acceleration, velocity and displacement blocks (8F10.6, 8F10.7)
                           and the end line "/&  ---------- End of data for channel ...".
  cesmd-1-channel.V2c      COSMOS V2c (COSMOS Strong Motion Data Format Ver. 1.20): 13 text lines,
                           100 integers, 100 reals (value 34 the interval), comment lines (one gives
                           the rate in samples/sec), the data line "... acceleration pts ..." and
                           one value a line (1E15.6), "End-of-data for Chan  1 acceleration".

and beside each the files it must refuse, named after the fault: more points promised than the
file holds, a block missing, a rate or interval of 0. Lines end with CR LF, as the agencies'
files do. Run it from anywhere: it writes next to itself."""

import math
from pathlib import Path

HERE = Path(__file__).parent


def fortran_e(x, width, decimals, exponent_digits=2):
    """Fortran Ew.d: 0.ddddE+xx, right-justified."""
    if x == 0:
        mantissa, exponent = 0.0, 0
    else:
        exponent = math.floor(math.log10(abs(x))) + 1
        mantissa = x / 10 ** exponent
        if round(abs(mantissa), decimals) >= 1:
            mantissa /= 10
            exponent += 1
    text = "%.*fE%s%0*d" % (decimals, mantissa, "-" if exponent < 0 else "+", exponent_digits, abs(exponent))
    return text.rjust(width)


def fortran_es(x, width, decimals):
    """Fortran ESw.dE1: d.ddddE+x, right-justified."""
    mantissa, exponent = ("%.*E" % (decimals, x)).split("E")
    return ("%sE%s%d" % (mantissa, "-" if int(exponent) < 0 else "+", abs(int(exponent)))).rjust(width)


def fortran_f(x, width, decimals):
    """Fortran Fw.d: no zero before the point of a value below 1."""
    text = "%.*f" % (decimals, x)
    text = text.replace("-0.", "-.") if text.startswith("-0.") else (text[1:] if text.startswith("0.") else text)
    return text.rjust(width)


def rows(texts, per_line):
    return ["".join(texts[i:i + per_line]) for i in range(0, len(texts), per_line)]


def write(name, lines):
    (HERE / name).write_bytes(("\r\n".join(lines) + "\r\n").encode("ascii"))


def accelerations(count, scale, phase=0.0):
    """A short made-up pulse in cm/s^2."""
    return [round(scale * math.sin(0.9 * k + phase) * math.exp(-0.08 * k), 4) for k in range(count)]


# ---- USGS SMC ----

SMC_SAMPLES = accelerations(20, 14.0)


def smc(points=20, rate=200.0, reals_block=True, samples=SMC_SAMPLES):
    text = ["2 CORRECTED ACCELEROGRAM", "*", "HSP0A",
            "     2004   9  28    1715 Parkfield, CA",
            "Moment Mag=      6.0 Ms=      6.0 Ml=      6.0",
            "station = Hollister, South & Pine   component=    255",
            "epicentral dist =     78.4       pk mtn =" + fortran_es(max(samples, key=abs), 10, 3),
            "inst type=SMA-1      data source = USGS", "*", "*", "*"]
    integers = [-32768] * 48
    integers[1:7] = [2004, 272, 17, 15, 24, -32768]
    integers[8:16] = [1, 3, 3, -32768, 90, 255, 101, 2]
    integers[16] = points
    reals = [1.7e38] * 50
    reals[1] = rate
    reals[2:5] = [35.818, -120.366, 8.0]
    reals[10:12] = [36.851, -121.402]
    reals[16] = 78.4
    lines = text + rows(["%10d" % v for v in integers], 8)
    if reals_block:
        lines += rows([fortran_e(v, 15, 7) for v in reals], 5)
    lines += ["|Made by hand for Quelvar's tests from the SMC format description;",
              "|not a real record."]
    lines += rows([fortran_es(v, 10, 4) for v in samples], 8)
    return lines


write("usgs.smc", smc())
write("usgs-fewer-points.smc", smc(points=24))
write("usgs-no-real-block.smc", smc(reals_block=False))
write("usgs-rate-0.smc", smc(rate=0.0))

# ---- CESMD Volume 2 (CSMIP) ----

V2_CHANNELS = [("360 Deg", accelerations(12, 35.0)), ("Up", accelerations(12, 9.0, 1.0)),
               ("90 Deg", accelerations(12, 28.0, 2.0))]
# A value that fills its field of ten, after another: "12.345678123.456789".
V2_CHANNELS[0][1][2:4] = [12.345678, 123.456789]


def v2_channel(number, name, samples, points=None, step=".010", accel_block=True, accel_values=None):
    points = len(samples) if points is None else points
    n = len(samples)
    peak = max(samples, key=abs)
    header = [
        "Corrected accelerogram   36529-S1234-04272.17       Chan  %d:  %-10s from   " % (number, name),
        "Uncorrected Accelerogram Data             Processed: 09/30/04, CGS  529bv001    ",
        "Rcrd of Tue Sep 28, 2004 10:15:24.0 PDT               (Avol1 v0.8, 5/14 CSMIP)  ",
        "CSMIP Preliminary Processing            (Origin:  35.818N, 120.366W)            ",
        "36529-S1234-04272.17                 Start time:  9/28/04, 17:15:24.0 UTC (GPS) ",
        "Station No. 36529   35.835N, 120.345W    Etna    s/n 1234  (3 Chns of  3 at Sta)",
        "Parkfield - Fault Zone 14                 CGS   Data: Acceleration              ",
        "Chan  %d:  %s" % (number, name),
        "Rcrd of Tue Sep 28, 2004 10:15:24.0 PDT    Tue Sep 28, 2004 10:15:24.0 PDT      ",
        "Hypocenter:  35.818N, 120.366W, H= 8km                  ML: 6.0  Mw: 6.0        ",
        "Instr Period =  .0102 sec,  Damping =  .640,  Sensitivity =  .62 v/g            ",
        "                        Record length =   .120 sec.                             ",
        "                                     Uncor Max  =   .081 g , at    .050 sec.    ",
        "RMS accel of (uncor) record  =        .   Chn. metadata effective date: 09/26/03",
        "Accelerogram bandpass filtered with 3 dB pts at   .10 and 40.00 cyc/sec         ",
        "%6d points of instrument- and baseline-corrected accel, veloc and displ data " % points,
        "At equally-spaced intervals of    %s  sec.                                    " % step,
        "Peak acceleration = %9.3f    cm/sec/sec  at   %s   sec." % (peak, fortran_f(0.01 * samples.index(peak), 6, 3)),
        "Peak   velocity   =     -.289      cm/sec    at     .070   sec.                 ",
        "Peak displacement =      .011        cm      at     .110   sec.                 ",
        "Initial velocity  =     -.001   cm/sec;   Initial displacement =     .000   cm  ",
        "Rcrd of Tue Sep 28, 2004 10:15:24.0 PDT    Tue Sep 28, 2004 10:15:24.0 PDT      ",
        "",
        "36529-S1234-04272.17      Parkfield - Fault Zone 14   Chan  %d:  %s" % (number, name),
        ""]
    integers = [0] * 100
    integers[0:12] = [1, 100, 1, 3, 3, 200, 1, 3, number, 24, 12, 1234]
    integers[36] = points
    reals = [0.0] * 100
    reals[0:8] = [0.0102, 0.64, 0.12, 0.0041, 0.0, 624.0, 0.081, 0.05]
    lines = header + rows(["%5d" % v for v in integers], 16) + rows([fortran_f(v, 10, 6) for v in reals], 8)
    step_text = step.rjust(5)
    if accel_block:
        lines.append("%6d points of accel data equally spaced at %s sec, in cm/sec2. (8f10.6)    " % (points, step_text))
        lines += rows([fortran_f(v, 10, 6) for v in (samples if accel_values is None else accel_values)], 8)
    velocities, v = [], 0.0
    for a in samples:
        v += a * 0.01
        velocities.append(v)
    displacements, d = [], 0.0
    for v in velocities:
        d += v * 0.01
        displacements.append(d)
    lines.append("%6d points of veloc data equally spaced at %s sec, in cm/sec.  (8f10.7)    " % (n, step_text))
    lines += rows([fortran_f(v, 10, 7) for v in velocities], 8)
    lines.append("%6d points of displ data equally spaced at %s sec, in cm.      (8f10.7)    " % (n, step_text))
    lines += rows([fortran_f(v, 10, 7) for v in displacements], 8)
    lines.append("/&  ----------  End of data for channel %2d  ----------" % number)
    return lines


def v2(first_channel=None):
    lines = []
    for k, (name, samples) in enumerate(V2_CHANNELS):
        lines += first_channel(k + 1, name, samples) if first_channel and k == 0 else v2_channel(k + 1, name, samples)
    return lines


write("cesmd-3-channels.v2", v2())
write("cesmd-fewer-points.v2",
      v2(lambda n, name, s: v2_channel(n, name, s, accel_values=s[:10])))
write("cesmd-no-accel-block.v2", v2(lambda n, name, s: v2_channel(n, name, s, accel_block=False)))
write("cesmd-step-0.v2", v2(lambda n, name, s: v2_channel(n, name, s, step=".000")))

# ---- COSMOS V2c ----

V2C_SAMPLES = accelerations(20, 12.0, 0.5)


def v2c(points=20, rate="200.000", interval=0.005, data=True):
    text = [
        "Corrected acceleration    (Format v01.20 with 13 text lines) Src: 36529_04272.evt",
        "Parkfield, CA Earthquake                 September 28, 2004 10:15 PDT",
        "Hypocenter: 35.8180 -120.3660 H=  8km(NCSN) ML=6.0 Mw=6.0(NCSN)",
        "Origin: 09/28/2004, 17:15:24.0 UTC (NCSN)",
        "Statn No: 05- 36529  Code:CE-36529  CGS  Parkfield - Fault Zone 14",
        "Coords: 35.8350 -120.3450   Site geology:  Alluvium",
        "Recorder: Etna   s/n 1234 ( 3 Chns of  3 at Sta) Sensor: FBA-23  s/n 4567",
        "Rcrd start time: 9/28/2004, 17:15:24.000 UTC (Q=5) RcrdId: 36529-1234-04272.17",
        "Sta Chan   1: 360 deg (Rcrdr Chan  1) Location: Free field",
        "Raw record length =   0.100 sec, Uncor max =    .011 g   at  0.025 sec",
        "Processed: 09/30/04 CGS   Max =   %8.3f cm/sec2 at 0.025 sec" % max(V2C_SAMPLES, key=abs),
        "Record filtered below  0.10 Hz (periods over 10.0 secs), and above 40.0 Hz",
        "Values used when parameter or data value is unknown/unspecified:   -999, -999.0"]
    integers = [-999] * 100
    integers[0:10] = [2, 1, 4, 5, 1, -999, -999, 36529, 1, -999]
    integers[33] = points
    reals = [-999.0] * 100
    reals[0:4] = [35.835, -120.345, 150.0, -999.0]
    reals[9:12] = [35.818, -120.366, 8.0]
    reals[33] = interval
    reals[34] = points * interval
    lines = text + [" 100 Integer-header values follow on  10 lines, Format= (10I8)"]
    lines += rows(["%8d" % v for v in integers], 10)
    lines += [" 100 Real-header values follow on  17 lines, Format= (6F13.6)"]
    lines += rows(["%13.6f" % v for v in reals], 6)
    if data:
        lines += ['   3 Comment line(s) follow, each starting with a "|":',
                  "| Sensor: Kinemetrics FBA-23",
                  "| Sample rate: %s samples/sec" % rate,
                  "| Made by hand for Quelvar's tests from the COSMOS format description; not a real record."]
        lines.append("%8d acceleration pts, approx    0 secs, units=cm/sec2(04),Format=(1E15.6)" % points)
        lines += [fortran_e(v, 15, 6) for v in V2C_SAMPLES]
        lines.append("End-of-data for Chan  1 acceleration")
    return lines


write("cesmd-1-channel.V2c", v2c())
write("cesmd-fewer-points.V2c", v2c(points=24))
write("cesmd-no-data.V2c", v2c(data=False))
write("cesmd-rate-0.V2c", v2c(rate="0.000"))
