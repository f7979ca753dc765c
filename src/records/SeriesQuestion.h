#pragma once
// The questions a window asks about record files that hold one value per line: the time step of
// their samples, their first data line and the unit of their values, which such a file does not say.

#include "records/RecordSeries.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quelvar {

class Prompts;

// Asks through `prompts` for the time step, the first data line and the unit of the files named
// `names` (their file names, one question for all of them), offering what `before` holds where it
// has it (else 0.01 s, line 1, g). Returns the choice with dt, firstLine and unit set, none when a
// question was cancelled; throws quelvar::Error for an answer that cannot be used.
std::optional<SeriesChoice> askOneValuePerLine(Prompts& prompts, const QStringList& names,
                                               const SeriesChoice* before = nullptr);

}  // namespace quelvar
