// The "Copy data" text of a diagram's series. Input: the number of series and, for each, its
// number of x and y values (one byte each), whether it takes the first series' x values, then the
// values as 8 raw bytes each.

#include "FuzzInput.h"

#include "plot/PlotData.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 4096) return 0;
    fuzz::ByteReader in(data, size);
    const std::size_t count = in.byte() % 5;
    std::vector<DataSeries> series(count);
    for (std::size_t k = 0; k < count; ++k) {
        DataSeries& s = series[k];
        s.name = k % 2 ? "S" + std::to_string(k) : "";
        s.xName = "x";
        s.yName = "y";
        const std::size_t xs = in.byte() % 40, ys = in.byte() % 40;
        const bool sameX = in.byte() % 2 && k > 0;
        for (std::size_t i = 0; i < xs; ++i) {
            s.x.push_back(sameX && i < series[0].x.size() ? series[0].x[i] : in.rawDouble());
        }
        for (std::size_t i = 0; i < ys; ++i) s.y.push_back(in.rawDouble());
    }

    const std::string text = plotDataText(series);
    if (series.empty()) {
        require(text.empty(), "no series, no text");
        return 0;
    }
    const auto lines = splitLines(text);
    std::size_t rows = 0;
    for (const DataSeries& s : series) rows = std::max(rows, std::min(s.x.size(), s.y.size()));
    require(lines.size() == rows + 1, "a header and one line per point of the longest series");
    require(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0, "the text ends with CR LF");
    const auto tabs = [](std::string_view line) { return std::count(line.begin(), line.end(), '\t'); };
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        require(tabs(line) == tabs(lines[0]), "every line has the header's columns");
        std::size_t from = 0;
        for (;;) {
            const std::size_t tab = line.find('\t', from);
            const std::string_view cell = line.substr(from, tab == std::string_view::npos ? tab : tab - from);
            if (n > 0 && !cell.empty()) {
                const auto value = strictNumber(cell);
                // A value next to the largest double is written with 15 digits that round past it.
                require(value.has_value() || std::isinf(leadingNumber(cell)), "a cell holds a number or nothing");
            }
            if (tab == std::string_view::npos) break;
            from = tab + 1;
        }
    }
    return 0;
}
