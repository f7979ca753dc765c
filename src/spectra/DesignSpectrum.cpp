#include "spectra/DesignSpectrum.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quelvar {

namespace {

// At most 100,000 periods are read, one per line: 64 MiB leaves over 600 bytes a line, and a
// file beyond it cannot be a spectrum for the grid.
constexpr std::uintmax_t maxDesignSpectrumBytes = std::uintmax_t{64} << 20;

// The finest grid the program builds; a finer one would exhaust memory in the response spectra.
constexpr double maxPeriods = 100000;

bool highHazard(Hazard hazard) { return hazard == Hazard::High || hazard == Hazard::VeryHigh; }

}  // namespace

SpectrumConstants spectrumConstants(Soil soil, Hazard hazard) {
    switch (soil) {
        case Soil::I: return {0.1, 0.4, 1.5, 1};
        case Soil::II: return {0.1, 0.5, 1.5, 1};
        case Soil::III: return {0.15, 0.7, 1.75, 1.1};
        case Soil::IV:
            return highHazard(hazard) ? SpectrumConstants{0.15, 1.0, 1.75, 1.1}
                                      : SpectrumConstants{0.15, 1.0, 2.25, 1.3};
    }
    throw Error("Unknown soil type");
}

namespace {

// The period factor N: 1 up to Ts, rising linearly to 1.4 (low, moderate) or 1.7 (high, very high)
// at 4 s and constant beyond.
double periodFactor(double t, double ts, Hazard hazard) {
    const bool high = highHazard(hazard);
    const double c = high ? 0.7 : 0.4;
    double n = 1;
    if (t > ts && t < 4) n = 1 + c * (t - ts) / (4 - ts);
    if (t == 4 || t > 4) n = high ? 1.7 : 1.4;
    return n;
}

// Sa / N at period t: the rising branch below T0, the plateau (S + 1) A up to Ts, then falling
// with Ts / T. A negative period falls on no branch and gives 0.
double baseAcceleration(double t, const SpectrumConstants& c, double a) {
    if (0 <= t && t < c.t0) return (c.s0 + (t / c.t0) * (c.s - c.s0 + 1)) * a;
    if (c.t0 <= t && t <= c.ts) return (c.s + 1) * a;
    if (t >= c.ts) return (c.ts / t) * ((c.s + 1) * a);
    return 0;
}

std::string text(double value) { return shortestText(value); }

// specCount of the grid that ends at tEnd with `step`: tEnd / step rounded half to even. Refuses a
// step that is not a positive number, a negative T end and a grid of more than 100,000 periods.
std::int32_t periodCount(double tEnd, double step) {
    if (!(step > 0))
        throw Error("The period step must be a number greater than 0 (Step: " + text(step) +
                    "); the design spectrum is not built.");
    const double ratio = tEnd / step;
    if (std::isnan(ratio))
        throw Error("T (end) must be a number (T (end): " + text(tEnd) + "); the design spectrum is not built.");
    if (ratio > maxPeriods)
        throw Error("T (end) / Step = " + text(ratio) +
                    " periods: at most 100000 periods can be used; choose a "
                    "larger Step or a smaller T (end).");
    if (ratio < -0.5)
        throw Error("T (end) must not be negative (T (end): " + text(tEnd) + "); the design spectrum is not built.");
    const std::int32_t count = toInt32(ratio);
    if (count < 0)
        throw Error("T (end) must not be negative (T (end): " + text(tEnd) + "); the design spectrum is not built.");
    return count;
}

}  // namespace

double defaultScaleA(Hazard hazard) {
    switch (hazard) {
        case Hazard::Low: return 0.2;
        case Hazard::Moderate: return 0.25;
        case Hazard::High: return 0.3;
        case Hazard::VeryHigh: return 0.35;
    }
    throw Error("Unknown hazard level");
}

double designAcceleration(Soil soil, Hazard hazard, double a, double t) {
    const SpectrumConstants c = spectrumConstants(soil, hazard);
    return periodFactor(t, c.ts, hazard) * baseAcceleration(t, c, a);
}

std::int32_t designPeriodCount(double tEnd, double step) { return periodCount(tEnd, step); }

double gridPeriod(double tStart, std::int64_t k, double step) {
    return shortestTextValue(tStart + static_cast<double>(k) * step);
}

PeriodOrdinates periodOrdinates(double tStart, double tEnd, double step, std::int32_t count,
                                const std::function<std::optional<double>(double t)>& ordinate,
                                const std::string& tooMany) {
    PeriodOrdinates spectrum;
    const auto size = static_cast<std::size_t>(std::max(count, 0)) + 1;
    spectrum.designT.assign(size, 0.0);
    spectrum.designSa.assign(size, 0.0);
    std::size_t k = 1;
    for (double t = tStart; t <= tEnd; t += step, ++k) {
        if (k >= size) throw Error(tooMany);
        const std::optional<double> value = ordinate(t);
        if (!value) continue;
        spectrum.designSa[k] = *value;
        spectrum.designT[k] = gridPeriod(tStart, static_cast<std::int64_t>(k - 1), step);
    }
    return spectrum;
}

void computeDesignSpectrum(ProjectState& state, Soil soil, Hazard hazard, double a, double tStart, double tEnd,
                           double step) {
    const std::int32_t count = periodCount(tEnd, step);

    std::vector<double> sa(static_cast<std::size_t>(count) + 1, 0.0);
    // A grid that starts below one step can hold more periods than specCount; it ends at specCount.
    std::int32_t k = 1;
    for (double t = tStart; t <= tEnd && k <= count; t += step, ++k) {
        sa[static_cast<std::size_t>(k)] = designAcceleration(soil, hazard, a, t);
    }

    state.scaleA = a;
    state.specCount = count;
    state.designSa = std::move(sa);
}

void readDesignSpectrum(ProjectState& state, const std::filesystem::path& path, double tEnd, double step) {
    const std::int32_t count = periodCount(tEnd, step);
    const std::string content = readTextFile(path, maxDesignSpectrumBytes, "spectrum file");
    if (std::memchr(content.data(), '\0', content.size()) != nullptr)
        throw Error("The spectrum file \"" + path.string() + "\" is not a text file (it holds NUL bytes)");
    const std::vector<std::string_view> lines = splitLines(withoutByteOrderMark(content));

    std::vector<double> sa(static_cast<std::size_t>(count) + 1, 0.0);
    const std::size_t used = std::min(lines.size(), static_cast<std::size_t>(count));
    for (std::size_t k = 1; k <= used; ++k) sa[k] = leadingNumber(lines[k - 1]);

    state.specCount = count;
    state.designSa = std::move(sa);
}

void setSpectrumGrid(ProjectState& state, double tStart, double tEnd, double step) {
    state.specTStart = tStart;
    state.specTEnd = tEnd;
    state.specStep = step;
}

}  // namespace quelvar
