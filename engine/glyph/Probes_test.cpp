#include "engine/glyph/Probes.h"
#include "tests/support/SkeletonFixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::DumpGlyph;
using fixtures::GlyphText;
using fixtures::InstallSkeletonWithFeatures;
using fixtures::ToString;

std::int16_t ProbeEnds(int from, int to) {
    ClearMarks(MARK_CHORD);
    return TraceSkeletonPath(EndPoints[from].row, EndPoints[from].col, EndPoints[to].row, EndPoints[to].col);
}

void Install(const std::vector<const char*>& rows) {
    GlyphText text(rows.begin(), rows.end());
    fixtures::LoadGlyph(text);
    AddFrame();
    SaveCharGrid();
    FindEndPoints();
    ComputeSkeletonBox();
    ASSERT_EQ(0, ExtractSkeletonFeatures());
}

//--- The walk between two end points of a drawn form

struct WalkShapeCase {
    const char* name;
    std::vector<const char*> skeleton;
    int from; // EndPoints index of the walk's start
    int to;
    int shape;
    float sign;
    float steepness;
    int lastQuadrant; // quad(len-1)
};

void PrintTo(const WalkShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class WalkShape : public ::testing::TestWithParam<WalkShapeCase> {};

TEST_P(WalkShape, IsClassifiedWithItsChord) {
    const WalkShapeCase& c = GetParam();
    Install(c.skeleton);
    ASSERT_EQ(0, ProbeEnds(c.from, c.to)) << ToString(DumpGlyph(true));
    EXPECT_EQ(c.shape, ClassifyWalkShape(LengthUnit)) << ToString(DumpGlyph(true));
    EXPECT_EQ(c.sign, ChordSign);
    EXPECT_EQ(c.steepness, ChordSteepness);
    EXPECT_EQ(c.lastQuadrant, GetWalkQuadrant(WalkLength - 1));
    EXPECT_EQ(PointList.count, WalkLength);
}

const std::vector<const char*> kVerticalStroke(9, "#");
const std::vector<const char*> kOpenBow{".....#", "....#.", "...#..", "..#...", ".#....", "#.....", "#.....", "#.....",
                                        "#.....", "#.....", ".#....", "..#...", "...#..", "....#.", ".....#"};
const std::vector<const char*> kCloseBow{"#.....", ".#....", "..#...", "...#..", "....#.", ".....#", ".....#", ".....#",
                                         ".....#", ".....#", "....#.", "...#..", "..#...", ".#....", "#....."};
const std::vector<const char*> kHairpin{"#...#", "#...#", "#...#", "#...#", "#...#", "#...#",
                                        "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};

const std::vector<const char*> kCurveS{"..####", ".#....", "#.....", "#.....", ".#....", "..##..",
                                       "....#.", ".....#", ".....#", "....#.", "####.."};
const std::vector<const char*> kCurveZ{"####....", "....#...", ".....#..", "......#.", ".......#", ".......#",
                                       "......#.", ".....#..", "....#...", "...#....", "..#.....", ".#......",
                                       "#.......", "#.......", ".#......", "..#.....", "...#....", "....####"};

INSTANTIATE_TEST_SUITE_P(
    Probes, WalkShape,
    ::testing::Values(
        WalkShapeCase{"VerticalStroke", kVerticalStroke, 0, 1, SHAPE_STRAIGHT, 0.0f, 999.0f, QUAD_DOWN_RIGHT},
        // Two ends on one row: the first argument is the upper end.
        WalkShapeCase{"RowLeftToRight", {"#########"}, 0, 1, SHAPE_STRAIGHT, 1.0f, 0.0f, QUAD_UP_RIGHT},
        WalkShapeCase{"RowRightToLeft", {"#########"}, 1, 0, SHAPE_STRAIGHT, -1.0f, 0.0f, QUAD_UP_LEFT},
        WalkShapeCase{"DiagonalDownLeft",
                      {"....#", "...#.", "..#..", ".#...", "#...."},
                      0,
                      1,
                      SHAPE_STRAIGHT,
                      -1.0f,
                      1.0f,
                      QUAD_DOWN_LEFT},
        WalkShapeCase{"SteepDownRight",
                      {"#...", "#...", ".#..", ".#..", "..#.", "..#.", "...#", "...#"},
                      0,
                      1,
                      SHAPE_STRAIGHT,
                      1.0f,
                      7.0f / 3.0f,
                      QUAD_DOWN_RIGHT},
        // A bow to the left of a vertical chord lies on its lower side.
        WalkShapeCase{"OpeningBow", kOpenBow, 0, 1, SHAPE_BOW_LOWER, 0.0f, 999.0f, QUAD_DOWN_RIGHT},
        WalkShapeCase{"ClosingBow", kCloseBow, 0, 1, SHAPE_BOW_UPPER, 0.0f, 999.0f, QUAD_DOWN_RIGHT},
        // The upper half lies above the chord, the lower half below it: one crossing.
        WalkShapeCase{"CrossingDownLeft", kCurveS, 0, 1, SHAPE_CROSS_DOWN_LEFT, -1.0f, 2.0f, QUAD_DOWN_LEFT},
        WalkShapeCase{"CrossingDownRight", kCurveZ, 0, 1, SHAPE_CROSS_DOWN_RIGHT, 1.0f, 17.0f / 7.0f, QUAD_DOWN_RIGHT},
        // Long walk over a short chord.
        WalkShapeCase{"Hairpin", kHairpin, 0, 1, SHAPE_LOOP, 1.0f, 0.0f, QUAD_UP_RIGHT}),
    [](const ::testing::TestParamInfo<WalkShapeCase>& info) { return info.param.name; });

//--- Chord and marks

TEST(Probes, AVerticalChordMarksItsUpperExtensionFromRowZero) {
    Install(kVerticalStroke);
    // From row 7 up to row 3 of the stroke: the walker steps north first.
    ClearMarks(MARK_CHORD);
    ASSERT_EQ(0, TraceSkeletonPath(7, 1, 3, 1));
    EXPECT_EQ(0.0f, ChordSign);
    EXPECT_EQ(999.0f, ChordSteepness);
    EXPECT_EQ(MARK_EXT_UPPER, GlyphGrid[0][1]);
    EXPECT_EQ(GRID_INK, GlyphGrid[1][1]); // ink keeps its value
    EXPECT_EQ(3, ChordHitCount);          // rows 4, 5 and 6
    EXPECT_EQ(5, WalkLength);
}

TEST(Probes, SteepnessIsStoredInSinglePrecision) {
    Install(kOpenBow);
    ClearMarks(MARK_CHORD);
    TraceSkeletonPath(1, 1, 5, 6); // 4 rows over 5 columns
    EXPECT_FALSE(ChordSteepness <= 0.8);
    EXPECT_EQ(0.8f, ChordSteepness);
}

TEST(Probes, ChordOffsetsMultiplyTheSinglePrecisionSlopeInDouble) {
    // Slope 5/6 is stored as 0.83333331; three steps give 2.49999994, so the chord
    // pixel three columns on is two rows down, not three.
    fixtures::InstallSkeleton({"#......", ".......", ".......", ".......", ".......", "......#"});
    ClearMarks(MARK_CHORD);
    TraceSkeletonPath(1, 1, 6, 7);
    EXPECT_EQ(MARK_CHORD, GlyphGrid[3][4]) << ToString(DumpGlyph(true));
    EXPECT_EQ(0, GlyphGrid[4][4]) << ToString(DumpGlyph(true));
}

TEST(Probes, FlatChordExtendsToTheBoxInBothDirections) {
    // Ends at (3, 3) and (4, 5), slope 1/2, in a box of rows and columns 1..7.
    fixtures::InstallSkeleton({"#......", ".......", "..#....", "....#..", ".......", ".......", "......#"});
    ClearMarks(MARK_CHORD);
    TraceSkeletonPath(3, 3, 4, 5);
    const GlyphText expected{".........", ".#.......", ".44......", "...#.....", "....3#...",
                             "......55.", ".........", ".......#.", "........."};
    EXPECT_EQ(ToString(expected), ToString(DumpGlyph(true)));
}

//--- Walk ends

TEST(Probes, AJunctionWithinTwoRowsOfTheTargetEndsTheWalk) {
    Install({"#...#", ".#.#.", "..#..", "..#..", "..#..", "..#..", "..#.."});
    const int jr = Junctions[0].row, jc = Junctions[0].col;
    ASSERT_EQ(1, JunctionCount);
    ClearMarks(MARK_CHORD);
    EXPECT_EQ(0, TraceSkeletonPath(EndPoints[0].row, EndPoints[0].col, jr + 2, jc));
    EXPECT_EQ(jr, PointList.rows[WalkLength - 1]);
    ClearMarks(MARK_CHORD);
    EXPECT_EQ(1, TraceSkeletonPath(EndPoints[0].row, EndPoints[0].col, jr + 3, jc));
}

TEST(Probes, AWalkRoundALoopWithoutTheTargetEnds) {
    // An octagon, so no ring pixel has three neighbours; the target is its centre.
    Install({".#######.", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
             ".#######."});
    ClearMarks(MARK_CHORD);
    EXPECT_EQ(1, TraceSkeletonPath(1, 2, 5, 5));
}

TEST(Probes, QuadrantsReadTheSecondAndTheLastButOnePoint) {
    Install(kOpenBow);
    ASSERT_EQ(0, ProbeEnds(0, 1));
    // Point 1 lies left of and below point 0; point len-2 left of and above the last.
    EXPECT_EQ(QUAD_DOWN_LEFT, GetWalkQuadrant(0));
    EXPECT_EQ(GetWalkQuadrant(1), GetWalkQuadrant(0));
    EXPECT_EQ(QUAD_UP_LEFT, GetWalkEndQuadrant(1));
    EXPECT_EQ(GetWalkEndQuadrant(2), GetWalkEndQuadrant(1));
    // Past the walk: the last point, and the first one seen from the last.
    EXPECT_EQ(GetWalkQuadrant(WalkLength - 1), GetWalkQuadrant(500));
    EXPECT_EQ(QUAD_UP_RIGHT, GetWalkEndQuadrant(500));
}

//--- Shape decisions on walks too short for their windows

TEST(Probes, ShapeOfAShortWalkLooksOnlyAtPointsThatExist) {
    // 20 points, LengthUnit 5: the crossing at k = 4 would need confirmation from
    // points before point 0. Without it the walk is a bow, with it a late bulge.
    Install(kVerticalStroke);
    LengthUnit = 5;
    LengthUnitY = 5;
    ChordLength = 18;
    ChordHitCount = 0;
    ChordSign = 0.0f;
    WalkLength = 20;
    for (int k = 0; k < 20; ++k) {
        WalkDistances[k] = 0;
        WalkSides[k] = k <= 4 ? MARK_CHORD : MARK_CHORD + SIDE_LOWER_OFFSET;
        PointList.rows[k] = static_cast<std::int16_t>(k + 1);
        PointList.cols[k] = 1;
    }
    PointList.count = 20;
    WalkDistances[8] = 5;
    EXPECT_EQ(SHAPE_BOW_LOWER, ClassifyWalkShape(5));
}

TEST(Probes, ExtensionCrossingsOfAShortWalkLookOnlyAtPointsThatExist) {
    // 6 points, LengthUnit 0: an extension crossing at k = 5 would read points 6 and 7,
    // which hold what an earlier, longer walk left there.
    Install(kVerticalStroke);
    LengthUnit = 0;
    LengthUnitY = 0;
    ChordLength = 5;
    ChordHitCount = 0;
    ChordSign = 1.0f;
    SkeletonBox.height = 3;
    const std::uint8_t sides[8] = {3, 3, 3, 3, 4, 4, 14, 14};
    const std::uint8_t distances[8] = {0, 0, 0, 0, 0, 4, 1, 1};
    for (int k = 0; k < 8; ++k) WalkSides[k] = sides[k], WalkDistances[k] = distances[k];
    WalkLength = 6;
    EXPECT_EQ(SHAPE_BOW_UPPER, ClassifyWalkShape(0));
}

//--- Shape decisions on hand-set walks

// A walk of 24 points over a chord of 20, LengthUnit 4 (so the half unit is 2), set
// by hand. Sides, one letter per point: u and l the upper and lower side of the
// chord, e and E of the upper extension, x and X of the lower extension. Distances,
// one digit per point.
struct HandWalkCase {
    const char* name;
    const char* sides;
    const char* distances;
    float sign;
    int unitY;     // both sides must hold more points than this for a cross (3, 4)
    int boxHeight; // a hook (9, 10) needs a walk longer than this
    int shape;
};

void PrintTo(const HandWalkCase& c, std::ostream* os) {
    *os << c.name;
}

void SetHandWalk(const char* sides, const char* distances) {
    const int n = static_cast<int>(std::strlen(sides));
    ASSERT_EQ(n, static_cast<int>(std::strlen(distances)));
    WalkLength = static_cast<std::int16_t>(n);
    ChordLength = 20;
    ChordHitCount = 0;
    LengthUnit = 4;
    for (int k = 0; k < n; ++k) {
        const char* kinds = "ulxeEX";
        const std::uint8_t values[6] = {3, 13, 5, 4, 14, 15};
        const char* kind = std::strchr(kinds, sides[k]);
        ASSERT_NE(nullptr, kind) << sides;
        WalkSides[k] = values[kind - kinds];
        WalkDistances[k] = static_cast<std::uint8_t>(distances[k] - '0');
    }
}

class HandWalkShape : public ::testing::TestWithParam<HandWalkCase> {};

TEST_P(HandWalkShape, IsClassified) {
    const HandWalkCase& c = GetParam();
    SetHandWalk(c.sides, c.distances);
    ChordSign = c.sign;
    LengthUnitY = static_cast<std::int16_t>(c.unitY);
    SkeletonBox.height = static_cast<std::int16_t>(c.boxHeight);
    EXPECT_EQ(c.shape, ClassifyWalkShape(4)) << c.sides << "\n" << c.distances;
}

// One crossing down (upper side, then lower side) at point 8 or 15, or up.
const char* const kDown8 = "uuuuuuuuulllllllllllllll";
const char* const kDown15 = "uuuuuuuuuuuuuuuullllllll";
const char* const kUp8 = "llllllllluuuuuuuuuuuuuuu";
const char* const kUp15 = "lllllllllllllllluuuuuuuu";
// Far from the chord only after point 9, and only before point 15.
const char* const kLateBulge = "011111111123443210000000";
const char* const kLateBulgeHalfUnitBefore = "011211111123443210000000";
const char* const kEarlyBulge = "012344321111111110000000";
const char* const kEarlyBulgeHalfUnitAfter = "012344321111111120000000";
// Crossings at points 5 (down), 7 (up) and 9 (down), then a bulge peaking at point 18.
const char* const kThreeCrossings = "uuuuuulluullllllllllllll";
const char* const kThreeCrossingsUpFirst = "lllllluulluuuuuuuuuuuuuu";
const char* const kBulgeAfterCrossings = "011111111111234567876543";
// A crossing down at point 8 and an extension crossing at point 18 (or none).
const char* const kExtensionDistances = "012344321111211111111110";
const char* const kHookDistances = "011111111112345432111110";

INSTANTIATE_TEST_SUITE_P(
    Probes, HandWalkShape,
    ::testing::Values(
        // One crossing down: a bulge on one side only, or a cross by the chord's direction.
        HandWalkCase{"LateBulgeLower", kDown8, kLateBulge, 0.0f, 2, 24, SHAPE_LATE_BULGE_LOWER},
        HandWalkCase{"LateBulgeNeedsLessThanHalfAUnitBefore", kDown8, kLateBulgeHalfUnitBefore, 0.0f, 2, 24,
                     SHAPE_NONE},
        HandWalkCase{"EarlyBulgeUpper", kDown15, kEarlyBulge, 0.0f, 2, 24, SHAPE_EARLY_BULGE_UPPER},
        HandWalkCase{"DownCrossingLeftChord", kDown15, kEarlyBulgeHalfUnitAfter, -1.0f, 2, 24, SHAPE_CROSS_DOWN_LEFT},
        HandWalkCase{"DownCrossingRightChord", kDown15, kEarlyBulgeHalfUnitAfter, 1.0f, 7, 24, SHAPE_CROSS_DOWN_RIGHT},
        HandWalkCase{"DownCrossingRightChordOneSideShort", kDown15, kEarlyBulgeHalfUnitAfter, 1.0f, 8, 24, SHAPE_NONE},
        HandWalkCase{"DownCrossingVerticalChord", kDown15, kEarlyBulgeHalfUnitAfter, 0.0f, 2, 24, SHAPE_NONE},
        // One crossing up.
        HandWalkCase{"LateBulgeUpper", kUp8, kLateBulge, 0.0f, 2, 24, SHAPE_LATE_BULGE_UPPER},
        HandWalkCase{"EarlyBulgeLower", kUp15, kEarlyBulge, 0.0f, 2, 24, SHAPE_EARLY_BULGE_LOWER},
        HandWalkCase{"UpCrossingRightChord", kUp8, kLateBulgeHalfUnitBefore, 1.0f, 2, 24, SHAPE_CROSS_DOWN_RIGHT},
        HandWalkCase{"UpCrossingLeftChord", kUp8, kLateBulgeHalfUnitBefore, -1.0f, 2, 24, SHAPE_NONE},
        HandWalkCase{"UpCrossingWithLowerExtensionCrossing", "llllllllluuuuuuuuuxxXXuu", "011111111123443211111110",
                     0.0f, 2, 24, SHAPE_NONE},
        HandWalkCase{"UpCrossingHookingPastTheLowerEnd", "llllllllluuuuuuuuuxxXXuu", "011111111123443211111110", 0.0f,
                     2, 23, SHAPE_HOOK_LOWER_END},
        // A crossing each way: which side holds more points, against the chord's direction.
        HandWalkCase{"TwoCrossingsEvenSides", "uuuuuulllllllllllluuuuuu", "011111123454321111111110", 0.0f, 2, 24,
                     SHAPE_TWO_CROSS_RIGHT},
        HandWalkCase{"TwoCrossingsEvenSidesLeftChord", "uuuuuulllllllllllluuuuuu", "011111123454321111111110", -1.0f, 2,
                     24, SHAPE_TWO_CROSS_LEFT},
        HandWalkCase{"TwoCrossingsMoreBelow", "euuuuulllllllllllluuuuuu", "011111123454321111111110", 0.0f, 2, 24,
                     SHAPE_TWO_CROSS_LEFT},
        HandWalkCase{"TwoCrossingsMoreBelowLeftChord", "euuuuulllllllllllluuuuuu", "011111123454321111111110", -1.0f, 2,
                     24, SHAPE_TWO_CROSS_RIGHT},
        // Three crossings close to the chord, then a bulge of two units: its side decides.
        HandWalkCase{"BulgeBelowAfterCrossings", kThreeCrossings, kBulgeAfterCrossings, 0.0f, 2, 24,
                     SHAPE_LATE_BULGE_LOWER},
        HandWalkCase{"BulgeAboveAfterCrossings", kThreeCrossingsUpFirst, kBulgeAfterCrossings, 0.0f, 2, 24,
                     SHAPE_LATE_BULGE_UPPER},
        HandWalkCase{"BulgeUnderTwoUnits", kThreeCrossings, "011111111111234567776543", 0.0f, 2, 24, SHAPE_NONE},
        HandWalkCase{"BulgeAtTheLastCrossing", kThreeCrossings, "011111111811111111111110", 0.0f, 2, 24, SHAPE_NONE},
        HandWalkCase{"OneUnitOffBeforeTheCrossings", kThreeCrossings, "011411111111234567876543", 0.0f, 2, 24,
                     SHAPE_LATE_BULGE_LOWER},
        HandWalkCase{"MoreThanOneUnitOffBeforeTheCrossings", kThreeCrossings, "011511111111234567876543", 0.0f, 2, 24,
                     SHAPE_NONE},
        // No chord crossing: one crossing of an extension by a walk longer than the box is a hook.
        HandWalkCase{"HookPastTheUpperEnd", "uuuuuuuuuuuueeEEuuuuuuuu", kHookDistances, 0.0f, 2, 23,
                     SHAPE_HOOK_UPPER_END},
        HandWalkCase{"HookPastTheUpperEndBack", "uuuuuuuuuuuuEEeeuuuuuuuu", kHookDistances, 0.0f, 2, 23,
                     SHAPE_HOOK_UPPER_END},
        HandWalkCase{"HookPastTheLowerEnd", "uuuuuuuuuuuuxxXXuuuuuuuu", kHookDistances, 0.0f, 2, 23,
                     SHAPE_HOOK_LOWER_END},
        HandWalkCase{"HookPastTheLowerEndBack", "uuuuuuuuuuuuXXxxuuuuuuuu", kHookDistances, 0.0f, 2, 23,
                     SHAPE_HOOK_LOWER_END},
        HandWalkCase{"ExtensionCrossingOfAWalkAsLongAsTheBox", "uuuuuuuuuuuueeEEuuuuuuuu", kHookDistances, 0.0f, 2, 24,
                     SHAPE_BOW_UPPER},
        HandWalkCase{"TwoExtensionCrossingsAreNoHook", "uuueeEEuuuuuuuueeEEuuuuu", kHookDistances, 0.0f, 2, 23,
                     SHAPE_BOW_UPPER},
        // One crossing down and an extension crossing: which extension, which way.
        HandWalkCase{"DownCrossingAlone", "uuuuuuuuulllllllllllllll", kExtensionDistances, -1.0f, 2, 24,
                     SHAPE_CROSS_DOWN_LEFT},
        HandWalkCase{"UpperExtensionDownward", "uuuuuuuuulllllllleeEElll", kExtensionDistances, -1.0f, 2, 24,
                     SHAPE_NONE},
        HandWalkCase{"UpperExtensionDownwardHook", "uuuuuuuuulllllllleeEElll", kExtensionDistances, -1.0f, 2, 23,
                     SHAPE_HOOK_UPPER_END},
        HandWalkCase{"UpperExtensionUpwardLeftChord", "uuuuuuuuullllllllEEeelll", kExtensionDistances, -1.0f, 2, 24,
                     SHAPE_CROSS_DOWN_LEFT},
        HandWalkCase{"UpperExtensionUpwardRightChord", "uuuuuuuuullllllllEEeelll", kExtensionDistances, 1.0f, 2, 24,
                     SHAPE_CROSS_DOWN_RIGHT},
        HandWalkCase{"UpperExtensionUpwardOneSideShort", "uuuuuuuuullllllllEEeelll", kExtensionDistances, -1.0f, 9, 24,
                     SHAPE_NONE},
        HandWalkCase{"UpperExtensionUpwardAndLowerDownward", "uuuxxXXuullllllllEEeelll", kExtensionDistances, -1.0f, 2,
                     24, SHAPE_NONE},
        HandWalkCase{"LowerExtensionDownward", "uuuuuuuuullllllllxxXXlll", kExtensionDistances, -1.0f, 2, 24,
                     SHAPE_NONE},
        HandWalkCase{"LowerExtensionUpwardLeftChord", "uuuuuuuuullllllllXXxxlll", kExtensionDistances, -1.0f, 2, 24,
                     SHAPE_CROSS_DOWN_LEFT},
        HandWalkCase{"LowerExtensionUpwardRightChord", "uuuuuuuuullllllllXXxxlll", kExtensionDistances, 1.0f, 2, 24,
                     SHAPE_CROSS_DOWN_RIGHT},
        HandWalkCase{"LowerExtensionUpwardVerticalChord", "uuuuuuuuullllllllXXxxlll", kExtensionDistances, 0.0f, 2, 24,
                     SHAPE_NONE}),
    [](const ::testing::TestParamInfo<HandWalkCase>& info) { return info.param.name; });

TEST(Probes, ACrossingIsConfirmedByPointsAtDifferentDistancesOnEachSide) {
    // Crossing down at point 8 with points 7 and 9 on the chord. Before it only point
    // 6 (two back) is off the chord, after it only points 11 on (three on and more):
    // each side is looked at on its own, so the crossing counts and the walk is a late
    // bulge. Asking for one distance on both sides would find no pair and make it a bow.
    SetHandWalk(kDown8, "000000100001234432100000");
    ChordSign = 0.0f;
    LengthUnitY = 2;
    SkeletonBox.height = 24;
    EXPECT_EQ(SHAPE_LATE_BULGE_LOWER, ClassifyWalkShape(4));
}

TEST(Probes, ARingSearchWithoutMarksInTheBoxFails) {
    // From the middle of a three-pixel stroke to its left end: the walker steps east
    // first, and no mark lies inside the box to measure that point against.
    Install({"###"});
    ClearMarks(MARK_CHORD);
    EXPECT_EQ(1, TraceSkeletonPath(1, 2, 1, 1));
}

TEST(Probes, AWalkRoundALoopBackToItsStartHasADefinedRatio) {
    Install({".###.", "#...#", "#...#", ".###."});
    ClearMarks(MARK_CHORD);
    ASSERT_EQ(0, TraceSkeletonPath(1, 2, 1, 2));
    EXPECT_EQ(0, ChordLength);
    EXPECT_EQ(11, WalkLength);
    EXPECT_EQ(999.0f, WalkChordRatio);
    // A walk over a chord of length 0 that reaches the loop test does not divide by it.
    WalkLength = 30;
    for (int k = 0; k < 30; ++k) WalkDistances[k] = 4, WalkSides[k] = MARK_CHORD;
    ChordHitCount = 0;
    EXPECT_EQ(SHAPE_NONE, ClassifyWalkShape(LengthUnit));
}

//--- Branch walks and links

const std::vector<const char*> kLetterH{"#.....#", "#.....#", "#.....#", ".#####.", "#.....#", "#.....#", "#.....#"};

TEST(Probes, WalkFromEndStopsAtTheJunction) {
    Install(kLetterH);
    WalkFromEnd(0);
    ASSERT_EQ(4, PointList.count);
    EXPECT_EQ(EndPoints[0].row, PointList.rows[0]);
    EXPECT_EQ(Junctions[0].row, PointList.rows[3]);
    EXPECT_EQ(Junctions[0].col, PointList.cols[3]);
}

TEST(Probes, WalkFromPixelRoundALoopAnswersTwo) {
    Install({".###.", "#...#", "#...#", ".###."});
    EXPECT_EQ(2, WalkFromPixel(2, 1));
    EXPECT_EQ(10, PointList.count);
}

TEST(Probes, AWalkAlongTheFrameRowStaysInsideTheGrid) {
    // The repair may put skeleton pixels into the frame; a walk that starts there
    // looks at row -1 only as blank.
    Install({"###"});
    for (int c = 1; c <= 3; ++c) GlyphGrid[0][c] = GRID_INK;
    EXPECT_EQ(5, WalkFromPixel(1, 0));
    ASSERT_EQ(2, PointList.count);
    EXPECT_EQ(0, PointList.rows[1]);
    EXPECT_EQ(2, PointList.cols[1]);
}

TEST(Probes, JunctionLinkFollowsTheBarAndRestoresTheGrid) {
    Install(kLetterH);
    ASSERT_EQ(2, JunctionCount);
    const std::string before = ToString(DumpGlyph(true));
    ASSERT_EQ(1, TraceJunctionLink(0, 1));
    // The walk runs from the bar's first pixel to the second junction.
    EXPECT_EQ(4, WalkLength);
    EXPECT_EQ(SHAPE_STRAIGHT, ClassifyWalkShape(LengthUnit));
    EXPECT_EQ(QUAD_UP_RIGHT, GetWalkQuadrant(WalkLength - 1));
    ClearMarks(MARK_CHORD);
    EXPECT_EQ(before, ToString(DumpGlyph(true)));
}

TEST(Probes, JunctionsOnSeparateBranchesAreNotLinked) {
    Install({"#...#.#...#", ".#.#...#.#.", "..#.....#..", "..#.....#..", "..#.....#.."});
    ASSERT_EQ(2, JunctionCount);
    const std::string before = ToString(DumpGlyph(true));
    EXPECT_EQ(0, TraceJunctionLink(0, 1));
    ClearMarks(MARK_CHORD);
    EXPECT_EQ(before, ToString(DumpGlyph(true)));
}

TEST(Probes, JunctionArmsAreListedClockwiseFromNorthWest) {
    Install(kLetterH);
    ASSERT_EQ(3, CollectJunctionArms(1));
    // Junction at (4, 6): arms NE (3, 7), SE (5, 7), W (4, 5).
    EXPECT_EQ(3, JunctionArms[1][0].row);
    EXPECT_EQ(7, JunctionArms[1][0].col);
    EXPECT_EQ(5, JunctionArms[1][1].row);
    EXPECT_EQ(7, JunctionArms[1][1].col);
    EXPECT_EQ(4, JunctionArms[1][2].row);
    EXPECT_EQ(5, JunctionArms[1][2].col);
}

//--- Zones and column order

TEST(Probes, GridCellsCoverTheSkeletonBox) {
    SkeletonBox = {1, 9, 1, 9, 9, 9};
    EXPECT_EQ(0, GetGridCell(3, 1, 1));
    EXPECT_EQ(8, GetGridCell(3, 9, 9));
    EXPECT_EQ(2, GetGridCell(3, 9, 1));
    EXPECT_EQ(0, GetGridCell(3, 0, 1)); // a negative fraction truncates to 0
    for (int col = 1; col <= 9; ++col) {
        const int cell = GetGridCell(5, static_cast<std::int16_t>(col), 9);
        EXPECT_TRUE(cell >= 20 && cell <= 24) << "column " << col;
    }
}

TEST(Probes, ColumnOrderKeepsIndexOrderOnEqualColumns) {
    const std::int16_t cols[5] = {5, 2, 5, 2, 1};
    for (int i = 0; i < 5; ++i) EndPoints[i] = {cols[i], static_cast<std::int16_t>(i + 1)};
    OrderEndsByColumn(0, 3);
    EXPECT_EQ((std::vector<int>{1, 3, 0, 2}), std::vector<int>(ColumnOrder, ColumnOrder + 4));
    OrderEndsByColumn(2, 4);
    EXPECT_EQ((std::vector<int>{4, 3, 2}), std::vector<int>(ColumnOrder, ColumnOrder + 3));
    for (int i = 0; i < 3; ++i) Junctions[i] = {static_cast<std::int16_t>(7 - i % 2), 1};
    OrderJunctionsByColumn(0, 2);
    EXPECT_EQ((std::vector<int>{1, 0, 2}), std::vector<int>(ColumnOrder, ColumnOrder + 3));
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
