// Reading and writing the numbers of record files: one sample per line, as a record of a
// hundred thousand lines is loaded and its spectra are exported.

#include "text/Numbers.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Acceleration samples in g as recorders and other programs write them.
std::vector<std::string> recordLines() {
    std::mt19937 random(7);
    std::normal_distribution<double> acceleration(0.0, 0.05);
    std::vector<std::string> lines;
    char buffer[64];
    for (int i = 0; i < 4096; ++i) {
        const double value = acceleration(random);
        switch (i % 4) {
            case 0: std::snprintf(buffer, sizeof buffer, "%.6f", value); break;
            case 1: std::snprintf(buffer, sizeof buffer, "  %.7E  ", value); break;
            case 2: std::snprintf(buffer, sizeof buffer, "\t%.5e\t0.01", value); break;
            default: std::snprintf(buffer, sizeof buffer, "%.15g", value); break;
        }
        lines.emplace_back(buffer);
    }
    return lines;
}

std::vector<double> recordValues() {
    std::vector<double> values;
    for (const auto& line : recordLines()) values.push_back(quelvar::leadingNumber(line));
    return values;
}

void BM_LeadingNumber(benchmark::State& state) {
    const auto lines = recordLines();
    for (auto _ : state) {
        for (const auto& line : lines) benchmark::DoNotOptimize(quelvar::leadingNumber(line));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_LeadingNumber);

void BM_ShortestText(benchmark::State& state) {
    const auto values = recordValues();
    for (auto _ : state) {
        for (double value : values) benchmark::DoNotOptimize(quelvar::shortestText(value));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_ShortestText);

// The same texts written into a caller's buffer, as the scaled column of a record table is.
void BM_ShortestTextInBuffer(benchmark::State& state) {
    const auto values = recordValues();
    char buffer[quelvar::shortestTextCapacity];
    for (auto _ : state) {
        for (double value : values) {
            benchmark::DoNotOptimize(quelvar::shortestText(value, buffer));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_ShortestTextInBuffer);

// The "0.00000000" columns of the spectrum exports.
void BM_FormatPattern8(benchmark::State& state) {
    const auto values = recordValues();
    for (auto _ : state) {
        for (double value : values) benchmark::DoNotOptimize(quelvar::formatPattern(value, 8));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(BM_FormatPattern8);

}  // namespace

BENCHMARK_MAIN();
