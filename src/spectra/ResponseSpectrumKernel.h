#pragma once
// The SIMD kernel of the response spectrum fast path, written once for any vector width.
// ResponseSpectrum.cpp instantiates it for SSE2, ResponseSpectrumAvx2.cpp for AVX2 and
// ResponseSpectrumAvx512.cpp for AVX-512; the kernel itself has internal linkage, so each file keeps its own copy compiled for its own instructions.
//
// One call integrates `lanes` periods of one record: lane j runs the recurrence of period j with
// its own coefficients on the same samples, so a[i] and a[i + 1] are loaded once and broadcast.
// Several independent vectors are interleaved to hide the latency of the u/v chain; u, v and the
// peak stay in registers. Every lane performs exactly the scalar operations of peakResponse in the
// same order, so with -ffp-contract=off the results are those of the scalar loop bit for bit. Only
// the peak that the ordinate needs is kept: max |u| or max |v|.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quelvar::simd {

// Integrates `steps` steps of the record starting at a[0] (a[0] .. a[steps] are read) for every
// lane of `coef` and writes the peak of |u| or of |v| of each lane to `peak`. Coefficients are
// coefficient-major: coefficient m of lane j at coef[m * lanes + j], in the order a11 a12 a21 a22
// b11 b12 b21 b22.
using IntegrateLanes = void(const double* a, std::int64_t steps, const double* coef, double* peak);

// A kernel interleaves up to maxVectors vectors; the instances with fewer vectors serve the last,
// partly filled block of a run of periods.
constexpr int maxVectors = 3;
constexpr int maxWidth = 8;  // doubles per vector of the widest instance (AVX-512)
constexpr int maxLanes = maxWidth * maxVectors;

// The instances of one vector width: [velocity][vectors - 1], velocity = keeps the peak of |v|.
using KernelTable = IntegrateLanes* const[2][maxVectors];

// The AVX2 instances (ResponseSpectrumAvx2.cpp), 4 doubles per vector; call them only where the
// processor has AVX2.
extern KernelTable avx2Kernels;

// The AVX-512 instances (ResponseSpectrumAvx512.cpp), 8 doubles per vector; call them only where the
// processor has AVX-512F and AVX-512DQ and the operating system saves the ZMM registers.
extern KernelTable avx512Kernels;

namespace {

using Double8 = double __attribute__((vector_size(64)));
using Int8 = std::int64_t __attribute__((vector_size(64)));
using Double4 = double __attribute__((vector_size(32)));
using Int4 = std::int64_t __attribute__((vector_size(32)));
using Double2 = double __attribute__((vector_size(16)));
using Int2 = std::int64_t __attribute__((vector_size(16)));

template <class V>
[[gnu::always_inline]] inline V loadVector(const double* p) {
    V value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

template <class V>
[[gnu::always_inline]] inline void storeVector(double* p, V value) {
    std::memcpy(p, &value, sizeof value);
}

template <class V, class Scalar, std::size_t... lane>
[[gnu::always_inline]] inline V broadcast(Scalar x, std::index_sequence<lane...>) {
    return V{((void)lane, x)...};
}

// x in every lane.
template <class V, class Scalar>
[[gnu::always_inline]] inline V broadcast(Scalar x) {
    return broadcast<V>(x, std::make_index_sequence<sizeof(V) / sizeof(Scalar)>{});
}

// `x > peak ? x : peak` lane by lane, which is the scalar "if |u| > Sd then Sd = |u|" (it compiles
// to maxpd, which keeps its second operand whenever the comparison is false).
template <class V>
[[gnu::always_inline]] inline V keepLarger(V x, V peak) {
    return x > peak ? x : peak;
}

#if !defined(__clang__)
// At 8 doubles GCC builds the select as a compare into a mask and a masked move; vmaxpd, with the
// same rule (its second operand unless the first is greater), is one instruction. Only the AVX-512
// instances call it. (clang finds vmaxpd in the select itself.)
template <>
[[gnu::always_inline, gnu::target("avx512f")]] inline Double8 keepLarger(Double8 x, Double8 peak) {
    return __builtin_ia32_maxpd512_mask(x, peak, peak, static_cast<unsigned char>(0xff), 4);
}
#endif

template <class V, class VI, int vectors, bool velocity>
void integrateLanes(const double* a, std::int64_t steps, const double* coef, double* peakOut) {
    constexpr int width = sizeof(V) / sizeof(double);
    constexpr int lanes = width * vectors;
    static_assert(lanes <= maxLanes);
    const VI magnitude = broadcast<VI>(std::int64_t{0x7fffffffffffffff});  // every bit but the sign

    // `held` is the value of the previous step: its peak update is issued after the products of
    // the next step, which keeps the maximum off the critical path of the recurrence. The updates
    // are the same, in the same order; the first one, with the value 0 of the start, changes nothing.
    V u[vectors], v[vectors], held[vectors], peak[vectors];
#pragma GCC unroll 8
    for (int j = 0; j < vectors; ++j) u[j] = v[j] = held[j] = peak[j] = broadcast<V>(0.0);

    V next = broadcast<V>(a[0]);
    for (std::int64_t i = 0; i < steps; ++i) {
        const V a0 = next;
        next = broadcast<V>(a[i + 1]);
        const V a1 = next;
#pragma GCC unroll 8
        for (int j = 0; j < vectors; ++j) {
            const double* c = coef + j * width;
            const V newV = loadVector<V>(c + 2 * lanes) * u[j] + loadVector<V>(c + 3 * lanes) * v[j] +
                           loadVector<V>(c + 6 * lanes) * a0 + loadVector<V>(c + 7 * lanes) * a1;
            const V newU = loadVector<V>(c + 0 * lanes) * u[j] + loadVector<V>(c + 1 * lanes) * v[j] +
                           loadVector<V>(c + 4 * lanes) * a0 + loadVector<V>(c + 5 * lanes) * a1;
            peak[j] = keepLarger(reinterpret_cast<V>(reinterpret_cast<VI>(held[j]) & magnitude), peak[j]);
            u[j] = newU;
            v[j] = newV;
            held[j] = velocity ? newV : newU;
        }
    }
#pragma GCC unroll 8
    for (int j = 0; j < vectors; ++j) {
        peak[j] = keepLarger(reinterpret_cast<V>(reinterpret_cast<VI>(held[j]) & magnitude), peak[j]);
        storeVector(peakOut + j * width, peak[j]);
    }
}

}  // namespace

}  // namespace quelvar::simd
