#pragma once
// What an analysis of the shown record reads of the record window: the record of the earthquake
// it shows in the component chosen to be drawn, and the texts of the boxes that describe its
// line range and time step. The record window implements it; the Fourier window reads it.

#include "records/RecordFile.h"

#include <string>

namespace quelvar {

class RecordSource {
public:
    virtual ~RecordSource() = default;

    // The component chosen to be drawn.
    virtual Component selectedComponent() const = 0;
    // The record of the shown earthquake in that component, or nullptr when none is loaded.
    virtual const RecordTable* shownRecord() const = 0;
    // The unit of that record's accelerations ("g", "gal", "cm/s^2", ...): the one its file names,
    // else g.
    virtual std::string shownUnit() const = 0;
    // The texts of "First Line", "Last Line" and "Time Step dt".
    virtual std::string firstLineText() const = 0;
    virtual std::string lastLineText() const = 0;
    virtual std::string timeStepText() const = 0;
    // Disables "Next" until the next Show Diagram.
    virtual void disableNext() = 0;
};

}  // namespace quelvar
