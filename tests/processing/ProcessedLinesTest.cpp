#include "processing/ProcessedLines.h"

#include "base/Error.h"
#include "text/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quelvar {
namespace {

// A record with two header lines (the second reads as a number) and six samples in gal.
RecordTable galRecord() {
    return RecordTable("NPTS 6 DT 0.01 GAL\n4000 0.01\n10\n-20\n30\n-40\n50\n-60\n", 3);
}

// The lines of a record processed with the mean removed: in the record's own unit, a closed form.
TEST(ProcessedLines, ProcessesInGAndGivesTheSamplesBackInTheRecordsUnit) {
    ProcessingSteps steps;
    steps.baseline = {BaselineKind::Mean, 1};
    const ProcessedLines p = processLines(galRecord(), {3, 8}, 0.01, "gal", steps);
    // Mean of 10, -20, ..., -60 is -5.
    const double expected[] = {15, -15, 35, -35, 55, -55};
    ASSERT_EQ(p.samples.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(p.samples[i], expected[i], 1e-12) << i;
        EXPECT_NEAR(p.record.acceleration[i], expected[i] / 980.665, 1e-15) << i;
    }
    // Lines outside the record, or a range that runs backwards, are refused.
    EXPECT_THROW(processLines(galRecord(), {3, 9}, 0.01, "gal", steps), Error);
    EXPECT_THROW(processLines(galRecord(), {5, 4}, 0.01, "gal", steps), Error);
}

TEST(ProcessedLines, TheTableKeepsTheOtherLinesTextAndTakesItsPeakFromTheProcessedLines) {
    const RecordTable file = galRecord();
    const RecordTable table = withProcessedLines(file, {3, 7}, {0.1, 0.2, -0.35, 1.0 / 3, 0});
    ASSERT_EQ(table.lineCount(), 8);
    EXPECT_EQ(table.lineText(1), "NPTS 6 DT 0.01 GAL");
    EXPECT_EQ(table.lineText(2), "4000 0.01");
    EXPECT_EQ(table.lineText(5), "-0.35");
    EXPECT_EQ(table.lineText(6), "0.333333333333333");
    EXPECT_EQ(table.sample(6), leadingNumber("0.333333333333333"));
    EXPECT_EQ(table.lineText(8), "-60");
    // The header's 4000 and the unprocessed last line are no part of the processed record.
    EXPECT_EQ(table.sample(2), 0);
    EXPECT_EQ(table.sample(8), 0);
    EXPECT_EQ(table.peak(), 0.35);

    EXPECT_THROW(withProcessedLines(file, {3, 7}, {0.1, 0.2}), Error);
    EXPECT_THROW(withProcessedLines(file, {0, 4}, {0.1, 0.2, 0.3, 0.4, 0.5}), Error);
    EXPECT_THROW(withProcessedLines(file, {3, 4}, {0.1, std::nan("")}), Error);
}

}  // namespace
}  // namespace quelvar
