#include "processing/ProcessedLines.h"

#include "base/Error.h"
#include "records/RecordSeries.h"
#include "text/Numbers.h"

namespace quelvar {

ProcessedLines processLines(const RecordTable& file, const LineRange& lines, double dt, const std::string& unit,
                            const ProcessingSteps& steps) {
    if (lines.last < lines.first || !withinRecord(lines, file.lineCount()))
        throw Error(std::string(lineRangeError) + ": the record has " + shortestText(file.lineCount()) + " lines.");
    const double toG = gPerUnit(unit);
    std::vector<double> a;
    a.reserve(std::size_t(lines.last - lines.first + 1));
    for (int row = lines.first; row <= lines.last; ++row) a.push_back(file.sample(row) * toG);
    ProcessedLines result{processRecord(a, dt, steps), {}};
    result.samples.reserve(result.record.acceleration.size());
    // A record in g keeps its values exactly; another unit is divided back.
    for (const double v : result.record.acceleration) result.samples.push_back(toG == 1 ? v : v / toG);
    return result;
}

}  // namespace quelvar
