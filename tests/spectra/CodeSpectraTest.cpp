#include "base/Error.h"
#include "spectra/CodeSpectra.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace quelvar {
namespace {

using testing::HasSubstr;

// The values below are worked by hand from the formulas of ASCE 7-16 11.4.6 and EN 1998-1 3.2.2.2.
TEST(CodeSpectra, Asce7AtItsCornerPeriods) {
    // SDS 1, SD1 0.6, TL 8: TS = 0.6 s, T0 = 0.12 s.
    const Asce7Inputs design{1.0, 0.6, 8.0, false};
    const struct {
        double t, sa;
    } cases[] = {
        {0, 0.4},     {0.06, 0.7},  // 1 x (0.4 + 0.6 x 0.5), half way up the rising branch
        {0.12, 1.0},  {0.3, 1.0},   {0.6, 1.0},
        {1.2, 0.5},   // 0.6 / 1.2
        {8.0, 0.075}, // 0.6 / 8: the two falling branches meet at TL
        {10.0, 0.048} // 0.6 x 8 / 100
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(asce7Acceleration(design, c.t), c.sa, 1e-15) << "T " << c.t;
        Asce7Inputs mcer = design;
        mcer.mcer = true;
        EXPECT_NEAR(asce7Acceleration(mcer, c.t), 1.5 * c.sa, 1e-15) << "MCER, T " << c.t;
    }
    // Another ratio: SDS 0.8, SD1 0.4 (TS 0.5 s, T0 0.1 s), TL 4.
    const Asce7Inputs other{0.8, 0.4, 4.0, false};
    EXPECT_NEAR(asce7Acceleration(other, 0.05), 0.8 * 0.7, 1e-15);
    EXPECT_NEAR(asce7Acceleration(other, 0.5), 0.8, 1e-15);
    EXPECT_NEAR(asce7Acceleration(other, 2.0), 0.2, 1e-15);
    EXPECT_NEAR(asce7Acceleration(other, 5.0), 0.4 * 4 / 25, 1e-15);
}

TEST(CodeSpectra, Ec8TablesAndDampingCorrection) {
    const struct {
        Ec8Type type;
        Ec8Ground ground;
        double s, tb, tc, td;
    } table[] = {
        {Ec8Type::Type1, Ec8Ground::A, 1.0, 0.15, 0.4, 2.0},  {Ec8Type::Type1, Ec8Ground::B, 1.2, 0.15, 0.5, 2.0},
        {Ec8Type::Type1, Ec8Ground::C, 1.15, 0.20, 0.6, 2.0}, {Ec8Type::Type1, Ec8Ground::D, 1.35, 0.20, 0.8, 2.0},
        {Ec8Type::Type1, Ec8Ground::E, 1.4, 0.15, 0.5, 2.0},  {Ec8Type::Type2, Ec8Ground::A, 1.0, 0.05, 0.25, 1.2},
        {Ec8Type::Type2, Ec8Ground::B, 1.35, 0.05, 0.25, 1.2}, {Ec8Type::Type2, Ec8Ground::C, 1.5, 0.10, 0.25, 1.2},
        {Ec8Type::Type2, Ec8Ground::D, 1.8, 0.10, 0.30, 1.2}, {Ec8Type::Type2, Ec8Ground::E, 1.6, 0.05, 0.25, 1.2},
    };
    for (const auto& row : table) {
        const Ec8Constants c = ec8Constants(row.type, row.ground);
        EXPECT_EQ(c.s, row.s);
        EXPECT_EQ(c.tb, row.tb);
        EXPECT_EQ(c.tc, row.tc);
        EXPECT_EQ(c.td, row.td);
    }
    EXPECT_EQ(ec8Eta(5), 1.0);
    EXPECT_NEAR(ec8Eta(10), std::sqrt(10.0 / 15.0), 1e-15);
    EXPECT_NEAR(ec8Eta(0), std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(ec8Eta(28), std::sqrt(10.0 / 33.0), 1e-15);  // 0.5505: still above the floor, met at 28.06 %
    EXPECT_EQ(ec8Eta(30), 0.55);
    EXPECT_THROW(ec8Eta(-1), Error);
    EXPECT_THROW(ec8Eta(std::nan("")), Error);
}

TEST(CodeSpectra, Ec8AtItsCornerPeriods) {
    // Type 1, ground C, agR 0.25 g, gamma_I 1.2: ag 0.3 g, S 1.15, ag S 0.345 g; TB 0.2, TC 0.6, TD 2.
    Ec8Inputs inputs{Ec8Type::Type1, Ec8Ground::C, 0.25, 1.2, 5};
    EXPECT_NEAR(ec8DesignGroundAcceleration(inputs), 0.3, 1e-15);
    const struct {
        double t, sa;
    } cases[] = {
        {0, 0.345},     {0.1, 0.60375},  // 0.345 x (1 + 0.5 x 1.5)
        {0.2, 0.8625},  {0.4, 0.8625},   {0.6, 0.8625},
        {1.2, 0.43125}, {2.0, 0.25875},  // 0.8625 x 0.6 / 2
        {4.0, 0.0646875}, // 0.8625 x 0.6 x 2 / 16
    };
    for (const auto& c : cases) EXPECT_NEAR(ec8Acceleration(inputs, c.t), c.sa, 1e-15) << "T " << c.t;

    // 10 % damping: eta = sqrt(2/3) on the plateau, and at T = 0 still ag S.
    inputs.damping = 10;
    const double eta = std::sqrt(10.0 / 15.0);
    EXPECT_NEAR(ec8Acceleration(inputs, 0.4), 0.345 * 2.5 * eta, 1e-15);
    EXPECT_NEAR(ec8Acceleration(inputs, 0), 0.345, 1e-15);
    EXPECT_NEAR(ec8Acceleration(inputs, 0.1), 0.345 * (1 + 0.5 * (2.5 * eta - 1)), 1e-15);

    // Type 2, ground D, agR 0.1, gamma_I 1: ag S 0.18 g, plateau 0.45 g from 0.1 to 0.3 s, TD 1.2.
    const Ec8Inputs type2{Ec8Type::Type2, Ec8Ground::D, 0.1, 1, 5};
    EXPECT_NEAR(ec8Acceleration(type2, 0.05), 0.18 * 1.75, 1e-15);
    EXPECT_NEAR(ec8Acceleration(type2, 0.3), 0.45, 1e-15);
    EXPECT_NEAR(ec8Acceleration(type2, 0.6), 0.225, 1e-15);
    EXPECT_NEAR(ec8Acceleration(type2, 2.4), 0.45 * 0.3 * 1.2 / 5.76, 1e-15);
}

TEST(CodeSpectra, FileSpectrumInterpolatesInPeriod) {
    // A header line and a blank line are no points; the points (0.1, 0.5), (0.5, 1), (2, 0.2).
    const FileSpectrumInputs file =
        fileSpectrumFromPoints(periodSaFromText("T(s) Sa(g)\r\n0.1 0.5\r\n0.5 1.0\r\n\r\n2 0.2\r\n", "site.txt"),
                               "site.txt");
    EXPECT_EQ(file.periods, (std::vector<double>{0.1, 0.5, 2}));
    EXPECT_EQ(file.sa, (std::vector<double>{0.5, 1.0, 0.2}));
    TargetSpectrum target;
    target.kind = TargetKind::File;
    target.file = file;
    const struct {
        double t;
        std::optional<double> refused, held;
    } cases[] = {
        {0.1, 0.5, 0.5},   {0.3, 0.75, 0.75}, {0.5, 1.0, 1.0},
        {1.25, 0.6, 0.6},  // half way from 1 to 0.2
        {2.0, 0.2, 0.2},   {0.05, std::nullopt, 0.5}, {3.0, std::nullopt, 0.2},
    };
    for (const auto& c : cases) {
        target.file.outside = OutsideFile::Refuse;
        const std::optional<double> refused = targetAcceleration(target, c.t);
        ASSERT_EQ(refused.has_value(), c.refused.has_value()) << "T " << c.t;
        if (refused) {
            EXPECT_NEAR(*refused, *c.refused, 1e-15) << "T " << c.t;
        }
        target.file.outside = OutsideFile::Hold;
        EXPECT_NEAR(targetAcceleration(target, c.t).value(), *c.held, 1e-15) << "T " << c.t;
    }
}

TEST(CodeSpectra, FilesThatGiveNoSpectrum) {
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"0.1 0.5\n0.5 1\n0.4 0.8\n", "line 3"},  // the periods must increase
        {"0.1 0.5\n0.1 0.6\n", "line 2"},
        {"0.5\n0.6\n0.7\n", "line 2"},  // one value a line: the Standard window's file, not this one
        {"0.1 0.5\n", "fewer than two points"},
        {"0.1 0.5\n0.2 -0.1\n", "line 2"},
        {"-0.1 0.5\n0.2 0.6\n", "line 1"},
    };
    for (const auto& c : cases) {
        try {
            fileSpectrumFromPoints(periodSaFromText(c.text, "bad.txt"), "bad.txt");
            ADD_FAILURE() << c.text;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says)) << c.text;
            EXPECT_THAT(e.what(), HasSubstr("\"bad.txt\""));
        }
    }
}

TEST(CodeSpectra, TargetOfEachKind) {
    TargetSpectrum target;
    // The 2800 spectrum as the Standard window computes it: soil I, low hazard, A 0.2 at T = 1 s.
    target.kind = TargetKind::Standard2800;
    target.standard = {Soil::I, Hazard::Low, 0.2};
    EXPECT_NEAR(targetAcceleration(target, 1.0).value(), (0.4 / 1.0) * 2.5 * 0.2 * (1 + 0.4 * 0.6 / 3.6), 1e-12);
    EXPECT_EQ(targetAcceleration(target, 0.7).value(), designAcceleration(Soil::I, Hazard::Low, 0.2, 0.7));
    target.kind = TargetKind::Asce7;
    target.asce7 = {1.0, 0.6, 8, true};
    EXPECT_NEAR(targetAcceleration(target, 1.2).value(), 0.75, 1e-15);
    target.kind = TargetKind::Eurocode8;
    target.ec8 = {Ec8Type::Type1, Ec8Ground::C, 0.25, 1.2, 5};
    EXPECT_NEAR(targetAcceleration(target, 1.2).value(), 0.43125, 1e-15);

    for (TargetKind kind : {TargetKind::Standard2800, TargetKind::Asce7, TargetKind::Eurocode8, TargetKind::File}) {
        EXPECT_EQ(targetKindFromName(targetKindName(kind)), kind);
    }
    EXPECT_EQ(targetKindFromName("EC8"), TargetKind::Eurocode8);
    EXPECT_FALSE(targetKindFromName("ec9"));
    EXPECT_EQ(targetDescription(target), "EN 1998-1 Type 1 ground C (agR 0.25 g, gamma_I 1.2, 5 % damping)");
}

TEST(CodeSpectra, InputsThatGiveNoSpectrum) {
    const struct {
        TargetSpectrum target;
        double t;
        const char* says;
    } cases[] = {
        {{TargetKind::Asce7, {}, {0, 0.6, 8, false}, {}, {}}, 1, "SDS"},
        {{TargetKind::Asce7, {}, {1, -0.6, 8, false}, {}, {}}, 1, "SD1"},
        {{TargetKind::Asce7, {}, {1, 0.6, 0.5, false}, {}, {}}, 1, "TL"},  // below TS = 0.6 s
        {{TargetKind::Asce7, {}, {1, 0.6, 8, false}, {}, {}}, -0.1, "period"},
        {{TargetKind::Eurocode8, {}, {}, {Ec8Type::Type1, Ec8Ground::A, 0, 1, 5}, {}}, 1, "agR"},
        {{TargetKind::Eurocode8, {}, {}, {Ec8Type::Type1, Ec8Ground::A, 0.2, 0, 5}, {}}, 1, "importance"},
        {{TargetKind::Eurocode8, {}, {}, {Ec8Type::Type1, Ec8Ground::A, 0.2, 1, -5}, {}}, 1, "damping"},
        {{TargetKind::Standard2800, {Soil::II, Hazard::High, 0}, {}, {}, {}}, 1, "A must"},
        {{TargetKind::File, {}, {}, {}, {"f.txt", {0.1, 0.2}, {0.5}, OutsideFile::Refuse}}, 1, "one Sa per period"},
        {{TargetKind::File, {}, {}, {}, {"f.txt", {0.2, 0.1}, {0.5, 0.5}, OutsideFile::Refuse}}, 1, "increase"},
    };
    for (const auto& c : cases) {
        try {
            targetAcceleration(c.target, c.t);
            ADD_FAILURE() << c.says;
        } catch (const Error& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
}

}  // namespace
}  // namespace quelvar
