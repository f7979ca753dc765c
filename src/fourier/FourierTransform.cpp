#include "fourier/FourierTransform.h"

#include "base/Error.h"
#include "fourier/ChirpZ.h"
#include "fourier/FourierKernel.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <set>
#include <string>

namespace quelvar {

namespace {

// 2^-53, the largest relative error of a single correctly rounded double operation in the normal
// range.
constexpr double unitRoundoff = std::numeric_limits<double>::epsilon() / 2;

// NaN fails the comparison and infinity fails isfinite, so both are refused along with zero and
// negatives.
bool positiveNumber(double value) { return value > 0 && std::isfinite(value); }

std::string text(double value) { return shortestText(value); }

void requirePositive(double value, const char* name) {
    if (!positiveNumber(value)) {
        throw Error(std::string(name) + " must be a positive number (it is " + text(value) + ").");
    }
}

// The checks that come before any sum is formed.
void checkSpectrumInput(const std::vector<double>& samples, std::int32_t first, std::int32_t last, double dt,
                        double deltaOmega, std::int32_t n) {
    // Signed arithmetic, so an empty vector gives -1 instead of wrapping round; the message below
    // then clamps that to 0 lines.
    const std::int64_t lines = static_cast<std::int64_t>(samples.size()) - 1;  // entry 0 is not a line
    if (first < 1) throw Error("First Line must be 1 or more (it is " + std::to_string(first) + ").");
    if (last > lines) {
        throw Error("Last Line " + std::to_string(last) + " lies beyond the record, which has " +
                    std::to_string(std::max<std::int64_t>(lines, 0)) + " lines.");
    }
    requirePositive(dt, "Time Step dt");
    requirePositive(deltaOmega, "Delta omega");
    if (n < 0 || n > maxFourierFrequencies) {
        throw Error("The number of frequencies must lie between 0 and " + std::to_string(maxFourierFrequencies) +
                    " (it is " + std::to_string(n) + ").");
    }
    // Indexing is in range only because first and last were checked above. Values outside
    // first..last may be non-finite, as they are not summed, and last < first leaves nothing to
    // check.
    for (std::int32_t j = first; j <= last; ++j) {
        if (!std::isfinite(samples[j])) {
            throw Error("Line " + std::to_string(j) + " of the record holds a value beyond the number range.");
        }
    }
}

// Re and Im of one frequency, term by term as written. Not inlined, so that the plain loop and a
// row summed again by the fast path run the very same code.
[[gnu::noinline]] void referenceSums(const std::vector<double>& a, std::int32_t first, std::int32_t last, double dt,
                                     double w, double& re, double& im) {
    // The order of operations is part of the result: the angle is (w * j) * dt, as in the kernel's
    // anchors, and dt multiplies each term rather than the finished sum. Regrouping would change
    // low bits and, near a rounding tie, a shown decimal.
    re = 0;
    im = 0;
    for (std::int32_t j = first; j <= last; ++j) {
        re = re + a[j] * std::cos(w * j * dt) * dt;
        im = im + a[j] * std::sin(w * j * dt) * dt;
    }
}

double amplitudeOf(double re, double im) { return std::sqrt(re * re + im * im); }

// roundHalfEven(x, decimals) for decimals 2, 4 or 5, without its decimal text where x is plainly
// not near a tie: roundHalfEven decides on x taken to 15 digits (within 5e-15 |x|), and y = |x| 10^d
// is within u y of the exact product, so when y lies farther than 2e-14 y from every half-integer,
// both round to m = nearbyint(y), and m / 10^d (a correctly rounded quotient of exact integers) is
// the double nearest m x 10^-d, the value roundHalfEven reads back from its text.
double roundShown(double x, int decimals) {
    const double scale = decimals == 5 ? 1e5 : decimals == 4 ? 1e4 : 1e2;
    const double y = std::fabs(x) * scale;
    if (y < 1e12) {
        const double m = std::nearbyint(y);
        if (std::fabs(std::fabs(y - m) - 0.5) > 2e-14 * y + 1e-300) {
            // A value that rounds to 0 gives roundHalfEven's zero of its sign, the same for all of them.
            if (m == 0) {
                static const double zero[2][3] = {
                    {roundHalfEven(1e-300, 2), roundHalfEven(1e-300, 4), roundHalfEven(1e-300, 5)},
                    {roundHalfEven(-1e-300, 2), roundHalfEven(-1e-300, 4), roundHalfEven(-1e-300, 5)}};
                return zero[std::signbit(x) ? 1 : 0][decimals == 2 ? 0 : decimals == 4 ? 1 : 2];
            }
            return std::copysign(m / scale, x);
        }
    }
    return roundHalfEven(x, decimals);
}

FourierRow shownRow(double re, double im, double w) {
    return {roundShown(re, 5), roundShown(im, 5), roundShown(amplitudeOf(re, im), 4), roundShown(w, 2)};
}

// Everything gets its full size of n + 1 here, so workers can later write their own entries
// without a vector being resized under them.
FourierSpectrum emptySpectrum(std::int32_t n) {
    FourierSpectrum spectrum;
    const std::size_t size = static_cast<std::size_t>(n) + 1;
    spectrum.re.assign(size, 0.0);
    spectrum.im.assign(size, 0.0);
    spectrum.amp.assign(size, 0.0);
    spectrum.rows.assign(size, FourierRow{});
    return spectrum;
}

// True when every value within `bound` of x rounds to `decimals` as x does. The rounding is
// monotone, so it is enough that both ends of the interval round alike; a value far from every
// midpoint of the decimal grid (allowing for the 15-digit step of the rounding) needs no test.
bool roundingSettled(double x, int decimals, double bound) {
    // The bound is widened slightly for its own rounding and for that of x - margin and x +
    // margin; the smallest normal number keeps the margin above 0 even when x and bound are both
    // 0.
    const double margin =
        bound * (1 + 1e-9) + 4 * unitRoundoff * (std::fabs(x) + bound) + std::numeric_limits<double>::min();
    const double magnitude = std::fabs(x);
    // Quick test, limited to sizes where the scaled value (below 1e13) still has fraction bits to
    // spare. The scale knows only 5 and 4 decimals. Example: x = 1.234567 at 5 decimals gives y =
    // 123456.7, which is 0.2 from the midpoint, or 2e-6 in x, so a margin of 1e-12 is settled at
    // once.
    if (magnitude < 1e8) {
        const double scale = decimals == 5 ? 1e5 : 1e4;
        const double y = magnitude * scale;
        const double toMidpoint = std::fabs(y - std::floor(y) - 0.5) / scale;
        if (toMidpoint > margin + 2e-13 * magnitude) return true;
    }
    return roundHalfEven(x - margin, decimals) == roundHalfEven(x + margin, decimals);
}

// Largest line index or frequency count the chirp-z transform takes: q^2 / 2 stays exact.
constexpr std::int64_t chirpReach = std::int64_t{1} << 26;

// Re and Im of every frequency omega[1..n] by the chirp-z transform, and bound[i], a bound on
// |Re - plain Re| and |Im - plain Im| (the plain sum's own error against the exact sum included).
//
// The transform gives y_k = sum a_j e^(i k dw j dt) on the exact grid k dw; omega[k] = k dw + d_k
// was accumulated by addition, so X(omega_k) = y_k + i d_k dt y'_k + r_k with y'_k the transform of
// a_j j and |r_k| <= (d_k dt)^2 / 2 sum |a_j| j^2 (|e^(ix) - 1 - ix| <= x^2 / 2).
//
// The plain sum's error (Higham, Accuracy and Stability of Numerical Algorithms, 2nd ed., 2002,
// eq. (4.4) for recursive summation): its angle fl(fl(w j) dt) is within gamma_2 w j dt of w j dt,
// cos and sin within 2u, the term's two products within gamma_2, the sum within gamma_(N-1) sum |terms|:
//   |plain - exact| <= dt (gamma_2 w dt sum |a_j| j + (5u + gamma_N) sum |a_j|) (1 + small).
void chirpSpectrum(const std::vector<double>& a, std::int32_t first, std::int32_t last, double dt, double deltaOmega,
                   std::int32_t n, const std::vector<double>& omega, std::vector<double>& re, std::vector<double>& im,
                   std::vector<double>& bound) {
    const std::int64_t count = std::int64_t{last} - first + 1;
    const double phiHi = deltaOmega * dt;
    const double phiLo = std::fma(deltaOmega, dt, -phiHi);
    ChirpZ transform(phiHi, phiLo, first, last, n);

    // Kept from call to call on this thread (fresh pages cost more than the transform's passes).
    thread_local std::vector<std::complex<double>> z, y, yJ;
    z.resize(static_cast<std::size_t>(count));
    y.resize(static_cast<std::size_t>(n));
    double sum1 = 0, sumJ = 0, sumJ2 = 0;
    for (std::int64_t m = 0; m < count; ++m) {
        const double value = a[first + m];
        const double j = static_cast<double>(first + m);
        z[m] = value;
        sum1 += std::fabs(value);
        sumJ += std::fabs(value) * j;
        sumJ2 += std::fabs(value) * j * j;
    }
    const double grow = 1 + (count + 4) * unitRoundoff * 1.01;
    sum1 *= grow;
    sumJ *= grow;
    sumJ2 *= grow;
    const double errorY = transform.transform(z.data(), y.data());

    // The frequencies' offsets from the exact grid, and the second transform where any is not 0.
    std::vector<double> offset(static_cast<std::size_t>(n) + 1, 0.0);
    bool offGrid = false;
    for (std::int32_t k = 1; k <= n; ++k) {
        offset[k] = std::fma(-static_cast<double>(k), deltaOmega, omega[k]);
        offGrid = offGrid || offset[k] != 0;
    }
    double errorYJ = 0;
    if (offGrid) {
        for (std::int64_t m = 0; m < count; ++m) z[m] *= static_cast<double>(first + m);
        yJ.resize(static_cast<std::size_t>(n));
        errorYJ = transform.transform(z.data(), yJ.data()) + 2 * unitRoundoff * sumJ;
    }

    const double gamma2 = 2 * unitRoundoff / (1 - 2 * unitRoundoff);
    const double gammaN = (count + 1) * unitRoundoff / (1 - (count + 1) * unitRoundoff);
    const double small = 1 + 16 * unitRoundoff;
    for (std::int32_t k = 1; k <= n; ++k) {
        std::complex<double> x = y[k - 1];
        double error = errorY + 8 * unitRoundoff * sum1;
        if (offGrid) {
            const double shift = offset[k] * dt;  // d_k dt (rounded: relative u)
            x += std::complex<double>(0, shift) * yJ[k - 1];
            error += std::fabs(shift) *
                         (errorYJ + 4 * unitRoundoff * std::sqrt(std::norm(yJ[k - 1])) * (1 + 2 * unitRoundoff)) *
                         small +
                     shift * shift * (0.5 * small) * sumJ2;
        }
        re[k] = x.real() * dt;
        im[k] = x.imag() * dt;
        const double plain = gamma2 * omega[k] * dt * sumJ + (5 * unitRoundoff + gammaN) * sum1;
        bound[k] = (error * dt + plain * dt + 2 * unitRoundoff * sum1 * dt) * small;
    }
}

}  // namespace

std::int32_t frequencyCount(double omegaLim, double deltaOmega) {
    // Written as a negated comparison so that NaN is refused too. An infinite limit passes here
    // and is caught by the quotient test below.
    if (!(omegaLim > 0)) throw Error("Omega Lim must be a positive number (it is " + text(omegaLim) + ").");
    requirePositive(deltaOmega, "Delta omega");
    const double steps = omegaLim / deltaOmega;
    // The first test keeps a huge quotient away from the integer conversion, so it must stay in
    // front. The second catches rounding up: 12001.4 gives 12001 and is accepted, 12001.5 gives
    // 12002 and is refused.
    if (!(steps < maxFourierFrequencies + 1) || toInt32(steps) >= maxFourierFrequencies + 1) {
        throw Error("Steps are too many...! Change Omega Lim or Delta Omega");
    }
    // A quotient of 0.5 or less rounds to 0, which the spectrum functions accept as an empty
    // spectrum.
    return toInt32(steps);
}

FourierSpectrum fourierSpectrumReference(const std::vector<double>& samples, std::int32_t first, std::int32_t last,
                                         double dt, double deltaOmega, std::int32_t n, ProgressSink& progress) {
    checkSpectrumInput(samples, first, last, dt, deltaOmega, n);
    FourierSpectrum spectrum = emptySpectrum(n);
    progress.begin(n);
    double w = 0;
    for (std::int32_t i = 1; i <= n; ++i) {
        // Repeated addition can differ from i * deltaOmega in the last bits, so the fast path has
        // to build its frequencies the same way to match.
        w = w + deltaOmega;
        referenceSums(samples, first, last, dt, w, spectrum.re[i], spectrum.im[i]);
        spectrum.rows[i] = shownRow(spectrum.re[i], spectrum.im[i], w);
        spectrum.amp[i] = spectrum.rows[i].amp;
        // The comparison uses the rounded amplitude: 2.00001 followed by 2.00004 both count as
        // 2.0000, and the earlier, lower frequency stays. If all amplitudes are 0, omegaMax stays
        // 0.
        if (spectrum.maxAmp < spectrum.amp[i]) {
            spectrum.omegaMax = w;
            spectrum.maxAmp = spectrum.amp[i];
        }
        progress.advance();
    }
    progress.end(n);
    return spectrum;
}

FourierSpectrum fourierSpectrum(const std::vector<double>& samples, std::int32_t first, std::int32_t last, double dt,
                                double deltaOmega, std::int32_t n, ProgressSink& progress) {
    return fourierSpectrum(samples, first, last, dt, deltaOmega, n, progress, WorkerPool::shared());
}

FourierSpectrum fourierSpectrum(const std::vector<double>& samples, std::int32_t first, std::int32_t last, double dt,
                                double deltaOmega, std::int32_t n, ProgressSink& progress, WorkerPool& pool,
                                FourierKernel kernel) {
    checkSpectrumInput(samples, first, last, dt, deltaOmega, n);
    FourierSpectrum spectrum = emptySpectrum(n);
    progress.begin(n);

    // The frequencies as the plain loop forms them: w = w + dw.
    std::vector<double> omega(static_cast<std::size_t>(n) + 1, 0.0);
    for (std::int32_t i = 1; i <= n; ++i) omega[i] = omega[i - 1] + deltaOmega;

    const bool chirp = kernel == FourierKernel::ChirpZ && last >= first && n >= 1 && last < chirpReach &&
                       std::int64_t{last} - first + n < chirpReach;
    const FourierSegments record = chirp ? FourierSegments{} : makeFourierSegments(samples, first, last, dt);
    const bool portable = kernel == FourierKernel::Portable;
    std::vector<double> chirpBound;

    // A row is shown from its fast sums unless a value's error bound reaches a rounding tie; then
    // the row is summed again the plain way, so that every row shows what the plain loop shows.
    std::vector<char> recomputed(static_cast<std::size_t>(n) + 1, 0);
    const auto settle = [&](std::int64_t i, double bound) {
        double& re = spectrum.re[i];
        double& im = spectrum.im[i];
        const bool settled = roundingSettled(re, 5, bound) && roundingSettled(im, 5, bound) &&
                             roundingSettled(amplitudeOf(re, im), 4, std::sqrt(2.0) * bound);
        if (!settled) {
            referenceSums(samples, first, last, dt, omega[i], re, im);
            recomputed[i] = 1;
        }
        return settled;
    };
    const auto show = [&](std::int64_t i) {
        spectrum.rows[i] = shownRow(spectrum.re[i], spectrum.im[i], omega[i]);
        spectrum.amp[i] = spectrum.rows[i].amp;
    };

    // The fast sums and the rows, a few groups of frequencies per unit of work: enough for the
    // pool's hand-over to be small against the sums, few enough to keep every worker busy.
    const std::int64_t groups = (std::int64_t{n} + fourierLanes - 1) / fourierLanes;
    const std::int64_t termsPerGroup = fourierLanes * std::max<std::int64_t>(1, std::int64_t{last} - first + 1);
    const std::int64_t grain = std::max<std::int64_t>(
        1, std::min((std::int64_t{1} << 18) / termsPerGroup, groups / (4 * std::max(1u, pool.workers()))));
    std::int64_t reported = 0;
    if (chirp) {
        chirpBound.assign(static_cast<std::size_t>(n) + 1, 0.0);
        chirpSpectrum(samples, first, last, dt, deltaOmega, n, omega, spectrum.re, spectrum.im, chirpBound);
        pool.run(
            n, 256,
            [&](std::int64_t begin, std::int64_t end) {
                for (std::int64_t i = begin + 1; i <= end; ++i) {
                    settle(i, chirpBound[i]);
                    show(i);
                }
            },
            [&](std::int64_t done) {
                for (; reported < done; ++reported) progress.advance();
            });
    } else {
        pool.run(
            groups, grain,
            [&](std::int64_t begin, std::int64_t end) {
                const std::int64_t from = 1 + begin * fourierLanes;
                const std::int64_t to = std::min<std::int64_t>(n, end * fourierLanes);
                fourierSums(record, omega.data() + from, to - from + 1, spectrum.re.data() + from,
                            spectrum.im.data() + from, portable);
                for (std::int64_t i = from; i <= to; ++i) {
                    settle(i, fourierSumsErrorBound(record, omega[i]));
                    show(i);
                }
            },
            [&](std::int64_t groupsDone) {
                const std::int64_t frequencies = std::min<std::int64_t>(n, groupsDone * fourierLanes);
                for (; reported < frequencies; ++reported) progress.advance();
            });
    }

    // The agreement promised, 1e-11 of the largest amplitude, where it is the wider bound.
    double largest = 0;
    for (std::int32_t i = 1; i <= n; ++i) largest = std::max(largest, amplitudeOf(spectrum.re[i], spectrum.im[i]));
    const double agreement = 1e-11 * largest;
    std::vector<std::int64_t> wider;
    for (std::int32_t i = 1; i <= n; ++i) {
        const double bound = chirp ? chirpBound[i] : fourierSumsErrorBound(record, omega[i]);
        if (!recomputed[i] && agreement > bound) wider.push_back(i);
    }
    pool.run(static_cast<std::int64_t>(wider.size()), 64,
             [&](std::int64_t begin, std::int64_t end) {
                 for (std::int64_t k = begin; k < end; ++k) {
                     if (!settle(wider[k], agreement)) show(wider[k]);
                 }
             },
             {});

    for (std::int32_t i = 1; i <= n; ++i) {
        if (spectrum.maxAmp < spectrum.amp[i]) {
            spectrum.omegaMax = omega[i];
            spectrum.maxAmp = spectrum.amp[i];
        }
    }
    progress.end(n);
    return spectrum;
}

std::vector<FoundFrequency> findOmega(const std::vector<FourierRow>& rows, std::int32_t n, double deltaOmega,
                                      double sep, std::int32_t count) {
    requirePositive(deltaOmega, "Delta omega");
    // With a NaN separation every distance test below would fail and the search would blame the
    // spectrum instead.
    if (std::isnan(sep)) throw Error("Omega Stp must be a number.");
    if (count > maxFourierRows) {
        throw Error("No. Omega may be at most " + std::to_string(maxFourierRows) + " (it is " + std::to_string(count) +
                    ").");
    }
    if (std::int64_t{n} >= static_cast<std::int64_t>(rows.size())) {
        throw Error("The spectrum has " + std::to_string(rows.empty() ? 0 : rows.size() - 1) + " frequencies, not " +
                    std::to_string(n) + "; compute it again with GO.");
    }
    std::vector<FoundFrequency> found(static_cast<std::size_t>(std::max(count, 0)) + 1);
    if (count <= 0) return found;

    // Candidates with an amplitude above 0, largest first, the lowest row first among equals: row m
    // takes the first of them still acceptable. Acceptance only narrows as rows are found, so a
    // candidate passed over once never qualifies again.
    struct Candidate {
        double amp, omega;
        std::int32_t row;
    };
    std::vector<Candidate> candidates;
    for (std::int32_t i = 1; i <= n; ++i) {
        // The frequency is formed anew as a product and rounded, not copied from the row, and this
        // rounded value is what separation and period use. With deltaOmega = 0.004 the first one
        // becomes 0.00 and can never be chosen, since 0 counts as taken.
        if (rows[i].amp > 0) candidates.push_back({rows[i].amp, roundHalfEven(deltaOmega * i, 2), i});
    }
    // The sort has to be stable: candidates were added by rising row, and that order decides
    // between equal amplitudes.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.amp > b.amp; });

    // Frequencies of the rows found so far, and 0 for the row being filled.
    std::set<double> taken{0.0};
    // With 0 and 5.0 taken and sep = 1, c = 5.6 is refused (0.6 away) and c = 6.2 accepted (1.2
    // away). The separate inequality test still bars a repeated frequency when sep is negative.
    const auto acceptable = [&](double c) {
        // |w - c| grows with the distance of w from c on either side, so the nearest neighbours decide.
        const auto above = taken.lower_bound(c);
        if (above != taken.end() && !(*above != c && std::fabs(*above - c) > sep)) return false;
        if (above != taken.begin()) {
            const double below = *std::prev(above);
            if (!(below != c && std::fabs(below - c) > sep)) return false;
        }
        return true;
    };

    std::size_t next = 0;
    // Kept across rows so that, once the candidates run out, later rows repeat the last choice
    // with amplitude 0. It points into candidates, which must not change from here on.
    const Candidate* chosen = nullptr;
    for (std::int32_t m = 1; m <= count; ++m) {
        while (next < candidates.size() && !acceptable(candidates[next].omega)) ++next;
        double best = 0;
        if (next < candidates.size()) {
            chosen = &candidates[next++];
            best = chosen->amp;
            taken.insert(chosen->omega);
        }
        // Can only happen for the first row; after that a choice exists.
        if (chosen == nullptr) {
            throw Error("No frequency qualifies: every amplitude is 0, or every one lies within Omega Stp of 0.");
        }
        const FourierRow& row = rows[chosen->row];
        // The division is sound because a chosen frequency always differs from 0. For 2.5 the
        // period is 6.2832 / 2.5 = 2.51328, shown as 2.51.
        found[m] = {row.real, row.imag, best, chosen->omega, roundHalfEven(fourierTwoPi / chosen->omega, 2)};
    }
    return found;
}

namespace {

// One frequency's contribution, the common form to which spectrum rows and found rows are reduced
// before rebuilding.
struct Term {
    double w, re, im;
};

TimeHistory rebuild(const std::vector<Term>& terms, double deltaOmega, double omegaStep, double dtau, double duration,
                    ProgressSink& progress, WorkerPool& pool) {
    requirePositive(dtau, "Delta t");
    requirePositive(duration, "Time(Sec)");
    requirePositive(deltaOmega, "Delta omega");
    const double nt = duration / dtau;
    // Has to precede the integer conversions below; the negated form also refuses a quotient that
    // is infinite.
    if (!(nt < maxFourierRows + 1)) {
        throw Error("The time history would have " + text(std::floor(nt)) + " steps, more than " +
                    std::to_string(maxFourierRows) + ". Change Time(Sec) or Delta t.");
    }
    TimeHistory history;
    history.rows = static_cast<std::int64_t>(std::floor(nt));
    // The size comes from the rounded quotient, the filled rows from its floor. For 2.7 there are
    // entries 0..3 but only rows 1 and 2 are filled, and entry 3 stays 0; rounding never falls
    // below the floor, so the rows always fit.
    const std::size_t size = static_cast<std::size_t>(toInt32(nt)) + 1;
    history.t.assign(size, 0.0);
    history.acc.assign(size, 0.0);
    history.accel.assign(size, 0.0);

    // The weight: a larger "Omega Stp=" takes the place of dw from the first term on.
    double dw = deltaOmega;
    // With deltaOmega = 0.1, a step of 0.5 becomes the weight while 0.05 is ignored. Only the
    // weight changes, not the frequencies of the terms.
    if (history.rows >= 1 && !terms.empty() && omegaStep > dw) dw = omegaStep;
    history.deltaOmega = dw;

    // tau accumulated by addition, as the plain loop forms it.
    std::vector<double> tau(static_cast<std::size_t>(history.rows) + 1, 0.0);
    for (std::int64_t i = 1; i <= history.rows; ++i) tau[i] = tau[i - 1] + dtau;

    constexpr double inversePi = 1 / 3.14159265358979;
    const int steps = static_cast<int>(history.rows);
    progress.begin(steps);
    // About 20000 terms per unit of work: 500 terms give 40 time steps. Both floors of 1 matter,
    // for an empty list and for one longer than 20000.
    const std::int64_t grain = std::max<std::int64_t>(1, 20000 / std::max<std::int64_t>(1, terms.size()));
    std::int64_t reported = 0;
    pool.run(
        history.rows, grain,
        [&](std::int64_t begin, std::int64_t end) {
            // The pool counts from 0 and the rows from 1. Each time step is summed whole by one
            // worker, so the split into units cannot affect the result.
            for (std::int64_t i = begin + 1; i <= end; ++i) {
                double sum = 0;
                for (const Term& term : terms) {
                    // Two separate additions, cosine part first; adding the parts to each other
                    // beforehand would round differently.
                    sum = sum + term.re * std::cos(tau[i] * term.w) * dw + dw * (std::sin(tau[i] * term.w) * term.im);
                }
                history.t[i] = roundHalfEven(tau[i], 2);
                history.acc[i] = sum;
                history.accel[i] = roundHalfEven(sum * inversePi, 5);
            }
        },
        [&](std::int64_t done) {
            for (; reported < done; ++reported) progress.advance();
        });
    progress.end(steps);
    return history;
}

}  // namespace

TimeHistory rebuildFromSpectrum(const std::vector<FourierRow>& rows, std::int32_t nOmega, double deltaOmega,
                                double dtau, double duration, ProgressSink& progress) {
    return rebuildFromSpectrum(rows, nOmega, deltaOmega, dtau, duration, progress, WorkerPool::shared());
}

TimeHistory rebuildFromSpectrum(const std::vector<FourierRow>& rows, std::int32_t nOmega, double deltaOmega,
                                double dtau, double duration, ProgressSink& progress, WorkerPool& pool) {
    if (std::int64_t{nOmega} >= static_cast<std::int64_t>(rows.size())) {
        throw Error("The spectrum has " + std::to_string(rows.empty() ? 0 : rows.size() - 1) + " frequencies, not " +
                    std::to_string(nOmega) + "; compute it again with GO.");
    }
    std::vector<Term> terms;
    // The exact product is used instead of the row's shown Omega, which has only 2 decimals: for
    // deltaOmega = 0.125 the first row shows 0.12. A count of 0 or less gives no terms and a
    // history of zeros.
    for (std::int32_t j = 1; j <= nOmega; ++j) terms.push_back({deltaOmega * j, rows[j].real, rows[j].imag});
    return rebuild(terms, deltaOmega, 0, dtau, duration, progress, pool);
}

TimeHistory rebuildFromFound(const std::vector<FoundFrequency>& found, std::int32_t count, double deltaOmega,
                             double omegaStep, double dtau, double duration, ProgressSink& progress) {
    return rebuildFromFound(found, count, deltaOmega, omegaStep, dtau, duration, progress, WorkerPool::shared());
}

TimeHistory rebuildFromFound(const std::vector<FoundFrequency>& found, std::int32_t count, double deltaOmega,
                             double omegaStep, double dtau, double duration, ProgressSink& progress, WorkerPool& pool) {
    if (std::int64_t{count} >= static_cast<std::int64_t>(found.size())) {
        throw Error("Only " + std::to_string(found.empty() ? 0 : found.size() - 1) +
                    " frequencies have been found, not " + std::to_string(count) + "; press Find Omega again.");
    }
    std::vector<Term> terms;
    // Unlike the rebuild from the spectrum, the frequency here is the found one, already rounded
    // to 2 decimals.
    for (std::int32_t j = 1; j <= count; ++j) terms.push_back({found[j].omega, found[j].real, found[j].imag});
    return rebuild(terms, deltaOmega, omegaStep, dtau, duration, progress, pool);
}

}  // namespace quelvar
