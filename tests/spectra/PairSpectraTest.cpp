#include "spectra/PairSpectra.h"

#include "base/Error.h"
#include "base/ProjectState.h"
#include "base/WorkerPool.h"
#include "spectra/PairSpectraDetail.h"
#include "spectra/ResponseSpectrum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

constexpr double gravity = 980.665;
constexpr double pi = std::numbers::pi;

const PairMeasure everyMeasure[] = {
    PairMeasure::X,      PairMeasure::Y,      PairMeasure::Srss,    PairMeasure::Larger,   PairMeasure::GeoMean,
    PairMeasure::RotD00, PairMeasure::RotD50, PairMeasure::RotD100, PairMeasure::GMRotD50, PairMeasure::GMRotI50,
};

RecordPair makePair(std::vector<double> x, std::vector<double> y, double dt) {
    RecordPair pair;
    pair.x = std::move(x);
    pair.y = std::move(y);
    pair.dtX = pair.dtY = dt;
    pair.nameX = "first.at2";
    pair.nameY = "second.at2";
    return pair;
}

// Filtered noise under a rise and a decay, as a record looks.
std::vector<double> noiseRecord(int samples, unsigned seed, double scale = 0.1) {
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, scale);
    std::vector<double> a(samples);
    double previous = 0;
    for (int i = 0; i < samples; ++i) {
        previous = 0.6 * previous + noise(random);
        const double t = static_cast<double>(i) / samples;
        a[i] = previous * std::min(1.0, 8 * t) * std::exp(-3 * std::max(0.0, t - 0.3));
    }
    return a;
}

struct Column {
    const PairSpectra& spectra;
    std::vector<double> operator()(PairMeasure measure) const {
        const auto at = std::find(spectra.measures.begin(), spectra.measures.end(), measure);
        EXPECT_NE(at, spectra.measures.end()) << pairMeasureName(measure);
        return spectra.values.at(static_cast<std::size_t>(at - spectra.measures.begin()));
    }
};

PairSpectraOptions optionsOf(std::vector<double> periods, std::vector<PairMeasure> measures,
                             PairQuantity quantity = PairQuantity::Displacement,
                             ShortPeriods refine = ShortPeriods::None, double damping = 0.05) {
    PairSpectraOptions options;
    options.damping = damping;
    options.periods = std::move(periods);
    options.measures = std::move(measures);
    options.quantity = quantity;
    options.refine = refine;
    return options;
}

PairSpectra reference(const RecordPair& pair, const PairSpectraOptions& options) {
    NullProgress progress;
    return computePairSpectraReference(pair, options, progress);
}

// ---- Names -------------------------------------------------------------------------------------

TEST(PairSpectraNames, RoundTripInAnyLetterCaseAndRefuseOthers) {
    for (PairMeasure measure : everyMeasure) {
        const std::string name = pairMeasureName(measure);
        std::string upper = name;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        EXPECT_EQ(pairMeasureFromName(name), measure) << name;
        EXPECT_EQ(pairMeasureFromName(upper), measure) << upper;
    }
    for (PairQuantity quantity : {PairQuantity::PseudoAcceleration, PairQuantity::Displacement,
                                  PairQuantity::PseudoVelocity, PairQuantity::RelativeVelocity,
                                  PairQuantity::AbsoluteAcceleration})
        EXPECT_EQ(pairQuantityFromName(pairQuantityName(quantity)), quantity) << pairQuantityName(quantity);
    for (ShortPeriods refine : {ShortPeriods::None, ShortPeriods::Linear, ShortPeriods::BandLimited})
        EXPECT_EQ(shortPeriodsFromName(shortPeriodsName(refine)), refine) << shortPeriodsName(refine);

    EXPECT_EQ(pairMeasureName(PairMeasure::GMRotI50), "gmroti50");
    EXPECT_EQ(pairQuantityFromName("PSV"), PairQuantity::PseudoVelocity);
    EXPECT_EQ(shortPeriodsFromName("Fourier"), ShortPeriods::BandLimited);
    EXPECT_EQ(pairQuantityUnit(PairQuantity::PseudoAcceleration), "g");
    EXPECT_EQ(pairQuantityUnit(PairQuantity::Displacement), "cm");
    EXPECT_EQ(pairQuantityUnit(PairQuantity::PseudoVelocity), "cm/s");
    EXPECT_EQ(pairQuantityUnit(PairQuantity::RelativeVelocity), "cm/s");
    EXPECT_EQ(pairQuantityUnit(PairQuantity::AbsoluteAcceleration), "g");
    for (const char* text : {"", "rotd", "rotd5", "rotd500", " x", "x ", "gm rotd50", "rotd50\n", "srss,x"})
        EXPECT_FALSE(pairMeasureFromName(text).has_value()) << '"' << text << '"';
    EXPECT_FALSE(pairQuantityFromName("pga").has_value());
    EXPECT_FALSE(shortPeriodsFromName("band").has_value());
    EXPECT_TRUE(isRotatedMeasure(PairMeasure::GMRotI50));
    EXPECT_TRUE(isRotatedMeasure(PairMeasure::RotD00));
    EXPECT_FALSE(isRotatedMeasure(PairMeasure::GeoMean));
}

TEST(PairSpectraNames, NgaPeriodsAreTheDatabaseList) {
    const std::vector<double>& periods = ngaPeriods();
    ASSERT_EQ(periods.size(), 111u);
    EXPECT_EQ(periods.front(), 0.01);
    EXPECT_EQ(periods.back(), 20.0);
    EXPECT_TRUE(std::is_sorted(periods.begin(), periods.end()));
    EXPECT_EQ(std::adjacent_find(periods.begin(), periods.end()), periods.end());
    for (double T : {0.022, 0.029, 0.133, 0.667, 0.95, 3.5, 9.5, 15.0})
        EXPECT_NE(std::find(periods.begin(), periods.end(), T), periods.end()) << T;
    for (double T : {0.021, 0.665, 0.0125, 16.0})
        EXPECT_EQ(std::find(periods.begin(), periods.end(), T), periods.end()) << T;
}

// ---- Bad pairs and options -----------------------------------------------------------------------

TEST(PairSpectraChecks, RefuseBadPairsNamingTheRecords) {
    const std::vector<double> a = noiseRecord(50, 1);
    struct Case {
        RecordPair pair;
        std::vector<std::string> named;
    };
    RecordPair differentDt = makePair(a, a, 0.01);
    differentDt.dtY = 0.02;
    RecordPair differentLength = makePair(a, std::vector<double>(a.begin(), a.end() - 1), 0.01);
    RecordPair zeroDt = makePair(a, a, 0.01);
    zeroDt.dtY = 0;
    RecordPair nanDt = makePair(a, a, std::numeric_limits<double>::quiet_NaN());
    RecordPair oneSample = makePair({0.1}, {0.1}, 0.01);
    RecordPair notFinite = makePair(a, a, 0.01);
    notFinite.y[7] = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {differentDt, {"\"first.at2\"", "\"second.at2\"", "time step", "0.01", "0.02"}},
        {differentLength, {"\"first.at2\"", "\"second.at2\"", "50", "49"}},
        {zeroDt, {"\"second.at2\"", "time step"}},
        {nanDt, {"\"first.at2\"", "time step"}},
        {oneSample, {"\"first.at2\"", "1 sample"}},
        {notFinite, {"\"second.at2\"", "Sample 8"}},
    };
    for (const Case& c : cases) {
        try {
            checkRecordPair(c.pair);
            ADD_FAILURE() << "accepted the pair that should name " << c.named.front();
        } catch (const Error& error) {
            for (const std::string& text : c.named) EXPECT_THAT(error.what(), HasSubstr(text));
        }
        NullProgress progress;
        EXPECT_THROW(computePairSpectra(c.pair, optionsOf({0.5}, {PairMeasure::X}), progress), Error);
    }

    RecordPair close = makePair(a, a, 0.01);
    close.dtY = 0.01 * (1 + 5e-7);  // within 1e-6
    EXPECT_NO_THROW(checkRecordPair(close));
    RecordPair single = makePair(a, {}, 0.01);
    single.nameY.clear();
    EXPECT_NO_THROW(checkRecordPair(single));
    single.nameY = "missing.at2";  // named but empty: a record of no samples
    EXPECT_THROW(checkRecordPair(single), Error);
}

TEST(PairSpectraChecks, RefuseOptionsWithoutAMeaning) {
    const std::vector<double> a = noiseRecord(80, 2);
    const RecordPair pair = makePair(a, a, 0.01);
    RecordPair single = makePair(a, {}, 0.01);
    single.nameY.clear();
    struct Case {
        const RecordPair* pair;
        PairSpectraOptions options;
        const char* named;
    };
    const Case cases[] = {
        {&pair, optionsOf({0.5}, {PairMeasure::X}, PairQuantity::Displacement, ShortPeriods::None, 1.0), "damping"},
        {&pair, optionsOf({0.5}, {PairMeasure::X}, PairQuantity::Displacement, ShortPeriods::None, -0.1), "damping"},
        {&pair, optionsOf({0.5, 0}, {PairMeasure::X}), "Period 2"},
        {&pair, optionsOf({std::numeric_limits<double>::infinity()}, {PairMeasure::X}), "Period 1"},
        {&single, optionsOf({0.5}, {PairMeasure::X, PairMeasure::Srss}), "\"srss\" needs a second component"},
        {&pair, optionsOf({0.5}, {PairMeasure::RotD50}, PairQuantity::RelativeVelocity), "\"sv\""},
        {&pair, optionsOf({0.5}, {PairMeasure::GMRotI50}, PairQuantity::AbsoluteAcceleration), "\"sa\""},
    };
    for (const Case& c : cases) {
        NullProgress progress;
        try {
            computePairSpectra(*c.pair, c.options, progress);
            ADD_FAILURE() << "accepted options that should name " << c.named;
        } catch (const Error& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.named));
        }
        EXPECT_THROW(computePairSpectraReference(*c.pair, c.options, progress), Error) << c.named;
    }
    // One component alone gives x, in every quantity.
    NullProgress progress;
    const PairSpectra x =
        computePairSpectra(single, optionsOf({0.05, 0.5}, {PairMeasure::X}, PairQuantity::AbsoluteAcceleration), progress);
    EXPECT_GT(x.values.at(0).at(1), 0.0);
}

// ---- Pairs whose answer is known -----------------------------------------------------------------

TEST(PairSpectraMeasures, IdenticalComponents) {
    // u_x = u_y = u: D(theta) = S |cos theta + sin theta| = sqrt(2) S |sin(theta + 45)|, whose 180
    // values have the median sqrt(2) S sin 45 = S; GM(theta) = S sqrt(|cos 2 theta|).
    const std::vector<double> a = noiseRecord(1200, 3);
    const RecordPair pair = makePair(a, a, 0.01);
    const std::vector<double> periods = {0.1, 0.37, 1.5};
    const PairSpectra spectra = reference(pair, optionsOf(periods, std::vector<PairMeasure>(std::begin(everyMeasure),
                                                                                          std::end(everyMeasure))));
    const Column column{spectra};
    const double median44 = (std::sqrt(std::cos(44 * pi / 180)) + std::sqrt(std::cos(46 * pi / 180))) / 2;
    ASSERT_TRUE(spectra.gmRotI50Angle.has_value());
    // The penalty is the same function of theta at every period: it is least where sqrt|cos 2 theta|
    // is nearest the median, at 22 or 23 degrees (equal in exact arithmetic).
    const double thetaStar = *spectra.gmRotI50Angle;
    EXPECT_TRUE(thetaStar == 22 || thetaStar == 23) << thetaStar;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        const double S = column(PairMeasure::X)[k];
        const std::string at = "T " + std::to_string(periods[k]);
        EXPECT_EQ(column(PairMeasure::Y)[k], S) << at;
        EXPECT_DOUBLE_EQ(column(PairMeasure::Srss)[k], std::sqrt(2.0) * S) << at;
        EXPECT_EQ(column(PairMeasure::GeoMean)[k], S) << at;
        EXPECT_EQ(column(PairMeasure::Larger)[k], S) << at;
        EXPECT_NEAR(column(PairMeasure::RotD100)[k], std::sqrt(2.0) * S, 1e-14 * S) << at;
        EXPECT_EQ(spectra.rotD100Angle.at(k), 45) << at;
        EXPECT_EQ(column(PairMeasure::RotD00)[k], 0.0) << at;  // at 135 degrees, where u cos + u sin is 0
        EXPECT_NEAR(column(PairMeasure::RotD50)[k], S, 1e-14 * S) << at;
        EXPECT_NEAR(column(PairMeasure::GMRotD50)[k], median44 * S, 1e-14 * S) << at;
        EXPECT_NEAR(column(PairMeasure::GMRotI50)[k], S * std::sqrt(std::abs(std::cos(2 * thetaStar * pi / 180))),
                    1e-14 * S)
            << at;
        const std::vector<double> d = rotatedPeaks(pair, periods[k], 0.05, ShortPeriods::None);
        ASSERT_EQ(d.size(), 180u);
        for (int theta = 0; theta < 180; ++theta)
            EXPECT_NEAR(d[theta], S * std::abs(std::cos(theta * pi / 180) + std::sin(theta * pi / 180)), 1e-14 * S)
                << at << ", theta " << theta;
    }
}

TEST(PairSpectraMeasures, OneComponentZero) {
    // u_y = 0: D(theta) = S |cos theta|; median of the 180 values S sin 45; GM(theta) =
    // S sqrt(|sin 2 theta| / 2), median over 0 ... 89 the mean of its values at 22 and 23 degrees.
    const std::vector<double> a = noiseRecord(1000, 4);
    const RecordPair pair = makePair(a, std::vector<double>(a.size(), 0.0), 0.02);
    const std::vector<double> periods = {0.2, 0.9};
    const PairSpectra spectra =
        reference(pair, optionsOf(periods, std::vector<PairMeasure>(std::begin(everyMeasure), std::end(everyMeasure)),
                                  PairQuantity::PseudoAcceleration));
    const Column column{spectra};
    const double gmMedian = (std::sqrt(std::sin(44 * pi / 180) / 2) + std::sqrt(std::sin(46 * pi / 180) / 2)) / 2;
    for (std::size_t k = 0; k < periods.size(); ++k) {
        const double S = column(PairMeasure::X)[k];
        const std::string at = "T " + std::to_string(periods[k]);
        EXPECT_GT(S, 0.0);
        EXPECT_EQ(column(PairMeasure::Y)[k], 0.0) << at;
        EXPECT_EQ(column(PairMeasure::Srss)[k], S) << at;
        EXPECT_EQ(column(PairMeasure::Larger)[k], S) << at;
        EXPECT_EQ(column(PairMeasure::GeoMean)[k], 0.0) << at;
        EXPECT_EQ(column(PairMeasure::RotD100)[k], S) << at;  // at 0 degrees, x unchanged
        EXPECT_EQ(spectra.rotD100Angle.at(k), 0) << at;
        EXPECT_EQ(column(PairMeasure::RotD00)[k], 0.0) << at;  // at 90 degrees
        EXPECT_NEAR(column(PairMeasure::RotD50)[k], S * std::sqrt(0.5), 1e-14 * S) << at;
        EXPECT_NEAR(column(PairMeasure::GMRotD50)[k], gmMedian * S, 1e-14 * S) << at;
    }
}

// The steady response of u'' + 2 zeta w u' + w^2 u = -a to a = A sin(W t + phase) sampled every h
// and taken linear between the samples (what the recurrence integrates). The linear interpolant of
// the samples is sum over k of c_k A sin(W_k t + phase), W_k = W + 2 pi k / h, c_k = sinc^2(W_k h / 2)
// (the triangle kernel's transform); each term's response is -c_k A Im(G(W_k) e^(i (W_k t + phase)))
// with G(W) = 1 / (w^2 - W^2 + 2 i zeta w W).
class SteadySine {
public:
    SteadySine(double T, double zeta, double A, double W, double phase, double h) : w_(2 * pi / T), zeta_(zeta) {
        for (int k = -terms; k <= terms; ++k) {
            const double Wk = W + 2 * pi * k / h;
            const double x = Wk * h / 2;
            const double c = x == 0 ? 1 : std::pow(std::sin(x) / x, 2);
            const std::complex<double> G = 1.0 / std::complex<double>(w_ * w_ - Wk * Wk, 2 * zeta * w_ * Wk);
            frequencies_.push_back(Wk);
            amplitudes_.push_back(-c * A * G * std::polar(1.0, phase));  // u(t) = Im(sum U_k e^(i W_k t))
        }
    }
    double u(double t) const {
        double sum = 0;
        for (std::size_t k = 0; k < frequencies_.size(); ++k)
            sum += (amplitudes_[k] * std::polar(1.0, frequencies_[k] * t)).imag();
        return sum;
    }
    // Amplitudes of u, v and the absolute acceleration -(2 zeta w v + w^2 u) of the term k = 0, and
    // the sum of those of every other term (a bound of their ripple).
    struct Amplitudes {
        double u, v, a;
    };
    Amplitudes main() const { return amplitudesOf(terms); }
    Amplitudes ripple() const {
        Amplitudes sum{0, 0, 0};
        for (std::size_t k = 0; k < frequencies_.size(); ++k) {
            if (static_cast<int>(k) == terms) continue;
            const Amplitudes term = amplitudesOf(k);
            sum.u += term.u;
            sum.v += term.v;
            sum.a += term.a;
        }
        return sum;
    }

private:
    static constexpr int terms = 2000;  // |U_k| falls as 1 / k^4
    Amplitudes amplitudesOf(std::size_t k) const {
        const double Wk = frequencies_[k], U = std::abs(amplitudes_[k]);
        return {U, std::abs(Wk) * U, U * std::hypot(w_ * w_, 2 * zeta_ * w_ * Wk)};
    }
    double w_, zeta_;
    std::vector<double> frequencies_;
    std::vector<std::complex<double>> amplitudes_;
};

// sin(W t + phase) under an envelope rising over the first quarter, flat, falling over the last
// quarter. The rise is infinitely smooth (f(x) / (f(x) + f(1 - x)), f(x) = exp(-1 / x)), so it
// excites no free vibration that would outlast it: the response follows the steady state.
std::vector<double> envelopedSine(int samples, double dt, double W, double phase, double A) {
    std::vector<double> a(samples);
    const double ramp = samples / 4.0;
    const auto f = [](double x) { return x > 0 ? std::exp(-1 / x) : 0.0; };
    for (int i = 0; i < samples; ++i) {
        const double edge = std::min(i, samples - 1 - i) / ramp;
        const double envelope = edge >= 1 ? 1 : f(edge) / (f(edge) + f(1 - edge));
        a[i] = A * envelope * std::sin(W * i * dt + phase);
    }
    return a;
}

TEST(PairSpectraMeasures, CircularOrbitGivesTheSameAtEveryAngle) {
    // x = A sin(W t), y = A cos(W t): the steady response is a circle of radius H (the term k = 0
    // of SteadySine) with ripples no larger than the other terms together, so every angle's peak,
    // x's and y's lie within that of H; likewise relative velocity and absolute acceleration.
    // W dt = 0.25 rad, an irrational part of a cycle: the 15,000 samples of the plateau reach
    // within 0.05 degree of every phase (cos 0.05 deg = 1 - 4e-7), and the slow envelope departs
    // from the steady state by less than that.
    const double dt = 0.01, W = 0.25 / dt, A = 0.2, T = 0.6, zeta = 0.05;
    const int samples = 30000;
    const RecordPair pair = makePair(envelopedSine(samples, dt, W, 0, A), envelopedSine(samples, dt, W, pi / 2, A), dt);
    const SteadySine steady(T, zeta, A, W, 0, dt);
    const SteadySine::Amplitudes main = steady.main(), ripple = steady.ripple();
    const double H = main.u * gravity, tolerance = ripple.u * gravity + 1e-6 * H;
    ASSERT_LT(ripple.u, 1e-3 * main.u);  // the ripples are small: the orbit is a circle
    std::vector<PairMeasure> measures(std::begin(everyMeasure), std::end(everyMeasure));
    measures.erase(std::find(measures.begin(), measures.end(), PairMeasure::Srss));
    const PairSpectra sd = reference(pair, optionsOf({T}, measures));
    const Column column{sd};
    for (PairMeasure measure : measures)
        EXPECT_NEAR(column(measure)[0], H, tolerance) << pairMeasureName(measure);
    const std::vector<double> d = rotatedPeaks(pair, T, zeta, ShortPeriods::None);
    for (int theta = 0; theta < 180; ++theta) EXPECT_NEAR(d[theta], H, tolerance) << "theta " << theta;
    EXPECT_NEAR(reference(pair, optionsOf({T}, {PairMeasure::Srss})).values[0][0], std::sqrt(2.0) * H,
                std::sqrt(2.0) * tolerance);

    const PairSpectra sv = reference(pair, optionsOf({T}, {PairMeasure::X, PairMeasure::Y}, PairQuantity::RelativeVelocity));
    const PairSpectra sa =
        reference(pair, optionsOf({T}, {PairMeasure::X, PairMeasure::Y}, PairQuantity::AbsoluteAcceleration));
    for (int c = 0; c < 2; ++c) {
        EXPECT_NEAR(sv.values[c][0], main.v * gravity, ripple.v * gravity + 1e-6 * main.v * gravity);
        EXPECT_NEAR(sa.values[c][0], main.a, ripple.a + 1e-6 * main.a);
    }
}

TEST(PairSpectraMeasures, QuantitiesFollowFromThePeaks) {
    const std::vector<double> x = noiseRecord(900, 5), y = noiseRecord(900, 6, 0.14);
    const RecordPair pair = makePair(x, y, 0.01);
    const std::vector<double> periods = {0.07, 0.5, 2.0};
    const std::vector<PairMeasure> measures(std::begin(everyMeasure), std::end(everyMeasure));
    const PairSpectra sd = reference(pair, optionsOf(periods, measures, PairQuantity::Displacement));
    const PairSpectra psa = reference(pair, optionsOf(periods, measures, PairQuantity::PseudoAcceleration));
    const PairSpectra psv = reference(pair, optionsOf(periods, measures, PairQuantity::PseudoVelocity));
    for (std::size_t m = 0; m < measures.size(); ++m)
        for (std::size_t k = 0; k < periods.size(); ++k) {
            const double w = 2 * pi / periods[k], D = sd.values[m][k];
            const std::string at = pairMeasureName(measures[m]) + " at T " + std::to_string(periods[k]);
            EXPECT_NEAR(psa.values[m][k], w * w * D / gravity, 1e-14 * psa.values[m][k]) << at;
            EXPECT_NEAR(psv.values[m][k], w * D, 1e-14 * psv.values[m][k]) << at;
        }
    // Without damping the absolute acceleration is w^2 u: its peak is the pseudo-acceleration.
    const PairSpectra sa = reference(pair, optionsOf(periods, {PairMeasure::X, PairMeasure::Y},
                                                     PairQuantity::AbsoluteAcceleration, ShortPeriods::None, 0));
    const PairSpectra psa0 = reference(pair, optionsOf(periods, {PairMeasure::X, PairMeasure::Y},
                                                       PairQuantity::PseudoAcceleration, ShortPeriods::None, 0));
    EXPECT_EQ(sa.values, psa0.values);
    // The larger component is the one of the larger peak acceleration (y here), at every period.
    const Column column{sd};
    EXPECT_EQ(column(PairMeasure::Larger), column(PairMeasure::Y));
    for (std::size_t k = 0; k < periods.size(); ++k) {
        const double Sx = column(PairMeasure::X)[k], Sy = column(PairMeasure::Y)[k];
        EXPECT_DOUBLE_EQ(column(PairMeasure::Srss)[k], std::hypot(Sx, Sy));
        EXPECT_DOUBLE_EQ(column(PairMeasure::GeoMean)[k], std::sqrt(Sx * Sy));
        EXPECT_LE(column(PairMeasure::RotD00)[k], column(PairMeasure::RotD50)[k]);
        EXPECT_LE(column(PairMeasure::RotD50)[k], column(PairMeasure::RotD100)[k]);
        EXPECT_GE(column(PairMeasure::RotD100)[k], std::max(Sx, Sy));  // D(0) = Sx, D(90) = Sy
    }
}

TEST(PairSpectraMeasures, ComponentsAreTheResponseSpectraOfTheRecords) {
    // x and y of the pair are computeResponseSpectra's Sd of the same records (in g s^2, times g),
    // Sv likewise, bit for bit.
    const std::vector<double> x = noiseRecord(700, 7), y = noiseRecord(700, 8);
    const double dt = 0.01;
    ProjectState state;
    state.quake(1).accX = x;
    state.quake(1).accY = y;
    state.quake(1).accX.push_back(0);  // the grid reads a[first] ... a[last - 1]
    state.quake(1).accY.push_back(0);
    state.quake(1).firstLine = 0;
    state.quake(1).lastLine = static_cast<std::int32_t>(x.size());
    state.quake(1).dt = dt;
    state.specTStart = 0.1;
    state.specStep = 0.1;
    state.specTEnd = 3;
    state.specCount = 40;
    std::vector<double> periods;
    for (double T = state.specTStart; T <= state.specTEnd; T = T + state.specStep) periods.push_back(T);
    const RecordPair pair = makePair(x, y, dt);
    for (ShortPeriods refine : {ShortPeriods::None, ShortPeriods::Linear}) {  // T >= 10 dt: no refinement
        for (auto [quantity, pairQuantity] :
             {std::pair{SpectrumQuantity::Displacement, PairQuantity::Displacement},
              std::pair{SpectrumQuantity::Velocity, PairQuantity::RelativeVelocity}}) {
            NullProgress progress;
            computeResponseSpectra(state, 0.05, 1, quantity, progress);
            const PairSpectra spectra =
                reference(pair, optionsOf(periods, {PairMeasure::X, PairMeasure::Y}, pairQuantity, refine));
            for (std::size_t k = 0; k < periods.size(); ++k) {
                EXPECT_EQ(spectra.values[0][k], state.quake(1).respX[k + 1] * gravity) << "x at " << periods[k];
                EXPECT_EQ(spectra.values[1][k], state.quake(1).respY[k + 1] * gravity) << "y at " << periods[k];
            }
        }
    }
}

// ---- GMRotI50 ------------------------------------------------------------------------------------

pairdetail::RotatedSummary summaryOf(double median, double slope, int centre) {
    // GM(theta) = median (1 + slope |theta - centre|): its penalty term is slope^2 (theta - centre)^2.
    pairdetail::RotatedSummary s;
    s.gmRotD50 = median;
    for (int k = 0; k < 90; ++k) s.gm[k] = median * (1 + slope * std::abs(k - centre));
    return s;
}

TEST(PairSpectraGmRotI50, PenaltyMinimiserOnHandMadePeriods) {
    // Penalty 1e-4 [(t - 30)^2 + 4 (t - 40)^2 + (t - 80)^2], least at t = (30 + 160 + 80) / 6 = 45;
    // a period whose GMs are all 0 says nothing and is left out.
    pairdetail::RotatedSummary silent;
    EXPECT_EQ(pairdetail::gmRotI50Angle({summaryOf(2, 0.01, 30), summaryOf(1, 0.02, 40), silent,
                                         summaryOf(0.5, 0.01, 80)}),
              45);
    // Two periods pulling to 20 and 21 alike: equal penalties, the smaller angle.
    EXPECT_EQ(pairdetail::gmRotI50Angle({summaryOf(1, 0.01, 20), summaryOf(1, 0.01, 21)}), 20);
    // One period: its own least, here at the edge.
    EXPECT_EQ(pairdetail::gmRotI50Angle({summaryOf(3, 0.05, 89)}), 89);
    // Medians of an even count: the mean of the two middle values.
    EXPECT_EQ(pairdetail::median({4, 1, 3, 2}), 2.5);
    EXPECT_EQ(pairdetail::median({5, 1, 3}), 3);
}

TEST(PairSpectraGmRotI50, OneAngleForThePeriodSetFromTheRotatedPeaks) {
    const RecordPair pair = makePair(noiseRecord(1500, 9), noiseRecord(1500, 10), 0.01);
    const std::vector<double> periods = {0.1, 0.3, 1.0, 2.5};
    const PairSpectra spectra = reference(pair, optionsOf(periods, {PairMeasure::GMRotD50, PairMeasure::GMRotI50}));
    ASSERT_TRUE(spectra.gmRotI50Angle.has_value());
    // The penalty over every angle, from D(theta) of the polar diagram.
    std::vector<std::vector<double>> gm;
    for (double T : periods) {
        const std::vector<double> d = rotatedPeaks(pair, T, 0.05, ShortPeriods::None);
        std::vector<double>& g = gm.emplace_back();
        for (int k = 0; k < 90; ++k) g.push_back(std::sqrt(d[k] * d[k + 90]));
    }
    std::vector<double> penalty(90, 0.0);
    for (std::size_t p = 0; p < periods.size(); ++p) {
        std::vector<double> sorted = gm[p];
        std::sort(sorted.begin(), sorted.end());
        const double median = (sorted[44] + sorted[45]) / 2;
        EXPECT_NEAR(spectra.values[0][p], median, 1e-13 * median);
        for (int k = 0; k < 90; ++k) penalty[k] += std::pow(gm[p][k] / median - 1, 2);
    }
    const int thetaStar = static_cast<int>(*spectra.gmRotI50Angle);
    for (int k = 0; k < 90; ++k) EXPECT_LE(penalty[thetaStar], penalty[k] * (1 + 1e-12)) << "angle " << k;
    for (std::size_t p = 0; p < periods.size(); ++p)
        EXPECT_NEAR(spectra.values[1][p], gm[p][thetaStar], 1e-13 * gm[p][thetaStar]);
}

// ---- Short periods -------------------------------------------------------------------------------

TEST(PairSpectraRefinement, EachWayAgainstTheSteadyResponseToASine) {
    // A sine of 4 samples per cycle, T = 2.5 dt (m = 4), phased so that the steady response peaks
    // between the record's samples. Each way's peak is the largest |u| of SteadySine at its own
    // instants: on the record's samples (none); the same response, the record being linear between
    // samples, at dt / 4 (linear); the sine itself sampled at dt / 4, which the band-limited series
    // reproduces, at dt / 4 (fourier). The response repeats every 4 dt.
    const double dt = 0.01, T = 0.025, zeta = 0.05, A = 0.3, W = 2 * pi / (4 * dt), phase = 0.7;
    const RecordPair pair = makePair(envelopedSine(8000, dt, W, phase, A), std::vector<double>(8000, 0.0), dt);
    const auto peakOf = [&](double h, int instants) {
        const SteadySine steady(T, zeta, A, W, phase, h);
        double peak = 0;
        for (int j = 0; j < instants; ++j) peak = std::max(peak, std::abs(steady.u(j * 4 * dt / instants)));
        return peak * gravity;
    };
    struct Case {
        ShortPeriods refine;
        double expected;
    };
    const Case cases[] = {
        {ShortPeriods::None, peakOf(dt, 4)},
        {ShortPeriods::Linear, peakOf(dt, 16)},
        {ShortPeriods::BandLimited, peakOf(dt / 4, 16)},
    };
    for (const Case& c : cases) {
        const double D =
            reference(pair, optionsOf({T}, {PairMeasure::X}, PairQuantity::Displacement, c.refine)).values[0][0];
        EXPECT_NEAR(D, c.expected, 1e-6 * c.expected) << shortPeriodsName(c.refine);
    }
    EXPECT_LT(cases[0].expected, 0.9 * cases[2].expected);  // the case shows what the refinement finds
}

TEST(PairSpectraRefinement, LinearIsTheRecurrenceOnTheLinearlyResampledRecord) {
    // The record linear between samples, sampled m times as finely, integrated by peakResponse.
    const std::vector<double> a = noiseRecord(600, 11);
    const RecordPair pair = makePair(a, a, 0.02);
    for (double T : {0.01, 0.03, 0.07, 0.19, 0.21}) {
        const int m = T < 0.2 ? std::min(32, static_cast<int>(std::ceil(0.2 / T))) : 1;
        std::vector<double> fine;
        for (std::size_t i = 0; i + 1 < a.size(); ++i)
            for (int k = 0; k < m; ++k) fine.push_back(a[i] + (a[i + 1] - a[i]) * k / m);
        fine.push_back(a.back());
        fine.push_back(0);  // peakResponse does not read a[last]
        const PeakResponse expected = peakResponse(fine, 0, static_cast<int>(fine.size() - 1),
                                                   makeStepCoefficients(T, 0.05, 0.02 / m));
        const PairSpectra spectra = reference(pair, optionsOf({T}, {PairMeasure::X}, PairQuantity::Displacement,
                                                              ShortPeriods::Linear));
        EXPECT_NEAR(spectra.values[0][0], expected.sd * gravity, 1e-12 * expected.sd * gravity) << "T " << T;
    }
}

struct RefinementFixture {
    double dt = 0, damping = 0;
    std::vector<double> samples;
    struct Peak {
        double period;
        std::string refine;
        int m;
        double peak;
    };
    std::vector<Peak> peaks;
};

RefinementFixture readRefinementFixture() {
    std::ifstream file(std::string(QUELVAR_TEST_DATA) + "/spectra/refinement.txt");
    RefinementFixture fixture;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream in(line);
        std::string key;
        in >> key;
        if (key == "dt") in >> fixture.dt;
        if (key == "damping") in >> fixture.damping;
        if (key == "samples")
            for (double value; in >> value;) fixture.samples.push_back(value);
        if (key == "peak") {
            RefinementFixture::Peak peak;
            in >> peak.period >> peak.refine >> peak.m >> peak.peak;
            fixture.peaks.push_back(peak);
        }
    }
    return fixture;
}

TEST(PairSpectraRefinement, AgreesWithNumpyInterpolationAndScipyIntegration) {
    // tests/data/spectra/make_refinement.py: the same refinements by numpy, the oscillator by
    // scipy.signal.lsim, to 1e-9.
    const RefinementFixture fixture = readRefinementFixture();
    ASSERT_EQ(fixture.samples.size(), 300u);
    ASSERT_EQ(fixture.peaks.size(), 21u);
    const RecordPair pair = makePair(fixture.samples, fixture.samples, fixture.dt);
    for (const RefinementFixture::Peak& expected : fixture.peaks) {
        const ShortPeriods refine = shortPeriodsFromName(expected.refine).value();
        EXPECT_EQ(pairdetail::refinementOf(expected.period, fixture.dt, refine), expected.m);
        const PairSpectra spectra = reference(pair, optionsOf({expected.period}, {PairMeasure::X, PairMeasure::RotD100},
                                                              PairQuantity::Displacement, refine, fixture.damping));
        const double D = expected.peak * gravity;
        const std::string at = expected.refine + " at T " + std::to_string(expected.period);
        EXPECT_NEAR(spectra.values[0][0], D, 1e-9 * D) << at;
        EXPECT_NEAR(spectra.values[1][0], std::sqrt(2.0) * D, 1e-9 * D) << at;  // identical components
    }
}

// ---- The fast path -------------------------------------------------------------------------------

void expectSameSpectra(const PairSpectra& fast, const PairSpectra& expected, const std::string& at) {
    EXPECT_EQ(fast.values, expected.values) << at;
    EXPECT_EQ(fast.rotD100Angle, expected.rotD100Angle) << at;
    EXPECT_EQ(fast.gmRotI50Angle, expected.gmRotI50Angle) << at;
    EXPECT_EQ(fast.periods, expected.periods) << at;
    EXPECT_EQ(fast.measures, expected.measures) << at;
}

TEST(PairSpectraFastPath, EqualsTheReferenceOnRandomPairsOnAnyNumberOfWorkers) {
    // Random lengths (several chunks of the rotation and a record of two samples), time steps,
    // damping, refinements and periods; the chosen kernel and every one the processor runs; 0, 1
    // and 3 workers.
    std::mt19937 random(12);
    WorkerPool none(0), one(1), three(3);
    std::vector<ResponseKernel> kernels = availableResponseKernels();
    kernels.insert(kernels.begin(), ResponseKernel::Best);
    const std::vector<PairMeasure> measures(std::begin(everyMeasure), std::end(everyMeasure));
    for (int trial = 0; trial < 14; ++trial) {
        const int samples = trial == 0 ? 2 : std::uniform_int_distribution<int>(3, 3500)(random);
        const double dt = std::uniform_real_distribution<double>(0.002, 0.02)(random);
        const double damping = trial % 4 == 0 ? 0.0 : std::uniform_real_distribution<double>(0.0, 0.3)(random);
        const ShortPeriods refine = trial % 3 == 0   ? ShortPeriods::None
                                    : trial % 3 == 1 ? ShortPeriods::Linear
                                                     : ShortPeriods::BandLimited;
        const RecordPair pair = makePair(noiseRecord(samples, 100 + trial, 0.05 + 0.1 * trial),
                                         noiseRecord(samples, 200 + trial, 0.1), dt);
        std::vector<double> periods;
        const int count = std::uniform_int_distribution<int>(1, 24)(random);
        for (int k = 0; k < count; ++k) periods.push_back(std::exp(std::uniform_real_distribution<double>(-4.6, 1.6)(random)));
        for (PairQuantity quantity : {PairQuantity::PseudoAcceleration, PairQuantity::Displacement}) {
            const PairSpectraOptions options = optionsOf(periods, measures, quantity, refine, damping);
            const PairSpectra expected = reference(pair, options);
            for (WorkerPool* pool : {&none, &one, &three})
                for (ResponseKernel kernel : kernels) {
                    NullProgress progress;
                    expectSameSpectra(pairdetail::computePairSpectraWith(pair, options, progress, *pool, kernel),
                                      expected,
                                      "trial " + std::to_string(trial) + ", " + std::to_string(pool->workers()) +
                                          " workers, " + responseKernelName(kernel));
                }
        }
    }
}

// `value` moved by -8 ... 8 units in the last place at random, sample by sample.
std::vector<double> jittered(int samples, double value, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<double> a(samples);
    for (double& x : a) {
        x = value;
        for (int k = std::uniform_int_distribution<int>(-8, 8)(random); k != 0; k += k > 0 ? -1 : 1)
            x = std::nextafter(x, k > 0 ? 1.0 : -1.0);
    }
    return a;
}

TEST(PairSpectraFastPath, EqualsTheReferenceOnPairsWhereRoundingDecides) {
    // Collinear orbits (every sample on one line: nothing can be dropped), a circular orbit (the
    // samples of the plateau all near the hull), one component alone, the component quantities.
    const int samples = 5000;
    const double dt = 0.01;
    const std::vector<double> a = noiseRecord(samples, 31), b = noiseRecord(samples, 32);
    std::vector<double> minus = a, twice = a;
    for (double& value : minus) value = -value;
    for (double& value : twice) value = 2 * value;
    const double W = 0.25 / dt;
    struct Case {
        const char* name;
        RecordPair pair;
    };
    RecordPair single = makePair(a, {}, dt);
    single.nameY.clear();
    const Case cases[] = {
        {"identical", makePair(a, a, dt)},
        {"opposite", makePair(a, minus, dt)},
        {"twice", makePair(a, twice, dt)},
        {"y zero", makePair(a, std::vector<double>(samples, 0.0), dt)},
        {"both zero", makePair(std::vector<double>(samples, 0.0), std::vector<double>(samples, 0.0), dt)},
        {"circle", makePair(envelopedSine(samples, dt, W, 0, 0.2), envelopedSine(samples, dt, W, pi / 2, 0.2), dt)},
        {"noise", makePair(a, b, dt)},
        // A step held with a jitter of a few units in the last place: the heavily damped
        // oscillators follow it, thousands of samples a few units in the last place apart at the
        // corner of the orbit, where rounding picks the largest projection.
        {"settled", makePair(jittered(samples, 0.3, 51), jittered(samples, -0.2, 52), dt)},
    };
    const std::vector<double> periods = {0.012, 0.05, 0.1, 0.3, 0.6, 1.7, 4.0};
    const std::vector<PairMeasure> measures(std::begin(everyMeasure), std::end(everyMeasure));
    WorkerPool three(3);
    for (const Case& c : cases)
        for (ShortPeriods refine : {ShortPeriods::None, ShortPeriods::Linear}) {
            const PairSpectraOptions options =
                optionsOf(periods, measures, PairQuantity::PseudoAcceleration, refine, c.name[0] == 's' ? 0.999 : 0.05);
            NullProgress progress;
            expectSameSpectra(computePairSpectra(c.pair, options, progress, three), reference(c.pair, options), c.name);
        }
    for (PairQuantity quantity : {PairQuantity::RelativeVelocity, PairQuantity::AbsoluteAcceleration,
                                  PairQuantity::PseudoVelocity}) {
        for (const RecordPair* pair : {&cases[6].pair, static_cast<const RecordPair*>(&single)}) {
            const PairSpectraOptions options = optionsOf(periods, {PairMeasure::X}, quantity, ShortPeriods::Linear);
            NullProgress progress;
            expectSameSpectra(computePairSpectra(*pair, options, progress, three), reference(*pair, options),
                              pairQuantityName(quantity));
        }
    }
}

TEST(PairSpectraFastPath, DirectionOfAStepAsAtan2) {
    // The sweep starts its search for a step's zero angle from the step's direction: within 2e-6
    // degrees on the axes, the diagonals, either side of them, at every sign and scale.
    std::vector<double> angles = {0, 45, 90, 135, 180, 225, 270, 315, 1e-9, 44.999999, 45.000001, 30, 359.999999};
    for (int k = 0; k < 3600; ++k) angles.push_back(0.1 * k + 0.037);
    for (double degrees : angles) {
        const double t = degrees * pi / 180;
        for (double scale : {1e-300, 1e-3, 1.0, 1e200}) {
            const double x = scale * std::cos(t), y = scale * std::sin(t);
            double expected = std::atan2(y, x) * 180 / pi;
            if (expected < 0) expected += 360;
            double error = std::abs(pairdetail::directionDegrees(x, y) - expected);
            error = std::min(error, 360 - error);  // 0 and 360 are one direction
            EXPECT_LT(error, 2e-6) << degrees << " degrees at scale " << scale;
        }
    }
    EXPECT_EQ(pairdetail::directionDegrees(1, 0), 0);
    EXPECT_EQ(pairdetail::directionDegrees(-0.0, 1), 90);
    EXPECT_NEAR(pairdetail::directionDegrees(-1, -0.0), 180, 1e-12);
    EXPECT_NEAR(pairdetail::directionDegrees(0, -1), 270, 1e-12);
}

// A triangle: 0 up to `height` at sample `top`, then back down to 0 at sample `samples - 1`.
std::vector<double> triangle(int samples, int top, double height) {
    std::vector<double> a(samples);
    for (int i = 0; i < samples; ++i)
        a[i] = i <= top ? height * i / top : height * (samples - 1 - i) / std::max(1, samples - 1 - top);
    return a;
}

TEST(PairSpectraFastPath, EqualsTheReferenceWherePeaksMeetTheSweepsEdges) {
    // The sweep projects a sample at the angles where it can be at least its neighbours in time;
    // the neighbour after the last sample of a chunk of 2048 steps, and after the record's end, is
    // not at hand. Stiff, heavily damped oscillators follow the ground, so the peaks lie at the
    // triangle's top or at the record's last sample, placed either side of a chunk's end; orbits
    // along a line at 30 degrees (arcs that end on a whole degree) and a pair turning at its top.
    const double dt = 0.01;
    WorkerPool three(3);
    const std::vector<PairMeasure> measures(std::begin(everyMeasure), std::end(everyMeasure));
    for (int top : {2046, 2047, 2048, 2049, 4096}) {
        for (int samples : {top + 1, top + 2, top + 400}) {
            const std::vector<double> a = triangle(samples, top, 0.4);
            std::vector<double> line = a, turn = triangle(samples, top / 2, -0.3);
            for (double& value : line) value *= 0.57735026918962573;  // tan 30 degrees
            for (const RecordPair& pair : {makePair(a, line, dt), makePair(a, turn, dt)}) {
                const PairSpectraOptions options =
                    optionsOf({0.02, 0.05, 0.3, 2.0}, measures, PairQuantity::Displacement, ShortPeriods::None, 0.7);
                NullProgress progress;
                expectSameSpectra(computePairSpectra(pair, options, progress, three), reference(pair, options),
                                  "top " + std::to_string(top) + ", " + std::to_string(samples) + " samples");
            }
        }
    }
}

// Records the calls: begin as maximum, advance as -1, end as -2 - maximum; throws on the given advance.
class RecordingProgress final : public ProgressSink {
public:
    explicit RecordingProgress(int throwAt = -1) : throwAt_(throwAt) {}
    void begin(int maximum) override { calls.push_back(maximum); }
    void advance() override {
        calls.push_back(-1);
        if (++advances_ == throwAt_) throw Error("Stopped");
    }
    void end(int maximum) override { calls.push_back(-2 - maximum); }
    std::vector<int> calls;

private:
    int throwAt_, advances_ = 0;
};

TEST(PairSpectraFastPath, ReportsProgressPerPeriodAndStopsWhenTheSinkThrows) {
    const RecordPair pair = makePair(noiseRecord(3000, 41), noiseRecord(3000, 42), 0.01);
    std::vector<double> periods;
    for (int k = 1; k <= 30; ++k) periods.push_back(0.01 * k);
    const PairSpectraOptions options = optionsOf(periods, {PairMeasure::RotD50}, PairQuantity::PseudoAcceleration,
                                                 ShortPeriods::Linear);
    std::vector<int> expected = {30};
    expected.insert(expected.end(), 30, -1);
    expected.push_back(-32);
    WorkerPool none(0), three(3);
    for (WorkerPool* pool : {&none, &three}) {
        RecordingProgress progress;
        computePairSpectra(pair, options, progress, *pool);
        EXPECT_EQ(progress.calls, expected) << pool->workers() << " workers";
        RecordingProgress stopping(5);
        EXPECT_THROW(computePairSpectra(pair, options, stopping, *pool), Error);
        EXPECT_EQ(std::count(stopping.calls.begin(), stopping.calls.end(), -32), 0);
    }
    RecordingProgress plain;
    computePairSpectraReference(pair, options, plain);
    EXPECT_EQ(plain.calls, expected);

    // No periods: an empty run, a column of no values per measure.
    const PairSpectraOptions none0 = optionsOf({}, {PairMeasure::X, PairMeasure::GMRotI50});
    for (WorkerPool* pool : {&none, &three}) {
        RecordingProgress empty;
        const PairSpectra spectra = computePairSpectra(pair, none0, empty, *pool);
        EXPECT_EQ(empty.calls, (std::vector<int>{0, -2}));
        EXPECT_EQ(spectra.values, (std::vector<std::vector<double>>{{}, {}}));
        expectSameSpectra(spectra, reference(pair, none0), "no periods");
    }
}

}  // namespace
}  // namespace quelvar
