#include "fourier/ChirpZ.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

namespace quelvar {

namespace {

constexpr double u = std::numeric_limits<double>::epsilon() / 2;

// 2 pi as three doubles (hi + mid + lo, 2 pi to about 160 bits).
constexpr double twoPiHi = 6.283185307179586232;
constexpr double twoPiMid = 2.449293598294706e-16;

// e^(i phi s) for s = q^2 / 2 (exact), the angle reduced modulo 2 pi in extended precision: the
// product phiHi s is split exactly by fma, so the angle is correct to a few units of roundoff
// whatever its size.
std::complex<double> unitAt(double phiHi, double phiLo, double s) {
    const double hi = phiHi * s;
    const double lo = std::fma(phiHi, s, -hi) + phiLo * s;
    const double turns = std::nearbyint(hi / twoPiHi);
    const double reduced = std::fma(-turns, twoPiHi, hi);  // one rounding of a value below 4
    const double angle = reduced + (lo - turns * twoPiMid);
    return {std::cos(angle), std::sin(angle)};
}

std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

ChirpZ::ChirpZ(double phiHi, double phiLo, std::int32_t j0, std::int32_t j1, std::int64_t K) : j0_(j0), j1_(j1), K_(K) {
    const std::int64_t count = std::int64_t{j1} - j0 + 1;
    length_ = 1;
    while (length_ < count + K - 1) length_ *= 2;
    const std::int64_t reach =
        std::max({std::int64_t{std::abs(j0)}, std::int64_t{std::abs(j1)}, K, K - j0, 1 - std::int64_t{j1}});
    chirps_.resize(static_cast<std::size_t>(reach) + 1);
    for (std::int64_t q = 0; q <= reach; ++q) {
        chirps_[q] = unitAt(phiHi, phiLo, static_cast<double>(q * q) / 2);
    }

    const auto allocate = [this] {
        auto* p = static_cast<std::complex<double>*>(fftw_malloc(sizeof(std::complex<double>) * length_));
        if (p == nullptr) throw std::bad_alloc();
        return p;
    };
    filter_ = allocate();
    try {
        work_ = allocate();
    } catch (...) {
        release();
        throw;
    }
    {
        // FFTW_ESTIMATE leaves the arrays alone; the planner is not thread-safe by itself.
        std::lock_guard<std::mutex> hold(plannerLock());
        const int n = static_cast<int>(length_);
        forward_ = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(work_), reinterpret_cast<fftw_complex*>(work_),
                                    FFTW_FORWARD, FFTW_ESTIMATE);
        backward_ = fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(work_), reinterpret_cast<fftw_complex*>(work_),
                                     FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (forward_ == nullptr || backward_ == nullptr) {
        release();
        throw std::bad_alloc();
    }

    // The filter g[(k' - m) mod L] = conj(chirp(k' - m + 1 - j0)) for k' - m in [-(count - 1), K - 1].
    std::fill(filter_, filter_ + length_, std::complex<double>{});
    for (std::int64_t d = -(count - 1); d <= K - 1; ++d) {
        filter_[(d + length_) % length_] = std::conj(chirp(d + 1 - j0));
    }
    fftw_execute_dft(static_cast<fftw_plan>(forward_), reinterpret_cast<fftw_complex*>(filter_),
                     reinterpret_cast<fftw_complex*>(filter_));

    // The error bound of one FFT of length L = 2^t: Higham, Accuracy and Stability of Numerical
    // Algorithms (2nd ed., 2002), Theorem 24.2: ||fl(F x) - F x||_2 <= ||F x||_2 t eta / (1 - t eta),
    // eta = mu + gamma_4 (sqrt 2 + mu), mu the error of the twiddle factors. That theorem is for the
    // radix-2 Cooley-Tukey FFT; FFTW's codelets order the same sums differently, so the bound is
    // taken 8 times over with mu = 8u (Schatzman, SIAM J. Sci. Comput. 17 (1996) measures FFT errors
    // of O(u sqrt(log L)) rms, far inside it).
    const double t = std::log2(static_cast<double>(length_));
    const double mu = 8 * u;
    const double gamma4 = 4 * u / (1 - 4 * u);
    const double eta = mu + gamma4 * (std::sqrt(2.0) + mu);
    fftError_ = 8 * t * eta / (1 - 8 * t * eta);
    // The filter's entries carry the chirp's error (a few u each) into its FFT as well.
    filterError_ = fftError_ + 6 * u;
    const double members = static_cast<double>(count + K - 1);
    double largest = 0;
    for (std::int64_t i = 0; i < length_; ++i) largest = std::max(largest, std::norm(filter_[i]));
    largest = std::sqrt(largest) * (1 + 2 * u);  // |x| from |x|^2: within 2u
    // sup-norm error <= L2 error = sqrt(L) sqrt(M) eH.
    filterMax_ = largest * (1 + 4 * u) + std::sqrt(static_cast<double>(length_) * members) * filterError_;
}

ChirpZ::~ChirpZ() { release(); }

void ChirpZ::release() {
    std::lock_guard<std::mutex> hold(plannerLock());
    if (forward_ != nullptr) fftw_destroy_plan(static_cast<fftw_plan>(forward_));
    if (backward_ != nullptr) fftw_destroy_plan(static_cast<fftw_plan>(backward_));
    forward_ = backward_ = nullptr;
    fftw_free(filter_);
    fftw_free(work_);
    filter_ = work_ = nullptr;
}

std::complex<double> ChirpZ::chirp(std::int64_t q) const { return chirps_[static_cast<std::size_t>(q < 0 ? -q : q)]; }

double ChirpZ::transform(const std::complex<double>* z, std::complex<double>* y) {
    const std::int64_t count = std::int64_t{j1_} - j0_ + 1;
    double norm1 = 0, norm2 = 0;
    for (std::int64_t m = 0; m < count; ++m) {
        work_[m] = z[m] * chirp(j0_ + m);
        norm1 += std::sqrt(std::norm(z[m])) * (1 + 2 * u);  // no hypot: it is slow, and z is far from overflow
        norm2 += std::norm(z[m]);
    }
    norm1 *= 1 + count * u;
    norm2 = std::sqrt(norm2 * (1 + count * u)) * (1 + u);
    std::fill(work_ + count, work_ + length_, std::complex<double>{});
    fftw_execute_dft(static_cast<fftw_plan>(forward_), reinterpret_cast<fftw_complex*>(work_),
                     reinterpret_cast<fftw_complex*>(work_));
    const double e = fftError_;
    const double L = static_cast<double>(length_);
    const double eC = e + 9 * u;  // the forward FFT of c = z chirp, chirp and product errors included
    double spectrumMax = 0;
    for (std::int64_t i = 0; i < length_; ++i) {
        spectrumMax = std::max(spectrumMax, std::norm(work_[i]));
        work_[i] *= filter_[i];
    }
    spectrumMax = std::sqrt(spectrumMax) * (1 + 2 * u);
    const double cMax = std::min(norm1, spectrumMax * (1 + 4 * u) + std::sqrt(L) * eC * norm2);
    fftw_execute_dft(static_cast<fftw_plan>(backward_), reinterpret_cast<fftw_complex*>(work_),
                     reinterpret_cast<fftw_complex*>(work_));
    const double scale = 1 / L;  // a power of two: exact
    for (std::int64_t k = 0; k < K_; ++k) y[k] = work_[k] * scale * chirp(k + 1);

    // The bound, for every k (|component| <= L2 norm; unnormalised F has ||F x||_2 = sqrt(L) ||x||_2):
    //   c = z o chirp:           ||dc||_2 <= 8u ||z||_2
    //   C = fl(F c):             ||dC||_2 <= sqrt(L) eC ||z||_2,           eC = e + 9u
    //   H = fl(F g):             ||dH||_2 <= sqrt(L) sqrt(M) eH,           M = count + K - 1 entries of 1
    //   P = fl(C o H):           ||dP||_2 <= sqrt(L) (cMax sqrt(M) eH + hMax ||z||_2 (eC + 3u))
    //   L y = fl(F* P):          ||d(L y)||_2 <= sqrt(L) (e ||P||_2 + ||dP||_2), ||P||_2 <= sqrt(L) hMax ||z||_2 (1 + eC)
    //   y o chirp:               + 8u ||z||_1
    // so |dy_k| <= e hMax ||z||_2 (1 + eC) + hMax ||z||_2 (eC + 3u) + cMax sqrt(M) eH + 8u ||z||_1,
    // with cMax = max |C| (<= ||z||_1) and hMax = max |H|, each plus its own error.
    const double members = static_cast<double>(count + K_ - 1);
    const double bound = e * filterMax_ * norm2 * (1 + eC) + filterMax_ * norm2 * (eC + 3 * u) +
                         cMax * std::sqrt(members) * filterError_ + 8 * u * norm1;
    return bound * (1 + 1e-6);
}

}  // namespace quelvar
