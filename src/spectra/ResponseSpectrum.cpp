// Response spectra by the piecewise-exact recurrence: the straightforward loop, and the fast path
// that integrates several periods at once in SIMD lanes and spreads blocks of periods over a pool.
//
// This file is compiled with -ffp-contract=off: every product and sum is rounded on its own, in the
// order written, so the SIMD lanes reproduce the scalar loop bit for bit.

#include "spectra/ResponseSpectrum.h"

#include "base/Error.h"
#include "spectra/ResponseSpectrumKernel.h"
#include "text/Numbers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <exception>
#include <string>

namespace quelvar {

namespace {

constexpr double twoPi = 6.28318530717958;
constexpr double pi = 3.14159265358979;

const char* componentName(Component component) { return component == Component::X ? "X" : "Y"; }

// Number of recurrence steps of a record from `first` to `last` (i = first while i < last - 1).
std::int64_t stepCount(std::int64_t first, std::int64_t last) { return std::max<std::int64_t>(0, last - 1 - first); }

// A record with steps reads a[first] .. a[last - 1]; its lines must lie inside the series.
bool recordInside(std::size_t size, std::int64_t first, std::int64_t last) {
    return stepCount(first, last) == 0 || (first >= 0 && last < static_cast<std::int64_t>(size));
}

void requireRecord(const std::vector<double>& series, int quake, Component component, std::int64_t first,
                   std::int64_t last) {
    if (recordInside(series.size(), first, last)) return;
    throw Error(
        "The record of earthquake " + std::to_string(quake) + ", component " + componentName(component) + ", lines " +
        std::to_string(first) + " to " + std::to_string(last) + ", lies outside its series " +
        (series.empty() ? std::string("(which is empty)") : "(lines 0 to " + std::to_string(series.size() - 1) + ")"));
}

void requirePeriodIndex(std::int64_t k, std::int32_t specCount) {
    if (k <= specCount) return;
    throw Error("The period grid has more than " + std::to_string(specCount) +
                " periods, the number of design spectrum ordinates: period " + std::to_string(k) +
                " has no place in the spectrum");
}

void requireSpectrumSize(std::int32_t specCount) {
    if (specCount >= 0) return;
    throw Error("The number of design spectrum ordinates is negative (" + std::to_string(specCount) + ")");
}

// The ordinate of `quantity` from the peaks; wd = r w as in makeStepCoefficients.
double ordinate(SpectrumQuantity quantity, double T, double beta, const PeakResponse& peak) {
    switch (quantity) {
        case SpectrumQuantity::Displacement: return peak.sd;
        case SpectrumQuantity::Velocity: return peak.sv;
        case SpectrumQuantity::PseudoVelocity:
        case SpectrumQuantity::PseudoAcceleration: break;
    }
    const double w = twoPi / T;
    const double r = std::sqrt(1 - beta * beta);
    const double wd = r * w;
    return quantity == SpectrumQuantity::PseudoVelocity ? wd * peak.sd : wd * wd * peak.sd;
}

// The data of one earthquake that both paths read, with its output arrays created anew.
struct Quake {
    int number = 0;
    const std::vector<double>* accX = nullptr;
    const std::vector<double>* accY = nullptr;
    std::vector<double>* respX = nullptr;
    std::vector<double>* respY = nullptr;
    double dt = 0;
    std::int64_t first = 0, last = 0;
};

// Earthquakes 1 to 3 are those of the 2800 windows, created empty where the list does not reach
// them yet; beyond them, the pairs the list holds.
QuakePair& quakeOf(ProjectState& state, int n) {
    const int held = std::max(maxQuakes, static_cast<int>(state.quakes.size()));
    if (n < 1 || n > held)
        throw Error("Earthquake " + std::to_string(n) + " does not exist (1 to " + std::to_string(held) + ")");
    return state.quake(n);
}

Quake startQuake(ProjectState& state, int n, std::int32_t specCount) {
    requireSpectrumSize(specCount);
    Quake quake;
    quake.number = n;
    QuakePair& pair = quakeOf(state, n);
    quake.respX = &pair.respX;
    quake.respY = &pair.respY;
    quake.accX = &pair.accX;
    quake.accY = &pair.accY;
    quake.dt = pair.dt;
    quake.first = pair.firstLine;
    quake.last = pair.lastLine;
    quake.respX->assign(static_cast<std::size_t>(specCount) + 1, 0.0);
    quake.respY->assign(static_cast<std::size_t>(specCount) + 1, 0.0);
    return quake;
}

// The arguments makeStepCoefficients accepts; the same failure as makeStepCoefficients otherwise.
void requireStepArguments(double T, double beta, double dt) {
    if (!(beta >= 0 && beta < 1))
        throw Error("The damping ratio must be at least 0 and less than 1; it is " + shortestText(beta));
    if (!(T > 0 && std::isfinite(T))) throw Error("The period must be greater than 0; it is " + shortestText(T) + " s");
    if (!(dt > 0 && std::isfinite(dt)))
        throw Error("The time step of the record must be greater than 0; it is " + shortestText(dt) + " s");
}

// ---- Kernel choice -----------------------------------------------------------------------------

// SSE2, which every x86-64 processor has: 2 doubles per vector.
template <int vectors, bool velocity>
constexpr simd::IntegrateLanes* portable = simd::integrateLanes<simd::Double2, simd::Int2, vectors, velocity>;

simd::KernelTable portableKernels = {
    {portable<1, false>, portable<2, false>, portable<3, false>},
    {portable<1, true>, portable<2, true>, portable<3, true>},
};

struct Kernel {
    int width;                       // doubles per vector
    const simd::KernelTable* table;  // the instances for this width
    int lanes() const { return width * simd::maxVectors; }
};

#if defined(__x86_64__) || defined(__i386__)
// AVX-512F/DQ in the processor, and the operating system saving the opmask and the whole ZMM
// registers on a context switch (XCR0 bits 1, 2, 5, 6 and 7; Intel SDM vol. 1, 15.2, "Detection of
// AVX-512 Foundation Instructions").
bool avx512Usable() {
    if (!__builtin_cpu_supports("avx512f") || !__builtin_cpu_supports("avx512dq")) return false;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE)) return false;
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    constexpr unsigned zmmState = 0xe6;
    return (low & zmmState) == zmmState;
}
#endif

struct Support {
    bool avx2 = false;
    bool avx512 = false;
};

const Support& support() {
#if defined(__x86_64__) || defined(__i386__)
    static const Support found{__builtin_cpu_supports("avx2") != 0, avx512Usable()};
#else
    static const Support found;
#endif
    return found;
}

ResponseKernel resolve(ResponseKernel choice) {
    if (choice != ResponseKernel::Best) return choice;
    if (support().avx512) return ResponseKernel::Avx512;
    if (support().avx2) return ResponseKernel::Avx2;
    return ResponseKernel::Portable;
}

Kernel kernelFor(ResponseKernel choice) {
    switch (resolve(choice)) {
        case ResponseKernel::Avx512:
            if (!support().avx512) throw Error("This processor does not run the AVX-512 response spectrum kernel");
            return {8, &simd::avx512Kernels};
        case ResponseKernel::Avx2:
            if (!support().avx2) throw Error("This processor does not run the AVX2 response spectrum kernel");
            return {4, &simd::avx2Kernels};
        case ResponseKernel::Best:
        case ResponseKernel::Portable: break;
    }
    return {2, &portableKernels};
}

// ---- Fast path ---------------------------------------------------------------------------------
//
// A plan first walks the grid of every earthquake with the scalar loop of the reference (periods by
// repeated addition, the same checks in the same order) and stops where the reference would fail.
// The periods of all earthquakes then form one run of units on the pool, each earthquake padded to
// whole blocks so that every chunk starts at a block; each chunk computes the coefficients of its
// periods and integrates them block by block, lanes = periods.

struct QuakePlan {
    Quake quake;                  // its arrays, created anew (unless that failed: then no periods)
    std::vector<double> periods;  // T of the periods it completes
    std::int64_t offset = 0;      // its first unit in the run, a multiple of the lanes
};

struct Plan {
    std::vector<QuakePlan> quakes;  // every earthquake the reference begins, in order
    std::int64_t units = 0;         // periods of every earthquake, each padded to whole blocks
    std::int64_t periods = 0;       // periods of every earthquake
    std::exception_ptr failure;     // what the reference raises, after the last earthquake's periods
    bool failingX = false;          // the reference stores the X ordinate of the failing period first
    double failingT = 0;
};

Plan makePlan(ProjectState& state, double beta, std::int32_t maxnumberfile, std::int32_t specCount, int lanes) {
    Plan plan;
    for (int n = 1; n <= maxnumberfile && !plan.failure; ++n) {
        QuakePlan& entry = plan.quakes.emplace_back();
        entry.offset = plan.units;
        bool yStage = false;
        try {
            entry.quake = startQuake(state, n, specCount);
            const Quake& quake = entry.quake;
            std::int64_t k = 1;
            double T = state.specTStart;
            while (T <= state.specTEnd) {
                yStage = false;
                plan.failingT = T;
                requireStepArguments(T, beta, quake.dt);
                requireRecord(*quake.accX, n, Component::X, quake.first, quake.last);
                requirePeriodIndex(k, specCount);
                yStage = true;
                requireRecord(*quake.accY, n, Component::Y, quake.first, quake.last);
                entry.periods.push_back(T);
                ++k;
                T = T + state.specStep;
            }
        } catch (...) {
            plan.failure = std::current_exception();
            plan.failingX = yStage;
        }
        const auto count = static_cast<std::int64_t>(entry.periods.size());
        plan.periods += count;
        plan.units += (count + lanes - 1) / lanes * lanes;
    }
    return plan;
}

// Ordinates of periods [begin, end) of one earthquake (indices into its period list), both
// components, block by block of up to kernel.lanes() periods.
void integratePeriods(const Kernel& kernel, const QuakePlan& entry, double beta, SpectrumQuantity quantity,
                      std::int64_t begin, std::int64_t end) {
    const Quake& quake = entry.quake;
    const std::int64_t steps = stepCount(quake.first, quake.last);
    alignas(64) double coef[8 * simd::maxLanes];
    alignas(64) double peak[simd::maxLanes];
    const bool velocity = quantity == SpectrumQuantity::Velocity;  // the ordinate needs Sv, else Sd
    for (std::int64_t block = begin; block < end; block += kernel.lanes()) {
        const int count = static_cast<int>(std::min<std::int64_t>(kernel.lanes(), end - block));
        const int vectors = (count + kernel.width - 1) / kernel.width;
        const int lanes = vectors * kernel.width;
        for (int j = 0; j < lanes; ++j) {
            // Lanes past the end get zero coefficients: they stay at rest and are not stored.
            const StepCoefficients c =
                j < count ? makeStepCoefficients(entry.periods[block + j], beta, quake.dt) : StepCoefficients{};
            const double values[8] = {c.a11, c.a12, c.a21, c.a22, c.b11, c.b12, c.b21, c.b22};
            for (int m = 0; m < 8; ++m) coef[m * lanes + j] = values[m];
        }
        for (Component component : {Component::X, Component::Y}) {
            const std::vector<double>& a = *(component == Component::X ? quake.accX : quake.accY);
            std::vector<double>& resp = *(component == Component::X ? quake.respX : quake.respY);
            if (steps > 0)
                (*kernel.table)[velocity][vectors - 1](a.data() + quake.first, steps, coef, peak);
            else
                std::fill(peak, peak + lanes, 0.0);
            for (int j = 0; j < count; ++j)  // the ordinate reads the one peak it needs
                resp[block + j + 1] = ordinate(quantity, entry.periods[block + j], beta, {peak[j], peak[j]});
        }
    }
}

// Units [begin, end) of the run, split where one earthquake ends and the next begins; returns the
// number of periods they hold.
std::int64_t integrateUnits(const Kernel& kernel, const Plan& plan, double beta, SpectrumQuantity quantity,
                            std::int64_t begin, std::int64_t end) {
    std::int64_t periods = 0;
    for (const QuakePlan& entry : plan.quakes) {
        const std::int64_t first = std::max(begin, entry.offset);
        const std::int64_t last = std::min(end, entry.offset + static_cast<std::int64_t>(entry.periods.size()));
        if (first >= last) continue;
        integratePeriods(kernel, entry, beta, quantity, first - entry.offset, last - entry.offset);
        periods += last - first;
    }
    return periods;
}

// Blocks per chunk. Each chunk costs a hand-over between threads, and the workers finish together
// when they get equal shares: of one to 32 chunks per worker, the most chunks whose slowest worker
// has at most 2 % more blocks than with one chunk each. Without workers, the calling thread runs
// about eight chunks, so that progress moves while it works.
std::int64_t chunkBlocks(std::int64_t blocks, unsigned workers) {
    const auto ceilDiv = [](std::int64_t x, std::int64_t y) { return (x + y - 1) / y; };
    if (workers == 0) return std::max<std::int64_t>(1, ceilDiv(blocks, 8));
    const auto slowest = [&](std::int64_t size) { return ceilDiv(ceilDiv(blocks, size), workers) * size; };
    const std::int64_t fewest = std::max<std::int64_t>(1, ceilDiv(blocks, workers));
    std::int64_t best = fewest;
    for (std::int64_t perWorker = 2; perWorker <= 32; ++perWorker) {
        const std::int64_t size = std::max<std::int64_t>(1, ceilDiv(blocks, perWorker * workers));
        if (slowest(size) * 50 <= slowest(fewest) * 51) best = size;
    }
    return best;
}

// Replays the reference's progress calls as periods finish: begin(specCount) for each earthquake,
// then advance() once per completed period of it. A sink that throws ends the run as a failing
// chunk would: the pool stops handing out chunks, lets the ones in hand end and raises it.
class ProgressReplay {
public:
    ProgressReplay(ProgressSink& sink, const Plan& plan, std::int32_t specCount)
        : sink_(sink), plan_(plan), specCount_(specCount) {}

    // Everything up to `periods` finished periods.
    void reach(std::int64_t periods) {
        while (reported_ < periods) {
            if (!started_ || inQuake_ == static_cast<std::int64_t>(plan_.quakes[quake_].periods.size())) {
                nextQuake();
            } else {
                sink_.advance();
                ++reported_;
                ++inQuake_;
            }
        }
    }

    // The begin calls of the earthquakes that follow the last finished unit without periods.
    void finish() {
        while (quake_ + (started_ ? 1 : 0) < plan_.quakes.size()) nextQuake();
    }

private:
    void nextQuake() {
        if (started_) ++quake_;
        started_ = true;
        inQuake_ = 0;
        sink_.begin(specCount_);
    }

    ProgressSink& sink_;
    const Plan& plan_;
    std::int32_t specCount_;
    std::size_t quake_ = 0;
    bool started_ = false;
    std::int64_t inQuake_ = 0;
    std::int64_t reported_ = 0;
};

}  // namespace

std::vector<ResponseKernel> availableResponseKernels() {
    std::vector<ResponseKernel> kernels{ResponseKernel::Portable};
    if (support().avx2) kernels.push_back(ResponseKernel::Avx2);
    if (support().avx512) kernels.push_back(ResponseKernel::Avx512);
    return kernels;
}

const char* responseKernelName(ResponseKernel kernel) {
    switch (resolve(kernel)) {
        case ResponseKernel::Avx512: return "AVX-512";
        case ResponseKernel::Avx2: return "AVX2";
        case ResponseKernel::Best:
        case ResponseKernel::Portable: break;
    }
    return "portable (SSE2)";
}

StepCoefficients makeStepCoefficients(double T, double beta, double dt) {
    requireStepArguments(T, beta, dt);

    const double w = twoPi / T;
    const double r = std::sqrt(1 - beta * beta);
    const double wd = r * w;
    const double E = std::exp(-beta * w * dt);
    const double S = std::sin(wd * dt);
    const double C = std::cos(wd * dt);
    const double P = T * T / (4 * pi * pi);

    StepCoefficients c;
    c.a11 = E * (beta / r * S + C);
    c.a12 = E * S / wd;
    c.a21 = -E * w * S / r;
    c.a22 = E * (C - beta / r * S);
    c.b11 = -P * (E * (((1 - 2 * beta * beta) / (dt * wd) - beta / r) * S - (2 * beta / (dt * w) + 1) * C) +
                  2 * beta / (w * dt));
    c.b12 = -P * (E * ((2 * beta * beta - 1) / (dt * wd) * S + 2 * beta / (dt * w) * C) + 1 - 2 * beta / (w * dt));
    c.b21 = -P * (E * ((beta / (r * dt) + w / r) * S + C / dt) - 1 / dt);
    c.b22 = -(P / dt) * (1 - E * (beta / r * S + C));
    return c;
}

PeakResponse peakResponse(const std::vector<double>& a, int first, int last, const StepCoefficients& c) {
    if (!recordInside(a.size(), first, last))
        throw Error("The record lines " + std::to_string(first) + " to " + std::to_string(last) +
                    " lie outside the series of " + std::to_string(a.size()) + " values");
    // u[i], v[i] of the recurrence; each step needs only the previous pair.
    double u = 0, v = 0;
    PeakResponse peak;
    for (std::int64_t i = first; i < std::int64_t{last} - 1; ++i) {
        const double newV = c.a21 * u + c.a22 * v + c.b21 * a[i] + c.b22 * a[i + 1];
        const double newU = c.a11 * u + c.a12 * v + c.b11 * a[i] + c.b12 * a[i + 1];
        u = newU;
        v = newV;
        if (std::abs(u) > peak.sd) peak.sd = std::abs(u);
        if (std::abs(v) > peak.sv) peak.sv = std::abs(v);
    }
    return peak;
}

void computeResponseSpectraReference(ProjectState& state, double beta, std::int32_t maxnumberfile,
                                     SpectrumQuantity quantity, ProgressSink& progress) {
    const std::int32_t specCount = state.specCount;
    for (int n = 1; n <= maxnumberfile; ++n) {
        progress.begin(specCount);
        const Quake quake = startQuake(state, n, specCount);
        std::int64_t k = 1;
        double T = state.specTStart;
        while (T <= state.specTEnd) {
            const StepCoefficients c = makeStepCoefficients(T, beta, quake.dt);
            requireRecord(*quake.accX, n, Component::X, quake.first, quake.last);
            const PeakResponse x =
                peakResponse(*quake.accX, static_cast<int>(quake.first), static_cast<int>(quake.last), c);
            requirePeriodIndex(k, specCount);
            (*quake.respX)[k] = ordinate(quantity, T, beta, x);
            requireRecord(*quake.accY, n, Component::Y, quake.first, quake.last);
            const PeakResponse y =
                peakResponse(*quake.accY, static_cast<int>(quake.first), static_cast<int>(quake.last), c);
            (*quake.respY)[k] = ordinate(quantity, T, beta, y);
            ++k;
            progress.advance();
            T = T + state.specStep;
        }
    }
    progress.end(specCount);
}

void computeResponseSpectra(ProjectState& state, double beta, std::int32_t maxnumberfile, SpectrumQuantity quantity,
                            ProgressSink& progress, WorkerPool& pool, ResponseKernel kernelChoice) {
    const Kernel kernel = kernelFor(kernelChoice);
    const std::int32_t specCount = state.specCount;
    const Plan plan = makePlan(state, beta, maxnumberfile, specCount, kernel.lanes());
    // The calling thread computes beside the workers.
    const unsigned threads = pool.workers() == 0 ? 0 : pool.workers() + 1;
    const std::int64_t grain = chunkBlocks(plan.units / kernel.lanes(), threads) * kernel.lanes();

    // Progress counts periods, which the chunks add up as they finish (the pool counts padded units).
    std::atomic<std::int64_t> finished{0};
    ProgressReplay replay(progress, plan, specCount);
    pool.run(
        plan.units, grain,
        [&](std::int64_t begin, std::int64_t end) {
            finished += integrateUnits(kernel, plan, beta, quantity, begin, end);
        },
        [&](std::int64_t) { replay.reach(finished.load()); });
    replay.reach(plan.periods);
    replay.finish();

    if (plan.failingX) {
        const QuakePlan& entry = plan.quakes.back();
        const Quake& quake = entry.quake;
        const PeakResponse x = peakResponse(*quake.accX, static_cast<int>(quake.first), static_cast<int>(quake.last),
                                            makeStepCoefficients(plan.failingT, beta, quake.dt));
        (*quake.respX)[entry.periods.size() + 1] = ordinate(quantity, plan.failingT, beta, x);
    }
    if (plan.failure) std::rethrow_exception(plan.failure);
    progress.end(specCount);
}

void computeResponseSpectra(ProjectState& state, double beta, std::int32_t maxnumberfile, SpectrumQuantity quantity,
                            ProgressSink& progress) {
    computeResponseSpectra(state, beta, maxnumberfile, quantity, progress, WorkerPool::shared());
}

}  // namespace quelvar
