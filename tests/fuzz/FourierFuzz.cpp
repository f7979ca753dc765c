// The Fourier fast path against the plain sum on tiny records, the rebuilt time history on every
// pool, and runs whose progress display fails on a pool of 4 workers.
// Input: flags (kernel, and pool or failing display), dt, delta omega, the samples' scale, the
// first line, the number of frequencies, the last line, the failing advance (one byte each), then
// the samples (two bytes each).

#include "FuzzInput.h"

#include "base/Error.h"
#include "base/WorkerPool.h"
#include "fourier/FourierTransform.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace quelvar {
namespace {

using fuzz::require;

double sampleValue(std::int16_t raw, double scale) {
    // The most negative raw value stands for a sample that is not a number, which is refused.
    if (raw == std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<double>::infinity();
    return raw / 1000.0 * scale;
}

// A progress display that fails at its throwAt-th advance ends the run with its failure at once,
// without a further report; the workers must have left the run's data by then (AddressSanitizer
// sees one that has not). The runs are long enough that every worker is in the middle of a chunk
// when the display fails, and short enough for a fuzz input.
void runWithFailingDisplay(bool history, double dt, double deltaOmega, int throwAt, FourierKernel kernel) {
    fuzz::RecordingProgress failing(throwAt);
    try {
        if (!history) {
            std::vector<double> samples(1001, 0.0);
            for (std::size_t j = 1; j < samples.size(); ++j) samples[j] = std::sin(0.37 * j);
            fourierSpectrum(samples, 1, 1000, dt, deltaOmega, 400, failing, fuzz::pool(2), kernel);
        } else {
            // 400 rows make chunks of 50 time steps; the history has 2000.
            std::vector<FourierRow> rows(401);
            for (std::size_t j = 1; j < rows.size(); ++j) rows[j] = {std::cos(0.1 * j), std::sin(0.2 * j), 0, 0};
            rebuildFromSpectrum(rows, 400, deltaOmega, 0.01, 20, failing, fuzz::pool(2));
        }
        fuzz::fail("a failing progress display does not end the run");
    } catch (const fuzz::ProgressFailure&) {
        require(failing.advances == throwAt, "progress goes on after it has failed");
    } catch (const Error&) {
        // dt or delta omega refused before the run
    }
}

}  // namespace
}  // namespace quelvar

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quelvar;
    using fuzz::require;
    if (size > 1024) return 0;
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    fuzz::ByteReader in(data, size);
    const std::uint8_t flags = in.byte();
    // Bit 0: the portable phasor kernel; bit 4: the chirp-z transform; else the best phasor kernel.
    const FourierKernel kernel =
        flags & 16 ? FourierKernel::ChirpZ : flags & 1 ? FourierKernel::Portable : FourierKernel::Best;
    // Modes 0 to 5 compare the fast path with the plain sum on a pool of 0, 1 or 4 workers; 6 and 7
    // run the spectrum or the rebuilt history with a failing display.
    const int mode = (flags >> 1) % 8;
    WorkerPool& fastPool = fuzz::pool(mode % 3);
    const double dt = in.pick({0.01, 0.005, 0.02, 0.001, 0.1, 0.0, -0.01, nan});
    const double deltaOmega = in.pick({0.05, 0.1, 0.5, 1.0, 2.5, 0.01, 0.0, nan});
    const double scale = std::pow(10.0, in.byte() % 13 - 6);
    const std::int32_t first = in.byte() % 5;   // 0 is refused
    const std::int32_t n = in.byte() % 50 - 1;  // -1 is refused
    const std::uint8_t lastChoice = in.byte();
    const int throwAt = 1 + in.byte() % 8;
    if (mode >= 6) {
        runWithFailingDisplay(mode == 7, dt, deltaOmega, throwAt, kernel);
        return 0;
    }

    const std::size_t lines = std::min<std::size_t>(64, in.remaining() / 2);
    std::vector<double> samples(lines + 1, 0.0);  // indexed by line
    for (std::size_t j = 1; j <= lines; ++j) samples[j] = sampleValue(in.int16(), scale);
    const std::int32_t last = static_cast<std::int32_t>(lastChoice % (lines + 3));  // may lie beyond the record

    fuzz::RecordingProgress referenceProgress, fastProgress;
    FourierSpectrum reference, fast;
    const auto referenceFailure = fuzz::failureOf(
        [&] { reference = fourierSpectrumReference(samples, first, last, dt, deltaOmega, n, referenceProgress); });
    const auto fastFailure = fuzz::failureOf(
        [&] { fast = fourierSpectrum(samples, first, last, dt, deltaOmega, n, fastProgress, fastPool, kernel); });
    require(referenceFailure == fastFailure, "the fast path fails as the plain sum does");
    require(referenceProgress.calls == fastProgress.calls, "the fast path reports progress as the plain sum does");
    if (referenceFailure) return 0;

    // Rows as shown identical; the sums within 1e-11 of the largest amplitude.
    require(fast.re.size() == reference.re.size() && fast.im.size() == reference.im.size() &&
                fast.rows.size() == reference.rows.size(),
            "the fast path has the frequencies of the plain sum");
    double largest = 0;
    for (std::int32_t i = 1; i <= n; ++i) largest = std::max(largest, std::hypot(reference.re[i], reference.im[i]));
    for (std::int32_t i = 1; i <= n; ++i) {
        const FourierRow& f = fast.rows[i];
        const FourierRow& r = reference.rows[i];
        require(f.real == r.real && f.imag == r.imag && f.amp == r.amp && f.omega == r.omega,
                "the fast path shows the rows of the plain sum");
        require(std::fabs(fast.re[i] - reference.re[i]) <= 1e-11 * largest &&
                    std::fabs(fast.im[i] - reference.im[i]) <= 1e-11 * largest,
                "the fast sums lie within 1e-11 of the largest amplitude");
    }
    require(fast.amp == reference.amp && fast.maxAmp == reference.maxAmp && fast.omegaMax == reference.omegaMax,
            "the fast path finds the peak of the plain sum");

    // The time history rebuilt from the rows is the same on every pool.
    const double dtau = in.pick({0.01, 0.02, 0.05, 0.1, 0.0, nan});
    const double duration = (in.byte() % 40) * 0.05;
    fuzz::RecordingProgress plainProgress, pooledProgress;
    TimeHistory plain, pooled;
    const auto plainFailure = fuzz::failureOf([&] {
        plain = rebuildFromSpectrum(reference.rows, n, deltaOmega, dtau, duration, plainProgress, fuzz::pool(0));
    });
    const auto pooledFailure = fuzz::failureOf(
        [&] { pooled = rebuildFromSpectrum(reference.rows, n, deltaOmega, dtau, duration, pooledProgress, fastPool); });
    require(plainFailure == pooledFailure && plainProgress.calls == pooledProgress.calls,
            "the history fails and reports progress alike on every pool");
    if (!plainFailure) {
        require(fuzz::sameBits(plain.t, pooled.t) && fuzz::sameBits(plain.acc, pooled.acc) &&
                    fuzz::sameBits(plain.accel, pooled.accel) && plain.rows == pooled.rows &&
                    plain.deltaOmega == pooled.deltaOmega,
                "the history is the same on every pool");
    }
    return 0;
}
