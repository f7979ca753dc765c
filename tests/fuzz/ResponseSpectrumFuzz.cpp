// The response spectrum fast path against the reference loop on tiny records: the same spectra bit
// for bit, the same failures and the same progress calls; and runs whose progress display fails on
// a pool of 4 workers.
// Input: flags (kernel, pool or failing display, quantity), earthquakes, damping, period step, first
// period, periods, specCount, the failing advance (one byte each), then per earthquake its time
// step, length, first and last line (one byte each) and its samples (two bytes each). A failing
// display adds 400 periods to the grid and 4000 lines of a sine to each record, ending at its last.

#include "FuzzInput.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "base/WorkerPool.h"
#include "spectra/ResponseSpectrum.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace quelvar {
namespace {

bool sameSpectra(const ProjectState& a, const ProjectState& b) {
    for (int quake = 1; quake <= maxQuakes; ++quake) {
        for (Component component : {Component::X, Component::Y}) {
            if (!fuzz::sameBits(a.resp(quake, component), b.resp(quake, component))) return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace quelvar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 2048) return 0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    fuzz::ByteReader in(data, size);
    const std::uint8_t flags = in.byte();
    const ResponseKernel kernel = flags & 1 ? ResponseKernel::Portable : ResponseKernel::Best;
    // Modes 0 to 5 compare the fast path with the reference on a pool of 0, 1 or 4 workers; 6 and 7
    // run it with a failing display on 4 workers, with records long enough to keep them busy then.
    const int mode = (flags >> 1) % 8;
    const bool failingDisplay = mode >= 6;
    WorkerPool& fastPool = fuzz::pool(failingDisplay ? 2 : mode % 3);
    const auto quantity = static_cast<SpectrumQuantity>(flags >> 4 & 3);
    const std::int32_t quakes = failingDisplay ? 1 + in.byte() % 3 : in.byte() % 5;  // 0 and 4 refused
    const double beta = in.pick({0.05, 0.0, 0.02, 0.1, 0.5, 0.99, 1.0, -0.05, nan});

    ProjectState state;
    state.specStep = in.pick({0.1, 0.05, 0.02, 0.2, 0.0, -0.1, 0.5, 1.0, 0.01});
    state.specTStart = in.pick({0.1, 0.05, 0.0, -0.1, 0.02, 1.0, 0.2, 0.01});
    const int periods = in.byte() % 40 + (failingDisplay ? 400 : 0);
    state.specTEnd = state.specTStart + periods * state.specStep;
    state.specCount = periods + in.byte() % 5 - 2;  // may be shorter than the grid, or negative
    const int throwAt = 1 + in.byte() % 8;
    for (int quake = 1; quake <= maxQuakes; ++quake) {
        state.dtOf(quake) = in.pick({0.01, 0.005, 0.02, 0.0, -0.01, 0.002});
        const int length = in.byte() % 64 + (failingDisplay ? 4000 : 0);
        state.firstLineOf(quake) = in.byte() % 4;
        state.lastLineOf(quake) = state.firstLineOf(quake) + in.byte() % 68 - 2;  // may lie beyond the record
        if (failingDisplay) state.lastLineOf(quake) = length - 1;
        for (Component component : {Component::X, Component::Y}) {
            std::vector<double>& acc = state.acc(quake, component);
            acc.resize(static_cast<std::size_t>(length));
            for (std::size_t i = 0; i < acc.size(); ++i) {
                acc[i] = failingDisplay ? 0.1 * std::sin(0.37 * i + quake) : in.int16() / 1000.0;
            }
        }
        // Spectra of an earlier run, which a failure leaves in place for the earthquakes after it.
        state.resp(quake, Component::X) = {0.5, 0.25};
        state.resp(quake, Component::Y) = {0.125};
    }

    if (failingDisplay) {
        fuzz::RecordingProgress failing(throwAt);
        try {
            computeResponseSpectra(state, beta, quakes, quantity, failing, fastPool, kernel);
            // A grid that ends before it starts has fewer periods than the display takes to fail.
            require(failing.advances < throwAt, "a failing progress display does not end the spectra");
        } catch (const fuzz::ProgressFailure&) {
            require(failing.advances == throwAt, "progress goes on after it has failed");
        } catch (const Error&) {
            // the damping, a period, a time step or the record lines refused
        }
        return 0;
    }

    ProjectState reference = state, fast = state;
    fuzz::RecordingProgress referenceProgress, fastProgress;
    const auto referenceFailure =
        fuzz::failureOf([&] { computeResponseSpectraReference(reference, beta, quakes, quantity, referenceProgress); });
    const auto fastFailure =
        fuzz::failureOf([&] { computeResponseSpectra(fast, beta, quakes, quantity, fastProgress, fastPool, kernel); });
    require(referenceFailure == fastFailure, "the fast path fails as the reference does");
    require(referenceProgress.calls == fastProgress.calls, "the fast path reports progress as the reference does");
    require(sameSpectra(reference, fast), "the fast path computes the spectra of the reference bit for bit");
    return 0;
}
