// The Fourier spectrum of a record and the time history rebuilt from it, as the Fourier window's
// GO and Accel compute them: the plain term-by-term sum against the fast path on pools of
// different sizes.
//
// Workloads: the window's defaults (1,000 frequencies x 3,500 samples) and the largest spectrum
// (12,001 frequencies x 40,000 samples). The plain sum of the largest one takes about ten seconds,
// so it is measured on every 12th frequency (1,000 frequencies spread over the same 0.6 ... 600
// rad/s, the same angles and costs per term) and reported scaled to 12,001 in the counter full_s.
//
// Paths: Reference (the plain sum), Fast (the phasor sums, SIMD) and ChirpZ (FFTW, the default).
// Pools: /0 is the calling thread alone (one core); /k is a pool of k workers. Pin the process
// with taskset to as many cores as the pool has, e.g.
//   taskset -c 0 bench_fourier --benchmark_filter='/0$'
//   taskset -c 0,1 bench_fourier --benchmark_filter='/2$'

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "fourier/FourierTransform.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

using quelvar::NullProgress;
using quelvar::WorkerPool;

// An accelerogram-like record in g: filtered noise under a rise-and-decay envelope, indexed by line.
std::vector<double> record(int lines, double dt) {
    std::mt19937 random(2800);
    std::normal_distribution<double> noise(0.0, 1.0);
    std::vector<double> a(static_cast<std::size_t>(lines) + 1, 0.0);
    double filtered = 0, velocity = 0;
    const double w = 2 * 3.14159265358979 * 2.5, zeta = 0.6;
    for (int j = 1; j <= lines; ++j) {
        const double t = j * dt;
        const double envelope = (t / 4) * std::exp(1 - t / 4);
        velocity += (-2 * zeta * w * velocity - w * w * filtered + noise(random) * 60) * dt;
        filtered += velocity * dt;
        a[j] = 0.02 * envelope * filtered * w;
    }
    return a;
}

struct Workload {
    int lines;
    double dt, deltaOmega;
    int n;
};

const int allCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

constexpr Workload defaults{3500, 0.01, 0.05, 1000};
constexpr Workload largest{40000, 0.005, 0.05, 12001};

const std::vector<double>& samples(const Workload& w) {
    static std::map<int, std::vector<double>> cache;
    auto& a = cache[w.lines];
    if (a.empty()) a = record(w.lines, w.dt);
    return a;
}

WorkerPool& pool(unsigned workers) {
    static std::map<unsigned, std::unique_ptr<WorkerPool>> pools;
    auto& p = pools[workers];
    if (!p) p = std::make_unique<WorkerPool>(workers);
    return *p;
}

void reference(benchmark::State& state, const Workload& w, int every) {
    const auto& a = samples(w);
    NullProgress progress;
    const int n = w.n / every;
    for (auto _ : state) {
        auto spectrum = quelvar::fourierSpectrumReference(a, 1, w.lines, w.dt, w.deltaOmega * every, n, progress);
        benchmark::DoNotOptimize(spectrum.maxAmp);
    }
    state.counters["terms_per_s"] =
        benchmark::Counter(static_cast<double>(n) * w.lines * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["full_s"] = benchmark::Counter(static_cast<double>(n) / w.n * state.iterations(),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void fast(benchmark::State& state, const Workload& w, quelvar::FourierKernel kernel) {
    const auto& a = samples(w);
    NullProgress progress;
    WorkerPool& workers = pool(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        auto spectrum = quelvar::fourierSpectrum(a, 1, w.lines, w.dt, w.deltaOmega, w.n, progress, workers, kernel);
        benchmark::DoNotOptimize(spectrum.maxAmp);
    }
    state.counters["terms_per_s"] =
        benchmark::Counter(static_cast<double>(w.n) * w.lines * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_FourierReferenceDefault(benchmark::State& state) { reference(state, defaults, 1); }
BENCHMARK(BM_FourierReferenceDefault)->Unit(benchmark::kMillisecond);

void BM_FourierReferenceLargestEvery12th(benchmark::State& state) { reference(state, largest, 12); }
BENCHMARK(BM_FourierReferenceLargestEvery12th)->Unit(benchmark::kMillisecond)->Iterations(1);

// The phasor sums on the best vector unit (the fast path before the chirp-z transform).
void BM_FourierFastDefault(benchmark::State& state) { fast(state, defaults, quelvar::FourierKernel::Best); }
BENCHMARK(BM_FourierFastDefault)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(2)->Arg(allCores)->UseRealTime();

void BM_FourierFastLargest(benchmark::State& state) { fast(state, largest, quelvar::FourierKernel::Best); }
BENCHMARK(BM_FourierFastLargest)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(2)->Arg(allCores)->UseRealTime();

// The chirp-z transform (the window's path): FFTs on the calling thread, rows near a tie summed
// again on the pool.
void BM_FourierChirpZDefault(benchmark::State& state) { fast(state, defaults, quelvar::FourierKernel::ChirpZ); }
BENCHMARK(BM_FourierChirpZDefault)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(2)->Arg(allCores)->UseRealTime();

void BM_FourierChirpZLargest(benchmark::State& state) { fast(state, largest, quelvar::FourierKernel::ChirpZ); }
BENCHMARK(BM_FourierChirpZLargest)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(2)->Arg(allCores)->UseRealTime();

// "Accel" with the window's defaults: 30 s at 0.05 s (600 steps) over the 1,000 rows of the
// default spectrum. /0 is the plain loop on the calling thread.
void BM_FourierRebuild(benchmark::State& state) {
    const auto& a = samples(defaults);
    NullProgress progress;
    const auto spectrum =
        quelvar::fourierSpectrum(a, 1, defaults.lines, defaults.dt, defaults.deltaOmega, defaults.n, progress, pool(0));
    WorkerPool& workers = pool(static_cast<unsigned>(state.range(0)));
    for (auto _ : state) {
        auto history =
            quelvar::rebuildFromSpectrum(spectrum.rows, defaults.n, defaults.deltaOmega, 0.05, 30, progress, workers);
        benchmark::DoNotOptimize(history.acc.data());
    }
}
BENCHMARK(BM_FourierRebuild)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(2)->Arg(allCores)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
