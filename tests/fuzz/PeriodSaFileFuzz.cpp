// Period-and-Sa spectrum files read from any bytes.
// Input: the file.

#include "FuzzInput.h"

#include "base/Error.h"
#include "spectra/PeriodSaFile.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <cstring>
#include <utility>

namespace {

// The reference field rule of one line: split at every blank and tab; the ended fields alternate
// between the period and Sa, the rest after the last separator is Sa.
std::pair<double, double> referencePair(std::string_view line) {
    double t = 0, sa = 0;
    bool toSa = false;
    for (;;) {
        const std::size_t end = line.find_first_of(" \t");
        if (end == std::string_view::npos) break;
        (toSa ? sa : t) = quelvar::leadingNumber(line.substr(0, end));
        toSa = !toSa;
        line.remove_prefix(end + 1);
    }
    return {t, quelvar::leadingNumber(line)};
}

bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;
    static fuzz::ScratchFile file("period-sa");
    const std::string_view content(reinterpret_cast<const char*>(data), size);

    PeriodSaSpectrum spectrum;
    const auto failure = fuzz::failureOf([&] { spectrum = readPeriodSaFile(file.write(content)); });
    const auto lines = splitLines(withoutByteOrderMark(content));
    bool anyNumber = false;
    for (const std::string_view line : lines) {
        std::size_t start = 0;
        for (std::size_t i = 0; i <= line.size(); ++i) {
            if (i == line.size() || line[i] == ' ' || line[i] == '\t') {
                anyNumber = anyNumber || numberAtStart(line.substr(start, i - start)).has_value();
                start = i + 1;
            }
        }
    }
    const bool nul = content.find('\0') != std::string_view::npos;
    if (failure) {
        require(nul || !anyNumber, "only a text with NUL bytes or without a number is refused");
        require(spectrum.designT.empty() && spectrum.designSa.empty(), "a refused file gives nothing");
        return 0;
    }
    require(!nul && anyNumber, "a text with NUL bytes or without a number is refused");
    require(spectrum.designT.size() == lines.size() + 2 && spectrum.designSa.size() == lines.size() + 2,
            "m lines give the elements 0 to m + 1");
    require(spectrum.designT.front() == 0 && spectrum.designSa.front() == 0 && spectrum.designT.back() == 0 &&
                spectrum.designSa.back() == 0,
            "elements 0 and m + 1 are 0");
    for (std::size_t k = 1; k <= lines.size(); ++k) {
        const auto [t, sa] = referencePair(lines[k - 1]);
        require(same(spectrum.designT[k], t) && same(spectrum.designSa[k], sa),
                "line k gives element k by the field rule");
    }
    return 0;
}
