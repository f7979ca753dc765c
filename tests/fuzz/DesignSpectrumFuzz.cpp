// Design spectrum files read from any bytes.
// Input: T (end) and the period step (one byte each), then the file.

#include "FuzzInput.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "spectra/DesignSpectrum.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 16384) return 0;
    static fuzz::ScratchFile file("design-spectrum");
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    fuzz::ByteReader in(data, size);
    // Grids of a few periods, the largest allowed (1000 / 0.01 = 100,000) and refused ones.
    const double tEnd = in.pick({4.0, 1.0, 0.5, 0.0, -1.0, 1000.0, 0.035, nan});
    const double step = in.pick({0.01, 0.1, 0.05, 0.02, 0.0, -0.01, nan, 1e-6});
    const std::string_view content = in.rest();

    ProjectState state;
    state.specCount = 3;
    state.designSa = {0.0, 0.1, 0.2, 0.3};
    state.scaleA = 0.35;
    const ProjectState before = state;
    try {
        readDesignSpectrum(state, file.write(content), tEnd, step);
    } catch (const Error&) {
        require(state.specCount == before.specCount && fuzz::sameBits(state.designSa, before.designSa) &&
                    state.scaleA == before.scaleA,
                "a refused file changes nothing");
        return 0;
    }

    require(content.find('\0') == std::string_view::npos, "a file with NUL bytes is refused");
    require(state.specCount >= 0 && state.specCount <= 100000, "specCount lies within the grid limit");
    require(state.designSa.size() == static_cast<std::size_t>(state.specCount) + 1, "designSa is 0..specCount");
    require(state.designSa[0] == 0, "designSa[0] is 0");
    // Line k gives element k (a byte order mark is not part of line 1); elements beyond the end of
    // the file stay 0.
    const auto lines = splitLines(withoutByteOrderMark(content));
    for (std::size_t k = 1; k < state.designSa.size(); ++k) {
        const double expected = k <= lines.size() ? leadingNumber(lines[k - 1]) : 0.0;
        require(state.designSa[k] == expected, "element k is the number of line k");
    }
    return 0;
}
