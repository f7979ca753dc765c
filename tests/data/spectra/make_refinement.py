#!/usr/bin/python3
"""Reference peaks of the short-period refinement of the pair spectra, made once with Debian's
numpy and scipy (python3-numpy, python3-scipy) and committed as refinement.txt:

    /usr/bin/python3 tests/data/spectra/make_refinement.py > tests/data/spectra/refinement.txt

A record of 300 samples (dt 0.01 s, filtered noise that ends away from zero) is refined at dt/m,
m = ceil(10 dt / T) at most 32 for T < 10 dt, in two ways:
  linear:  numpy.interp between the samples;
  fourier: the record padded with zeros to N, the smallest even 2^a 3^b 5^c >= 2 n, its rfft
           padded with zero coefficients to m N values (the Nyquist coefficient halved), irfft, and
           the original samples set back exactly.
The oscillator u'' + 2 zeta w u' + w^2 u = -a(t), w = 2 pi / T, from rest, is then solved on the
refined series by scipy.signal.lsim (first-order hold: exact for a record linear between samples,
an independent integrator through the matrix exponential); the peak of |u| over the refined
samples is written. The test compares the program's Sd with these to 1e-9 relative (lsim's
matrix exponential and the two ways' rounding differ by about 1e-13).
"""
import math

import numpy as np
from scipy import signal

DT = 0.01
DAMPING = 0.05
PERIODS = [0.004, 0.013, 0.021, 0.035, 0.05, 0.08, 0.12]


def record():
    rng = np.random.default_rng(20270104)
    noise = rng.normal(0.0, 0.1, 300)
    # Two-pole low-pass filter of the noise, then a rise over the first 40 samples; the end stays.
    b, a = signal.butter(2, 0.35)
    x = signal.lfilter(b, a, noise)
    x[:40] *= np.sin(np.linspace(0, math.pi / 2, 40)) ** 2
    return x


def fft_length(n):
    N = max(2 * n, 2)
    while True:
        if N % 2 == 0:
            rest = N
            for p in (2, 3, 5):
                while rest % p == 0:
                    rest //= p
            if rest == 1:
                return N
        N += 1


def refine(x, m, how):
    n = len(x)
    if m == 1:
        return x.copy()
    if how == "linear":
        t = np.arange((n - 1) * m + 1) / m
        return np.interp(t, np.arange(n), x)
    N = fft_length(n)
    L = N * m
    X = np.fft.rfft(np.concatenate([x, np.zeros(N - n)]))
    Y = np.zeros(L // 2 + 1, dtype=complex)
    Y[: N // 2] = X[: N // 2]
    Y[N // 2] = X[N // 2].real / 2
    y = np.fft.irfft(Y, L) * (L / N)
    y = y[: (n - 1) * m + 1].copy()
    y[::m] = x
    return y


def refinement(T, how):
    if how == "none" or not T < 10 * DT:
        return 1
    return min(32, math.ceil(10 * DT / T))


def peak(a, T, dt):
    w = 2 * math.pi / T
    system = signal.StateSpace([[0, 1], [-w * w, -2 * DAMPING * w]], [[0], [-1]], [[1, 0]], [[0]])
    t = np.arange(len(a)) * dt
    _, u, _ = signal.lsim(system, a, t, X0=[0, 0], interp=True)
    return float(np.max(np.abs(u)))


def main():
    x = record()
    print("# made by make_refinement.py: dt, damping, the record's samples (g), then period (s),")
    print("# refinement, m and the peak relative displacement (g s^2)")
    print(f"dt {DT!r}")
    print(f"damping {DAMPING!r}")
    print("samples " + " ".join(repr(float(v)) for v in x))
    for T in PERIODS:
        for how in ("none", "linear", "fourier"):
            m = refinement(T, how)
            print(f"peak {T!r} {how} {m} {peak(refine(x, m, how), T, DT / m)!r}")


main()
