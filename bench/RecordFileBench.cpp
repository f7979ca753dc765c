// Reading a pair of 200,000-line record files into their tables and building the scaled series
// of an earthquake from them, as the record window does on loading and on Show Diagram.

#include "base/ProjectState.h"
#include "records/RecordFile.h"
#include "text/TextFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int recordLines = 200'000;

// A record file of samples like "-0.0123456" with CR LF line ends, in the temporary folder.
class RecordFiles {
public:
    RecordFiles() {
        fs::create_directories(folder_);
        write(x_, 11);
        write(y_, 12);
    }
    ~RecordFiles() { fs::remove_all(folder_); }

    const fs::path& x() const { return x_; }
    const fs::path& y() const { return y_; }
    std::int64_t bytes(const fs::path& path) const { return static_cast<std::int64_t>(fs::file_size(path)); }

private:
    static void write(const fs::path& path, unsigned seed) {
        std::mt19937 random(seed);
        std::normal_distribution<double> acceleration(0.0, 0.05);
        std::string text;
        char buffer[32];
        for (int i = 0; i < recordLines; ++i) {
            std::snprintf(buffer, sizeof buffer, "%.7f\r\n", acceleration(random));
            text += buffer;
        }
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path folder_ = fs::temp_directory_path() / ("quelvar-bench-records-" + std::to_string(::getpid()));
    fs::path x_ = folder_ / "x.txt";
    fs::path y_ = folder_ / "y.txt";
};

const RecordFiles& files() {
    static const RecordFiles instance;
    return instance;
}

void BM_ReadRecordFile(benchmark::State& state) {
    const auto& record = files();
    for (auto _ : state) {
        quelvar::RecordTable table = quelvar::readRecordFile(record.x(), 1);
        benchmark::DoNotOptimize(table.peak());
    }
    state.SetBytesProcessed(state.iterations() * record.bytes(record.x()));
}
BENCHMARK(BM_ReadRecordFile)->Unit(benchmark::kMillisecond);

// The yardstick for BM_ReadRecordFile: a plain loop over the same file's bytes, already in
// memory, that finds each line end with memchr, reads the line's number with std::from_chars and
// keeps the largest magnitude. It keeps no table, knows only the "-0.0123456" form of this file
// and does not read the file (BM_ReadRecordFile does).
void BM_FromCharsLoop(benchmark::State& state) {
    const auto& record = files();
    const std::string text = quelvar::readTextFile(record.x());
    for (auto _ : state) {
        const char* p = text.data();
        const char* const end = p + text.size();
        double peak = 0;
        while (p < end) {
            const auto* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!lineEnd) lineEnd = end;
            double value = 0;
            std::from_chars(p, lineEnd, value);
            peak = std::max(peak, std::fabs(value));
            p = lineEnd + 1;
        }
        benchmark::DoNotOptimize(peak);
    }
    state.SetBytesProcessed(state.iterations() * record.bytes(record.x()));
}
BENCHMARK(BM_FromCharsLoop)->Unit(benchmark::kMillisecond);

// Both components read and built over all their lines. The peak is changed and a scaling factor
// applied, so that the scaled texts have their full 15 digits (the slowest case).
void BM_ReadAndBuildSeries(benchmark::State& state) {
    const auto& record = files();
    quelvar::ProjectState project;
    for (auto _ : state) {
        quelvar::RecordTable x = quelvar::readRecordFile(record.x(), 1);
        quelvar::RecordTable y = quelvar::readRecordFile(record.y(), 1);
        quelvar::RecordPeaks peaks{x.peak(), y.peak(), x.peak(), y.peak()};
        quelvar::changePeak(peaks, 0.35);
        quelvar::buildSeries(project, 1, x, y, peaks, 1.3, 1, recordLines);
        benchmark::DoNotOptimize(project.accX1().data());
    }
    state.SetBytesProcessed(state.iterations() * (record.bytes(record.x()) + record.bytes(record.y())));
}
BENCHMARK(BM_ReadAndBuildSeries)->Unit(benchmark::kMillisecond);

// The building alone, on tables already read, with the same scaling.
void BM_BuildSeries(benchmark::State& state) {
    const auto& record = files();
    quelvar::ProjectState project;
    quelvar::RecordTable x = quelvar::readRecordFile(record.x(), 1);
    quelvar::RecordTable y = quelvar::readRecordFile(record.y(), 1);
    quelvar::RecordPeaks peaks{x.peak(), y.peak(), x.peak(), y.peak()};
    quelvar::changePeak(peaks, 0.35);
    for (auto _ : state) {
        quelvar::buildSeries(project, 1, x, y, peaks, 1.3, 1, recordLines);
        benchmark::DoNotOptimize(project.accX1().data());
    }
    state.SetBytesProcessed(state.iterations() * (record.bytes(record.x()) + record.bytes(record.y())));
}
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
