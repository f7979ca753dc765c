#include "plot/PlotData.h"

#include "text/Numbers.h"

#include <algorithm>
#include <cmath>

namespace quelvar {

std::size_t lastComputedSlot(std::size_t seriesSize, std::int64_t computedCount) {
    if (seriesSize < 2 || computedCount <= 0) return 0;
    return std::min(seriesSize - 1, static_cast<std::size_t>(computedCount));
}

DataSeries indexedSeries(std::string name, std::string xName, std::string yName, const std::vector<double>& series,
                         double step, std::size_t lastSlot) {
    DataSeries data{std::move(name), std::move(xName), std::move(yName), {}, {}};
    const std::size_t last = series.empty() ? 0 : std::min(lastSlot, series.size() - 1);
    data.x.reserve(last);
    data.y.reserve(last);
    for (std::size_t i = 1; i <= last; ++i) {
        data.x.push_back(double(i) * step);
        data.y.push_back(series[i]);
    }
    return data;
}

namespace {

std::size_t pointCount(const DataSeries& s) { return std::min(s.x.size(), s.y.size()); }

// Whether every series' x values are the first points of the longest series' x values.
bool sharedGrid(const std::vector<DataSeries>& series) {
    const DataSeries& longest =
        *std::max_element(series.begin(), series.end(),
                          [](const DataSeries& a, const DataSeries& b) { return pointCount(a) < pointCount(b); });
    for (const DataSeries& s : series) {
        if (!std::equal(s.x.begin(), s.x.begin() + std::ptrdiff_t(pointCount(s)), longest.x.begin())) return false;
    }
    return true;
}

void appendNumber(std::string& text, double value) {
    if (!std::isfinite(value)) return;
    char buffer[shortestTextCapacity];
    text.append(buffer, shortestText(value, buffer));
}

std::string yHeader(const DataSeries& s) { return s.name.empty() ? s.yName : s.name + " " + s.yName; }

}  // namespace

std::string plotDataText(const std::vector<DataSeries>& series) {
    if (series.empty()) return {};
    const bool shared = sharedGrid(series);
    std::size_t rows = 0;
    for (const DataSeries& s : series) rows = std::max(rows, pointCount(s));

    std::string text;
    if (shared) {
        text += series.front().xName;
        for (const DataSeries& s : series) text += '\t' + yHeader(s);
    } else {
        for (std::size_t k = 0; k < series.size(); ++k) {
            if (k > 0) text += '\t';
            text += series[k].xName + '\t' + yHeader(series[k]);
        }
    }
    text += "\r\n";

    const DataSeries* longest = &series.front();
    for (const DataSeries& s : series) {
        if (pointCount(s) > pointCount(*longest)) longest = &s;
    }
    for (std::size_t i = 0; i < rows; ++i) {
        if (shared) {
            appendNumber(text, longest->x[i]);
            for (const DataSeries& s : series) {
                text += '\t';
                if (i < pointCount(s)) appendNumber(text, s.y[i]);
            }
        } else {
            for (std::size_t k = 0; k < series.size(); ++k) {
                if (k > 0) text += '\t';
                const DataSeries& s = series[k];
                if (i < pointCount(s)) appendNumber(text, s.x[i]);
                text += '\t';
                if (i < pointCount(s)) appendNumber(text, s.y[i]);
            }
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace quelvar
