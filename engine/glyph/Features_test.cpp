#include "engine/glyph/Features.h"
#include "tests/support/SkeletonFixtures.h"

#include <gtest/gtest.h>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::DumpGlyph;
using fixtures::FramedCol;
using fixtures::FramedRow;
using fixtures::GlyphText;
using fixtures::InstallSkeleton;
using fixtures::InstallSkeletonWithFeatures;
using fixtures::ToString;

struct Point {
    int row;
    int col;
    bool operator==(const Point& o) const { return row == o.row && col == o.col; }
};

std::vector<Point> ListOf(const KeyPoint* points, int count) {
    std::vector<Point> list;
    for (int i = 0; i < count; ++i) list.push_back({points[i].row, points[i].col});
    return list;
}

//--- Length units

TEST(SkeletonFeatures, LengthUnitsComeFromTheSkeletonBox) {
    // An L of 30 rows by 10 columns: box 10 wide, 30 high.
    std::vector<const char*> rows(29, "#.........");
    rows.push_back("##########");
    fixtures::LoadGlyph(GlyphText(rows.begin(), rows.end()));
    AddFrame();
    SaveCharGrid();
    FindEndPoints();
    ComputeSkeletonBox();
    ASSERT_EQ(0, ExtractSkeletonFeatures());
    EXPECT_EQ(2, LengthUnitX);
    EXPECT_EQ(4, LengthUnitY);
    EXPECT_EQ(3, LengthUnit);
}

//--- Holes

struct HoleOrderCase {
    const char* name;
    std::vector<const char*> skeleton;
    std::vector<int> areas; // after the sort
    std::vector<int> lefts; // framed left column of each hole, after the sort
};

void PrintTo(const HoleOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class HoleOrder : public ::testing::TestWithParam<HoleOrderCase> {};

TEST_P(HoleOrder, HolesAreOrderedByAreaWithTheirEdgeRuns) {
    const HoleOrderCase& c = GetParam();
    std::vector<std::string> text(c.skeleton.begin(), c.skeleton.end());
    fixtures::LoadGlyph(text);
    AddFrame();
    SaveCharGrid();
    FindEndPoints();
    ComputeSkeletonBox();
    ASSERT_EQ(0, ExtractSkeletonFeatures());
    ASSERT_EQ(static_cast<int>(c.areas.size()), HoleCount);
    for (int i = 0; i < HoleCount; ++i) {
        EXPECT_EQ(c.areas[i], Holes[i].area) << "hole " << i;
        EXPECT_EQ(c.lefts[i], Holes[i].left) << "hole " << i;
        // The edge runs travel with their hole: these holes are rectangles.
        EXPECT_EQ(Holes[i].left, HoleEdgeRuns[i].topFirstCol) << "hole " << i;
        EXPECT_EQ(Holes[i].right, HoleEdgeRuns[i].topLastCol) << "hole " << i;
    }
    // The labels are gone again.
    EXPECT_EQ(std::string::npos, ToString(DumpGlyph(true)).find_first_of("6789"));
}

INSTANTIATE_TEST_SUITE_P(
    SkeletonFeatures, HoleOrder,
    ::testing::Values(
        // A small loop above a large one: the large one comes first.
        HoleOrderCase{"LargerLowerHoleFirst",
                      {"####.", "#..#.", "#..#.", "####.", ".....", "#####", "#...#", "#...#", "#...#", "#####"},
                      {9, 4},
                      {2, 2}},
        // Equal areas keep the order in which they were found.
        HoleOrderCase{
            "EqualAreasKeepTheirOrder", {"#####.#####", "#...#.#...#", "#...#.#...#", "#####.#####"}, {6, 6}, {2, 8}},
        // Behind a larger hole two equal ones turn round: the exchange sort is not stable.
        HoleOrderCase{"ExchangeSortTurnsEqualAreasRound",
                      {"#####.#####", "#...#.#...#", "#...#.#...#", "#####.#####", "...........", "#####......",
                       "#...#......", "#...#......", "#...#......", "#####......"},
                      {9, 6, 6},
                      {2, 8, 2}}),
    [](const ::testing::TestParamInfo<HoleOrderCase>& info) { return info.param.name; });

//--- Profiles of the filled glyph

TEST(SkeletonFeatures, ProfilesOfTheFilledGlyph) {
    fixtures::LoadGlyph({"##..#", ".....", ".###.", "#....", "#...."});
    AddFrame();
    SaveCharGrid();
    // Stale ink just past the frame must not end a wide run early.
    FilledGlyphGrid[GlyphRows + 2][1] = 1;
    FilledGlyphGrid[1][GlyphCols + 2] = 1;
    ComputeMargins();
    ComputeRunCounts();
    ComputeWideRunCounts();
    ComputeProjections();

    const std::vector<int> left{0, 5, 1, 0, 0}, right{0, 5, 1, 4, 4};
    const std::vector<int> rowRuns{2, 0, 1, 1, 1}, rowWide{1, 0, 1, 0, 0}, rowProj{3, 0, 3, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(left[i], LeftMargins[i]) << "row " << i + 1;
        EXPECT_EQ(right[i], RightMargins[i]) << "row " << i + 1;
        EXPECT_EQ(rowRuns[i], RowRunCounts[i]) << "row " << i + 1;
        EXPECT_EQ(rowWide[i], RowWideRunCounts[i]) << "row " << i + 1;
        EXPECT_EQ(rowProj[i], RowProjection[i]) << "row " << i + 1;
    }
    const std::vector<int> top{0, 0, 2, 2, 0}, bottom{0, 2, 2, 2, 4};
    const std::vector<int> colRuns{2, 2, 1, 1, 1}, colWide{1, 0, 0, 0, 0}, colProj{3, 2, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(top[i], TopMargins[i]) << "column " << i + 1;
        EXPECT_EQ(bottom[i], BottomMargins[i]) << "column " << i + 1;
        EXPECT_EQ(colRuns[i], ColRunCounts[i]) << "column " << i + 1;
        EXPECT_EQ(colWide[i], ColWideRunCounts[i]) << "column " << i + 1;
        EXPECT_EQ(colProj[i], ColProjection[i]) << "column " << i + 1;
    }
    EXPECT_EQ(0, FilledGlyphGrid[GlyphRows + 2][1]);
    EXPECT_EQ(0, FilledGlyphGrid[1][GlyphCols + 2]);
}

//--- Crossings

TEST(SkeletonFeatures, CrossingsCountStrokeEndsFollowedByTwoBlanks) {
    InstallSkeleton({"#..#..#", "#..#..#", "#######"});
    // Whatever lies past the frame counts as blank.
    for (int r = 0; r <= GlyphRows + 2; ++r) GlyphGrid[r][GlyphCols + 2] = 1;
    for (int c = 0; c <= GlyphCols + 2; ++c) GlyphGrid[GlyphRows + 2][c] = 1;
    ComputeCrossingCounts();
    EXPECT_EQ(0, RowCrossings[0]);
    EXPECT_EQ(3, RowCrossings[1]);
    EXPECT_EQ(3, RowCrossings[2]);
    EXPECT_EQ(1, RowCrossings[3]);
    EXPECT_EQ(0, ColCrossings[0]);
    for (int c = 1; c <= 7; ++c) EXPECT_EQ(1, ColCrossings[c]) << "column " << c;
}

TEST(SkeletonFeatures, CrossingsSkipAStrokeFollowedByOneBlank) {
    InstallSkeleton({"#.#...", "#.#...", "######"});
    ComputeCrossingCounts();
    // Column 1 is followed by one blank and then ink; column 3 by two blanks.
    EXPECT_EQ(1, RowCrossings[1]);
    EXPECT_EQ(1, RowCrossings[3]);
}

//--- Key points and the repair

TEST(SkeletonFeatures, EndPointsAndJunctionsOfARepairedSkeleton) {
    // The bar pixel above the two legs has four neighbours (mask E, SE, SW, W): it
    // moves one row up, which leaves a junction above each leg.
    ASSERT_EQ(0, InstallSkeletonWithFeatures({".......", "#######", "..#.#..", "..#.#..", "..#.#..", "..#.#.."}));
    const GlyphText expected{".........", "....#....", ".###.###.", "...#.#...",
                             "...#.#...", "...#.#...", "...#.#...", "........."};
    EXPECT_EQ(ToString(expected), ToString(DumpGlyph(true)));
    EXPECT_EQ((std::vector<Point>{{2, 1}, {2, 7}, {6, 3}, {6, 5}}), ListOf(EndPoints, EndPointCount));
    EXPECT_EQ((std::vector<Point>{{2, 3}, {2, 5}}), ListOf(Junctions, JunctionCount));
    EXPECT_EQ(0, JunctionTypes[0]);
    EXPECT_EQ(0, JunctionTypes[1]);
}

TEST(SkeletonFeatures, APlusLosesTheArmWhosePixelIsFoundFirst) {
    // The pixel above the centre is the first with four neighbours; the clean-up of
    // its window removes the whole upper arm and the centre.
    ASSERT_EQ(
        0, InstallSkeletonWithFeatures({"...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#..."}));
    const GlyphText expected{".........", ".........", ".........", ".........", ".###.###.",
                             "....#....", "....#....", "....#....", "........."};
    EXPECT_EQ(ToString(expected), ToString(DumpGlyph(true)));
    EXPECT_EQ((std::vector<Point>{{5, 4}}), ListOf(Junctions, JunctionCount));
    EXPECT_EQ((std::vector<Point>{{4, 1}, {4, 7}, {7, 4}}), ListOf(EndPoints, EndPointCount));
}

TEST(SkeletonFeatures, APlusWhoseCentreComesFirstLosesItAndBendsAnArm) {
    // The centre is the first pixel the repair scans. Of the pixels two steps out,
    // the first pair that differs is that of the right arm, (-1,+2) set and (+1,+2)
    // clear: the right arm pixel moves up to the north-east.
    ASSERT_EQ(0, InstallSkeletonWithFeatures({".#.##", "###..", ".#...", ".#...", ".#...", ".#..."}));
    const GlyphText expected{".......", "..####.", ".#.....", "..#....", "..#....", "..#....", "..#....", "......."};
    EXPECT_EQ(ToString(expected), ToString(DumpGlyph(true)));
    EXPECT_EQ((std::vector<Point>{{1, 5}, {6, 2}}), ListOf(EndPoints, EndPointCount));
    EXPECT_EQ(0, JunctionCount);
}

struct JunctionCase {
    const char* name;
    const char* rows[3]; // neighbourhood of the centre pixel
    bool junction;
    int type;
};

void PrintTo(const JunctionCase& c, std::ostream* os) {
    *os << c.name;
}

class JunctionTest : public ::testing::TestWithParam<JunctionCase> {};

TEST_P(JunctionTest, ThreeNeighboursThatTouchDoNotBranch) {
    const JunctionCase& c = GetParam();
    fixtures::LoadGlyph({c.rows[0], c.rows[1], c.rows[2]});
    AddFrame();
    FindJunctions();
    const std::vector<Point> junctions = ListOf(Junctions, JunctionCount);
    bool centre = false;
    for (std::size_t i = 0; i < junctions.size(); ++i) {
        if (junctions[i] == Point{2, 2}) {
            centre = true;
            EXPECT_EQ(c.type, JunctionTypes[i]);
        }
    }
    EXPECT_EQ(c.junction, centre);
}

INSTANTIATE_TEST_SUITE_P(SkeletonFeatures, JunctionTest,
                         ::testing::Values(JunctionCase{"NorthEastWest", {".#.", "###", "..."}, false, 0},
                                           JunctionCase{"NorthSouthEastSouthWest", {".#.", ".#.", "#.#"}, true, 0},
                                           JunctionCase{
                                               "DiagonalBesideItsFourNeighbour", {"##.", ".#.", ".#."}, false, 0},
                                           JunctionCase{"FourArms", {".#.", "###", ".#."}, true, 1}),
                         [](const ::testing::TestParamInfo<JunctionCase>& info) { return info.param.name; });

TEST(SkeletonFeatures, AFourArmJunctionThatSurvivesIsRejected) {
    // A glyph of two rows is not repaired, so its four-neighbour pixel stays.
    EXPECT_EQ(1, InstallSkeletonWithFeatures({"###", "#.#"}));
    EXPECT_EQ(1, JunctionTypes[0]);
}

//--- Distance

TEST(SkeletonFeatures, MeasureDistanceRoundsUpFromPointSix) {
    EXPECT_EQ(5, MeasureDistance(0, 0, 3, 4));
    EXPECT_EQ(1, MeasureDistance(0, 0, 1, 1)); // 1.41
    EXPECT_EQ(2, MeasureDistance(0, 0, 1, 2)); // 2.24
    EXPECT_EQ(3, MeasureDistance(2, 2, 0, 0)); // 2.83
    EXPECT_EQ(4, MeasureDistance(0, 0, 2, 3)); // 3.61
    EXPECT_EQ(0, MeasureDistance(7, 7, 7, 7));
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
