// Processing and measuring one long record: 200,000 samples at dt 0.005 s (filtered noise under a
// rise and a decay, made deterministically), on the calling thread alone. Side by side in one run:
//   BM_ProcessRecord     baseline order 1, 5 % taper, 0.1 to 25 Hz order 4 acausal (6,000 samples
//                        of zeros at each end), integration to velocity and displacement
//   BM_MeasureRecord     every intensity measure (its 5 % spectrum over the 84 periods, its FFT)
//   BM_ProcessAndMeasure the two, the workload of the processing window and `quelvar measures`
//   BM_FilterSections    the zero-phase filter alone, the sections inner to the samples
//   BM_FilterPlain       the same filter as the plain loop: one section after the other over the
//                        whole record, forward then backward

#include "base/WorkerPool.h"
#include "processing/IntensityMeasures.h"
#include "processing/RecordProcessing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace quelvar;

constexpr int samples = 200000;
constexpr double dt = 0.005;

const std::vector<double>& record() {
    static const std::vector<double> a = [] {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0.0, 0.05);
        std::vector<double> r(samples);
        double low = 0, band = 0;
        for (int i = 0; i < samples; ++i) {
            low = 0.8 * low + noise(random);
            band = 0.7 * band + low;
            const double t = i * dt;
            r[i] = band * std::min(1.0, t / 40) * std::exp(-0.005 * std::max(0.0, t - 300)) + 0.002;
        }
        return r;
    }();
    return a;
}

ProcessingSteps steps() {
    ProcessingSteps s;
    s.baseline = {BaselineKind::Polynomial, 1};
    s.taper = 0.05;
    s.lowCut = 0.1;
    s.highCut = 25;
    s.order = 4;
    return s;
}

void BM_ProcessRecord(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(processRecord(record(), dt, steps()));
}

void BM_MeasureRecord(benchmark::State& state) {
    WorkerPool alone(0);
    for (auto _ : state) benchmark::DoNotOptimize(measureRecord(record(), dt, alone));
}

void BM_ProcessAndMeasure(benchmark::State& state) {
    WorkerPool alone(0);
    for (auto _ : state) {
        const ProcessedRecord p = processRecord(record(), dt, steps());
        benchmark::DoNotOptimize(measureRecord(p.acceleration, dt, alone));
    }
}

std::vector<double> padded() {
    const auto pad = static_cast<std::size_t>(paddingPerEnd(steps(), dt));
    std::vector<double> x(record().size() + 2 * pad, 0.0);
    std::copy(record().begin(), record().end(), x.begin() + static_cast<std::ptrdiff_t>(pad));
    return x;
}

void BM_FilterSections(benchmark::State& state) {
    const std::vector<SecondOrderSection> sections = filterSections(steps(), dt);
    const std::vector<double> input = padded();
    for (auto _ : state) {
        std::vector<double> x = input;
        runSectionsZeroPhase(sections, x);
        benchmark::DoNotOptimize(x.data());
    }
}

// One pass of one section over x, direct form II transposed, from rest.
void plainSection(const SecondOrderSection& s, std::vector<double>& x) {
    double z1 = 0, z2 = 0;
    for (double& v : x) {
        const double y = s.b0 * v + z1;
        z1 = s.b1 * v - s.a1 * y + z2;
        z2 = s.b2 * v - s.a2 * y;
        v = y;
    }
}

void BM_FilterPlain(benchmark::State& state) {
    const std::vector<SecondOrderSection> sections = filterSections(steps(), dt);
    const std::vector<double> input = padded();
    for (auto _ : state) {
        std::vector<double> x = input;
        for (const SecondOrderSection& s : sections) plainSection(s, x);
        std::reverse(x.begin(), x.end());
        for (const SecondOrderSection& s : sections) plainSection(s, x);
        std::reverse(x.begin(), x.end());
        benchmark::DoNotOptimize(x.data());
    }
}

}  // namespace

BENCHMARK(BM_ProcessRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessAndMeasure)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterSections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPlain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
