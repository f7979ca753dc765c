#include "pushover/SpectralAcceleration.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

namespace quelvar {

CalculatorSpectrum computeCalculatorSpectrum(const CalculateSaBoxes& boxes) {
    return computeOwnSpectrum(boxes, OwnSpectrumKind::Calculator);
}

void readCalculatorSpectrumFile(CalculatorSpectrum& spectrum, const std::filesystem::path& path) {
    spectrum = spectrumFromFile(path, spectrum.scaleA, spectrum.specCount);
}

double calculateSa(const CalculatorSpectrum& spectrum, std::string_view xstepText, double te) {
    if (leadingNumber(xstepText) == 0) throw Error(std::string(timeStepErrorMessage));
    if (!spectrum.holdsPeriods()) {
        throw Error("The spectrum has no period to read Sa from: build it with \"Show Diagram\" or read a file.");
    }
    const std::optional<double> sa = spectrumAt(spectrum, te, ZeroPeriod::PeriodOnly);
    if (!sa) {
        // The range named is that of the periods held: a file's zero pad and the elements a
        // computed loop did not reach are left out.
        const std::vector<double>& T = spectrum.designT;
        const std::vector<double>& Sa = spectrum.designSa;
        const std::size_t upper = T.size() - 1;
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
    if (!std::isfinite(*sa)) throw Error("The Sa at Te = " + shortestText(te) + " s is not a finite number.");
    return *sa;
}

std::string saText(double sa) { return formatPattern(sa, 4); }

}  // namespace quelvar
