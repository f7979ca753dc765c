// Reading a pair of 200,000-line record files into their tables and building the scaled series
// of an earthquake from them, as the record window does on loading and on Show Diagram.

#include "base/ProjectState.h"
#include "records/RecordFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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
        benchmark::DoNotOptimize(project.accX1.data());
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
        benchmark::DoNotOptimize(project.accX1.data());
    }
    state.SetBytesProcessed(state.iterations() * (record.bytes(record.x()) + record.bytes(record.y())));
}
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
