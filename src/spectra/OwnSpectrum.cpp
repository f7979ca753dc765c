#include "spectra/OwnSpectrum.h"

#include "base/Error.h"
#include "spectra/PeriodSaFile.h"
#include "text/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace quelvar {

namespace {

// The largest absolute value of an array, 0 for none; an infinity counts unless skipped (a NaN
// never does).
double largestMagnitude(const std::vector<double>& values, NonFinite rule) {
    double largest = 0;
    for (double v : values)
        if (rule == NonFinite::Counted || std::isfinite(v)) largest = std::max(largest, std::abs(v));
    return largest;
}

}  // namespace

double checkedBoxValue(std::string_view text, std::string_view caption) {
    if (!numberOrBlank(text)) {
        throw Error("\"" + std::string(caption) + "\" must hold a number (it holds \"" + std::string(text) +
                    "\"); nothing is computed.");
    }
    return leadingNumber(text);
}

DemandSoil demandSoil(Soil soil, Hazard level) {
    // The demand's two levels are the code's low and high.
    const SpectrumConstants c = spectrumConstants(soil, level == Hazard::Low ? Hazard::Low : Hazard::High);
    return {c.s, c.t0, c.ts};
}

double demandAcceleration(Soil soil, Hazard level, double a, double t) {
    const DemandSoil p = demandSoil(soil, level);
    if (0 <= t && t < p.T0) return a * (p.S * t / p.T0 + 1);
    if (p.T0 <= t && t <= p.Ts) return (p.S + 1) * a;
    if (t >= p.Ts) return a * (p.S + 1) * std::pow(p.Ts / t, 2.0 / 3.0);
    return std::numeric_limits<double>::quiet_NaN();
}

OwnSpectrum computeOwnSpectrum(const OwnSpectrumBoxes& boxes, OwnSpectrumKind kind) {
    const bool demand = kind == OwnSpectrumKind::Demand;
    const auto value = [demand](const std::string& text, std::string_view caption) {
        return demand ? checkedBoxValue(text, caption) : leadingNumber(text);
    };
    const double a = value(boxes.xscale, "Scale(A)");
    const double tStart = value(boxes.tstart, "T start");
    const double tEnd = value(boxes.tend, "T end");
    const double step = value(boxes.xstep, "Step");
    const std::int32_t count = designPeriodCount(tEnd, step);
    if (!demand && !std::isfinite(a)) {
        throw Error("\"Scale(A) =\" must be a finite number (Scale(A): " + shortestText(a) +
                    "); the design spectrum is not built.");
    }
    if (demand && (!std::isfinite(a) || !std::isfinite(tStart))) {
        throw Error("\"Scale(A)\" and \"T start\" must be finite numbers; the demand spectrum is not built.");
    }

    const std::string tooMany =
        demand ? "T start = " + shortestText(tStart) + " gives more periods up to T end = " + shortestText(tEnd) +
                     " than the " + std::to_string(count) +
                     " places that T end / Step makes; the demand spectrum is not built."
               : "T (start) = " + shortestText(tStart) + " gives more periods up to T (end) = " + shortestText(tEnd) +
                     " than the " + std::to_string(count) +
                     " places that T (end) / Step makes; choose a T (start) above 0. The spectrum is not built.";
    PeriodOrdinates ordinates = periodOrdinates(
        tStart, tEnd, step, count,
        [&](double t) -> std::optional<double> {
            if (!demand) return designAcceleration(boxes.soil, boxes.hazard, a, t);
            // A period below 0 stores nothing but takes its place.
            if (t < 0) return std::nullopt;
            return demandAcceleration(boxes.soil, boxes.hazard, a, t);
        },
        tooMany);
    OwnSpectrum spectrum;
    spectrum.scaleA = a;
    spectrum.specCount = count;
    spectrum.designT = std::move(ordinates.designT);
    spectrum.designSa = std::move(ordinates.designSa);
    return spectrum;
}

OwnSpectrum spectrumFromFile(const std::filesystem::path& path, double scaleA, std::int32_t specCount) {
    PeriodSaSpectrum file = readPeriodSaFile(path);
    OwnSpectrum spectrum;
    spectrum.designT = std::move(file.designT);
    spectrum.designSa = std::move(file.designSa);
    spectrum.scaleA = scaleA;
    spectrum.specCount = specCount;
    spectrum.fromFile = true;
    return spectrum;
}

std::optional<double> spectrumAt(const OwnSpectrum& spectrum, double t, ZeroPeriod zero) {
    const std::vector<double>& T = spectrum.designT;
    const std::vector<double>& Sa = spectrum.designSa;
    const std::size_t upper = T.size() - 1;
    const std::size_t lastK = zero == ZeroPeriod::PeriodOnly ? std::max<std::size_t>(upper - 1, 1) : upper - 1;
    std::optional<double> value;
    for (std::size_t k = 1; k <= lastK; ++k) {
        if (t == T[k]) {
            value = Sa[k];
        } else if (t == 0 && zero != ZeroPeriod::AsAnyPeriod) {
            if (zero == ZeroPeriod::GivesZero) value = 0.0;
        } else if (k + 1 <= upper && T[k] < t && t < T[k + 1]) {
            value = Sa[k] + (t - T[k]) * (Sa[k + 1] - Sa[k]) / (T[k + 1] - T[k]);
        }
    }
    // The last element of a computed spectrum is a period; a file's is the zero pad.
    if (!spectrum.fromFile && t == T[upper] && (t != 0 || !value || zero == ZeroPeriod::PeriodOnly)) value = Sa[upper];
    if (!value && t == 0 && zero == ZeroPeriod::PeriodOnly) value = 0.0;
    return value;
}

std::optional<SpectrumDrawing> spectrumDrawing(const OwnSpectrum& spectrum, NonFinite rule) {
    if (!spectrum.holdsPeriods()) return std::nullopt;
    const std::vector<double>& t = spectrum.designT;
    const std::vector<double>& sa = spectrum.designSa;
    std::size_t upper = t.size() - 1;
    if (!spectrum.fromFile) {
        std::size_t reached = upper;
        while (reached > 1 && t[reached] == 0 && sa[reached] == 0) --reached;
        upper = std::min(upper, reached + 1);
    }
    SpectrumDrawing drawing;
    for (std::size_t k = 1; k < upper; ++k) {
        drawing.x.push_back(t[k]);
        drawing.y.push_back(sa[k]);
    }
    drawing.xMax = largestMagnitude(t, rule);
    drawing.yMax = 1.2 * largestMagnitude(sa, rule);
    return drawing;
}

double readoutValue(const OwnSpectrum& spectrum, double x, Precision precision) {
    const std::vector<double>& T = spectrum.designT;
    const bool single = precision == Precision::Single;
    // The demand's readout compares the periods as single-precision numbers.
    const auto p = [single](double v) { return single ? double(static_cast<float>(v)) : v; };
    const double xp = p(x);
    double value = 0;
    for (std::size_t i = 1; i + 1 < T.size() && i < spectrum.designSa.size(); ++i) {
        if (p(T[i - 1]) < xp && xp < p(T[i])) value = spectrum.designSa[i];
    }
    return value;
}

std::string readoutText(const OwnSpectrum& spectrum, double x, Precision precision) {
    return "T(Period): " + formatPattern(x, 2) + ", B.A: " + formatPattern(readoutValue(spectrum, x, precision), 2) +
           "  ";
}

}  // namespace quelvar
