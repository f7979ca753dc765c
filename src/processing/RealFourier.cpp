#include "processing/RealFourier.h"

#include "base/Error.h"

#include <limits>
#include <mutex>

namespace quelvar {

struct RealFourier::Plan {
    std::size_t n = 0;
    fftw_plan plan = nullptr;
    ~Plan() {
        if (plan != nullptr) fftw_destroy_plan(plan);
    }
};

namespace {

// FFTW's planner made thread-safe before main() starts any thread, so that the plans made here
// and those made elsewhere in the program (under their own locks) never overlap.
[[maybe_unused]] const bool plannerSafe = (fftw_make_planner_thread_safe(), true);

std::mutex cacheMutex;
std::shared_ptr<RealFourier::Plan>& lastPlan() {
    static std::shared_ptr<RealFourier::Plan> plan;
    return plan;
}

}  // namespace

RealFourier::RealFourier(std::size_t n) : n_(n) {
    if (n < 1 || n > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw Error("The record is too long for its Fourier spectrum.");
    in_ = fftw_alloc_real(n);
    out_ = fftw_alloc_complex(bins());
    if (in_ == nullptr || out_ == nullptr) {
        fftw_free(in_);
        fftw_free(out_);
        throw Error("The record is too long for its Fourier spectrum.");
    }
    std::lock_guard<std::mutex> lock(cacheMutex);
    std::shared_ptr<Plan>& cached = lastPlan();
    if (!cached || cached->n != n) {
        auto fresh = std::make_shared<Plan>();
        fresh->n = n;
        // FFTW_ESTIMATE leaves the arrays alone; the plan runs on any arrays of fftw_alloc's alignment.
        fresh->plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), in_, out_, FFTW_ESTIMATE);
        if (fresh->plan == nullptr) {
            fftw_free(in_);
            fftw_free(out_);
            throw Error("The record is too long for its Fourier spectrum.");
        }
        cached = fresh;
    }
    plan_ = cached;
}

RealFourier::~RealFourier() {
    {
        // The last holder of a replaced plan destroys it, under the planner's lock.
        std::lock_guard<std::mutex> lock(cacheMutex);
        plan_.reset();
    }
    fftw_free(in_);
    fftw_free(out_);
}

const fftw_complex* RealFourier::transform() {
    // The new-array execute: thread-safe on a shared plan; r2c of a 1-d plan keeps its input.
    fftw_execute_dft_r2c(plan_->plan, in_, out_);
    return out_;
}

}  // namespace quelvar
