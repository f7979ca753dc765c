#include "spectra/SpectrumExport.h"

#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace quelvar {

namespace {

// The header as column titles, each after the number of blanks that precedes it, and the blanks
// that close the line.
constexpr std::string_view headerText =
    "      a(x1)"           // 6
    "               a(y1)"  // 15
    "             a(x2)"    // 13
    "              a(y2)"   // 14
    "             a(x3)"    // 13
    "             a(y3)"    // 13
    "            S(x1)"     // 12
    "           S(y1)"      // 11
    "            S(x2)"     // 12
    "           S(y2)"      // 11
    "           S(x3)"      // 11
    "          S(y3)"       // 10
    "       ";              // 7
static_assert(headerText.size() == 208);

constexpr std::string_view separator = "    ";
constexpr int decimals = 8;

double at(const std::vector<double>& series, std::size_t r) { return r < series.size() ? series[r] : 0.0; }

}  // namespace

const std::string_view responseSpectrumHeader = headerText;

std::string responseSpectrumTable(const ProjectState& state) {
    std::int32_t rows = 0;
    for (int n = 1; n <= std::min(state.quakeCount, maxQuakes); ++n) rows = std::max(rows, state.lastLineOf(n));

    const std::array<const std::vector<double>*, 12> columns = {
        &state.accX1(),  &state.accY1(),  &state.accX2(),  &state.accY2(),  &state.accX3(),  &state.accY3(),
        &state.respX1(), &state.respY1(), &state.respX2(), &state.respY2(), &state.respX3(), &state.respY3()};

    // Most numbers are "0.00000000" or a little longer; the reserve avoids regrowth for those.
    constexpr std::size_t typicalLine = 12 * (decimals + 3) + 11 * separator.size() + crlf.size();
    std::string text;
    text.reserve(headerText.size() + crlf.size() + std::size_t(rows) * typicalLine);
    text += headerText;
    text += crlf;
    for (std::size_t r = 1; r <= std::size_t(rows); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (c > 0) text += separator;
            text += formatPattern(at(*columns[c], r), decimals);
        }
        text += crlf;
    }
    return text;
}

}  // namespace quelvar
