// The automatic yield point search of the T-effective window on a 10,000-point curve with the
// largest trial count: Ki = 9999 (four digits, so the step is 1) and Ks close to 0, which makes
// 9,999 trials, each of them writing its texts as the window shows them.
//
// BM_AutoYieldLargest: the secant stays near Ki up to the last point and drops there, so every
// trial line crosses the curve only in its last segment and each trial examines all 9,998
// segments (about 10^8 segment tests). A tolerance of 0 keeps any trial from being accepted.
// BM_AutoYieldFlattening: a curve that flattens after its first point; the crossing moves out along
// the curve as K falls (on average about 9 segments a trial). No trial meets its 1 % tolerance, so
// it runs all 9,998 trials too: the cost of the trials' texts and T-effective computations.

#include "pushover/Bilinear.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace quelvar;

class CountingSearch final : public YieldSearchProgress {
public:
    void begin(int) override {}
    void trial(const YieldTrial& trial, const TEffectiveBoxes& boxes) override {
        benchmark::DoNotOptimize(boxes.lblArea2.data());
        trials = trial.number;
    }
    int trials = 0;
};

PushoverCurve lateDropCurve() {
    PushoverCurve curve{{0, 0, 0}};
    for (int i = 1; i < 9999; ++i)
        curve.push_back({static_cast<std::int16_t>(i % 32768), double(i), 9999.0 * i - 0.001 * i * i});
    curve.push_back({9999, 10000, 5});
    return curve;
}

PushoverCurve flatteningCurve() {
    PushoverCurve curve{{0, 0, 0}, {1, 1, 9999}};
    for (int i = 2; i < 10000; ++i)
        curve.push_back({static_cast<std::int16_t>(i % 32768), double(i), 9999 + 0.05 * (i - 1)});
    return curve;
}

void runSearch(benchmark::State& bench, const PushoverCurve& curve, const char* tolerance) {
    TEffectiveState start;
    TEffectiveBoxes startBoxes;
    loadPushoverCurve(start, startBoxes, curve);
    selectTargetStep(start, startBoxes, static_cast<int>(curve.size()) - 1);
    startBoxes.txtTolerance = tolerance;
    int trials = 0;
    for (auto _ : bench) {
        TEffectiveState state = start;
        TEffectiveBoxes boxes = startBoxes;
        CountingSearch search;
        const YieldSearchResult result = autoYieldPoint(state, boxes, 1, search);
        benchmark::DoNotOptimize(result.trials);
        trials = search.trials;
    }
    bench.counters["trials"] = trials;
    bench.counters["trials_per_s"] = benchmark::Counter(trials, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AutoYieldLargest(benchmark::State& bench) { runSearch(bench, lateDropCurve(), "0"); }
void BM_AutoYieldFlattening(benchmark::State& bench) { runSearch(bench, flatteningCurve(), "0.01"); }

BENCHMARK(BM_AutoYieldLargest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoYieldFlattening)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
