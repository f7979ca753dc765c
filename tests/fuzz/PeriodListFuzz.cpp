// Periods files read from any bytes.
// Input: the file's text.

#include "FuzzInput.h"

#include "base/Error.h"
#include "spectra/PeriodList.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// The reference rule: lines as splitLines splits them, the first field of each up to a blank, tab,
// comma or semicolon; blank lines pass, the first non-blank line may be a header; every other
// first field is a period above 0. None where the text is to be refused.
std::optional<std::vector<double>> referencePeriods(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    std::vector<double> periods;
    bool first = true;
    for (std::string_view line : quelvar::splitLines(quelvar::withoutByteOrderMark(text))) {
        const std::size_t start = line.find_first_not_of(" \t,;");
        if (start == std::string_view::npos) continue;
        line.remove_prefix(start);
        const std::string_view field = line.substr(0, line.find_first_of(" \t,;"));
        const std::optional<double> period = quelvar::strictNumber(field);
        const bool header = first;
        first = false;
        if (!period && header) continue;
        if (!period || !std::isfinite(*period) || !(*period > 0)) return std::nullopt;
        periods.push_back(*period);
    }
    if (periods.empty() || periods.size() > quelvar::maxPeriodCount) return std::nullopt;
    return periods;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<double> periods;
    const auto failure = fuzz::failureOf([&] { periods = periodsFromText(text, "periods.txt"); });
    const std::optional<std::vector<double>> expected = referencePeriods(text);
    if (failure) {
        require(!expected, "only a text the rule refuses is refused");
        require(failure->find("periods.txt") != std::string::npos, "the message names the file");
        return 0;
    }
    require(expected.has_value(), "a text the rule refuses is refused");
    require(periods == *expected, "the periods are the first fields of the lines, in order");
    return 0;
}
