#include "fourier/FourierExport.h"

#include "text/Numbers.h"
#include "text/TextFile.h"

#include <algorithm>
#include <cmath>

namespace quelvar {

namespace {

constexpr std::string_view columnGap = "    ";

void appendRow(std::string& text, double left, double right) {
    text += formatPattern(left, 8);
    text += columnGap;
    text += formatPattern(right, 8);
    text += crlf;
}

std::optional<double> finite(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string fourierTimeTable(const TimeHistory& history) {
    std::string text(fourierTimeHeader);
    text += crlf;
    const std::size_t stored = std::min(history.t.size(), history.accel.size());
    const std::size_t rows = history.rows > 0 ? std::min(std::size_t(history.rows), stored ? stored - 1 : 0) : 0;
    text.reserve(text.size() + rows * 32);
    for (std::size_t i = 1; i <= rows; ++i) appendRow(text, history.t[i], history.accel[i]);
    return text;
}

std::string fourierSpectrumTable(const std::vector<FourierRow>& rows, double count) {
    std::string text(fourierSpectrumHeader);
    text += crlf;
    for (std::size_t i = 1; i < rows.size() && double(i) <= count; ++i) appendRow(text, rows[i].omega, rows[i].amp);
    return text;
}

std::optional<double> fourierPeriod(double omega) {
    if (omega == 0) return std::nullopt;
    const std::optional<double> period = finite(fourierTwoPi / omega);
    if (!period) return std::nullopt;
    return roundHalfEven(*period, 2);
}

std::optional<double> circularFrequency(double period) {
    if (period == 0) return std::nullopt;
    return finite(fourierTwoPi / period);
}

}  // namespace quelvar
