#include "base/ChildPlacement.h"
#include "base/Error.h"
#include "base/ProjectState.h"

#include <gtest/gtest.h>

namespace quelvar {
namespace {

TEST(ProjectState, StartUpLeavesNothingButTheWorkingDirectory) {
    ProjectState state;
    state.quakeCount = 2;
    state.componentTag = "Z";
    state.accX1() = {0, 1, 2};
    state.specCount = 400;
    state.dtOf(1) = 0.005;
    initializeAtStartup(state, "/home/engineer");
    EXPECT_EQ(state.quakeCount, 0);
    EXPECT_EQ(state.componentTag, "X");
    EXPECT_EQ(state.startDir, "/home/engineer");
    EXPECT_TRUE(state.accX1().empty());
    EXPECT_EQ(state.specCount, 0);
    EXPECT_EQ(state.dtOf(1), 0);
    EXPECT_TRUE(state.recordPath.empty());
}

TEST(ProjectState, RecordWindowCloseResetsOnlyTheWizard) {
    ProjectState state;
    initializeAtStartup(state, "/tmp");
    state.quakeCount = 2;
    state.quakeIndex = 2;
    state.componentTag = "Z";
    state.accY2() = {0, 0.1};
    state.lastLineOf(2) = 3500;
    state.designSa = {0, 0.23};
    resetOnRecordWindowClose(state);
    EXPECT_EQ(state.quakeCount, 0);
    EXPECT_EQ(state.componentTag, "X");
    EXPECT_EQ(state.quakeIndex, 2);
    EXPECT_EQ(state.accY2(), (std::vector<double>{0, 0.1}));
    EXPECT_EQ(state.lastLineOf(2), 3500);
    EXPECT_EQ(state.designSa.size(), 2u);
}

TEST(ProjectState, SeriesByEarthquakeAndComponent) {
    ProjectState state;
    state.acc(2, Component::Y) = {7};
    state.aux(3, Component::X) = {8};
    state.resp(1, Component::X) = {9};
    EXPECT_EQ(state.accY2(), std::vector<double>{7});
    EXPECT_EQ(state.auxX3(), std::vector<double>{8});
    EXPECT_EQ(state.respX1(), std::vector<double>{9});
    EXPECT_THROW(state.acc(0, Component::X), Error);
    EXPECT_THROW(state.acc(4, Component::Y), Error);
}

TEST(ProjectState, EarthquakesAreAListOfPairsBehindTheNames) {
    ProjectState state;
    EXPECT_TRUE(state.quakes.empty());
    // Reading an earthquake the list does not reach changes nothing.
    const ProjectState& read = state;
    EXPECT_TRUE(read.quake(2).accX.empty());
    EXPECT_EQ(read.dtOf(3), 0);
    EXPECT_TRUE(state.quakes.empty());
    // The names of earthquakes 1 to 3 are its pairs' members.
    state.accY2() = {0, 0.5};
    state.dtOf(2) = 0.01;
    state.lastLineOf(1) = 40;
    ASSERT_EQ(state.quakes.size(), 2u);
    EXPECT_EQ(state.quakes[1].accY, (std::vector<double>{0, 0.5}));
    EXPECT_EQ(state.quakes[1].dt, 0.01);
    EXPECT_EQ(state.quakes[0].lastLine, 40);
    EXPECT_EQ(&state.acc(2, Component::Y), &state.quakes[1].accY);
    // The list holds a fourth earthquake; the windows' names stop at three.
    state.quake(4).respX = {0, 1};
    EXPECT_EQ(state.quakes.size(), 4u);
    EXPECT_THROW(state.resp(4, Component::X), Error);
    EXPECT_THROW(state.dtOf(4), Error);
    EXPECT_THROW(state.quake(0), Error);
    EXPECT_THROW(read.quake(-1), Error);
}

struct PlacementCase {
    double mainWidth, mainHeight, childWidth, childHeight;
    int top, left;
};

class ChildPlacement : public testing::TestWithParam<PlacementCase> {};

TEST_P(ChildPlacement, CentresWithRoundedOperandsAndTruncatedQuotient) {
    const PlacementCase& c = GetParam();
    const ChildPosition position = childPosition(c.mainWidth, c.mainHeight, c.childWidth, c.childHeight);
    EXPECT_EQ(position.top, c.top);
    EXPECT_EQ(position.left, c.left);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildPlacement,
    testing::Values(PlacementCase{19200, 12000, 10800, 9540, 730, 2300},
                    // odd operands truncate: (12001 - 1000 - 9540) = 1461 -> 730
                    PlacementCase{19201, 12001, 10800, 9540, 730, 2300},
                    // a half rounds to even before dividing: 1460.5 -> 1460, 1461.5 -> 1462
                    PlacementCase{19200, 12000.5, 10800, 9540, 730, 2300},
                    PlacementCase{19200, 12001.5, 10800, 9540, 731, 2300},
                    // a child taller than the main window goes above the client area; nothing clamps it
                    PlacementCase{19200, 6000, 10800, 9540, -2270, 2300},
                    PlacementCase{10000, 6000, 10800, 9541, -2270, -2300}));

}  // namespace
}  // namespace quelvar
