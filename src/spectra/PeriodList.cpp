#include "spectra/PeriodList.h"

#include "base/Error.h"
#include "spectra/DesignSpectrum.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace quelvar {

namespace {

bool separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';'; }

// The first field of a line, or "" for a blank line.
std::string_view firstField(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && separator(line[start])) ++start;
    std::size_t end = start;
    while (end < line.size() && !separator(line[end])) ++end;
    return line.substr(start, end - start);
}

}  // namespace

std::vector<double> periodGrid(double start, double end, double step) {
    if (!(std::isfinite(start) && start > 0))
        throw Error("The first period of the grid must be a number above 0 s, not " + shortestText(start));
    if (!(std::isfinite(step) && step > 0))
        throw Error("The step of the period grid must be a number above 0 s, not " + shortestText(step));
    if (!(std::isfinite(end) && end >= start)) {
        throw Error("The last period of the grid must be a number not below the first (" + shortestText(start) +
                    " s), not " + shortestText(end));
    }
    // Counted before anything is kept, so that a grid of a billion periods is refused at once.
    if ((end - start) / step >= static_cast<double>(maxPeriodCount)) {
        throw Error("The period grid " + shortestText(start) + ":" + shortestText(end) + ":" + shortestText(step) +
                    " holds more than " + std::to_string(maxPeriodCount) + " periods");
    }
    std::vector<double> periods;
    for (std::int64_t k = 0;; ++k) {
        const double period = gridPeriod(start, k, step);
        if (!(period <= end)) break;
        if (periods.size() == maxPeriodCount) {
            throw Error("The period grid " + shortestText(start) + ":" + shortestText(end) + ":" + shortestText(step) +
                        " holds more than " + std::to_string(maxPeriodCount) + " periods");
        }
        periods.push_back(period);
    }
    return periods;
}

std::vector<double> periodsFromText(std::string_view text, std::string_view name) {
    const std::string file = "the periods file \"" + std::string(name) + "\"";
    if (std::memchr(text.data(), '\0', text.size()) != nullptr)
        throw Error("The periods file \"" + std::string(name) + "\" is not a text file (it holds NUL bytes)");
    std::vector<double> periods;
    LineCursor lines(withoutByteOrderMark(text));
    std::string_view line;
    bool first = true;
    for (std::size_t number = 1; lines.next(line); ++number) {
        const std::string_view field = firstField(line);
        if (field.empty()) continue;
        const std::optional<double> period = strictNumber(field);
        const bool header = first;
        first = false;
        if (!period) {
            if (header) continue;
            throw Error("Line " + std::to_string(number) + " of " + file + " holds \"" + std::string(field) +
                        "\" where a period (s) is expected");
        }
        if (!(std::isfinite(*period) && *period > 0)) {
            throw Error("Line " + std::to_string(number) + " of " + file + " gives the period " + std::string(field) +
                        "; a period must be a number above 0 s");
        }
        if (periods.size() == maxPeriodCount)
            throw Error("The periods file \"" + std::string(name) + "\" holds more than " +
                        std::to_string(maxPeriodCount) + " periods");
        periods.push_back(*period);
    }
    if (periods.empty()) throw Error("The periods file \"" + std::string(name) + "\" holds no period");
    return periods;
}

std::vector<double> readPeriodsFile(const std::filesystem::path& path) {
    return periodsFromText(readTextFile(path, maxPeriodsFileBytes, "periods file"), path.string());
}

}  // namespace quelvar
