#include "base/Error.h"
#include "scaling/RecordSuite.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace quelvar {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// ASCE 7 target SDS 1, SD1 0.6, TL 8 at the periods 0.5, 1, 2 s: 1.0, 0.6, 0.3 g.
const std::vector<double> periods{0.5, 1.0, 2.0};
const std::vector<double> asceTarget{1.0, 0.6, 0.3};

SuiteSettings settingsFor(SuiteRule rule) {
    SuiteSettings s;
    s.rule = rule;
    s.target.kind = TargetKind::Asce7;
    s.target.asce7 = {1.0, 0.6, 8, false};
    s.structurePeriod = 2.5;  // 0.2 T = 0.5 s
    applyRuleDefaults(s);
    s.periodHigh = 2.0;
    s.periods = periods;
    return s;
}

PairSpectraInput input(std::string name, std::vector<std::vector<double>> spectra, double peakX = 0.3,
                       double peakY = 0.2) {
    PairSpectraInput in;
    in.name = std::move(name);
    in.spectra = std::move(spectra);
    in.peakX = peakX;
    in.peakY = peakY;
    in.dt = 0.01;
    in.points = 1000;
    return in;
}

std::vector<double> times(const std::vector<double>& v, double c) {
    std::vector<double> out = v;
    for (double& x : out) x *= c;
    return out;
}

TEST(RecordSuiteRules, DefaultsNamesAndPeriods) {
    const struct {
        SuiteRule rule;
        const char* measure;
        double limit, low, high;
        bool neverBelowOne;
    } cases[] = {
        {SuiteRule::Standard2800, "srss", 1.17, 0.3, 2.25, true},
        {SuiteRule::Asce7_10, "srss", 1.0, 0.3, 2.25, false},
        {SuiteRule::Asce7_16, "rotd100", 0.9, 0.3, 3.0, false},
        {SuiteRule::Eurocode8, "components", 0.9, 0.3, 3.0, false},
    };
    for (const auto& c : cases) {
        const RuleDefaults d = defaultsForRule(c.rule, 1.5);
        EXPECT_EQ(suiteMeasureName(d.measure), c.measure);
        EXPECT_EQ(d.limitRatio, c.limit);
        EXPECT_NEAR(d.periodLow, c.low, 1e-15);
        EXPECT_NEAR(d.periodHigh, c.high, 1e-15);
        EXPECT_EQ(d.neverBelowOne, c.neverBelowOne);
        EXPECT_EQ(suiteRuleFromName(suiteRuleName(c.rule)), c.rule);
        EXPECT_EQ(suiteMeasureFromName(c.measure), d.measure);
    }
    EXPECT_EQ(suiteRuleFromName("ASCE7-16"), SuiteRule::Asce7_16);
    EXPECT_FALSE(suiteRuleFromName("asce7-05"));
    EXPECT_FALSE(suiteMeasureFromName("each"));
    EXPECT_THROW(defaultsForRule(SuiteRule::Asce7_16, 0), Error);

    // The range's ends join the list where it lacks them.
    SuiteSettings s;
    s.periods = {1.0, 0.5, 2.0, 1.0};
    s.periodLow = 0.3;
    s.periodHigh = 2.0;
    EXPECT_EQ(suitePeriods(s), (std::vector<double>{0.3, 0.5, 1.0, 2.0}));
    s.periodLow = 3;
    EXPECT_THROW(suitePeriods(s), Error);
}

// The 2800 rule: mean of the SRSS >= Sa Scale (1.17) x target, one factor in two decimals up.
TEST(RecordSuiteRules, Standard2800WithAndWithoutNeverBelowOne) {
    SuiteSettings s = settingsFor(SuiteRule::Standard2800);
    ASSERT_TRUE(s.neverBelowOne);
    // Above the limit: mean 1.4, 0.85, 0.45 g; the lowest mean / target 1.4 at 0.5 s, so the
    // factor needed is 1.17 / 1.4 = 0.8357: 1 with "never below 1", 0.84 without.
    const std::vector<PairSpectraInput> above{input("a", {{1.3, 0.8, 0.4}}), input("b", {{1.5, 0.9, 0.5}})};
    SuiteResult r = runSuiteOnSpectra(above, periods, s);
    EXPECT_NEAR(r.requiredFactor, 1.17 / 1.4, 1e-15);
    EXPECT_EQ(r.suiteFactor, 1.0);
    EXPECT_NEAR(r.lowestRatio, 1.4, 1e-15);
    EXPECT_EQ(r.lowestPeriod, 0.5);
    EXPECT_TRUE(r.passes);
    EXPECT_EQ(r.verdict, "mean at or above 117 % of the target from 0.50 s to 2.00 s: yes; lowest ratio 1.40 at 0.50 s");
    EXPECT_EQ(r.pairs[0].factor, 1.0);
    EXPECT_EQ(r.pairs[0].fitFactor, 1.0);
    EXPECT_EQ(r.pairs[0].statusText, "scaled");

    s.neverBelowOne = false;
    r = runSuiteOnSpectra(above, periods, s);
    EXPECT_EQ(r.suiteFactor, 0.84);
    EXPECT_NEAR(r.lowestRatio, 0.84 * 1.4, 1e-15);
    EXPECT_EQ(r.verdict, "mean at or above 117 % of the target from 0.50 s to 2.00 s: yes; lowest ratio 1.18 at 0.50 s");
    EXPECT_NEAR(r.mean[1], 0.84 * 0.85, 1e-15);

    // Short at one period: mean 0.5 g at 1 s against 1.17 x 0.6; factor 1.404, applied 1.41.
    const std::vector<PairSpectraInput> short1{input("a", {{1.3, 0.5, 0.4}}), input("b", {{1.5, 0.5, 0.5}})};
    for (bool floor : {true, false}) {
        s.neverBelowOne = floor;
        r = runSuiteOnSpectra(short1, periods, s);
        EXPECT_NEAR(r.requiredFactor, 1.404, 1e-14);
        EXPECT_EQ(r.suiteFactor, 1.41);
        EXPECT_NEAR(r.lowestRatio, 1.41 * 0.5 / 0.6, 1e-15);
        EXPECT_EQ(r.lowestPeriod, 1.0);
        EXPECT_EQ(r.verdict,
                  "mean at or above 117 % of the target from 0.50 s to 2.00 s: yes; lowest ratio 1.18 at 1.00 s");
    }
    // The stronger component is the 2800's other measure; a rotated one is refused.
    s.measure = {false, PairMeasure::Larger};
    EXPECT_NO_THROW(runSuiteOnSpectra(short1, periods, s));
    s.measure = {false, PairMeasure::RotD100};
    EXPECT_THROW(runSuiteOnSpectra(short1, periods, s), Error);
}

TEST(RecordSuiteRules, Asce7_10OneFactorAndAGivenFactor) {
    SuiteSettings s = settingsFor(SuiteRule::Asce7_10);
    // Mean 1.1, 0.75, 0.375 over a target 1, 0.6, 0.3: the factor 1 / 1.1 brings it down to the target.
    const std::vector<PairSpectraInput> above{input("a", {{1.2, 0.9, 0.45}}), input("b", {{1.0, 0.6, 0.3}})};
    SuiteResult r = runSuiteOnSpectra(above, periods, s);
    EXPECT_NEAR(r.suiteFactor, 1 / 1.1, 1e-15);
    EXPECT_NEAR(r.lowestRatio, 1.0, 1e-15);
    EXPECT_TRUE(r.passes);
    EXPECT_EQ(r.verdict, "mean at or above 100 % of the target from 0.50 s to 2.00 s: yes; lowest ratio 1.00 at 0.50 s");
    // Misfit of pair b scaled by 1 / 1.1: ln(1 / 1.1) at every period.
    EXPECT_NEAR(r.pairs[1].misfit, std::log(1.1), 1e-15);
    // Pair a: ln(1.2 / 1.1), ln(1.5 / 1.1) twice.
    const double la = std::log(1.2 / 1.1), lb = std::log(1.5 / 1.1);
    EXPECT_NEAR(r.pairs[0].misfit, std::sqrt((la * la + 2 * lb * lb) / 3), 1e-15);

    // A factor of the user's own: 1 on a suite short at 1 s is checked, and fails.
    const std::vector<PairSpectraInput> short1{input("a", {{1.2, 0.5, 0.45}}), input("b", {{1.0, 0.5, 0.3}})};
    s.suiteFactor = 1.0;
    r = runSuiteOnSpectra(short1, periods, s);
    EXPECT_EQ(r.suiteFactor, 1.0);
    EXPECT_NEAR(r.requiredFactor, 1.2, 1e-15);
    EXPECT_FALSE(r.passes);
    EXPECT_EQ(r.verdict, "mean at or above 100 % of the target from 0.50 s to 2.00 s: no; lowest ratio 0.83 at 1.00 s");
    // A ratio that rounds to the limit is shown with four decimals where it fails.
    s.suiteFactor = 1.199;
    r = runSuiteOnSpectra(short1, periods, s);
    EXPECT_FALSE(r.passes);
    EXPECT_THAT(r.verdict, HasSubstr(": no; lowest ratio 0.9992 at 1.00 s"));
    // The rule's factor passes it; so does "never below 1" on the suite above, at 1.
    s.suiteFactor.reset();
    EXPECT_TRUE(runSuiteOnSpectra(short1, periods, s).passes);
    s.neverBelowOne = true;
    EXPECT_EQ(runSuiteOnSpectra(above, periods, s).suiteFactor, 1.0);
}

// ASCE 7-16: a pair whose spectrum is the target times c is fitted by 1 / c.
TEST(RecordSuiteRules, Asce7_16FitsEachPairThenOneFactor) {
    SuiteSettings s = settingsFor(SuiteRule::Asce7_16);
    const std::vector<PairSpectraInput> pairs{input("twice", {times(asceTarget, 2)}),
                                              input("half", {times(asceTarget, 0.5)})};
    SuiteResult r = runSuiteOnSpectra(pairs, periods, s);
    EXPECT_NEAR(r.pairs[0].fitFactor, 0.5, 1e-15);
    EXPECT_NEAR(r.pairs[1].fitFactor, 2.0, 1e-15);
    EXPECT_EQ(r.pairs[0].statusText, "fitted");
    // Both fitted onto the target: the suite factor 0.9 puts the mean on 90 % of it.
    EXPECT_NEAR(r.suiteFactor, 0.9, 1e-15);
    EXPECT_NEAR(r.pairs[0].factor, 0.45, 1e-15);
    EXPECT_NEAR(r.pairs[1].factor, 1.8, 1e-15);
    EXPECT_NEAR(r.pairs[0].misfit, -std::log(0.9), 1e-15);
    for (std::size_t k = 0; k < periods.size(); ++k) {
        EXPECT_NEAR(r.mean[k], 0.9 * asceTarget[k], 1e-15);
        EXPECT_NEAR(r.sigmaLn[k], 0, 1e-15);
        EXPECT_NEAR(r.limit[k].value(), 0.9 * asceTarget[k], 1e-15);
    }
    EXPECT_TRUE(r.passes);  // at the limit to the last place
    EXPECT_EQ(r.verdict, "mean at or above 90 % of the target from 0.50 s to 2.00 s: yes; lowest ratio 0.90 at 0.50 s");
    EXPECT_THAT(r.notes, testing::Contains("ASCE 7-16 / 7-22 asks for at least 11 pairs; the suite uses 2."));

    // A shape off the target: ln(S / target) = 0.3, -0.1, 0.1 has the mean 0.1, so the fit is
    // exp(-0.1); its misfit alone (no suite factor) the RMS of 0.2, -0.2, 0.
    const std::vector<double> shaped{asceTarget[0] * std::exp(0.3), asceTarget[1] * std::exp(-0.1),
                                     asceTarget[2] * std::exp(0.1)};
    s.suiteFactor = 1.0;
    r = runSuiteOnSpectra({input("shaped", {shaped})}, periods, s);
    EXPECT_NEAR(r.pairs[0].fitFactor, std::exp(-0.1), 1e-15);
    EXPECT_NEAR(r.pairs[0].misfit, std::sqrt(0.08 / 3), 1e-15);
    // With the rule's factor the lowest point, 1 s at exp(-0.2), is lifted to 0.9.
    s.suiteFactor.reset();
    r = runSuiteOnSpectra({input("shaped", {shaped})}, periods, s);
    EXPECT_NEAR(r.suiteFactor, 0.9 * std::exp(0.2), 1e-14);
    EXPECT_EQ(r.lowestPeriod, 1.0);

    // The bounds: a fit wanting 1/8 or 8 is held at 0.25 or 4, and noted.
    r = runSuiteOnSpectra({input("strong", {times(asceTarget, 8)}), input("weak", {times(asceTarget, 0.125)})},
                          periods, s);
    EXPECT_EQ(r.pairs[0].fitFactor, 0.25);
    EXPECT_EQ(r.pairs[0].status, PairFitStatus::AtLowerBound);
    EXPECT_EQ(r.pairs[0].statusText, "fit at the lower bound 0.25");
    EXPECT_EQ(r.pairs[1].fitFactor, 4.0);
    EXPECT_EQ(r.pairs[1].status, PairFitStatus::AtUpperBound);
    EXPECT_THAT(r.notes, testing::Contains("The pair \"weak\": fit at the upper bound 4."));
    // Fitted spectra 2 and 0.5 times the target: mean 1.25 times it, suite factor 0.9 / 1.25.
    EXPECT_NEAR(r.suiteFactor, 0.72, 1e-15);
    // Wider bounds let both reach the target.
    s.fitLow = 0.1;
    s.fitHigh = 10;
    r = runSuiteOnSpectra({input("strong", {times(asceTarget, 8)}), input("weak", {times(asceTarget, 0.125)})},
                          periods, s);
    EXPECT_NEAR(r.pairs[0].fitFactor, 0.125, 1e-15);
    EXPECT_NEAR(r.pairs[1].fitFactor, 8, 1e-14);
}

// Eurocode 8: 2 N component spectra, 90 % over 0.2 T1 .. 2 T1, the mean peak acceleration >= ag S.
TEST(RecordSuiteRules, Eurocode8CountsComponentsAndChecksThePeak) {
    SuiteSettings s;
    s.rule = SuiteRule::Eurocode8;
    s.target.kind = TargetKind::Eurocode8;
    s.target.ec8 = {Ec8Type::Type1, Ec8Ground::C, 0.25, 1.2, 5};  // ag S = 0.345 g
    s.structurePeriod = 1.0;
    applyRuleDefaults(s);
    s.periods = {0.2, 0.6, 1.2, 2.0};
    const std::vector<double> target{0.8625, 0.8625, 0.43125, 0.25875};
    std::vector<double> lowAt12 = target;
    lowAt12[2] *= 0.6;
    // Components 1.0, 0.8, 1.2, 1.0 x target (0.6 at 1.2 s for the last): mean 1.0 x target, 0.9 at
    // 1.2 s. Peaks 0.30, 0.26, 0.35, 0.29: mean 0.3 g below ag S: the peak governs, 1.15.
    const std::vector<PairSpectraInput> pairs{input("p1", {target, times(target, 0.8)}, 0.30, 0.26),
                                              input("p2", {times(target, 1.2), lowAt12}, 0.35, 0.29)};
    SuiteResult r = runSuiteOnSpectra(pairs, s.periods, s);
    EXPECT_EQ(r.curves.size(), 4u);
    EXPECT_EQ(r.curves[1].label, "p1 y");
    EXPECT_EQ(r.curves[2].component, 1);
    EXPECT_NEAR(r.suiteFactor, 0.345 / 0.3, 1e-14);
    EXPECT_NEAR(r.lowestRatio, 1.15 * 0.9, 1e-14);
    EXPECT_EQ(r.lowestPeriod, 1.2);
    ASSERT_TRUE(r.peakCheck);
    EXPECT_NEAR(r.peakCheck->meanPeak, 0.345, 1e-15);
    EXPECT_NEAR(r.peakCheck->required, 0.345, 1e-15);
    EXPECT_TRUE(r.passes);
    EXPECT_EQ(r.verdict, "mean at or above 90 % of the target from 0.20 s to 2.00 s: yes; lowest ratio 1.04 at 1.20 s");
    EXPECT_EQ(r.peakVerdict, "mean peak acceleration 0.345 g, ag·S 0.345 g: yes");
    // sigma ln at 1.2 s over ln 1, ln 0.8, ln 1.2, ln 0.6 (times the target and the factor).
    const double l[] = {0.0, std::log(0.8), std::log(1.2), std::log(0.6)};
    const double m = (l[0] + l[1] + l[2] + l[3]) / 4;
    double q = 0;
    for (double v : l) q += (v - m) * (v - m);
    EXPECT_NEAR(r.sigmaLn[2], std::sqrt(q / 3), 1e-14);

    // At a factor of 1 the spectra pass (0.9 at 1.2 s) but the peaks do not.
    s.suiteFactor = 1.0;
    r = runSuiteOnSpectra(pairs, s.periods, s);
    EXPECT_FALSE(r.passes);
    EXPECT_THAT(r.verdict, HasSubstr(": yes; lowest ratio 0.90 at 1.20 s"));
    EXPECT_EQ(r.peakVerdict, "mean peak acceleration 0.300 g, ag·S 0.345 g: no");
    // The spectra govern where the peaks are high.
    s.suiteFactor.reset();
    r = runSuiteOnSpectra({input("p1", {target, times(target, 0.8)}, 1, 1),
                           input("p2", {times(target, 1.2), lowAt12}, 1, 1)},
                          s.periods, s);
    EXPECT_NEAR(r.suiteFactor, 1.0, 1e-15);
    EXPECT_TRUE(r.peakCheck->passes);
}

TEST(RecordSuiteRules, UnusedPairsTakeNoPart) {
    SuiteSettings s = settingsFor(SuiteRule::Asce7_10);
    std::vector<PairSpectraInput> pairs{input("a", {{1.2, 0.9, 0.45}}), input("off", {{0.1, 0.1, 0.1}}),
                                        input("b", {{1.0, 0.6, 0.3}})};
    pairs[1].used = false;
    pairs[1].spectra.clear();  // an unused pair needs no spectra
    const SuiteResult r = runSuiteOnSpectra(pairs, periods, s);
    EXPECT_NEAR(r.suiteFactor, 1 / 1.1, 1e-15);
    EXPECT_EQ(r.curves.size(), 2u);
    EXPECT_EQ(r.curves[1].pair, 2u);
    EXPECT_EQ(r.pairs[1].statusText, "not used");
    EXPECT_EQ(r.pairs[1].factor, 0);
    // sigma ln of two curves: |ln a - ln b| / sqrt 2.
    EXPECT_NEAR(r.sigmaLn[0], std::log(1.2) / std::sqrt(2.0), 1e-15);
}

TEST(RecordSuiteRules, SuitesThatCannotRun) {
    const SuiteSettings base = settingsFor(SuiteRule::Asce7_10);
    const std::vector<PairSpectraInput> good{input("a", {{1.2, 0.9, 0.45}})};
    SuiteSettings fileTarget = base;
    fileTarget.target.kind = TargetKind::File;
    fileTarget.target.file = {"site.txt", {0.1, 1.5}, {1, 1}, OutsideFile::Refuse};
    SuiteSettings noRange = base;
    noRange.periodLow = 0.6;
    noRange.periodHigh = 0.9;
    SuiteSettings badFit = base;
    badFit.fitLow = 1.5;
    SuiteSettings badDamping = base;
    badDamping.damping = 1;
    std::vector<PairSpectraInput> unused = good;
    unused[0].used = false;
    const struct {
        const char* what;
        std::vector<PairSpectraInput> pairs;
        std::vector<double> periods;
        SuiteSettings settings;
        const char* says;
    } cases[] = {
        {"no used pair", unused, periods, base, "No pair of the suite is used"},
        {"two spectra for one measure", {input("a", {{1, 1, 1}, {1, 1, 1}})}, periods, base, "\"a\" has 2 spectra"},
        {"a short spectrum", {input("a", {{1, 1}})}, periods, base, "one value per period"},
        {"a zero ordinate", {input("a", {{1, 0, 1}})}, periods, base, "is 0 g at 1 s"},
        {"a file target short of the range", good, periods, fileTarget, "has no value at 2 s"},
        {"a range without a period", good, periods, noRange, "holds none of the periods"},
        {"fit bounds", good, periods, badFit, "bounds"},
        {"damping", good, periods, badDamping, "damping"},
        {"periods out of order", good, {1.0, 0.5, 2.0}, base, "increasing order"},
    };
    for (const auto& c : cases) {
        try {
            runSuiteOnSpectra(c.pairs, c.periods, c.settings);
            ADD_FAILURE() << c.what;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.what;
        }
    }
    // Outside the range a file target may have no value: the table leaves its field empty.
    fileTarget.periodHigh = 1.0;
    const SuiteResult r = runSuiteOnSpectra(good, periods, fileTarget);
    EXPECT_FALSE(r.target[2]);
    EXPECT_THAT(suiteSpectraTable(r), HasSubstr("\t\t\t0\r\n"));
}

TEST(RecordSuiteTables, BothExportsAsText) {
    SuiteSettings s = settingsFor(SuiteRule::Asce7_10);
    s.periodHigh = 1.0;
    std::vector<PairSpectraInput> inputs{input("a", {{1.2, 0.9, 0.45}}), input("b\tsecond", {{1.0, 0.6, 0.3}})};
    inputs[1].used = false;
    const SuiteResult r = runSuiteOnSpectra(inputs, periods, s);
    std::vector<SuitePair> pairs(2);
    pairs[0].name = "a";
    pairs[0].fileX = "/records/a_H1.at2";
    pairs[0].fileY = "/records/a_H2.at2";
    pairs[1].name = "b\tsecond";
    pairs[1].fileX = "b1.txt";
    pairs[1].fileY = "b2.txt";
    pairs[1].used = false;
    // Factor 1 / 1.2 over the range 0.5 .. 1 s; the mean at 2 s 0.45 / 1.2 = 0.375.
    const double f = 1 / 1.2;
    const std::string expected =
        "pair\tfile x\tfile y\tdt(s)\tpoints\tpeak x(g)\tpeak y(g)\tfit factor\tfactor\tmisfit\tused\tstatus\r\n"
        "a\t/records/a_H1.at2\t/records/a_H2.at2\t0.01\t1000\t0.3\t0.2\t1\t" +
        roundTripText(f) + "\t" + roundTripText(r.pairs[0].misfit) +
        "\tyes\tscaled\r\n"
        "b second\tb1.txt\tb2.txt\t0.01\t1000\t0.3\t0.2\t1\t0\t0\tno\tnot used\r\n"
        "\r\n"
        "suite factor\t" +
        roundTripText(f) +
        "\r\n"
        "required factor\t" +
        roundTripText(f) +
        "\r\n"
        "mean at or above 100 % of the target from 0.50 s to 1.00 s: yes; lowest ratio 1.00 at 0.50 s\r\n"
        "ASCE 7-10 asks for at least 3 pairs; the suite uses 1.\r\n";
    EXPECT_EQ(suiteTable(pairs, r), expected);
    // One pair's misfit: ln(1.2 f) = 0 at 0.5 s, ln(0.9 f / 0.6) at 1 s.
    EXPECT_NEAR(r.pairs[0].misfit, std::log(1.5 * f) / std::sqrt(2.0), 1e-15);

    const std::string spectra = suiteSpectraTable(r);
    const std::vector<std::string_view> lines = splitLines(spectra);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "T(s)\ta psa(g)\tmean(g)\tsigma ln\ttarget(g)\tlimit(g)\tin range");
    EXPECT_EQ(lines[1], "0.5\t" + roundTripText(1.2 * f) + "\t" + roundTripText(1.2 * f) + "\t0\t1\t1\t1");
    EXPECT_EQ(lines[3], "2\t" + roundTripText(0.45 * f) + "\t" + roundTripText(0.45 * f) + "\t0\t0.3\t0.3\t0");
    EXPECT_NE(spectra.find("\r\n"), std::string::npos);
    EXPECT_EQ(spectra.substr(spectra.size() - 2), "\r\n");

    pairs.pop_back();
    EXPECT_THROW(suiteTable(pairs, r), Error);
}

// Synthetic records: filtered noise under a rise and a decay, as a record looks.
std::vector<double> noiseRecord(int samples, unsigned seed, double scale) {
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

SuitePair recordPair(std::string name, unsigned seed, double scale = 0.1, int samples = 2000) {
    SuitePair pair;
    pair.name = name;
    pair.fileX = "/records/" + name + "_H1.at2";
    pair.fileY = "/records/" + name + "_H2.at2";
    RecordPair records;
    records.x = noiseRecord(samples, seed, scale);
    records.y = noiseRecord(samples, seed + 100, scale);
    records.dtX = records.dtY = 0.01;
    records.nameX = pair.fileX.filename().string();
    records.nameY = pair.fileY.filename().string();
    pair.records = records;
    return pair;
}

SuiteSettings recordSettings() {
    SuiteSettings s;
    s.rule = SuiteRule::Asce7_16;
    s.target.kind = TargetKind::Asce7;
    s.target.asce7 = {1.0, 0.6, 8, false};
    s.structurePeriod = 1.0;
    applyRuleDefaults(s);
    s.periods = {0.05, 0.1, 0.2, 0.3, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0};
    return s;
}

class CountingProgress : public ProgressSink {
public:
    int maximum = -1, advanced = 0, ended = -1;
    int throwAt = -1;  // the advance that throws, none when -1
    void begin(int m) override { maximum = m; }
    void advance() override {
        if (++advanced == throwAt) throw Error("cancelled");
    }
    void end(int m) override { ended = m; }
};

TEST(RecordSuiteRun, ScaledPairFitsByTheScaleAndWorkersDoNotChangeNumbers) {
    std::vector<SuitePair> pairs{recordPair("first", 1), recordPair("second", 2), recordPair("third", 3)};
    // The third is the first times 2 (x and y): its spectra are twice the first's, its fit half.
    pairs[2].records->x = pairs[0].records->x;
    pairs[2].records->y = pairs[0].records->y;
    for (double& a : pairs[2].records->x) a *= 2;
    for (double& a : pairs[2].records->y) a *= 2;
    const SuiteSettings s = recordSettings();
    WorkerPool none(0), three(3);
    CountingProgress progress;
    const SuiteResult r = runSuite(pairs, s, progress, none);
    EXPECT_EQ(progress.maximum, 3 * 10);
    EXPECT_EQ(progress.advanced, 3 * 10);
    EXPECT_EQ(progress.ended, 3 * 10);
    EXPECT_NEAR(r.pairs[2].fitFactor, r.pairs[0].fitFactor / 2, 1e-15 * r.pairs[0].fitFactor);
    for (std::size_t k = 0; k < r.periods.size(); ++k) {
        EXPECT_NEAR(r.curves[2].sa[k], r.curves[0].sa[k], 1e-14 * r.curves[0].sa[k]);
    }
    EXPECT_EQ(r.pairs[0].points, 2000u);
    EXPECT_EQ(r.pairs[0].dt, 0.01);
    double peak = 0;
    for (double a : pairs[0].records->x) peak = std::max(peak, std::abs(a));
    EXPECT_EQ(r.pairs[0].peakX, peak);
    EXPECT_TRUE(r.passes);

    CountingProgress quiet;
    const SuiteResult again = runSuite(pairs, s, quiet, three);
    EXPECT_EQ(suiteTable(pairs, again), suiteTable(pairs, r));
    EXPECT_EQ(suiteSpectraTable(again), suiteSpectraTable(r));

    // The spectra are those of the pair spectra: RotD100 of the first at 1 s.
    PairSpectraOptions options;
    options.periods = {1.0};
    options.measures = {PairMeasure::RotD100};
    NullProgress null;
    const double rotd100 = computePairSpectra(*pairs[0].records, options, null).values[0][0];
    EXPECT_NEAR(r.curves[0].sa[6], r.pairs[0].factor * rotd100, 1e-15 * rotd100);
}

TEST(RecordSuiteRun, CancelAndRefusals) {
    std::vector<SuitePair> pairs{recordPair("first", 1), recordPair("second", 2)};
    const SuiteSettings s = recordSettings();
    WorkerPool pool(2);
    CountingProgress cancel;
    cancel.throwAt = 13;  // in the second pair's spectra
    EXPECT_THROW(runSuite(pairs, s, cancel, pool), Error);
    EXPECT_EQ(cancel.ended, -1);

    pairs[1].records.reset();
    NullProgress null;
    try {
        runSuite(pairs, s, null, pool);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"second\" is not loaded"));
    }
    pairs[1].used = false;  // an unused pair need not be loaded
    const SuiteResult r = runSuite(pairs, s, null, pool);
    EXPECT_EQ(r.pairs[1].points, 0u);
    EXPECT_EQ(r.curves.size(), 1u);
}

class SuiteFolder : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("quelvar-suite-" + std::to_string(::getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::vector<fs::path> filesIn() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }
    fs::path folder;
};

TEST_F(SuiteFolder, ScaledRecordsInBothLayouts) {
    std::vector<SuitePair> pairs{recordPair("first", 1, 0.1, 5), recordPair("second", 2, 0.1, 5),
                                 recordPair("third", 3, 0.1, 5)};
    pairs[1].used = false;
    SuiteSettings s = settingsFor(SuiteRule::Asce7_10);
    std::vector<PairSpectraInput> inputs{input("first", {{1.2, 0.9, 0.45}}), input("second", {}),
                                         input("third", {{1.0, 0.6, 0.3}})};
    inputs[1].used = false;
    const SuiteResult r = runSuiteOnSpectra(inputs, periods, s);
    const double f = r.pairs[0].factor;
    ASSERT_NEAR(f, 1 / 1.1, 1e-15);

    CountingProgress progress;
    const std::vector<fs::path> written =
        writeScaledRecords(pairs, r, folder, ScaledRecordLayout::Values, false, progress);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0], folder / "first_H1.txt");
    EXPECT_EQ(written[3], folder / "third_H2.txt");
    EXPECT_EQ(progress.maximum, 4);
    EXPECT_EQ(progress.advanced, 4);
    EXPECT_EQ(filesIn(), (std::vector<fs::path>{"first_H1.txt", "first_H2.txt", "third_H1.txt", "third_H2.txt"}));
    std::string expected;
    for (double a : pairs[0].records->y) expected += roundTripText(f * a) + "\r\n";
    EXPECT_EQ(readTextFile(folder / "first_H2.txt"), expected);

    // Not over existing files unless told; then in time and value.
    NullProgress null;
    try {
        writeScaledRecords(pairs, r, folder, ScaledRecordLayout::TimeValues, false, null);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("first_H1.txt\" exists already"));
    }
    EXPECT_EQ(readTextFile(folder / "first_H2.txt"), expected);
    writeScaledRecords(pairs, r, folder, ScaledRecordLayout::TimeValues, true, null);
    const std::vector<std::string> lines = readLines(folder / "third_H1.txt");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "0\t" + roundTripText(pairs[2].records->x[0] * r.pairs[2].factor));
    EXPECT_EQ(lines[3], "0.03\t" + roundTripText(pairs[2].records->x[3] * r.pairs[2].factor));
    EXPECT_EQ(filesIn().size(), 4u);
}

TEST_F(SuiteFolder, ACancelOrAClashLeavesNoFile) {
    std::vector<SuitePair> pairs{recordPair("first", 1, 0.1, 5), recordPair("second", 2, 0.1, 5)};
    SuiteSettings s = settingsFor(SuiteRule::Asce7_10);
    const SuiteResult r = runSuiteOnSpectra(
        {input("first", {{1.2, 0.9, 0.45}}), input("second", {{1.0, 0.6, 0.3}})}, periods, s);
    for (int at = 1; at <= 4; ++at) {
        CountingProgress cancel;
        cancel.throwAt = at;
        EXPECT_THROW(writeScaledRecords(pairs, r, folder, ScaledRecordLayout::Values, false, cancel), Error);
        EXPECT_TRUE(filesIn().empty()) << "cancelled at file " << at;
    }
    // Two pairs whose files would have one name (in any letter case): refused, nothing written.
    pairs[1].fileX = "/other/FIRST_H1.at2";
    NullProgress null;
    try {
        writeScaledRecords(pairs, r, folder, ScaledRecordLayout::Values, false, null);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("\"first\" and \"second\" would both be named"));
    }
    EXPECT_TRUE(filesIn().empty());
    // A file without a name takes the pair's, made safe for a file name.
    pairs[1].fileX.clear();
    pairs[1].name = "second/pair";
    const std::vector<fs::path> files = scaledRecordFiles(pairs, r, folder);
    EXPECT_EQ(files[2], folder / "second_pair_x.txt");
    EXPECT_THROW(writeScaledRecords(pairs, r, folder / "missing", ScaledRecordLayout::Values, false, null), Error);
}

TEST_F(SuiteFolder, PairsLoadedFromFiles) {
    const auto write = [this](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return folder / name;
    };
    SuitePair pair;
    pair.fileX = write("quake_000.txt", "0.1\n-0.2\n0.05\n");
    pair.fileY = write("quake_090.txt", "981\n0\n-490.5\n");
    pair.choiceX.dt = 0.02;
    pair.choiceY.dt = 0.02;
    pair.choiceY.unit = "gal";
    pair.name = defaultPairName(pair.fileX);
    EXPECT_EQ(pair.name, "quake_000");
    loadSuitePair(pair);
    ASSERT_TRUE(pair.records);
    EXPECT_EQ(pair.records->x, (std::vector<double>{0.1, -0.2, 0.05}));
    EXPECT_NEAR(pair.records->y[0], 981 / 980.665, 1e-15);
    EXPECT_EQ(pair.records->dtY, 0.02);
    EXPECT_EQ(pair.records->nameY, "quake_090.txt");

    SuitePair broken = pair;
    broken.records.reset();
    broken.fileY = folder / "missing.txt";
    try {
        loadSuitePair(broken);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("missing.txt"));
    }
    EXPECT_FALSE(broken.records);
    broken.fileY = write("short.txt", "0.1\n0.2\n");
    broken.choiceY.dt = 0.02;
    EXPECT_THROW(loadSuitePair(broken), Error);  // two samples against three
}

}  // namespace
}  // namespace quelvar
