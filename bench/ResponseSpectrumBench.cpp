// Response spectra of three earthquakes (six records), as the response spectrum window computes
// them: the straightforward loop beside the fast path on 1 thread (each kernel the processor runs),
// 2 threads and every core.
//   default: 3 x 3,500 samples, 400 periods (0.01 to 4 s by 0.01 s)
//   large:   3 x 40,000 samples, 4,000 periods (0.001 to 4 s by 0.001 s)
// The counter time_per_period_step is the time of one recurrence step of one period of one record.

#include "base/ProgressSink.h"
#include "base/ProjectState.h"
#include "base/WorkerPool.h"
#include "spectra/ResponseSpectrum.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using quelvar::Component;

struct Workload {
    int samples;
    double step;
    int periods;
};

constexpr Workload defaultWorkload{3'500, 0.01, 400};
constexpr Workload largeWorkload{40'000, 0.001, 4'000};

quelvar::ProjectState makeState(const Workload& workload) {
    quelvar::ProjectState state;
    std::mt19937 random(7);
    std::normal_distribution<double> acceleration(0.0, 0.08);
    for (int n = 1; n <= 3; ++n) {
        for (Component component : {Component::X, Component::Y}) {
            std::vector<double>& series = state.acc(n, component);
            series.assign(workload.samples + 1, 0.0);
            for (int i = 1; i <= workload.samples; ++i) series[i] = acceleration(random);
        }
        state.firstLineOf(n) = 1;
        state.lastLineOf(n) = workload.samples;
        state.dtOf(n) = 0.01;
    }
    state.specStep = workload.step;
    state.specTStart = workload.step;
    state.specTEnd = 4;
    state.specCount = workload.periods;
    return state;
}

// Period-steps of one run: both components of three earthquakes, (samples - 2) steps per period.
double periodSteps(const Workload& workload) { return 6.0 * workload.periods * (workload.samples - 2); }

void setCounters(benchmark::State& run, const Workload& workload) {
    run.counters["time_per_period_step"] = benchmark::Counter(
        periodSteps(workload), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const Workload& workloadOf(const benchmark::State& run) { return run.range(0) == 0 ? defaultWorkload : largeWorkload; }

void BM_Reference(benchmark::State& run) {
    const Workload& workload = workloadOf(run);
    quelvar::ProjectState state = makeState(workload);
    quelvar::NullProgress progress;
    for (auto _ : run) {
        quelvar::computeResponseSpectraReference(state, 0.05, 3, quelvar::SpectrumQuantity::PseudoAcceleration,
                                                 progress);
        benchmark::DoNotOptimize(state.respX1().data());
    }
    setCounters(run, workload);
}

// range(1): threads computing; 1 runs on the calling thread alone, 0 means the program's pool.
void BM_FastPath(benchmark::State& run) {
    const Workload& workload = workloadOf(run);
    quelvar::ProjectState state = makeState(workload);
    quelvar::NullProgress progress;
    const auto threads = static_cast<unsigned>(run.range(1));
    quelvar::WorkerPool own(threads > 0 ? threads - 1 : 0);  // the calling thread computes too
    quelvar::WorkerPool& pool = threads == 0 ? quelvar::WorkerPool::shared() : own;
    const quelvar::ResponseKernel kernels[] = {quelvar::ResponseKernel::Best, quelvar::ResponseKernel::Portable,
                                               quelvar::ResponseKernel::Avx2, quelvar::ResponseKernel::Avx512};
    const quelvar::ResponseKernel kernel = kernels[run.range(2)];
    const std::vector<quelvar::ResponseKernel> available = quelvar::availableResponseKernels();
    if (kernel != quelvar::ResponseKernel::Best && std::find(available.begin(), available.end(), kernel) == available.end()) {
        run.SkipWithError("the processor does not run this kernel");
        return;
    }
    run.SetLabel(quelvar::responseKernelName(kernel));
    for (auto _ : run) {
        quelvar::computeResponseSpectra(state, 0.05, 3, quelvar::SpectrumQuantity::PseudoAcceleration, progress, pool,
                                        kernel);
        benchmark::DoNotOptimize(state.respX1().data());
    }
    setCounters(run, workload);
    run.counters["threads"] = threads == 0 ? pool.workers() + 1 : threads;
}

// Arguments: {workload (0 default, 1 large), threads (0 = every core),
//             kernel (0 best, 1 portable, 2 AVX2, 3 AVX-512)}; the label names the kernel that ran.
BENCHMARK(BM_Reference)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FastPath)
    ->ArgNames({"large", "threads", "kernel"})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({0, 1, 2})
    ->Args({0, 1, 3})
    ->Args({0, 2, 0})
    ->Args({0, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 2})
    ->Args({1, 2, 0})
    ->Args({1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
