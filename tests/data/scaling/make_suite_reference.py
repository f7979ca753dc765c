#!/usr/bin/python3
"""Reference results of two record suites, made once with Debian's numpy (python3-numpy) and
committed as suite_reference.txt:

    /usr/bin/python3 tests/data/scaling/make_suite_reference.py > tests/data/scaling/suite_reference.txt

The pairs' spectra are made up (the target times a random log-normal shape and level), so the
suite rules alone are checked, with the targets computed here from the codes' formulas:
  asce7-16: ASCE 7-16 11.4.6 spectrum SDS 0.9 g, SD1 0.5 g, TL 6 s; T 1.5 s, range 0.3 .. 3 s;
            each pair fitted, f = exp(-mean ln(S / target)) over the range, clipped to 0.25 .. 4;
            the suite factor max over the range of 0.9 target / mean(f S).
  ec8:      EN 1998-1 3.2.2.2 Type 2, ground B, agR 0.2 g, gamma_I 1.1, 7 % damping; T1 0.8 s,
            range 0.16 .. 1.6 s; both components of each pair counted, no fit; the suite factor
            the larger of max 0.9 target / mean S over the range and ag S / the mean peak.
Then the scaled curves, their mean, the standard deviation of ln (ddof = 1), each pair's misfit
(RMS over the range and its components of ln(factor S / target)) and the lowest mean / target
over the range with its period. The test compares to 1e-12 relative.
"""
import numpy as np


def asce7(t, sds=0.9, sd1=0.5, tl=6.0):
    ts = sd1 / sds
    t0 = 0.2 * ts
    t = np.asarray(t, dtype=float)
    return np.where(t < t0, sds * (0.4 + 0.6 * t / t0),
                    np.where(t <= ts, sds, np.where(t <= tl, sd1 / t, sd1 * tl / t**2)))


def ec8(t, agr=0.2, gamma=1.1, xi=7.0):
    s, tb, tc, td = 1.35, 0.05, 0.25, 1.2  # Type 2, ground B
    eta = max(0.55, np.sqrt(10.0 / (5.0 + xi)))
    ags = agr * gamma * s
    t = np.asarray(t, dtype=float)
    return np.where(t <= tb, ags * (1 + t / tb * (2.5 * eta - 1)),
                    np.where(t <= tc, ags * eta * 2.5,
                             np.where(t <= td, ags * eta * 2.5 * tc / t, ags * eta * 2.5 * tc * td / t**2)))


def write(name, periods, target, spectra, peaks, fits, factor, low, high):
    """spectra[p][c][k]; fits[p]; factor the suite factor."""
    inside = (periods >= low) & (periods <= high)
    curves, misfits = [], []
    for p, comps in enumerate(spectra):
        f = fits[p] * factor
        ln = [np.log(f * s[inside] / target[inside]) for s in comps]
        misfits.append(np.sqrt(np.mean(np.concatenate(ln) ** 2)))
        curves.extend(f * s for s in comps)
    curves = np.array(curves)
    mean = curves.mean(axis=0)
    sigma = np.log(curves).std(axis=0, ddof=1)
    ratio = mean[inside] / target[inside]
    k = int(np.argmin(ratio))
    print("case", name)
    print("periods", " ".join(repr(float(t)) for t in periods))
    for p, comps in enumerate(spectra):
        for s in comps:
            print("spectrum", p, " ".join(repr(float(v)) for v in s))
        print("peaks", p, repr(float(peaks[p][0])), repr(float(peaks[p][1])))
    print("fit", " ".join(repr(float(v)) for v in fits))
    print("factor", repr(float(factor)))
    print("mean", " ".join(repr(float(v)) for v in mean))
    print("sigma", " ".join(repr(float(v)) for v in sigma))
    print("misfit", " ".join(repr(float(v)) for v in misfits))
    print("lowest", repr(float(ratio[k])), repr(float(periods[inside][k])))


def main():
    rng = np.random.default_rng(20270104)
    print("# made by make_suite_reference.py (numpy): two suites, their spectra (g) and results")

    periods = np.array([0.1, 0.3, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0])
    target = asce7(periods)
    low, high = 0.3, 3.0
    inside = (periods >= low) & (periods <= high)
    spectra = []
    for p in range(7):
        level = np.exp(rng.normal(0, 0.5)) * (6.0 if p == 3 else 1.0)  # pair 3 fitted at 0.25
        spectra.append([target * level * np.exp(rng.normal(0, 0.4, periods.size))])
    fits = [float(np.clip(np.exp(-np.mean(np.log(c[0][inside] / target[inside]))), 0.25, 4.0)) for c in spectra]
    mean = np.mean([f * c[0] for f, c in zip(fits, spectra)], axis=0)
    factor = float(np.max(0.9 * target[inside] / mean[inside]))
    peaks = [(0.0, 0.0)] * len(spectra)
    write("asce7-16", periods, target, spectra, peaks, fits, factor, low, high)

    periods = np.array([0.05, 0.16, 0.25, 0.5, 1.0, 1.2, 1.6, 2.5])
    target = ec8(periods)
    low, high = 0.16, 1.6
    inside = (periods >= low) & (periods <= high)
    spectra, peaks = [], []
    for p in range(4):
        level = np.exp(rng.normal(0, 0.3))
        spectra.append([target * level * np.exp(rng.normal(0, 0.3, periods.size)) for _ in range(2)])
        peaks.append(tuple(0.2 * 1.1 * 1.35 * level * np.exp(rng.normal(-0.2, 0.2, 2))))
    fits = [1.0] * len(spectra)
    mean = np.mean([s for c in spectra for s in c], axis=0)
    mean_peak = np.mean([v for pk in peaks for v in pk])
    factor = float(max(np.max(0.9 * target[inside] / mean[inside]), 0.2 * 1.1 * 1.35 / mean_peak))
    write("ec8", periods, target, spectra, peaks, fits, factor, low, high)


main()
