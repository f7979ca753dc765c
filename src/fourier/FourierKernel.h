#pragma once
// The fast sums of the Fourier spectrum, for fourierSpectrum in FourierTransform.cpp.
//
// The record is cut into equal segments. Within a segment the phase factors e^(i w k dt) come from
// a table built by a rotating phasor (complex multiplication by e^(i 4 w dt) in four interleaved
// chains); each segment's partial sum is turned by the exact e^(i w j dt) of its first line j, the
// angle w * j * dt computed as the plain sum computes it. Four frequencies share a SIMD vector.

#include <cstdint>
#include <vector>

namespace quelvar {

// Frequencies per kernel call group (one SIMD vector of doubles).
inline constexpr int fourierLanes = 4;

// Lines first..last of a record cut into `segments` pieces of `length` samples, back to back in
// `x`, the last one padded with zeros; `segments` is a multiple of the segments summed together.
struct FourierSegments {
    std::vector<double> x;
    std::int32_t first = 0, last = -1;
    std::int32_t length = 0, segments = 0;
    double dt = 0;
    // Per-term error scale of the fast sums against the plain sum: sqrt(sum a^2) and sum |a| over the lines.
    double norm2 = 0, norm1 = 0;
};

// Expects 1 <= first, last < samples.size() or last < first (no lines), finite samples.
FourierSegments makeFourierSegments(const std::vector<double>& samples, std::int32_t first, std::int32_t last,
                                    double dt);

// Re and Im (the sums times dt) for the frequencies omega[0..count), in rad/s.
void fourierSums(const FourierSegments& record, const double* omega, std::int64_t count, double* re, double* im,
                 bool portable);

// A bound that |fast - plain| stays below for Re and Im of frequency w (statistical, several times
// the standard deviation of the rounding differences: the plain sum's angle w * j * dt is rounded
// twice, its terms and partial sums once each, the phasor table drifts by a few roundings per step).
double fourierSumsErrorBound(const FourierSegments& record, double omega);

}  // namespace quelvar
