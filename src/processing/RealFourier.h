#pragma once
// The FFT of a real series (FFTW, r2c) for the processing views and measures, with the plan of
// the last length kept: a second transform of the same length (the record before and after
// processing, its measures) skips planning. FFTW's planner is made thread-safe at start-up
// (fftw_make_planner_thread_safe), so plans made here and elsewhere never overlap.

#include <fftw3.h>

#include <cstddef>
#include <memory>

namespace quelvar {

class RealFourier {
public:
    // Buffers for n samples (n >= 1). Throws quelvar::Error when n is beyond FFTW's lengths or
    // the memory cannot be had.
    explicit RealFourier(std::size_t n);
    ~RealFourier();
    RealFourier(const RealFourier&) = delete;
    RealFourier& operator=(const RealFourier&) = delete;

    double* input() { return in_; }
    // X[k] = sum x[j] exp(-2 pi i k j / n), k = 0 ... n / 2, of the input (which it leaves as it is).
    const fftw_complex* transform();
    std::size_t bins() const { return n_ / 2 + 1; }

    struct Plan;  // a plan of one length, shared by the transforms that run it

private:
    std::size_t n_;
    double* in_ = nullptr;
    fftw_complex* out_ = nullptr;
    std::shared_ptr<Plan> plan_;
};

}  // namespace quelvar
