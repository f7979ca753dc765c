#include "pushover/SpectralAcceleration.h"

#include "base/Error.h"
#include "spectra/DesignSpectrum.h"
#include "spectra/PeriodSaFile.h"
#include "text/Numbers.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace quelvar {

CalculatorSpectrum computeCalculatorSpectrum(const CalculateSaBoxes& boxes) {
    const double a = leadingNumber(boxes.xscale);
    const double tStart = leadingNumber(boxes.tstart);
    const double tEnd = leadingNumber(boxes.tend);
    const double step = leadingNumber(boxes.xstep);
    const std::int32_t count = designPeriodCount(tEnd, step);
    if (!std::isfinite(a)) {
        throw Error("\"Scale(A) =\" must be a finite number (Scale(A): " + shortestText(a) +
                    "); the design spectrum is not built.");
    }

    const std::string tooMany = "T (start) = " + shortestText(tStart) +
                                " gives more periods up to T (end) = " + shortestText(tEnd) + " than the " +
                                std::to_string(count) +
                                " places that T (end) / Step makes; choose a T (start) above 0. The spectrum is "
                                "not built.";
    PeriodOrdinates ordinates = periodOrdinates(
        tStart, tEnd, step, count,
        [&](double t) { return std::optional<double>(designAcceleration(boxes.soil, boxes.hazard, a, t)); }, tooMany);
    CalculatorSpectrum spectrum;
    spectrum.scaleA = a;
    spectrum.specCount = count;
    spectrum.designT = std::move(ordinates.designT);
    spectrum.designSa = std::move(ordinates.designSa);
    return spectrum;
}

void readCalculatorSpectrumFile(CalculatorSpectrum& spectrum, const std::filesystem::path& path) {
    PeriodSaSpectrum file = readPeriodSaFile(path);
    spectrum.designT = std::move(file.designT);
    spectrum.designSa = std::move(file.designSa);
    spectrum.fromFile = true;
}

double calculateSa(const CalculatorSpectrum& spectrum, std::string_view xstepText, double te) {
    if (leadingNumber(xstepText) == 0) throw Error(std::string(timeStepErrorMessage));
    const std::vector<double>& T = spectrum.designT;
    const std::vector<double>& Sa = spectrum.designSa;
    if (T.size() < 2 || Sa.size() != T.size()) {
        throw Error("The spectrum has no period to read Sa from: build it with \"Show Diagram\" or read a file.");
    }

    const std::size_t upper = T.size() - 1;
    const std::size_t lastK = upper >= 2 ? upper - 1 : 1;
    double sa = 0;
    bool found = false;
    for (std::size_t k = 1; k <= lastK; ++k) {
        if (te == T[k]) {
            sa = Sa[k];
            found = true;
        } else if (te != 0 && k + 1 <= upper && T[k] < te && te < T[k + 1]) {
            sa = (te - T[k]) * (Sa[k + 1] - Sa[k]) / (T[k + 1] - T[k]) + Sa[k];
            found = true;
        }
    }
    // The last element of a computed spectrum is its last period; a file's is the zero pad.
    if (!spectrum.fromFile && te == T[upper]) {
        sa = Sa[upper];
        found = true;
    }
    if (!found && te != 0) {
        // The range named is that of the periods held: a file's zero pad and the elements a
        // computed loop did not reach are left out.
        std::size_t lastPeriod = spectrum.fromFile ? upper - 1 : upper;
        while (lastPeriod > 1 && T[lastPeriod] == 0 && Sa[lastPeriod] == 0) --lastPeriod;
        double low = T[1], high = T[1];
        for (std::size_t k = 1; k <= lastPeriod; ++k) {
            low = std::fmin(low, T[k]);
            high = std::fmax(high, T[k]);
        }
        throw Error("Te = " + shortestText(te) + " s lies outside the periods of the spectrum (" + shortestText(low) +
                    " to " + shortestText(high) + " s); no Sa is read.");
    }
    if (!std::isfinite(sa)) throw Error("The Sa at Te = " + shortestText(te) + " s is not a finite number.");
    return sa;
}

std::string saText(double sa) { return formatPattern(sa, 4); }

double readoutValue(const CalculatorSpectrum& spectrum, double x) {
    const std::vector<double>& T = spectrum.designT;
    double value = 0;
    for (std::size_t i = 1; i + 1 < T.size() && i < spectrum.designSa.size(); ++i) {
        if (T[i - 1] < x && x < T[i]) value = spectrum.designSa[i];
    }
    return value;
}

std::string readoutText(const CalculatorSpectrum& spectrum, double x) {
    return "T(Period): " + formatPattern(x, 2) + ", B.A: " + formatPattern(readoutValue(spectrum, x), 2) + "  ";
}

}  // namespace quelvar
