#include "capacity/DemandSpectrum.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <algorithm>
#include <optional>

namespace quelvar {

DemandSpectrum computeDemandSpectrum(const DemandBoxes& boxes) {
    return computeOwnSpectrum(boxes, OwnSpectrumKind::Demand);
}

DemandSpectrum readDemandSpectrumFile(const std::filesystem::path& path) { return spectrumFromFile(path); }

DemandTable calculare_sa(const DemandSpectrum& spectrum, const CapacityTable& capacity, std::string_view xstep,
                         std::string_view tend) {
    const double step = checkedBoxValue(xstep, "Step");
    if (step == 0) throw Error(std::string(timeStepErrorMessage));
    const double tEnd = checkedBoxValue(tend, "T end");
    if (!spectrum.holdsPeriods()) {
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
        const std::optional<double> sa = spectrumAt(spectrum, te, ZeroPeriod::GivesZero);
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
        if (const std::optional<double> sa = spectrumAt(spectrum, t, ZeroPeriod::AsAnyPeriod))
            table.rows[r - 1][demSA] = shortestText(*sa);
    }
    return table;
}

}  // namespace quelvar
