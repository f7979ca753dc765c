#!/usr/bin/python3
# Reference values for tests/processing: a synthetic record, its processing by scipy.signal
# (butter(..., output='sos'), sosfilt, sosfiltfilt with padtype=None on the record zero-padded by
# hand, 1.5 order / fc s in total) and its intensity measures by numpy and scipy (the oscillator
# by scipy.signal.lsim, exact for an excitation linear between samples).
# Made once with Debian's /usr/bin/python3 (python3-scipy 1.10, python3-numpy 1.24):
#   /usr/bin/python3 tests/data/processing/make_processing_fixtures.py
# Tolerances (in the tests): processed samples 1e-9 of the record's peak; measures 1e-9 relative
# (spectral ones 1e-6: the oscillator recurrence against the matrix exponential).
import math
import os

import numpy as np
from scipy import signal
from scipy.integrate import cumulative_trapezoid

here = os.path.dirname(os.path.abspath(__file__))
G = 980.665

# The record: white noise under a rising and decaying envelope, low-passed, 0.3 g peak, with a
# mean offset and a linear drift; dt 0.01 s, 1000 samples.
rng = np.random.default_rng(20270104)
n, dt = 1000, 0.01
t = np.arange(n) * dt
noise = signal.sosfilt(signal.butter(2, 8.0, fs=1 / dt, output='sos'), rng.standard_normal(n))
envelope = (t / 2.0) ** 2 * np.exp(2 - t)  # peak 1 at 2 s
a = noise * envelope
a *= 0.3 / np.max(np.abs(a))
a += 0.004 + 0.0015 * t
with open(os.path.join(here, 'record.txt'), 'w', newline='') as f:
    f.writelines('%.17g\r\n' % v for v in a)


def padding_per_end(order, corner):
    return int(math.ceil(0.75 * order / (corner * dt) * (1 - 1e-12)))


def process(x, baseline, taper, low, high, order, causal):
    x = x.copy()
    if baseline == 'mean':
        x -= x.mean()
    elif baseline.startswith('velocity-'):
        k = int(baseline[9:])
        v = cumulative_trapezoid(x, dx=dt, initial=0)
        c = np.polynomial.polynomial.polyfit(t, v, k)
        x -= np.polynomial.polynomial.polyval(t, np.polynomial.polynomial.polyder(c))
    elif baseline != 'none':
        c = np.polynomial.polynomial.polyfit(t, x, int(baseline))
        x -= np.polynomial.polynomial.polyval(t, c)
    if taper > 0:
        x *= signal.windows.tukey(n, taper)
    sos = []
    if low:
        sos.append(signal.butter(order, low, 'highpass', fs=1 / dt, output='sos'))
    if high:
        sos.append(signal.butter(order, high, 'lowpass', fs=1 / dt, output='sos'))
    sos = np.vstack(sos)
    if causal:
        x = signal.sosfilt(sos, x)
    else:
        pad = padding_per_end(order, low if low else high)
        padded = np.concatenate([np.zeros(pad), x, np.zeros(pad)])
        x = signal.sosfiltfilt(sos, padded, padtype=None)[pad:pad + n]
    v = cumulative_trapezoid(x, dx=dt, initial=0) * G
    d = cumulative_trapezoid(v, dx=dt, initial=0)
    return x, v, d


# name, baseline, taper, low-cut, high-cut, order, causal (the tests hold the same table)
cases = [
    ('band-order4-acausal', '1', 0.0, 0.1, 25.0, 4, False),
    ('high-order1-acausal', 'mean', 0.0, 0.5, None, 1, False),
    ('low-order5-causal', 'none', 0.0, None, 10.0, 5, True),
    ('band-order8-causal', 'none', 0.1, 0.2, 15.0, 8, True),
    ('velocity2-band-order3-acausal', 'velocity-2', 0.05, 0.2, 20.0, 3, False),
    ('poly3-high-order6-acausal', '3', 0.2, 1.0, None, 6, False),
    ('low-order2-acausal', 'none', 0.0, None, 5.0, 2, False),
]
every = 5  # every fifth sample is kept
for name, baseline, taper, low, high, order, causal in cases:
    x, v, d = process(a, baseline, taper, low, high, order, causal)
    with open(os.path.join(here, 'case-%s.txt' % name), 'w', newline='') as f:
        f.write('# sample a(g) v(cm/s) d(cm), every %d; %s\r\n' % (every, name))
        for i in range(0, n, every):
            f.write('%d %.17g %.17g %.17g\r\n' % (i, x[i], v[i], d[i]))

# Intensity measures of the record without its drift (the test subtracts the same expression).
a = a - (0.004 + 0.0015 * t)
v = cumulative_trapezoid(a, dx=dt, initial=0) * G
d = cumulative_trapezoid(v, dx=dt, initial=0)
sq = cumulative_trapezoid(a * a, dx=dt, initial=0)
husid = sq / sq[-1]
tt = np.arange(n) * dt


def husid_time(level):
    i = int(np.argmax(husid >= level))
    if i == 0:
        return 0.0
    return (i - 1 + (level - husid[i - 1]) / (husid[i] - husid[i - 1])) * dt


t5, t75, t95 = husid_time(0.05), husid_time(0.75), husid_time(0.95)
above = np.nonzero(np.abs(a) >= 0.05)[0]
i0, i1 = above[0], above[-1]
first = (i0 - 1 + (0.05 - abs(a[i0 - 1])) / (abs(a[i0]) - abs(a[i0 - 1]))) * dt
last = (i1 + 1 - (0.05 - abs(a[i1 + 1])) / (abs(a[i1]) - abs(a[i1 + 1]))) * dt
C = np.abs(np.fft.rfft(a)) * dt
f = np.fft.rfftfreq(n, dt)
band = (f >= 0.25) & (f <= 20) & (f > 0)
Tm = np.sum(C[band] ** 2 / f[band]) / np.sum(C[band] ** 2)

periods = ([i / 100 for i in range(2, 11)] + [i / 100 for i in range(12, 51, 2)] +
           [i / 100 for i in range(55, 251, 5)] + [i / 10 for i in range(26, 41)])
psa = []
for T in periods:
    w = 2 * math.pi / T
    m = min(32, math.ceil(10 * dt / T)) if T < 10 * dt else 1
    tf = np.arange((n - 1) * m + 1) * dt / m
    u = np.interp(tf, tt, a)
    sys = signal.StateSpace([[0, 1], [-w * w, -2 * 0.05 * w]], [[0], [-1]], [[1, 0]], [[0]])
    _, y, _ = signal.lsim(sys, u, tf, interp=True)
    psa.append(w * w * np.max(np.abs(y)))
psa = np.array(psa)
P = np.array(periods)
psv = psa * G / (2 * math.pi / P)
si = sum(0.5 * (psv[k - 1] + psv[k]) * (P[k] - P[k - 1]) for k in range(1, len(P)) if P[k - 1] >= 0.1 and P[k] <= 2.5)
asi = sum(0.5 * (psa[k - 1] + psa[k]) * (P[k] - P[k - 1]) for k in range(1, len(P)) if P[k - 1] >= 0.1 and P[k] <= 0.5)
measures = [
    ('pga', np.max(np.abs(a))), ('pgv', np.max(np.abs(v))), ('pgd', np.max(np.abs(d))),
    ('arias', math.pi * 9.80665 / 2 * sq[-1]), ('d575', t75 - t5), ('d595', t95 - t5),
    ('bracketed', last - first), ('cav', np.trapz(np.abs(a), dx=dt)),
    ('rms', math.sqrt(0.9 * sq[-1] / (t95 - t5))), ('tp', periods[int(np.argmax(psa))]), ('tm', Tm),
    ('si', si), ('asi', asi),
]
with open(os.path.join(here, 'measures.txt'), 'w', newline='') as f:
    for name, value in measures:
        f.write('%s %.17g\r\n' % (name, value))
