// Spectra of a record pair on a realistic pair: 8,000 samples at dt 0.005 s (filtered noise under
// a rise and a decay, made deterministically), the 111 NGA-West2 periods, 5 % damping. Side by
// side in one run:
//   BM_ResponseSpectra  computeResponseSpectra's fast path on the two records, 111 periods of a grid
//   BM_Components       computePairSpectra of x and y
//   BM_Rotated          computePairSpectra of RotD00/50/100, GMRotD50 and GMRotI50 (the hull path)
//   BM_RotatedBrute     computePairSpectraReference of the same (every sample at every angle)
// Argument refine: 0 none, 1 linear (the short periods refined); threads: 1 the calling thread
// alone, 0 the program's pool.

#include "base/ProgressSink.h"
#include "base/ProjectState.h"
#include "base/WorkerPool.h"
#include "spectra/PairSpectra.h"
#include "spectra/ResponseSpectrum.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace quelvar;

constexpr int samples = 8000;
constexpr double dt = 0.005;

std::vector<double> record(unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<double> a(samples);
    double low = 0, band = 0;
    for (int i = 0; i < samples; ++i) {
        // Two first-order low-pass stages, then a rise over 4 s and a decay after 12 s.
        low = 0.8 * low + noise(random);
        band = 0.7 * band + low;
        const double t = i * dt;
        a[i] = band * std::min(1.0, t / 4) * std::exp(-0.25 * std::max(0.0, t - 12));
    }
    return a;
}

const RecordPair& pair() {
    static const RecordPair p = [] {
        RecordPair r;
        r.x = record(1);
        r.y = record(2);
        r.dtX = r.dtY = dt;
        r.nameX = "x";
        r.nameY = "y";
        return r;
    }();
    return p;
}

PairSpectraOptions options(const benchmark::State& run, std::vector<PairMeasure> measures) {
    PairSpectraOptions o;
    o.periods = ngaPeriods();
    o.measures = std::move(measures);
    o.refine = run.range(0) == 0 ? ShortPeriods::None : ShortPeriods::Linear;
    return o;
}

const std::vector<PairMeasure> rotated = {PairMeasure::RotD00, PairMeasure::RotD50, PairMeasure::RotD100,
                                          PairMeasure::GMRotD50, PairMeasure::GMRotI50};

WorkerPool& poolOf(const benchmark::State& run) {
    static WorkerPool alone(0);
    return run.range(1) == 1 ? alone : WorkerPool::shared();
}

void BM_ResponseSpectra(benchmark::State& run) {
    ProjectState state;
    QuakePair& quake = state.quake(1);
    quake.accX = pair().x;
    quake.accY = pair().y;
    quake.accX.push_back(0);  // the grid reads a[first] ... a[last - 1]
    quake.accY.push_back(0);
    quake.firstLine = 0;
    quake.lastLine = samples;
    quake.dt = dt;
    state.specTStart = 0.05;
    state.specStep = 0.05;
    state.specTEnd = 5.55;  // 111 periods
    state.specCount = 200;
    NullProgress progress;
    for (auto _ : run) {
        computeResponseSpectra(state, 0.05, 1, SpectrumQuantity::PseudoAcceleration, progress, poolOf(run));
        benchmark::DoNotOptimize(state.quake(1).respX.data());
    }
}

void BM_Components(benchmark::State& run) {
    const PairSpectraOptions o = options(run, {PairMeasure::X, PairMeasure::Y});
    NullProgress progress;
    for (auto _ : run) benchmark::DoNotOptimize(computePairSpectra(pair(), o, progress, poolOf(run)));
}

void BM_Rotated(benchmark::State& run) {
    const PairSpectraOptions o = options(run, rotated);
    NullProgress progress;
    for (auto _ : run) benchmark::DoNotOptimize(computePairSpectra(pair(), o, progress, poolOf(run)));
}

void BM_RotatedBrute(benchmark::State& run) {
    const PairSpectraOptions o = options(run, rotated);
    NullProgress progress;
    for (auto _ : run) benchmark::DoNotOptimize(computePairSpectraReference(pair(), o, progress));
}

// Arguments: {refine (0 none, 1 linear), threads (1 alone, 0 the program's pool)}.
BENCHMARK(BM_ResponseSpectra)->ArgNames({"refine", "threads"})->Args({0, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Components)->ArgNames({"refine", "threads"})->Args({0, 1})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotated)->ArgNames({"refine", "threads"})->Args({0, 1})->Args({1, 1})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotatedBrute)->ArgNames({"refine", "threads"})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
