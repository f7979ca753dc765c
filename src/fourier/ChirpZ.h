#pragma once
// The chirp-z (Bluestein) transform over an evenly spaced grid, by FFTW:
//   y_k = sum_{j = j0..j1} z_j e^(i phi j k),  k = 1..K,
// for a phase step phi given as an unevaluated sum phiHi + phiLo (so that phi = dw x dt is exact).
// L. I. Bluestein, "A linear filtering approach to the computation of the discrete Fourier
// transform", IEEE Trans. Audio Electroacoust. 18 (1970); j k = (j^2 + k^2 - (k - j)^2) / 2 turns the
// sum into a cyclic convolution of length L >= (j1 - j0 + 1) + K - 1, a power of two.

#include <complex>
#include <cstdint>
#include <vector>

namespace quelvar {

// One ChirpZ at a time on a thread: its FFT arrays are the thread's own, kept for the next one.
class ChirpZ {
public:
    // Expects j0 <= j1, K >= 1, |j|, K below 2^26 (so that q^2 / 2 is exact in a double).
    ChirpZ(double phiHi, double phiLo, std::int32_t j0, std::int32_t j1, std::int64_t K);
    ChirpZ(const ChirpZ&) = delete;
    ChirpZ& operator=(const ChirpZ&) = delete;

    // y[0..K) for k = 1..K from z[0..j1 - j0] (z[m] is z_(j0 + m)); returns a bound on
    // |y_k - exact y_k| that holds for every k (see ChirpZ.cpp for its derivation).
    double transform(const std::complex<double>* z, std::complex<double>* y);

    std::int64_t size() const { return length_; }

private:
    std::complex<double> chirp(std::int64_t q) const;
    void release();  // e^(i phi q^2 / 2), |q| <= the table's end

    std::int32_t j0_, j1_;
    std::int64_t K_, length_;
    std::vector<std::complex<double>> chirps_;  // e^(i phi q^2 / 2), q = 0..max(|j|, K, |k - j|)
    std::complex<double>* filter_ = nullptr;    // FFT of the conjugate chirp, laid out cyclically (the thread's)
    std::complex<double>* work_ = nullptr;      // the thread's
    double filterMax_ = 0;                      // max |FFT of the filter| plus its error
    double filterError_ = 0;                    // relative L2 error of the filter's FFT (eH below)
    double fftError_ = 0;                       // relative L2 error bound of one FFT of length L
    void* forward_ = nullptr;
    void* backward_ = nullptr;
};

}  // namespace quelvar
