// A target spectrum read from a period-and-Sa file of any bytes and interpolated at any period.
// Input: one byte for refuse or hold, eight bytes of a period, then the file.

#include "FuzzInput.h"

#include "base/Error.h"
#include "spectra/CodeSpectra.h"
#include "spectra/PeriodSaFile.h"

#include <algorithm>
#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;
    fuzz::ByteReader input(data, size);
    const OutsideFile outside = input.byte() % 2 == 0 ? OutsideFile::Refuse : OutsideFile::Hold;
    const double period = input.rawDouble();
    const std::string_view text = input.rest();
    TargetSpectrum target;
    target.kind = TargetKind::File;
    try {
        target.file = fileSpectrumFromPoints(periodSaFromText(text, "fuzz.txt"), "fuzz.txt");
    } catch (const Error&) {
        return 0;  // refused with a message: nothing more to check
    }
    target.file.outside = outside;
    const FileSpectrumInputs& file = target.file;
    // What was taken is a spectrum: two points or more, periods increasing from >= 0, Sa >= 0.
    require(file.periods.size() >= 2 && file.periods.size() == file.sa.size(), "points of a spectrum");
    for (std::size_t i = 0; i < file.periods.size(); ++i) {
        require(std::isfinite(file.periods[i]) && file.periods[i] >= 0, "a period of 0 or more");
        require(std::isfinite(file.sa[i]) && file.sa[i] >= 0, "an Sa of 0 or more");
        require(i == 0 || file.periods[i] > file.periods[i - 1], "periods that increase");
    }
    const double lowest = *std::min_element(file.sa.begin(), file.sa.end());
    const double highest = *std::max_element(file.sa.begin(), file.sa.end());
    // Each point gives its own Sa; a period between points lies between their Sa; outside, none or
    // the end point's; a period that is no number of 0 or more is refused.
    for (std::size_t i = 0; i < file.periods.size(); ++i) {
        require(targetAcceleration(target, file.periods[i]) == file.sa[i], "a point's own Sa");
    }
    std::optional<double> sa;
    try {
        sa = targetAcceleration(target, period);
    } catch (const Error&) {
        require(!(period >= 0) || !std::isfinite(period), "only a bad period refused");
        return 0;
    }
    require(period >= 0 && std::isfinite(period), "a bad period taken");
    if (period < file.periods.front() || period > file.periods.back()) {
        if (outside == OutsideFile::Refuse) {
            require(!sa, "a value outside the points under refuse");
        } else {
            require(sa == (period < file.periods.front() ? file.sa.front() : file.sa.back()), "the end point held");
        }
    } else {
        require(sa && *sa >= lowest && *sa <= highest, "an interpolated Sa between the points'");
    }
    return 0;
}
