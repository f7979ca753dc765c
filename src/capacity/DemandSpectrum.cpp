#include "capacity/DemandSpectrum.h"

#include "base/Error.h"
#include "pushover/Bilinear.h"
#include "pushover/SpectralAcceleration.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/PeriodSaFile.h"
#include "text/Numbers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace quelvar {

namespace {

// The lenient value of a box, refused when the box holds something other than a number.
double boxValue(std::string_view text, std::string_view caption) {
    if (!numberOrBlank(text)) {
        throw Error("\"" + std::string(caption) + "\" must hold a number (it holds \"" + std::string(text) +
                    "\"); nothing is computed.");
    }
    return leadingNumber(text);
}

// The spectrum at the period t by the rule of calculare_sa, or nothing when no period matches.
std::optional<double> spectrumAt(const DemandSpectrum& spectrum, double t, bool zeroGivesZero) {
    const std::vector<double>& T = spectrum.designT;
    const std::vector<double>& Sa = spectrum.designSa;
    const std::size_t upper = T.size() - 1;
    std::optional<double> value;
    for (std::size_t k = 1; k + 1 <= upper; ++k) {
        if (t == T[k]) {
            value = Sa[k];
        } else if (zeroGivesZero && t == 0) {
            value = 0.0;
        } else if (T[k] < t && t < T[k + 1]) {
            value = Sa[k] + (t - T[k]) * (Sa[k + 1] - Sa[k]) / (T[k + 1] - T[k]);
        }
    }
    // The last element of a computed spectrum is a period; a file's is the zero pad.
    if (!spectrum.fromFile && upper >= 1 && t == T[upper] && (t != 0 || !value)) value = Sa[upper];
    return value;
}

}  // namespace

DemandSoil demandSoil(Soil soil, DemandRisk risk) {
    switch (soil) {
        case Soil::I: return {1.5, 0.1, 0.4};
        case Soil::II: return {1.5, 0.1, 0.5};
        case Soil::III: return {1.75, 0.15, 0.7};
        case Soil::IV: return {risk == DemandRisk::Low ? 2.25 : 1.75, 0.15, 1.0};
    }
    return {1.5, 0.1, 0.4};
}

double demandAcceleration(Soil soil, DemandRisk risk, double a, double t) {
    const DemandSoil p = demandSoil(soil, risk);
    if (0 <= t && t < p.T0) return a * (p.S * t / p.T0 + 1);
    if (p.T0 <= t && t <= p.Ts) return (p.S + 1) * a;
    if (t >= p.Ts) return a * (p.S + 1) * std::pow(p.Ts / t, 2.0 / 3.0);
    return std::numeric_limits<double>::quiet_NaN();
}

DemandSpectrum computeDemandSpectrum(const DemandBoxes& boxes) {
    const double a = boxValue(boxes.xscale, "Scale(A)");
    const double tStart = boxValue(boxes.tstart, "T start");
    const double tEnd = boxValue(boxes.tend, "T end");
    const double step = boxValue(boxes.xstep, "Step");
    const std::int32_t count = designPeriodCount(tEnd, step);
    if (!std::isfinite(a) || !std::isfinite(tStart)) {
        throw Error("\"Scale(A)\" and \"T start\" must be finite numbers; the demand spectrum is not built.");
    }

    const std::string tooMany =
        "T start = " + shortestText(tStart) + " gives more periods up to T end = " + shortestText(tEnd) + " than the " +
        std::to_string(count) + " places that T end / Step makes; the demand spectrum is not built.";
    // A period below 0 stores nothing but takes its place.
    PeriodOrdinates ordinates = periodOrdinates(
        tStart, tEnd, step, count,
        [&](double t) {
            return t < 0 ? std::nullopt : std::optional<double>(demandAcceleration(boxes.soil, boxes.risk, a, t));
        },
        tooMany);
    DemandSpectrum spectrum;
    spectrum.scaleA = a;
    spectrum.specCount = count;
    spectrum.designT = std::move(ordinates.designT);
    spectrum.designSa = std::move(ordinates.designSa);
    return spectrum;
}

DemandSpectrum readDemandSpectrumFile(const std::filesystem::path& path) {
    PeriodSaSpectrum file = readPeriodSaFile(path);
    DemandSpectrum spectrum;
    spectrum.designT = std::move(file.designT);
    spectrum.designSa = std::move(file.designSa);
    spectrum.fromFile = true;
    return spectrum;
}

double demandReadoutValue(const DemandSpectrum& spectrum, double x) {
    const std::vector<double>& T = spectrum.designT;
    const auto xs = static_cast<float>(x);
    double value = 0;
    for (std::size_t k = 1; k + 1 < T.size() && k < spectrum.designSa.size(); ++k) {
        if (static_cast<float>(T[k - 1]) < xs && xs < static_cast<float>(T[k])) value = spectrum.designSa[k];
    }
    return value;
}

std::string demandReadoutText(const DemandSpectrum& spectrum, double x) {
    return "T(Period): " + formatPattern(x, 2) + ", B.A: " + formatPattern(demandReadoutValue(spectrum, x), 2) + "  ";
}

DemandTable calculare_sa(const DemandSpectrum& spectrum, const CapacityTable& capacity, std::string_view xstep,
                         std::string_view tend) {
    const double step = boxValue(xstep, "Step");
    if (step == 0) throw Error(std::string(timeStepErrorMessage));
    const double tEnd = boxValue(tend, "T end");
    if (spectrum.designT.size() < 2 || spectrum.designSa.size() != spectrum.designT.size()) {
        throw Error("There is no demand spectrum to sample: build it with \"Show Diagram\" or read a file.");
    }
    const double n = tEnd / step;
    if (!(n >= 0 && n <= 100000)) {
        throw Error("T end / Step = " + shortestText(n) +
                    " periods: the demand table holds 0 to 100000 periods; nothing is calculated.");
    }
    const auto periods = static_cast<std::size_t>(toInt32(n));

    DemandTable table;
    table.periodRows = periods;
    table.rows.resize(std::max(periods, capacity.rows.size()));
    for (std::size_t i = 0; i < capacity.rows.size(); ++i) {
        const double te = capacity.value(i, capTeff);
        const std::optional<double> sa = spectrumAt(spectrum, te, true);
        if (!sa) {
            throw Error("The capacity period Teff = " + shortestText(te) + " s (row " + std::to_string(i + 1) +
                        ") lies outside the periods of the demand spectrum; extend the spectrum to it.");
        }
        table.rows[i][demTeff] = capacity.rows[i][capTeff];
        table.rows[i][demSa] = shortestText(*sa);
    }
    for (std::size_t r = 1; static_cast<double>(r) <= n; ++r) {
        const double t = step * static_cast<double>(r);
        table.rows[r - 1][demT] = shortestText(t);
        if (static_cast<double>(r) > n - 1) continue;
        if (const std::optional<double> sa = spectrumAt(spectrum, t, false))
            table.rows[r - 1][demSA] = shortestText(*sa);
    }
    return table;
}

}  // namespace quelvar
