#include "spectra/PairSpectraTable.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

namespace quelvar {

std::string pairSpectraTable(const PairSpectra& spectra, PairQuantity quantity) {
    const std::size_t periods = spectra.periods.size();
    if (spectra.values.size() != spectra.measures.size())
        throw Error("The pair spectra hold " + std::to_string(spectra.values.size()) + " columns for " +
                    std::to_string(spectra.measures.size()) + " measures");
    for (const std::vector<double>& column : spectra.values)
        if (column.size() != periods) throw Error("A column of the pair spectra does not hold one value per period");

    // The angles stand after the measure they belong to.
    bool rotD100 = false, gmRotI50 = false;
    for (const PairMeasure measure : spectra.measures) {
        rotD100 = rotD100 || measure == PairMeasure::RotD100;
        gmRotI50 = gmRotI50 || measure == PairMeasure::GMRotI50;
    }
    if (rotD100 && spectra.rotD100Angle.size() != periods)
        throw Error("The pair spectra do not hold the angle of RotD100 at every period");
    if (gmRotI50 && !spectra.gmRotI50Angle) throw Error("The pair spectra do not hold the angle of GMRotI50");

    const std::string unit = pairQuantityName(quantity) + "(" + pairQuantityUnit(quantity) + ")";
    std::string text = "T(s)";
    for (const PairMeasure measure : spectra.measures) {
        text += '\t' + pairMeasureName(measure) + ' ' + unit;
        if (measure == PairMeasure::RotD100 || measure == PairMeasure::GMRotI50)
            text += '\t' + pairMeasureName(measure) + " angle(deg)";
    }
    text += crlf;
    for (std::size_t k = 0; k < periods; ++k) {
        text += roundTripText(spectra.periods[k]);
        for (std::size_t m = 0; m < spectra.measures.size(); ++m) {
            text += '\t';
            text += roundTripText(spectra.values[m][k]);
            if (spectra.measures[m] == PairMeasure::RotD100) {
                text += '\t';
                text += roundTripText(spectra.rotD100Angle[k]);
            } else if (spectra.measures[m] == PairMeasure::GMRotI50) {
                text += '\t';
                text += roundTripText(*spectra.gmRotI50Angle);
            }
        }
        text += crlf;
    }
    return text;
}

}  // namespace quelvar
