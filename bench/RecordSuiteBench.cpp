// A record suite as the codes ask for it: 11 pairs of 20,000 samples at dt 0.005 s (filtered noise
// under a rise and a decay, made deterministically), the 111 NGA-West2 periods, RotD100, the
// ASCE 7-16 rule (each pair fitted, one suite factor), 5 % damping, short periods refined linearly.
//   BM_Suite           runSuite on a pool of 3 workers and the calling thread (4 threads)
//   BM_SuiteOneThread  runSuite on the calling thread alone, the baseline
//   BM_SuiteRule       runSuiteOnSpectra alone: the rule's part of a run, from the spectra
// Pin the run to 4 cores (taskset -c 0-3) for the figure the README gives.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "scaling/RecordSuite.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quelvar;

constexpr int samples = 20000;
constexpr double dt = 0.005;
constexpr int pairCount = 11;

std::vector<double> record(unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<double> a(samples);
    double low = 0, band = 0;
    for (int i = 0; i < samples; ++i) {
        // Two first-order low-pass stages, then a rise over 4 s and a decay after 30 s.
        low = 0.8 * low + noise(random);
        band = 0.7 * band + low;
        const double t = i * dt;
        a[i] = band * std::min(1.0, t / 4) * std::exp(-0.1 * std::max(0.0, t - 30));
    }
    return a;
}

const std::vector<SuitePair>& suite() {
    static const std::vector<SuitePair> pairs = [] {
        std::vector<SuitePair> list;
        for (int p = 0; p < pairCount; ++p) {
            SuitePair& pair = list.emplace_back();
            pair.name = "pair" + std::to_string(p + 1);
            RecordPair r;
            r.x = record(2 * p + 1);
            r.y = record(2 * p + 2);
            r.dtX = r.dtY = dt;
            r.nameX = pair.name + "_H1";
            r.nameY = pair.name + "_H2";
            pair.records = r;
        }
        return list;
    }();
    return pairs;
}

SuiteSettings settings() {
    SuiteSettings s;
    s.rule = SuiteRule::Asce7_16;
    s.target.kind = TargetKind::Asce7;
    s.target.asce7 = {1.0, 0.6, 8, false};
    s.structurePeriod = 1.5;  // range 0.3 .. 3 s, both NGA periods
    applyRuleDefaults(s);
    return s;
}

void BM_Suite(benchmark::State& run) {
    static WorkerPool pool(3);
    const SuiteSettings s = settings();
    NullProgress progress;
    for (auto _ : run) benchmark::DoNotOptimize(runSuite(suite(), s, progress, pool));
}
BENCHMARK(BM_Suite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SuiteOneThread(benchmark::State& run) {
    static WorkerPool alone(0);
    const SuiteSettings s = settings();
    NullProgress progress;
    for (auto _ : run) benchmark::DoNotOptimize(runSuite(suite(), s, progress, alone));
}
BENCHMARK(BM_SuiteOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SuiteRule(benchmark::State& run) {
    const SuiteSettings s = settings();
    const std::vector<double> periods = suitePeriods(s);
    PairSpectraOptions options;
    options.periods = periods;
    options.measures = {PairMeasure::RotD100};
    NullProgress progress;
    std::vector<PairSpectraInput> inputs;
    for (const SuitePair& pair : suite()) {
        PairSpectraInput& in = inputs.emplace_back();
        in.name = pair.name;
        in.spectra = computePairSpectra(*pair.records, options, progress).values;
    }
    for (auto _ : run) benchmark::DoNotOptimize(runSuiteOnSpectra(inputs, periods, s));
}
BENCHMARK(BM_SuiteRule)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
