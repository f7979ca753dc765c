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

// Entries between directly computed chirps; see chirpError below.
constexpr std::int64_t chirpAnchor = 16;

// The error of a chirp of the table against e^(i phi q^2 / 2): an anchor within 4u (angle within a
// few u, cos and sin within an ulp); each step's factor r within 4u + 7u s after s steps (one
// complex product within sqrt(2) gamma_2 < 2.9u, Higham 2002, Lemma 3.5), so after b < 16 steps
// 4u + sum_(s < b) (7u + 7u s) <= 4u + 7bu + 3.5 b^2 u < 900u.
constexpr double chirpError = 1000 * u;

// (a + ib)(c + id), plainly, without the library's checks for infinities.
inline std::complex<double> multiply(std::complex<double> x, std::complex<double> y) {
    return {x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real()};
}

std::mutex& plannerLock() {
    static std::mutex lock;
    return lock;
}

// The arrays and plans of the last length used on this thread, kept from call to call: a fresh
// megabyte per call costs more in page faults than the transforms themselves.
struct Workspace {
    std::int64_t length = 0;
    std::complex<double>* filter = nullptr;
    std::complex<double>* work = nullptr;
    fftw_plan forward = nullptr, backward = nullptr;

    void clear() {
        std::lock_guard<std::mutex> hold(plannerLock());
        if (forward != nullptr) fftw_destroy_plan(forward);
        if (backward != nullptr) fftw_destroy_plan(backward);
        fftw_free(filter);
        fftw_free(work);
        forward = backward = nullptr;
        filter = work = nullptr;
        length = 0;
    }
    ~Workspace() { clear(); }
};

Workspace& workspaceFor(std::int64_t length) {
    thread_local Workspace space;
    if (space.length == length) return space;
    space.clear();
    const auto bytes = sizeof(std::complex<double>) * static_cast<std::size_t>(length);
    space.filter = static_cast<std::complex<double>*>(fftw_malloc(bytes));
    space.work = static_cast<std::complex<double>*>(fftw_malloc(bytes));
    if (space.filter != nullptr && space.work != nullptr) {
        // FFTW_ESTIMATE leaves the arrays alone; the planner is not thread-safe by itself.
        std::lock_guard<std::mutex> hold(plannerLock());
        auto* data = reinterpret_cast<fftw_complex*>(space.work);
        const int n = static_cast<int>(length);
        space.forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
        space.backward = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (space.forward == nullptr || space.backward == nullptr) {
        space.clear();
        throw std::bad_alloc();
    }
    space.length = length;
    return space;
}

}  // namespace

ChirpZ::ChirpZ(double phiHi, double phiLo, std::int32_t j0, std::int32_t j1, std::int64_t K) : j0_(j0), j1_(j1), K_(K) {
    const std::int64_t count = std::int64_t{j1} - j0 + 1;
    length_ = 1;
    while (length_ < count + K - 1) length_ *= 2;
    const std::int64_t reach =
        std::max({std::int64_t{std::abs(j0)}, std::int64_t{std::abs(j1)}, K, K - j0, 1 - std::int64_t{j1}});
    // The chirps by recurrence between anchors computed directly every chirpAnchor entries:
    // chirp(q + 1) = chirp(q) r(q), r(q) = e^(i phi (q + 1/2)), r(q + 1) = r(q) e^(i phi).
    chirps_.resize(static_cast<std::size_t>(reach) + 1);
    const std::complex<double> step = unitAt(phiHi, phiLo, 1.0);
    for (std::int64_t anchor = 0; anchor <= reach; anchor += chirpAnchor) {
        const double q0 = static_cast<double>(anchor);
        std::complex<double> c = unitAt(phiHi, phiLo, q0 * q0 / 2);
        std::complex<double> r = unitAt(phiHi, phiLo, q0 + 0.5);
        const std::int64_t end = std::min(reach, anchor + chirpAnchor - 1);
        for (std::int64_t q = anchor;; ++q) {
            chirps_[q] = c;
            if (q == end) break;
            c = multiply(c, r);
            r = multiply(r, step);
        }
    }

    Workspace& space = workspaceFor(length_);
    filter_ = space.filter;
    work_ = space.work;
    forward_ = space.forward;
    backward_ = space.backward;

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
    filterError_ = fftError_ + chirpError + u;
    const double members = static_cast<double>(count + K - 1);
    double largest = 0;
    for (std::int64_t i = 0; i < length_; ++i) largest = std::max(largest, std::norm(filter_[i]));
    largest = std::sqrt(largest) * (1 + 2 * u);  // |x| from |x|^2: within 2u
    // sup-norm error <= L2 error = sqrt(L) sqrt(M) eH.
    filterMax_ = largest * (1 + 4 * u) + std::sqrt(static_cast<double>(length_) * members) * filterError_;
}

std::complex<double> ChirpZ::chirp(std::int64_t q) const { return chirps_[static_cast<std::size_t>(q < 0 ? -q : q)]; }

double ChirpZ::transform(const std::complex<double>* z, std::complex<double>* y) {
    const std::int64_t count = std::int64_t{j1_} - j0_ + 1;
    double norm1 = 0, norm2 = 0;
    for (std::int64_t m = 0; m < count; ++m) {
        work_[m] = multiply(z[m], chirp(j0_ + m));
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
    const double eC = e * (1 + chirpError) + chirpError + 4 * u;  // the FFT of c = z chirp, with c's own error
    double spectrumMax = 0;
    for (std::int64_t i = 0; i < length_; ++i) {
        spectrumMax = std::max(spectrumMax, std::norm(work_[i]));
        work_[i] = multiply(work_[i], filter_[i]);
    }
    spectrumMax = std::sqrt(spectrumMax) * (1 + 2 * u);
    const double cMax = std::min(norm1, spectrumMax * (1 + 4 * u) + std::sqrt(L) * eC * norm2);
    fftw_execute_dft(static_cast<fftw_plan>(backward_), reinterpret_cast<fftw_complex*>(work_),
                     reinterpret_cast<fftw_complex*>(work_));
    const double scale = 1 / L;  // a power of two: exact
    for (std::int64_t k = 0; k < K_; ++k) y[k] = multiply(work_[k] * scale, chirp(k + 1));

    // The bound, for every k (|component| <= L2 norm; unnormalised F has ||F x||_2 = sqrt(L) ||x||_2):
    //   c = z o chirp:           ||dc||_2 <= (chi + 3u) ||z||_2,           chi = chirpError
    //   C = fl(F c):             ||dC||_2 <= sqrt(L) eC ||z||_2,           eC = e (1 + chi) + chi + 4u
    //   H = fl(F g):             ||dH||_2 <= sqrt(L) sqrt(M) eH,  eH = e + chi + u, M = count + K - 1 unit entries
    //   P = fl(C o H):           ||dP||_2 <= sqrt(L) (cMax sqrt(M) eH + hMax ||z||_2 (eC + 3u))
    //   L y = fl(F* P):          ||d(L y)||_2 <= sqrt(L) (e ||P||_2 + ||dP||_2), ||P||_2 <= sqrt(L) hMax ||z||_2 (1 + eC)
    //   y o chirp:               + (chi + 4u) ||z||_1 (|y_k| <= ||z||_1)
    // so |dy_k| <= e hMax ||z||_2 (1 + eC) + hMax ||z||_2 (eC + 3u) + cMax sqrt(M) eH + (chi + 4u) ||z||_1,
    // with cMax = max |C| (<= ||z||_1) and hMax = max |H|, each plus its own error.
    const double members = static_cast<double>(count + K_ - 1);
    const double bound = e * filterMax_ * norm2 * (1 + eC) + filterMax_ * norm2 * (eC + 3 * u) +
                         cMax * std::sqrt(members) * filterError_ + (chirpError + 4 * u) * norm1;
    return bound * (1 + 1e-6);
}

}  // namespace quelvar
