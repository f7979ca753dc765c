#include "fourier/FourierKernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelvar {

namespace {

// Four doubles, one frequency each. Written with the compiler's vector extension, so the same code
// becomes AVX2 in a function compiled for it and pairs of SSE2 operations elsewhere; products and
// sums are rounded one by one (no fused multiply-add), so both kernels give the same bits.
typedef double Lanes __attribute__((vector_size(32)));

// Longest segment: a segment costs one exact sine and cosine per frequency; a longer one makes the
// phasor table longer (built once per frequency) and its drift larger.
constexpr std::int32_t maxSegmentLength = 2048;
// Segments summed together, sharing each table entry.
constexpr std::int32_t segmentsTogether = 4;
// Table entries built and used at a time, so the table stays in the first-level cache.
constexpr std::int32_t tileLength = 256;

// One vector in memory. Outside AVX code the compiler aligns the vector type to 16 bytes only, so
// the alignment that the AVX loads and stores take for granted is stated here.
struct alignas(32) Block {
    Lanes v;
};

// Re and Im (times dt) of four frequencies. `acc` holds 2 x segments blocks, `table` 2 x tileLength.
[[gnu::always_inline]] inline void groupSums(const FourierSegments& r, const double* omega, double* re, double* im,
                                             Block* acc, Block* table) {
    const std::int32_t K = r.length, S = r.segments;
    const double dt = r.dt;

    // Rotation by one sample, e^(i w dt), with the rounding of w * dt corrected to first order.
    Lanes r1c, r1s;
    for (int f = 0; f < fourierLanes; ++f) {
        const double hi = omega[f] * dt;
        const double lo = std::fma(omega[f], dt, -hi);
        const double c = std::cos(hi), s = std::sin(hi);
        r1c[f] = c - s * lo;
        r1s[f] = s + c * lo;
    }
    const Lanes r2c = r1c * r1c - r1s * r1s, r2s = r1c * r1s + r1s * r1c;
    const Lanes r3c = r2c * r1c - r2s * r1s, r3s = r2c * r1s + r2s * r1c;
    const Lanes r4c = r2c * r2c - r2s * r2s, r4s = r2c * r2s + r2s * r2c;
    // The phasors of table entries k, k + 1, k + 2, k + 3: four chains stepping by e^(i 4 w dt).
    const Lanes zero = {0.0, 0.0, 0.0, 0.0}, one = {1.0, 1.0, 1.0, 1.0};
    Lanes pc[4] = {one, r1c, r2c, r3c};
    Lanes ps[4] = {zero, r1s, r2s, r3s};

    for (std::int32_t s = 0; s < 2 * S; ++s) acc[s].v = zero;

    Block* tc = table;
    Block* ts = table + tileLength;
    for (std::int32_t k0 = 0; k0 < K; k0 += tileLength) {
        const std::int32_t len = std::min(tileLength, K - k0);
        for (std::int32_t t = 0; t < len; t += 4) {
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q) {
                tc[t + q].v = pc[q];
                ts[t + q].v = ps[q];
                const Lanes c = pc[q] * r4c - ps[q] * r4s;
                const Lanes sn = pc[q] * r4s + ps[q] * r4c;
                pc[q] = c;
                ps[q] = sn;
            }
        }
        for (std::int32_t s0 = 0; s0 < S; s0 += segmentsTogether) {
            const double* x0 = r.x.data() + static_cast<std::size_t>(s0) * K + k0;
            const double* x1 = x0 + K;
            const double* x2 = x1 + K;
            const double* x3 = x2 + K;
            Lanes ar0 = acc[2 * s0].v, ai0 = acc[2 * s0 + 1].v;
            Lanes ar1 = acc[2 * s0 + 2].v, ai1 = acc[2 * s0 + 3].v;
            Lanes ar2 = acc[2 * s0 + 4].v, ai2 = acc[2 * s0 + 5].v;
            Lanes ar3 = acc[2 * s0 + 6].v, ai3 = acc[2 * s0 + 7].v;
            for (std::int32_t t = 0; t < len; ++t) {
                const Lanes c = tc[t].v, sn = ts[t].v;
                const double b0 = x0[t], b1 = x1[t], b2 = x2[t], b3 = x3[t];
                ar0 += b0 * c;
                ai0 += b0 * sn;
                ar1 += b1 * c;
                ai1 += b1 * sn;
                ar2 += b2 * c;
                ai2 += b2 * sn;
                ar3 += b3 * c;
                ai3 += b3 * sn;
            }
            acc[2 * s0].v = ar0, acc[2 * s0 + 1].v = ai0;
            acc[2 * s0 + 2].v = ar1, acc[2 * s0 + 3].v = ai1;
            acc[2 * s0 + 4].v = ar2, acc[2 * s0 + 5].v = ai2;
            acc[2 * s0 + 6].v = ar3, acc[2 * s0 + 7].v = ai3;
        }
    }

    // Each segment turned by the exact phase of its first line, angle as the plain sum forms it.
    Lanes sumRe = zero, sumIm = zero;
    for (std::int32_t s = 0; s < S; ++s) {
        const std::int32_t j = r.first + s * K;
        if (j > r.last) break;  // only padding from here on
        Lanes c, sn;
        for (int f = 0; f < fourierLanes; ++f) {
            const double angle = omega[f] * j * dt;
            c[f] = std::cos(angle);
            sn[f] = std::sin(angle);
        }
        const Lanes pr = acc[2 * s].v, pi = acc[2 * s + 1].v;
        sumRe += c * pr - sn * pi;
        sumIm += sn * pr + c * pi;
    }
    sumRe *= dt;
    sumIm *= dt;
    for (int f = 0; f < fourierLanes; ++f) {
        re[f] = sumRe[f];
        im[f] = sumIm[f];
    }
}

__attribute__((target("avx2"))) void groupSumsAvx2(const FourierSegments& r, const double* omega, double* re,
                                                   double* im, Block* acc, Block* table) {
    groupSums(r, omega, re, im, acc, table);
}

// SSE2, which every x86-64 processor has.
void groupSumsPortable(const FourierSegments& r, const double* omega, double* re, double* im, Block* acc,
                       Block* table) {
    groupSums(r, omega, re, im, acc, table);
}

bool avx2Supported() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

}  // namespace

FourierSegments makeFourierSegments(const std::vector<double>& samples, std::int32_t first, std::int32_t last,
                                    double dt) {
    FourierSegments r;
    r.first = first;
    r.last = last;
    r.dt = dt;
    if (last < first) return r;
    const std::int64_t lines = std::int64_t{last} - first + 1;
    const std::int64_t perGroup = std::int64_t{segmentsTogether} * maxSegmentLength;
    const std::int64_t groups = (lines + perGroup - 1) / perGroup;
    r.segments = static_cast<std::int32_t>(groups * segmentsTogether);
    r.length = static_cast<std::int32_t>((lines + r.segments - 1) / r.segments);
    r.x.assign(static_cast<std::size_t>(r.segments) * r.length, 0.0);
    std::copy(samples.begin() + first, samples.begin() + last + 1, r.x.begin());
    double squares = 0;
    for (std::int64_t j = 0; j < lines; ++j) {
        squares += r.x[j] * r.x[j];
        r.norm1 += std::fabs(r.x[j]);
    }
    r.norm2 = std::sqrt(squares);
    return r;
}

void fourierSums(const FourierSegments& record, const double* omega, std::int64_t count, double* re, double* im,
                 bool portable) {
    if (count <= 0) return;
    if (record.segments == 0) {
        std::fill(re, re + count, 0.0);
        std::fill(im, im + count, 0.0);
        return;
    }
    const bool avx2 = !portable && avx2Supported();
    std::vector<Block> scratch(2 * static_cast<std::size_t>(record.segments) + 2 * tileLength);
    Block* acc = scratch.data();
    Block* table = acc + 2 * record.segments;
    for (std::int64_t g = 0; g < count; g += fourierLanes) {
        const std::int64_t lanes = std::min<std::int64_t>(fourierLanes, count - g);
        // A short last group repeats its last frequency; the repeats are not kept.
        double w[fourierLanes], groupRe[fourierLanes], groupIm[fourierLanes];
        for (int f = 0; f < fourierLanes; ++f) w[f] = omega[g + std::min<std::int64_t>(f, lanes - 1)];
        if (avx2) {
            groupSumsAvx2(record, w, groupRe, groupIm, acc, table);
        } else {
            groupSumsPortable(record, w, groupRe, groupIm, acc, table);
        }
        std::copy(groupRe, groupRe + lanes, re + g);
        std::copy(groupIm, groupIm + lanes, im + g);
    }
}

double fourierSumsErrorBound(const FourierSegments& record, double omega) {
    if (record.last < record.first) return 0;
    constexpr double u = std::numeric_limits<double>::epsilon() / 2;
    constexpr double sigmas = 8;
    const double largestAngle = std::fabs(omega * record.last * record.dt);
    // Per term: the plain sum's angle (two roundings) and the anchor's, the sine or cosine, the
    // product, and the phasor table (a few roundings per step of its chain).
    const double perTerm = 4 * largestAngle + 2 * record.length + 8;
    // The plain sum adds its terms one by one: each partial sum rounded once (|partial| <= sum |a|).
    const double lines = record.last - record.first + 1.0;
    return sigmas * u * std::fabs(record.dt) * (perTerm * record.norm2 + std::sqrt(lines) * record.norm1);
}

}  // namespace quelvar
