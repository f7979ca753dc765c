// Choosing a suite from a folder: 1,000 pairs of PEER AT2 files of 10,000 samples at dt 0.005 s
// (filtered noise under a rise and a decay, made once into a scratch folder), the 111 NGA-West2
// periods, 5 % damping, short periods refined linearly, the ASCE 7-16 rule at T = 1 s against an
// ASCE 7 target; a pool of 3 workers and the calling thread (4 threads).
//   BM_SelectGeoMean   a first selection, geometric mean, an empty cache: every spectrum computed
//   BM_SelectRotD100   the same with RotD100
//   BM_SelectCached    a second selection on the same folder with another target (geometric mean):
//                      the files read and checked, every spectrum from the cache
// Pin the run to 4 cores (taskset -c 0-3) for the figure the README gives. The scratch folder is
// $TMPDIR/quelvar-select-bench (about 320 MB), removed at the end.

#include "base/ProgressSink.h"
#include "base/WorkerPool.h"
#include "scaling/SuiteSelection.h"
#include "text/TextFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace quelvar;
namespace fs = std::filesystem;

constexpr int samples = 10000;
constexpr double dt = 0.005;
constexpr int pairCount = 1000;

const fs::path& scratch() {
    static const fs::path folder = fs::temp_directory_path() / "quelvar-select-bench";
    return folder;
}

std::string at2(int pair, const char* component, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::string text = "PEER NGA STRONG MOTION DATABASE RECORD\r\nEvent " + std::to_string(pair / 7) +
                       ", 01/01/2000, Station " + std::to_string(pair) + ", " + component +
                       "\r\nACCELERATION TIME SERIES IN UNITS OF G\r\n";
    char line[64];
    std::snprintf(line, sizeof line, "NPTS= %7d, DT= %8.4f SEC\r\n", samples, dt);
    text += line;
    double low = 0, band = 0;
    for (int i = 0; i < samples; ++i) {
        low = 0.8 * low + noise(random);
        band = 0.7 * band + low;
        const double t = i * dt;
        std::snprintf(line, sizeof line, "%15.7E", band * std::min(1.0, t / 4) * std::exp(-0.1 * std::max(0.0, t - 30)));
        text += line;
        if ((i + 1) % 5 == 0 || i + 1 == samples) text += "\r\n";
    }
    return text;
}

const fs::path& records() {
    static const fs::path folder = [] {
        const fs::path f = scratch() / "records";
        fs::remove_all(scratch());
        fs::create_directories(f);
        for (int p = 0; p < pairCount; ++p) {
            const std::string stem = (f / ("RSN" + std::to_string(p + 1))).string();
            writeTextFile(stem + "_000.AT2", at2(p, "000", 2 * p + 1));
            writeTextFile(stem + "_090.AT2", at2(p, "090", 2 * p + 2));
        }
        return f;
    }();
    return folder;
}

SuiteSettings settings(PairMeasure measure, double sds) {
    SuiteSettings s;
    s.target.kind = TargetKind::Asce7;
    s.target.asce7 = {sds, 0.6, 8, false};
    s.rule = SuiteRule::Asce7_16;
    s.structurePeriod = 1;
    applyRuleDefaults(s);
    s.measure.measure = measure;
    return s;
}

void firstSelection(benchmark::State& state, PairMeasure measure) {
    const fs::path& folder = records();
    WorkerPool pool(3);
    NullProgress quiet;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(scratch() / "cache");
        state.ResumeTiming();
        const SuiteSelection s = selectFromFolder(folder, settings(measure, 1.0), {}, quiet, pool, scratch() / "cache");
        benchmark::DoNotOptimize(s.candidates.data());
        if (s.candidates.size() != pairCount) state.SkipWithError("pairs missing");
    }
}

void BM_SelectGeoMean(benchmark::State& state) { firstSelection(state, PairMeasure::GeoMean); }
void BM_SelectRotD100(benchmark::State& state) { firstSelection(state, PairMeasure::RotD100); }

void BM_SelectCached(benchmark::State& state) {
    const fs::path& folder = records();
    WorkerPool pool(3);
    NullProgress quiet;
    fs::remove_all(scratch() / "cache");
    selectFromFolder(folder, settings(PairMeasure::GeoMean, 1.0), {}, quiet, pool, scratch() / "cache");
    for (auto _ : state) {
        const SuiteSelection s =
            selectFromFolder(folder, settings(PairMeasure::GeoMean, 0.7), {}, quiet, pool, scratch() / "cache");
        if (s.spectraFromCache != pairCount) state.SkipWithError("not from the cache");
    }
}

BENCHMARK(BM_SelectGeoMean)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SelectRotD100)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SelectCached)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(scratch());
    return 0;
}
