// The text table of a pair's spectra: the header as the header line names it, the rows, and
// numbers that read back as the same doubles.

#include "spectra/PairSpectraTable.h"

#include "base/Error.h"
#include "text/Numbers.h"
#include "text/TextFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quelvar {
namespace {

std::vector<std::string> fields(std::string_view line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        out.emplace_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return out;
        start = tab + 1;
    }
}

TEST(PairSpectraTable, HeaderNamesEachColumnWithItsUnitAndTheAnglesFollowTheirMeasures) {
    PairSpectra spectra;
    spectra.periods = {0.01, 0.1 + 0.2, 20};
    spectra.measures = {PairMeasure::RotD100, PairMeasure::X, PairMeasure::GMRotI50, PairMeasure::RotD50};
    spectra.values = {{1.5, 2.5, 0.125}, {1, 2, 0.0625}, {1.25, 2.25, 0.1}, {1.125, 2.125, 0.09}};
    spectra.rotD100Angle = {45, 0, 179};
    spectra.gmRotI50Angle = 37;
    EXPECT_EQ(pairSpectraTable(spectra, PairQuantity::PseudoAcceleration),
              "T(s)\trotd100 psa(g)\trotd100 angle(deg)\tx psa(g)\tgmroti50 psa(g)\tgmroti50 angle(deg)\trotd50 psa(g)\r\n"
              "0.01\t1.5\t45\t1\t1.25\t37\t1.125\r\n"
              "0.30000000000000004\t2.5\t0\t2\t2.25\t37\t2.125\r\n"
              "20\t0.125\t179\t0.0625\t0.1\t37\t0.09\r\n");

    // Each quantity names its own unit.
    PairSpectra one;
    one.periods = {1};
    one.measures = {PairMeasure::Y};
    one.values = {{3}};
    for (const auto& [quantity, header] :
         {std::pair{PairQuantity::Displacement, "y sd(cm)"}, std::pair{PairQuantity::PseudoVelocity, "y psv(cm/s)"},
          std::pair{PairQuantity::RelativeVelocity, "y sv(cm/s)"}, std::pair{PairQuantity::AbsoluteAcceleration, "y sa(g)"}})
        EXPECT_EQ(pairSpectraTable(one, quantity), std::string("T(s)\t") + header + "\r\n1\t3\r\n");

    // Spectra that do not hold what their measures need are refused, not written in part.
    PairSpectra noAngle = spectra;
    noAngle.rotD100Angle.pop_back();
    EXPECT_THROW(pairSpectraTable(noAngle, PairQuantity::PseudoAcceleration), Error);
    PairSpectra noGmAngle = spectra;
    noGmAngle.gmRotI50Angle.reset();
    EXPECT_THROW(pairSpectraTable(noGmAngle, PairQuantity::PseudoAcceleration), Error);
    PairSpectra shortColumn = spectra;
    shortColumn.values[1].pop_back();
    EXPECT_THROW(pairSpectraTable(shortColumn, PairQuantity::PseudoAcceleration), Error);
}

TEST(PairSpectraTable, ATableReadBackGivesTheSameDoubles) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-12, 6);
    const auto any = [&] { return std::pow(10.0, exponent(random)) * (1 + std::ldexp(double(random() >> 11), -53)); };
    PairSpectra spectra;
    spectra.measures = {PairMeasure::X, PairMeasure::Y, PairMeasure::RotD100, PairMeasure::GeoMean};
    spectra.values.resize(spectra.measures.size());
    for (int k = 0; k < 500; ++k) {
        spectra.periods.push_back(any());
        for (std::vector<double>& column : spectra.values) column.push_back(any());
        spectra.rotD100Angle.push_back(double(k % 180));
    }
    const std::string table = pairSpectraTable(spectra, PairQuantity::Displacement);
    const std::vector<std::string_view> lines = splitLines(table);
    ASSERT_EQ(lines.size(), 501u);
    ASSERT_EQ(table.substr(table.size() - 2), "\r\n");
    std::size_t lineEnds = 0;
    for (std::size_t at = table.find('\n'); at != std::string::npos; at = table.find('\n', at + 1)) {
        ASSERT_EQ(table[at - 1], '\r') << "line end " << lineEnds;
        ++lineEnds;
    }
    EXPECT_EQ(lineEnds, 501u);
    for (std::size_t k = 0; k < 500; ++k) {
        const std::vector<std::string> row = fields(lines[k + 1]);
        ASSERT_EQ(row.size(), 6u) << lines[k + 1];
        std::vector<double> values;
        for (const std::string& field : row) {
            const std::optional<double> value = strictNumber(field);
            ASSERT_TRUE(value) << field;
            values.push_back(*value);
        }
        ASSERT_EQ(values[0], spectra.periods[k]);
        ASSERT_EQ(values[1], spectra.values[0][k]);
        ASSERT_EQ(values[2], spectra.values[1][k]);
        ASSERT_EQ(values[3], spectra.values[2][k]);
        ASSERT_EQ(values[4], spectra.rotD100Angle[k]);
        ASSERT_EQ(values[5], spectra.values[3][k]);
    }
}

}  // namespace
}  // namespace quelvar
