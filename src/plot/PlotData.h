#pragma once
// The data behind a diagram as it is shown: which slots of a series hold a computed value, and
// the text of "Copy data" that a spreadsheet takes in as columns.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quelvar {

// One series of a diagram: the quantities of its two axes with their units ("T (s)", "Sa (g)"),
// an optional name that tells it from the others ("Average", "Target") and its shown points
// (x[i], y[i]); the shorter of the two lengths counts.
struct DataSeries {
    std::string name;
    std::string xName;
    std::string yName;
    std::vector<double> x, y;
};

// The last slot of an indexed series (slots 0 to seriesSize - 1) that holds a computed value, where
// `computedCount` values were stored from slot 1 on: min(computedCount, seriesSize - 1), 0 when
// none was. A grid of 175 slots whose period loop reached 174 periods (T end 3.5 with step 0.02
// adds up to a hair above 3.5 at the last one) is drawn over slots 1 to 174 only, so the empty
// last slot does not show as a drop to 0.
std::size_t lastComputedSlot(std::size_t seriesSize, std::int64_t computedCount);

// The shown points of an indexed series drawn from slot 1 (slot 0 is not drawn): x = i x step and
// y = series[i] for i = 1 to lastSlot (at most the last slot of the series).
DataSeries indexedSeries(std::string name, std::string xName, std::string yName, const std::vector<double>& series,
                         double step, std::size_t lastSlot);

// The "Copy data" text: tab-separated columns under one header line of the quantities and units,
// each line ended by CR LF, numbers in the shortest decimal text. Where every series' x values are
// the first points of the longest one's (one grid, perhaps of different lengths), one x column
// (named after the first series) precedes a y column per series; otherwise every series has its own
// x and y columns. A y column is headed "name yName" ("Average Sa (g)") when the series has a name.
// A cell is blank where a series has no point or its value is not finite. No series: empty text.
std::string plotDataText(const std::vector<DataSeries>& series);

}  // namespace quelvar
