#pragma once
// The SIMD kernels of the pair spectra fast path, written once for any vector width.
// PairSpectraFast.cpp instantiates them for SSE2, PairSpectraAvx2.cpp for AVX2 and
// PairSpectraAvx512.cpp for AVX-512; like
// ResponseSpectrumKernel.h they have internal linkage and touch only raw arrays, so each file keeps
// its own copy compiled for its own instructions and no standard library code is instantiated
// for AVX2.
//
// Lane j of a call runs period j of a block with its own coefficients on the same samples. Every
// lane performs exactly the scalar operations of pairdetail::integrateHistory in the same order,
// so with -ffp-contract=off the histories and peaks are those of the reference bit for bit.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace quelvar::pairsimd {

// The peak a component keeps: of |u|, of |v| or of |-(2 zeta w v + w^2 u)|.
enum PeakKind : int { PeakU = 0, PeakV = 1, PeakA = 2 };

// Coefficients are coefficient-major, coefficient m of lane j at coef[m * lanes + j], in the order
// a11 a12 a21 a22 b11 b12 b21 b22, 2 zeta w, w^2.
constexpr int coefficientCount = 10;

// The state of a block between calls, lane-minor (entry k of lane j at [k * lanes + j]): u and v of
// x, u and v of y, the kept peak of x and of y (not with the rotation), and for the rotation the
// largest |ux|, |uy|, |ux + uy|, |ux - uy| of the samples weighed so far; extremeAt holds the
// sample number (1, 2, ...) of each of the four.
// All zero at rest.
constexpr int stateCount = 10;

// With the rotation, one sample in trackEvery is weighed as an extreme (any samples give a lower
// bound; fewer cost less), and the peaks of x and y are not kept: they are D(0) and D(90 degrees).
constexpr int trackEvery = 4;

// Integrates steps start ... start + steps - 1 of x (and y), reading samples a[start] ...
// a[start + steps], from `state` on. With `rotate`, hist receives ux and uy of the samples
// start + 1 ... start + steps (sample start + 1 + i of lane j at hist[i * lanes + j]).
using IntegratePair = void(const double* ax, const double* ay, std::int64_t start, std::int64_t steps,
                           const double* coef, double* state, std::int64_t* extremeAt, double* histX, double* histY);

// The slabs of a lane's inner polygon: a sample q with |nx qx + ny qy| < limit for every slab is
// inside the polygon; limit 0 drops nothing.
constexpr int slabCount = 4;

// For every lane, the rows i of hist that can hold a peak: ux^2 + uy^2 times (1 + 1e-12) at least
// bound2[j], and outside at least one of the lane's slabs (slab k of lane j: nx, ny, limit at
// slabs[(3 k + 0, 1, 2) * lanes + j]). Writes their row numbers to survivors[j * rows + ...] and
// their count to count[j].
using FilterPair = void(const double* histX, const double* histY, std::int64_t rows, const double* bound2,
                        const double* slabs, std::int32_t* survivors, std::int64_t* count);

// For each point, |x c[k] + y s[k]| at every angle k, each larger than peak[k] replacing it.
using ProjectPoints = void(const double* x, const double* y, std::int64_t count, const double* c, const double* s,
                           double* peak);

constexpr int maxVectors = 2;
constexpr int maxLanes = 8 * maxVectors;  // 8 doubles per vector at the widest (AVX-512)

// [kind][withY][rotate][vectors - 1]; rotate needs withY and PeakU (the rotated measures come from
// u alone; the slots of the other kinds with rotate are empty).
struct KernelSet {
    IntegratePair* integrate[3][2][2][maxVectors];
    FilterPair* filter[maxVectors];
    ProjectPoints* project;
};

// The AVX2 instances (PairSpectraAvx2.cpp), 4 doubles per vector; call them only where the
// processor has AVX2.
extern const KernelSet avx2Kernels;

// The AVX-512 instances (PairSpectraAvx512.cpp), 8 doubles per vector; call them only where the
// processor has AVX-512F/DQ and the operating system saves the ZMM registers.
extern const KernelSet avx512Kernels;

namespace {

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

template <class V, class Scalar>
[[gnu::always_inline]] inline V broadcast(Scalar x) {
    return broadcast<V>(x, std::make_index_sequence<sizeof(V) / sizeof(Scalar)>{});
}

// "if (x > peak) peak = x", lane by lane.
template <class V>
[[gnu::always_inline]] inline V keepLarger(V x, V peak) {
    return x > peak ? x : peak;
}

template <class V, class VI>
[[gnu::always_inline]] inline V magnitude(V x) {
    const VI bits = broadcast<VI>(std::int64_t{0x7fffffffffffffff});  // every bit but the sign
    return reinterpret_cast<V>(reinterpret_cast<VI>(x) & bits);
}

// Whether any lane of a comparison's mask is set: one movemask where the instructions have it.
template <class V, class VI>
[[gnu::always_inline]] inline bool anyLane(VI mask) {
#if defined(__AVX__)
    if constexpr (sizeof(V) == 32) return __builtin_ia32_movmskpd256(reinterpret_cast<V>(mask)) != 0;
#endif
#if defined(__SSE2__)
    if constexpr (sizeof(V) == 16) return __builtin_ia32_movmskpd(reinterpret_cast<V>(mask)) != 0;
#endif
    std::int64_t flag = 0;
    for (std::size_t k = 0; k < sizeof(V) / sizeof(double); ++k) flag |= mask[k];
    return flag != 0;
}

template <class V, class VI, int kind>
[[gnu::always_inline]] inline V kept(V u, V v, V twoZetaW, V w2) {
    if constexpr (kind == PeakU) return magnitude<V, VI>(u);
    if constexpr (kind == PeakV) return magnitude<V, VI>(v);
    return magnitude<V, VI>(twoZetaW * v + w2 * u);
}

template <class V, class VI, int vectors, int kind, bool withY, bool rotate>
void integratePair(const double* ax, const double* ay, std::int64_t start, std::int64_t steps, const double* coef,
                   double* state, std::int64_t* extremeAt, double* histX, double* histY) {
    constexpr int width = sizeof(V) / sizeof(double);
    constexpr int lanes = width * vectors;
    static_assert(lanes <= maxLanes);
    static_assert(withY || !rotate);
    V c[coefficientCount][vectors];
    V ux[vectors], vx[vectors], uy[vectors], vy[vectors], px[vectors], py[vectors];
    V e[4][vectors];
    VI at[4][vectors];
    const auto load = [&](int k, int j) { return loadVector<V>(state + k * lanes + j * width); };
#pragma GCC unroll 8
    for (int j = 0; j < vectors; ++j) {
        for (int m = 0; m < coefficientCount; ++m) c[m][j] = loadVector<V>(coef + m * lanes + j * width);
        ux[j] = load(0, j);
        vx[j] = load(1, j);
        uy[j] = load(2, j);
        vy[j] = load(3, j);
        px[j] = load(4, j);
        py[j] = load(5, j);
        for (int d = 0; d < 4; ++d) {
            e[d][j] = load(6 + d, j);
            std::memcpy(&at[d][j], extremeAt + d * lanes + j * width, sizeof(VI));
        }
    }
    V nextX = broadcast<V>(ax[start]);
    V nextY = withY ? broadcast<V>(ay[start]) : broadcast<V>(0.0);
    // One step; `track` (with rotate) also weighs the sample as an extreme.
    const auto step = [&]<bool track>(std::int64_t i, std::bool_constant<track>) {
        const V x0 = nextX;
        nextX = broadcast<V>(ax[start + i + 1]);
        const V x1 = nextX;
        V y0{}, y1{};
        if constexpr (withY) {
            y0 = nextY;
            nextY = broadcast<V>(ay[start + i + 1]);
            y1 = nextY;
        }
#pragma GCC unroll 8
        for (int j = 0; j < vectors; ++j) {
            {
                const V newV = c[2][j] * ux[j] + c[3][j] * vx[j] + c[6][j] * x0 + c[7][j] * x1;
                const V newU = c[0][j] * ux[j] + c[1][j] * vx[j] + c[4][j] * x0 + c[5][j] * x1;
                ux[j] = newU;
                vx[j] = newV;
                if constexpr (!rotate) px[j] = keepLarger(kept<V, VI, kind>(newU, newV, c[8][j], c[9][j]), px[j]);
            }
            if constexpr (withY) {
                const V newV = c[2][j] * uy[j] + c[3][j] * vy[j] + c[6][j] * y0 + c[7][j] * y1;
                const V newU = c[0][j] * uy[j] + c[1][j] * vy[j] + c[4][j] * y0 + c[5][j] * y1;
                uy[j] = newU;
                vy[j] = newV;
                if constexpr (!rotate) py[j] = keepLarger(kept<V, VI, kind>(newU, newV, c[8][j], c[9][j]), py[j]);
            }
            if constexpr (rotate) {
                storeVector(histX + i * lanes + j * width, ux[j]);
                storeVector(histY + i * lanes + j * width, uy[j]);
                if constexpr (track) {
                    const VI sample = broadcast<VI>(start + i + 1);
                    const V d[4] = {magnitude<V, VI>(ux[j]), magnitude<V, VI>(uy[j]),
                                    magnitude<V, VI>(ux[j] + uy[j]), magnitude<V, VI>(ux[j] - uy[j])};
#pragma GCC unroll 4
                    for (int k = 0; k < 4; ++k) {
                        const VI larger = d[k] > e[k][j];
                        e[k][j] = larger ? d[k] : e[k][j];
                        at[k][j] = larger ? sample : at[k][j];
                    }
                }
            }
        }
    };
    std::int64_t i = 0;
    if constexpr (rotate)
        for (; i + trackEvery <= steps; i += trackEvery) {
#pragma GCC unroll 8
            for (int k = 0; k + 1 < trackEvery; ++k) step(i + k, std::false_type{});
            step(i + trackEvery - 1, std::true_type{});
        }
    for (; i < steps; ++i) step(i, std::bool_constant<rotate>{});
    const auto store = [&](int k, int j, V value) { storeVector(state + k * lanes + j * width, value); };
#pragma GCC unroll 8
    for (int j = 0; j < vectors; ++j) {
        store(0, j, ux[j]);
        store(1, j, vx[j]);
        store(2, j, uy[j]);
        store(3, j, vy[j]);
        store(4, j, px[j]);
        store(5, j, py[j]);
        for (int d = 0; d < 4; ++d) {
            store(6 + d, j, e[d][j]);
            std::memcpy(extremeAt + d * lanes + j * width, &at[d][j], sizeof(VI));
        }
    }
}

template <class V, class VI, int vectors>
void filterPair(const double* histX, const double* histY, std::int64_t rows, const double* bound2,
                const double* slabs, std::int32_t* survivors, std::int64_t* count) {
    constexpr int width = sizeof(V) / sizeof(double);
    constexpr int lanes = width * vectors;
    const V margin = broadcast<V>(1 + 1e-12);
    V bound[vectors], n[slabCount][3][vectors];
    std::int64_t found[lanes];
    for (int j = 0; j < lanes; ++j) found[j] = 0;
#pragma GCC unroll 8
    for (int j = 0; j < vectors; ++j) {
        bound[j] = loadVector<V>(bound2 + j * width);
        for (int k = 0; k < slabCount; ++k)
            for (int m = 0; m < 3; ++m) n[k][m][j] = loadVector<V>(slabs + (3 * k + m) * lanes + j * width);
    }
    for (std::int64_t i = 0; i < rows; ++i) {
        V x[vectors], y[vectors];
        VI far[vectors], anyFar{};
#pragma GCC unroll 8
        for (int j = 0; j < vectors; ++j) {
            x[j] = loadVector<V>(histX + i * lanes + j * width);
            y[j] = loadVector<V>(histY + i * lanes + j * width);
            const V r2 = x[j] * x[j] + y[j] * y[j];
            far[j] = (r2 * margin) >= bound[j];
            anyFar |= far[j];
        }
        if (!anyLane<V, VI>(anyFar)) continue;  // the common case: every lane's sample inside its circle
#pragma GCC unroll 8
        for (int j = 0; j < vectors; ++j) {
            VI outside = magnitude<V, VI>(n[0][0][j] * x[j] + n[0][1][j] * y[j]) >= n[0][2][j];
#pragma GCC unroll 4
            for (int k = 1; k < slabCount; ++k)
                outside |= magnitude<V, VI>(n[k][0][j] * x[j] + n[k][1][j] * y[j]) >= n[k][2][j];
            const VI reach = far[j] & outside;
            if (!anyLane<V, VI>(reach)) continue;  // or inside its polygon
            for (int k = 0; k < width; ++k)
                if (reach[k]) {
                    const int lane = j * width + k;
                    survivors[lane * rows + found[lane]++] = static_cast<std::int32_t>(i);
                }
        }
    }
    for (int j = 0; j < lanes; ++j) count[j] = found[j];
}

template <class V, class VI>
void projectPoints(const double* x, const double* y, std::int64_t count, const double* c, const double* s,
                   double* peak) {
    constexpr int width = sizeof(V) / sizeof(double);
    constexpr int angles = 180;
    static_assert(angles % width == 0);
    V best[angles / width];
    for (int k = 0; k < angles / width; ++k) best[k] = loadVector<V>(peak + k * width);
    for (std::int64_t p = 0; p < count; ++p) {
        const V px = broadcast<V>(x[p]), py = broadcast<V>(y[p]);
#pragma GCC unroll 4
        for (int k = 0; k < angles / width; ++k)
            best[k] = keepLarger(magnitude<V, VI>(px * loadVector<V>(c + k * width) + py * loadVector<V>(s + k * width)),
                                 best[k]);
    }
    for (int k = 0; k < angles / width; ++k) storeVector(peak + k * width, best[k]);
}

// Every instance of one vector width; the projection onto the 180 angles takes a vector PV that
// divides them (AVX-512 projects 4 at a time).
template <class V, class VI, class PV = V, class PVI = VI>
constexpr KernelSet kernelSet() {
    KernelSet set{};
    [&]<int... v>(std::integer_sequence<int, v...>) {
        ((set.filter[v] = filterPair<V, VI, v + 1>), ...);
        set.project = projectPoints<PV, PVI>;
        ((set.integrate[PeakU][0][0][v] = integratePair<V, VI, v + 1, PeakU, false, false>), ...);
        ((set.integrate[PeakV][0][0][v] = integratePair<V, VI, v + 1, PeakV, false, false>), ...);
        ((set.integrate[PeakA][0][0][v] = integratePair<V, VI, v + 1, PeakA, false, false>), ...);
        ((set.integrate[PeakU][1][0][v] = integratePair<V, VI, v + 1, PeakU, true, false>), ...);
        ((set.integrate[PeakV][1][0][v] = integratePair<V, VI, v + 1, PeakV, true, false>), ...);
        ((set.integrate[PeakA][1][0][v] = integratePair<V, VI, v + 1, PeakA, true, false>), ...);
        ((set.integrate[PeakU][1][1][v] = integratePair<V, VI, v + 1, PeakU, true, true>), ...);
    }(std::make_integer_sequence<int, maxVectors>{});
    return set;
}

using Double8 = double __attribute__((vector_size(64)));
using Int8 = std::int64_t __attribute__((vector_size(64)));
using Double4 = double __attribute__((vector_size(32)));
using Int4 = std::int64_t __attribute__((vector_size(32)));
using Double2 = double __attribute__((vector_size(16)));
using Int2 = std::int64_t __attribute__((vector_size(16)));

}  // namespace

}  // namespace quelvar::pairsimd
