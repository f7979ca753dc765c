#pragma once
// What the fuzz targets share: taking a fuzz input apart into a few choices and a rest, checking
// a property (a violation aborts, so libFuzzer keeps the input as a crash), a progress sink that
// records its calls and can fail, and a scratch file for the readers that take a path.

#include "base/Error.h"
#include "base/ProgressSink.h"
#include "base/WorkerPool.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelvar::fuzz {

// Takes bytes from the front of a fuzz input; past its end every byte reads 0.
class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::int16_t int16() {
        const auto low = byte();
        const auto high = byte();
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | high << 8));
    }

    // The next 8 bytes as the bits of a double (any value: NaN, infinities, subnormals).
    double rawDouble() {
        unsigned char bytes[8];
        for (unsigned char& b : bytes) b = byte();
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }

    // One of `choices`, picked by the next byte.
    template <class T, std::size_t N>
    T pick(const T (&choices)[N]) {
        return choices[byte() % N];
    }

    std::size_t remaining() const { return size_ - pos_; }

    // The bytes not taken yet, as text.
    std::string_view rest() {
        const std::string_view text(reinterpret_cast<const char*>(data_) + pos_, size_ - pos_);
        pos_ = size_;
        return text;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "Property violated: %s\n", what.c_str());
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) fail(what);
}

// Same bits: the fast paths promise results identical to their references, NaN and -0 included.
inline bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The failure of a run, or nothing; a failure other than quelvar::Error escapes as a crash.
template <class Run>
std::optional<std::string> failureOf(Run run) {
    try {
        run();
        return std::nullopt;
    } catch (const Error& e) {
        return std::string(e.what());
    }
}

// The fixed-seed check of `quelvar.sh fuzz` sets QUELVAR_FUZZ_CHECK: it must find the same inputs
// on every run, so nothing that a target's coverage sees may depend on the clock, the process id
// or the timing of threads.
inline bool fixedCheck() {
    static const bool check = std::getenv("QUELVAR_FUZZ_CHECK") != nullptr;
    return check;
}

// Pools of 0, 1 and 4 workers, by choice % 3, kept for the whole fuzzing run. In the fixed check
// every choice is the pool of 0 workers (the coverage of work spread over threads depends on
// their timing); campaigns and the tests cover the pools of workers.
inline WorkerPool& pool(unsigned choice) {
    static WorkerPool none(0);
    if (fixedCheck()) return none;  // no worker thread is started at all
    static WorkerPool one(1), four(4);
    WorkerPool* const pools[] = {&none, &one, &four};
    return *pools[choice % 3];
}

// The failure of a progress display (a window that throws while it repaints).
struct ProgressFailure : std::runtime_error {
    ProgressFailure() : std::runtime_error("the progress display failed") {}
};

// Records begin(m) as m, advance() as -1 and end(m) as -2 - m; with throwAt > 0 the throwAt-th
// advance() throws ProgressFailure.
class RecordingProgress final : public ProgressSink {
public:
    explicit RecordingProgress(int throwAt = 0) : throwAt_(throwAt) {}
    void begin(int maximum) override { calls.push_back(maximum); }
    void advance() override {
        ++advances;
        if (advances == throwAt_) throw ProgressFailure();
        calls.push_back(-1);
    }
    void end(int maximum) override { calls.push_back(-2 - maximum); }

    std::vector<int> calls;
    int advances = 0;

private:
    int throwAt_;
};

// A file in the temporary folder that an input is written to, for readers that take a path;
// removed when the fuzzer ends.
class ScratchFile {
public:
    // In the fixed check the name is the same on every run, in the folder the check runs in (one of
    // its own); otherwise it carries the process id, in the temporary folder.
    explicit ScratchFile(std::string_view name)
        : path_(fixedCheck() ? std::filesystem::path("quelvar-fuzz-" + std::string(name))
                             : std::filesystem::temp_directory_path() /
                                   ("quelvar-fuzz-" + std::to_string(::getpid()) + "-" + std::string(name))) {}
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& write(std::string_view bytes) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) fail("the scratch file " + path_.string() + " cannot be written");
        return path_;
    }

private:
    std::filesystem::path path_;
};

}  // namespace quelvar::fuzz
