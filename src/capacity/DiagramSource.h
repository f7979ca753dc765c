#pragma once
// What the "Diagram" window reads from the capacity spectrum window: the ResultTable and the
// demand spectrum's A at its first activation, and the result boxes as they stand when it prints.

#include "capacity/CapacitySpectrum.h"

#include <string>

namespace quelvar {

// The texts of the Calculate page's result boxes: Re1 ("Target.Disp :"), Re2 ("SRA="), Re3
// ("SRV="), Re4 ("Beff=") and the unit label `vahed` beside Re1 ("mm", "cm" or "m").
struct DiagramResultTexts {
    std::string targetDisp, sra, srv, beff, unit;
};

class DiagramSource {
public:
    virtual ~DiagramSource() = default;
    // The ResultTable as the latest "CALCULATE..!" left it.
    virtual const ResultTable& resultTable() const = 0;
    // A of the demand spectrum, for the step of the y labels (0 for a spectrum read from a file).
    virtual double demandScaleA() const = 0;
    // Re1 to Re4 and the unit label, as they stand now.
    virtual DiagramResultTexts resultTexts() const = 0;
};

}  // namespace quelvar
