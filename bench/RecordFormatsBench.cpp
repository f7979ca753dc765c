// Reading a 200,000-point record file in each layout of the strong-motion databases, to set beside
// BM_ReadRecordFile of the same program (a 200,000-line file read one value per line).
// BM_ReadLayout reads the file into its samples and their one-per-line text; BM_LoadLayout also
// builds the record table that the record window shows, as "Open/Add Record" does.

#include "records/RecordFormats.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int points = 200'000;

// Fortran's E format without a leading zero, as PEER and BHRC write: "-.1234567E-02".
std::string fortranE(double value, int digits) {
    if (value == 0) return "." + std::string(static_cast<std::size_t>(digits), '0') + "E+00";
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1;
    double mantissa = std::fabs(value) / std::pow(10.0, exponent);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, mantissa);
    if (buffer[0] == '1') {  // rounded up to 1.000...
        mantissa /= 10;
        ++exponent;
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, mantissa);
    }
    char out[64];
    std::snprintf(out, sizeof out, "%s%sE%+03d", value < 0 ? "-" : "", buffer + 1, exponent);
    return out;
}

std::string rightAligned(const std::string& text, int width) {
    return text.size() >= static_cast<std::size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

struct Layout {
    const char* name;
    std::string (*write)(const std::vector<double>&);
};

std::string peer(const std::vector<double>& g) {
    std::string text =
        "PEER NGA STRONG MOTION DATABASE RECORD\r\nBench-01, 01/01/2000, Station, 000\r\n"
        "ACCELERATION TIME SERIES IN UNITS OF G\r\nNPTS= " +
        std::to_string(g.size()) + ", DT=   .0050 SEC\r\n";
    for (std::size_t i = 0; i < g.size(); ++i) {
        text += rightAligned(fortranE(g[i], 7), 15);
        if ((i + 1) % 5 == 0 || i + 1 == g.size()) text += "\r\n";
    }
    return text;
}

std::string knet(const std::vector<double>& g) {
    std::string text =
        "Origin Time       2000/01/01 00:00:00\nLat.              38.0\nLong.             142.0\n"
        "Depth. (km)       24\nMag.              7.0\nStation Code      BEN001\nStation Lat.      38.0\n"
        "Station Long.     141.0\nStation Height(m) 10\nRecord Time       2000/01/01 00:00:15\n"
        "Sampling Freq(Hz) 100Hz\nDuration Time(s)  " +
        std::to_string(g.size() / 100) +
        "\nDir.              N-S\nScale Factor      3920(gal)/6182761\nMax. Acc. (gal)   100\n"
        "Last Correction   2000/01/01 00:00:00\nMemo.\n";
    char field[32];
    for (std::size_t i = 0; i < g.size(); ++i) {
        std::snprintf(field, sizeof field, "%9ld", std::lround(g[i] * 981 / 3920 * 6182761) - 18000);
        text += field;
        if ((i + 1) % 8 == 0 || i + 1 == g.size()) text += " \n";
    }
    return text;
}

std::string esm(const std::vector<double>& g) {
    std::string text =
        "EVENT_ID: BENCH\r\nSTATION_CODE: BEN\r\nSAMPLING_INTERVAL_S: 0.005000\r\nNDATA: " + std::to_string(g.size()) +
        "\r\nSTREAM: HGE\r\nUNITS: cm/s^2\r\nUSER5:\r\n";
    char line[32];
    for (const double value : g) {
        std::snprintf(line, sizeof line, "%e\r\n", value * 981);
        text += line;
    }
    return text;
}

std::string bhrc(const std::vector<double>& g) {
    std::string text =
        "* VOL1DS FILE:  0000/01\r\nInst Type = SSA-2\r\nOrigin Time : 2000/01/01   00:00:00\r\n\r\nL\r\n\r\n"
        "COMP L1\r\nBench                     Station   37.5 N 45.9 E\r\nINSTR PERIOD =  .019 SEC\r\n"
        "NO. OF POINTS = " +
        std::to_string(g.size()) + "      DURATION = " + std::to_string(g.size() / 200) +
        ".000\r\nUNITS ARE SECONDS AND G/10\r\n\r\n"
        "    0    0    0    0    0    0    0    0    0    0    0    0    0    0\r\n"
        "  .193424E-01  .640000E+00  .499200E+02  .000000E+00  .100000E+00  .00\r\n";
    for (std::size_t i = 0; i < g.size(); ++i) {
        text += rightAligned(fortranE(g[i] * 10, 6), 13);
        if ((i + 1) % 10 == 0 || i + 1 == g.size()) text += "\r\n";
    }
    return text + "/&\r\n";
}

std::string columns(const std::vector<double>& g) {
    std::string text = "Bench record, g\r\n";
    char field[24];
    for (std::size_t i = 0; i < g.size(); ++i) {
        std::snprintf(field, sizeof field, "%12.7f", g[i]);
        text += field;
        if ((i + 1) % 8 == 0 || i + 1 == g.size()) text += "\r\n";
    }
    return text;
}

std::string timeColumns(const std::vector<double>& g) {
    std::string text = "Time (s)  Acceleration (g)\r\n";
    char line[48];
    for (std::size_t i = 0; i < g.size(); ++i) {
        std::snprintf(line, sizeof line, "%.3f %.7f\r\n", static_cast<double>(i) * 0.005, g[i]);
        text += line;
    }
    return text;
}

// USGS SMC: the 11 text lines, 48 integers (the 17th the points), 50 reals (the 2nd the rate),
// one comment line, the samples in cm/s^2 as 8E10.4 with one exponent digit ("-2.2223E+0").
std::string smc(const std::vector<double>& g) {
    std::string text = "2 CORRECTED ACCELEROGRAM\r\n";
    for (int k = 1; k < 11; ++k) text += "*\r\n";
    char field[32];
    for (int k = 0; k < 48; ++k) {
        std::snprintf(field, sizeof field, "%10d", k == 15 ? 1 : k == 16 ? static_cast<int>(g.size()) : -32768);
        text += field;
        if (k % 8 == 7) text += "\r\n";
    }
    for (int k = 0; k < 50; ++k) {
        text += k == 1 ? "  0.2000000E+03" : "  0.1700000E+39";
        if (k % 5 == 4) text += "\r\n";
    }
    text += "|bench record\r\n";
    for (std::size_t i = 0; i < g.size(); ++i) {
        std::snprintf(field, sizeof field, "%.4E", g[i] * 981);
        std::string value = field;  // "-2.2223E+00": one exponent digit as SMC writes it
        const std::size_t mark = value.find('E');
        value = value.substr(0, mark + 2) + std::to_string(std::abs(std::stoi(value.substr(mark + 1))));
        text += rightAligned(value, 10);
        if ((i + 1) % 8 == 0 || i + 1 == g.size()) text += "\r\n";
    }
    return text;
}

// CESMD V2, one channel: its text header, the acceleration block (8f10.5, cm/s^2) and the end line.
std::string csmipV2(const std::vector<double>& g) {
    const std::string points = std::to_string(g.size());
    std::string text = "Corrected accelerogram   00000-B0000-00001.00       Chan  1:  360 Deg    from\r\n"
                       "Station No. 00000   37.973N, 122.038W    Etna    s/n 0000  (3 Chns of  3 at Sta)\r\n" +
                       points + " points of instrument- and baseline-corrected accel, veloc and displ data\r\n"
                                "At equally-spaced intervals of    .005  sec.\r\n" +
                       points + " points of accel data equally spaced at  .005 sec, in cm/sec2. (8f10.5)\r\n";
    char field[32];
    for (std::size_t i = 0; i < g.size(); ++i) {
        std::snprintf(field, sizeof field, "%10.5f", g[i] * 981);
        text += field;
        if ((i + 1) % 8 == 0 || i + 1 == g.size()) text += "\r\n";
    }
    return text + "/&  ----------  End of data for channel  1  ----------\r\n";
}

// COSMOS V2c: its first line, the rate in samples/sec, the data line and one value a line (1E15.6).
std::string cosmosV2c(const std::vector<double>& g) {
    std::string text = "Corrected acceleration    (Format v01.20 with 13 text lines) Src: bench\r\n"
                       "| Sample rate: 200.000 samples/sec\r\n" +
                       std::to_string(g.size()) + " acceleration pts, approx 1000 secs, units=cm/sec2(04),Format=(1E15.6)\r\n";
    for (const double value : g) text += rightAligned(fortranE(value * 981, 6), 15) + "\r\n";
    return text + "End-of-data for Chan  1 acceleration\r\n";
}

const Layout layouts[] = {{"PEER NGA", peer},      {"K-NET", knet},         {"ESM", esm},
                          {"BHRC", bhrc},          {"columns", columns},    {"time and acceleration", timeColumns},
                          {"USGS SMC", smc},       {"CESMD V2", csmipV2},   {"COSMOS V2c", cosmosV2c}};

class LayoutFiles {
public:
    LayoutFiles() {
        fs::create_directories(folder_);
        std::mt19937 random(21);
        std::normal_distribution<double> acceleration(0.0, 0.05);
        std::vector<double> g(points);
        for (double& value : g) value = acceleration(random);
        for (const Layout& layout : layouts) {
            const fs::path path = folder_ / (std::string(layout.name) + ".txt");
            std::ofstream(path, std::ios::binary) << layout.write(g);
            paths_.push_back(path);
        }
    }
    ~LayoutFiles() { fs::remove_all(folder_); }

    const fs::path& path(std::size_t layout) const { return paths_[layout]; }

private:
    fs::path folder_ = fs::temp_directory_path() / ("quelvar-bench-layouts-" + std::to_string(::getpid()));
    std::vector<fs::path> paths_;
};

const LayoutFiles& files() {
    static const LayoutFiles instance;
    return instance;
}

void BM_ReadLayout(benchmark::State& state) {
    const auto layout = static_cast<std::size_t>(state.range(0));
    const fs::path& path = files().path(layout);
    for (auto _ : state) {
        std::vector<quelvar::LayoutRecord> records = quelvar::readRecordLayoutFile(path);
        if (records.size() != 1 || records[0].samples.size() != points) state.SkipWithError("not read in its layout");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetLabel(layouts[layout].name);
    state.SetItemsProcessed(state.iterations() * points);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_ReadLayout)->DenseRange(0, std::size(layouts) - 1)->Unit(benchmark::kMillisecond);

void BM_LoadLayout(benchmark::State& state) {
    const auto layout = static_cast<std::size_t>(state.range(0));
    const fs::path& path = files().path(layout);
    for (auto _ : state) {
        std::vector<quelvar::LayoutRecord> records = quelvar::readRecordLayoutFile(path);
        quelvar::RecordTable table = quelvar::layoutTable(std::move(records.at(0)));
        benchmark::DoNotOptimize(table.peak());
    }
    state.SetLabel(layouts[layout].name);
    state.SetItemsProcessed(state.iterations() * points);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(path)));
}
BENCHMARK(BM_LoadLayout)->DenseRange(0, std::size(layouts) - 1)->Unit(benchmark::kMillisecond);

}  // namespace
