/*
 * Builds small glyphs from text rows, extracts their skeleton features and runs the condition
 * notation over them: key points, zones, probes, dispatch and the failure trace. Install fills the
 * shared feature block, so it comes before the key points and probes of a test. The fixture
 * switches the trace on before each test and off after it, and both clear it, so failure counts
 * start from zero. Points are written (row, column), counted from 1. The last test takes rendered
 * glyph files through cropping and thinning instead.
 */
#include "engine/glyph/Conditions.h"
#include "tests/support/SkeletonFixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace notation;
using fixtures::GlyphText;

// Takes the rows as a finished skeleton, so no thinning runs. ASSERT_EQ returns from this helper
// only; the calling test goes on after it.
void Install(const std::vector<const char*>& rows) {
    GlyphText text(rows.begin(), rows.end());
    fixtures::LoadGlyph(text);
    AddFrame();
    SaveCharGrid();
    FindEndPoints();
    ComputeSkeletonBox();
    ASSERT_EQ(0, ExtractSkeletonFeatures());
}

// Two stems joined by a level bar, and the same with a slanting bar.
const std::vector<const char*> kLevelBar{"#.....#", "#.....#", "#.....#", ".#####.", "#.....#", "#.....#", "#.....#"};
// The left junction lies in row 4 and the right one in row 6, which leaves the lower right arm a
// single diagonal step.
const std::vector<const char*> kSlantBar{"#.....#", "#.....#", "#.....#", ".##...#", "#..#..#", "#...##.", "#.....#"};

// A template in the notation: two stems and a level bar between them.
std::int16_t MatchStemsAndBar() {
    const Key ja = PairL(J(0), J(1)), jb = PairR(J(0), J(1));
    // Raster order puts the two top ends at E(0) and E(1) and the two bottom ends at E(2) and
    // E(3), so each pair needs sorting by column only.
    const Key ea = PairL(E(0), E(1)), eb = PairR(E(0), E(1));
    const Key ec = PairL(E(2), E(3)), ed = PairR(E(2), E(3));
    NEED(In(Zone5(ea), {0, 1}));
    NEED(In(Zone5(eb), {3, 4}));
    NEED(In(Zone5(ec), {20, 21}));
    NEED(In(Zone5(ed), {23, 24}));
    NEED(Path(ea, ja));
    NEED(In(Shape(), {0, 1, 2}));
    // The upper arms are walked down to their junction and must end in quadrant 3 or 4; the lower
    // arms are walked up and must end in 1 or 2.
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    NEED(Path(eb, jb));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) >= 3);
    NEED(Steep() >= 1.5);
    NEED(Path(ec, ja));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.5);
    NEED(Path(ed, jb));
    NEED(In(Shape(), {0, 1, 2}));
    NEED(Quad(Len() - 1) <= 2);
    NEED(Steep() >= 1.5);
    NEED(Link(ja, jb));
    NEED(Shape() == 0);
    // The bar is walked from left to right, so the two leftward quadrants are excluded.
    NEED(NotIn(Quad(Len() - 1), {1, 4}));
    NEED(Steep() <= 0.5);
    return 1;
}

// The first probe cannot succeed: the walk from the top-left end meets a junction
// far from the bottom-right end.
std::int16_t MatchWithFailingFirstProbe() {
    NEED(Path(E(0), E(3)));
    NEED(Zone5(E(0)) == 0);
    return 1;
}

// Shows how many templates a head ran; each test that reads it sets it to zero first.
int gTemplateCalls = 0;

std::int16_t CountingTemplate() {
    ++gTemplateCalls;
    return 1;
}

std::int16_t RefusingTemplate() {
    ++gTemplateCalls;
    return 0;
}

// The first class lists a refusing template and two that fit, so a count of 2 proves that the
// third was not called.
std::int16_t HeadOfStems() {
    NEED(HoleCount == 0);
    if (IsClass(0, 2, 4) && FirstMatch({RefusingTemplate, CountingTemplate, CountingTemplate})) return 2;
    if (IsClass(0, 0, 2) && FirstMatch({CountingTemplate})) return 2;
    return 0;
}

class Notation : public ::testing::Test {
protected:
    void SetUp() override { SetConditionTrace(true); }
    void TearDown() override { SetConditionTrace(false); }
};

//--- Templates

TEST_F(Notation, ATemplateHoldsWhenEveryConditionHolds) {
    Install(kLevelBar);
    EXPECT_EQ(1, MatchStemsAndBar());
    EXPECT_EQ(nullptr, FindConditionFailure("MatchStemsAndBar"));
}

TEST_F(Notation, ATemplateFailsAtItsFirstFailingCondition) {
    Install(kSlantBar);
    EXPECT_EQ(0, MatchStemsAndBar());
    const ConditionFailure* failure = FindConditionFailure("MatchStemsAndBar");
    ASSERT_NE(nullptr, failure);
    // The lower right arm runs at 45 degrees into its junction.
    EXPECT_STREQ("Steep() >= 1.5", failure->condition);
    // From (7, 7) to (6, 6) the walk has two points and a steepness of 1. Four conditions share
    // the text above, and the length tells that this arm failed: the lower left one has four
    // points.
    EXPECT_EQ(2, Len());
    // The chain returns at its first failure, so nothing after it is recorded.
    EXPECT_EQ(1, ConditionTrace.count);
}

TEST_F(Notation, AFailingFirstProbeFailsTheTemplate) {
    Install(kLevelBar);
    EXPECT_EQ(0, MatchWithFailingFirstProbe());
    const ConditionFailure* failure = FindConditionFailure("MatchWithFailingFirstProbe");
    ASSERT_NE(nullptr, failure);
    // NEED turns its argument into text, so this string has to follow the wording in the template.
    EXPECT_STREQ("Path(E(0), E(3))", failure->condition);
    // __FILE__ may carry a directory, so only the file name is looked for.
    EXPECT_NE(nullptr, std::strstr(failure->file, "Conditions_test.cpp"));
}

TEST_F(Notation, TheTraceIsOffByDefault) {
    // SetUp has already switched the trace on, so the default state is restored by hand.
    SetConditionTrace(false);
    Install(kSlantBar);
    EXPECT_EQ(0, MatchStemsAndBar());
    EXPECT_EQ(0, ConditionTrace.count);
    EXPECT_EQ(nullptr, FindConditionFailure("MatchStemsAndBar"));
}

TEST_F(Notation, AHeadTriesTheTemplatesOfItsClassInOrder) {
    Install(kLevelBar);
    gTemplateCalls = 0;
    EXPECT_EQ(2, HeadOfStems());
    EXPECT_EQ(2, gTemplateCalls); // the refusing one, then the first that fits
}

TEST_F(Notation, AClassNotListedRunsNoTemplate) {
    // A Y with three ends and one meeting point, which fits neither class that HeadOfStems lists.
    Install({"#...#", ".#.#.", "..#..", "..#.."});
    ASSERT_FALSE(IsClass(0, 2, 4));
    gTemplateCalls = 0;
    EXPECT_EQ(0, HeadOfStems());
    EXPECT_EQ(0, gTemplateCalls);
}

TEST_F(Notation, EitherTriesTheAlternativesInOrder) {
    Install(kLevelBar);
    ASSERT_TRUE(Path(E(0), J(0)));
    int tried = 0;
    // The comma counts the call before the answer is formed. The first alternative refuses the
    // straight walk, so the second runs too and the count is 2.
    EXPECT_TRUE(Either([&] { return ++tried, Shape() == 1; }, [&] { return ++tried, Shape() == 0 && Sign() == +1; }));
    EXPECT_EQ(2, tried);
    // Neither lambda probes, so both still read the walk from E(0) to J(0).
    EXPECT_FALSE(Either([] { return Shape() == 1; }, [] { return Sign() == -1; }));
    // A chain of its own in an alternative, with its failures traced.
    EXPECT_TRUE(Either(
        [&]() -> bool {
            // The right arm comes down towards the left, so its sign is -1: this chain fails at
            // its second condition, and the next one walks again and holds.
            NEED(Path(E(1), J(1)));
            NEED(Sign() == +1);
            return true;
        },
        [&]() -> bool {
            NEED(Path(E(1), J(1)));
            NEED(Sign() == -1);
            return true;
        }));
    EXPECT_EQ(1, ConditionTrace.count);
    // Read by position, because inside a lambda __func__ is not the name of the enclosing test.
    EXPECT_STREQ("Sign() == +1", ConditionTrace.entries[0].condition);
}

//--- Key points, pairs and orders

TEST_F(Notation, PairsOnEqualColumnsTakeTheSecondPointAsTheLeftOne) {
    Install(kLevelBar);
    // E0 (1, 1) and E2 (7, 1) share a column.
    EXPECT_EQ(2, PairL(E(0), E(2)).index);
    EXPECT_EQ(0, PairR(E(0), E(2)).index);
    EXPECT_EQ(0, PairL(E(0), E(1)).index);
    EXPECT_EQ(1, PairR(E(0), E(1)).index);
    EXPECT_EQ(0, PairU(E(1), E(0)).index); // equal rows: the second is the upper one
    EXPECT_EQ(2, PairD(E(0), E(2)).index);
}

TEST_F(Notation, AColumnOrderOnEqualColumnsPutsTheLowerIndexFirst) {
    Install(kLevelBar);
    // The ends have columns 1, 7, 1, 7, so the sorted indices are 0, 2, 1, 3.
    const KeyOrder eo = OrderEnds(0, 3);
    ASSERT_EQ(4, eo.count);
    EXPECT_EQ(0, eo[0].index); // (1, 1)
    EXPECT_EQ(2, eo[1].index); // (7, 1)
    EXPECT_EQ(1, eo[2].index);
    EXPECT_EQ(3, eo[3].index);
    EXPECT_EQ(2, Eo(1).index);
    // A second sort overwrites ColumnOrder but not the kept order.
    const KeyOrder ep = OrderEnds(2, 3);
    EXPECT_EQ(2, ep[0].index);
    // The second sort wrote 2, 3 from position 0, so position 1 now holds 3, while the kept order
    // still has 2 there.
    EXPECT_EQ(3, Eo(1).index);
    EXPECT_EQ(2, eo[1].index);
    const KeyOrder jo = OrderJunctions(0, 1);
    EXPECT_EQ(0, jo[0].index);
    EXPECT_EQ(KeyKind::Junction, Jo(1).kind);
    EXPECT_EQ(2, Jo(0).col);
    EXPECT_EQ(6, Jo(1).col);
}

TEST_F(Notation, KeyPointsReadTheFeatureBlock) {
    Install(kLevelBar);
    EXPECT_EQ(3, E(3).index);
    EXPECT_EQ(7, E(3).row);
    EXPECT_EQ(7, E(3).col);
    EXPECT_EQ(4, J(1).row);
    EXPECT_EQ(6, J(1).col);
    EXPECT_EQ(KeyKind::End, E(0).kind);
    // An index out of range gives the empty key instead of a read outside the list.
    EXPECT_EQ(-1, E(-1).index);
    EXPECT_EQ(1, Top());
    EXPECT_EQ(7, Bottom());
    EXPECT_EQ(7, Width());
    EXPECT_EQ(1, U());
    EXPECT_EQ(6, Dist(E(0), E(2)));
    EXPECT_TRUE(IsClass(0, 2, 4));
}

//--- Zones, sets, holes

TEST_F(Notation, ZonesAndSets) {
    Install(kLevelBar);
    // Cells are numbered row by row from 0, so the last cell is 24 of 5 x 5 and 15 of 4 x 4, and
    // the top right cell of 3 x 3 is 2.
    EXPECT_EQ(0, Zone5(E(0)));
    EXPECT_EQ(24, Zone5(E(3)));
    EXPECT_EQ(2, Zone3(E(1)));
    EXPECT_EQ(15, Zone4(E(3)));
    EXPECT_TRUE(In(Zone5(J(0)), {10, 15, 16}));
    EXPECT_FALSE(In(Zone5(J(0)), {0, 1, 2}));
    EXPECT_TRUE(NotIn(Zone5(J(0)), {0, 1, 2}));
    // A point left of the box still gets a cell from the same formula.
    EXPECT_EQ(Zone5(E(0)), Zone5(Key{1, 0, -1, KeyKind::Point}));
}

TEST_F(Notation, HoleAreaRatiosAreSinglePrecision) {
    // Writes the feature block directly, since the ratio needs only the box and one hole area.
    SkeletonBox.width = 10;
    SkeletonBox.height = 10;
    HoleCount = 1;
    Holes[0].area = 12;
    EXPECT_FALSE(HoleAreaRatio(0) >= 0.12); // 0.12f lies below 0.12
    Holes[0].area = 43;
    EXPECT_TRUE(HoleAreaRatio(0) >= 0.43); // 0.43f lies above 0.43
    EXPECT_FALSE(FloatDiv(12, 100) >= 0.12);
}

TEST_F(Notation, FirstInkColumnOfAGridRow) {
    Install(kLevelBar);
    // Row 4 starts with a gap, so its first ink is in column 2. With seven columns, the answer for
    // no ink is 8.
    EXPECT_EQ(2, FirstInkColumn(4));
    EXPECT_EQ(1, FirstInkColumn(1));
    EXPECT_EQ(8, FirstInkColumn(0)); // outside the glyph: none
    EXPECT_EQ(8, FirstInkColumn(8));
    GlyphGrid[4][1] = MARK_CHORD; // a probe mark counts
    EXPECT_EQ(1, FirstInkColumn(4));
}

//--- Probes

TEST_F(Notation, BranchWalksFromAnEndToItsJunction) {
    Install(kLevelBar);
    ASSERT_TRUE(Branch(E(0)));
    // The points are (1, 1), (2, 1), (3, 1) and (4, 2): both the end and the junction count.
    EXPECT_EQ(4, Len());
    EXPECT_EQ(SHAPE_STRAIGHT, Shape());
    EXPECT_EQ(QUAD_DOWN_RIGHT, Quad(Len() - 1));
    EXPECT_FALSE(Branch(J(0))); // not an end point
}

TEST_F(Notation, WalkFillsThePointsOfABranch) {
    Install(kLevelBar);
    ASSERT_TRUE(Walk(E(3)));
    ASSERT_EQ(4, PointCount());
    EXPECT_EQ(7, Pts(0).row);
    EXPECT_EQ(J(1).row, Pts(3).row);
    EXPECT_EQ(J(1).col, Pts(3).col);
}

TEST_F(Notation, LinkNeedsTwoJunctions) {
    Install(kLevelBar);
    EXPECT_TRUE(Link(J(0), J(1)));
    EXPECT_EQ(0.0f, Steep());
    EXPECT_FALSE(Link(J(0), E(1)));
    // A link to the first junction that fails falls back to the second.
    EXPECT_TRUE(Link(J(1), J(1)) || Link(J(1), J(0)));
    // The sign belongs to the fallback link, the last probe that ran.
    EXPECT_EQ(-1.0f, Sign());
}

TEST_F(Notation, ProbeResultsReferToTheMostRecentProbe) {
    Install(kSlantBar);
    ASSERT_TRUE(Path(E(1), J(1)));
    // Copied, because the next probe overwrites the shared result.
    const float firstSteepness = Steep();
    ASSERT_TRUE(Link(J(0), J(1)));
    EXPECT_NE(firstSteepness, Steep());
    EXPECT_FLOAT_EQ(2.0f / 3.0f, Steep());
    EXPECT_EQ(+1, Sign());
    EXPECT_EQ(4, Len());
}

TEST_F(Notation, PathWithHoldsOnlyForItsShapeAndLastQuadrant) {
    Install(kSlantBar);
    ASSERT_TRUE(Path(E(1), J(1)));
    const int shape = Shape(), quad = Quad(Len() - 1);
    EXPECT_TRUE(PathWith(E(1), J(1), shape, quad));
    EXPECT_FALSE(PathWith(E(1), J(1), shape + 1, quad));
    // quad % 4 + 1 always names another quadrant within 1..4: 3 becomes 4, and 4 becomes 1.
    EXPECT_FALSE(PathWith(E(1), J(1), shape, quad % 4 + 1));
    EXPECT_FALSE(PathWith(J(1), J(1), shape, quad)); // no walk from a point to itself
}

TEST_F(Notation, LinkWithHoldsOnlyForItsShapeAndLastQuadrant) {
    Install(kSlantBar);
    ASSERT_TRUE(Link(J(0), J(1)));
    const int shape = Shape(), quad = Quad(Len() - 1);
    EXPECT_TRUE(LinkWith(J(0), J(1), shape, quad));
    EXPECT_FALSE(LinkWith(J(0), J(1), shape + 1, quad));
    EXPECT_FALSE(LinkWith(J(0), J(1), shape, quad % 4 + 1));
    EXPECT_FALSE(LinkWith(E(1), J(1), shape, quad)); // an end point is no junction
}

//--- Rendered glyphs through thinning, features and probes

TEST_F(Notation, RenderedGlyphsGiveTheirHolesAndWalkableBranches) {
    struct Case {
        const char* character;
        int holes;
    } cases[] = {{"0", 1}, {"O", 1}, {"8", 2}, {"B", 2}, {"1", 0}};
    // Two fonts, two sizes and five characters make 20 glyph files.
    for (const char* font : {"dejavu", "liberation"}) {
        for (const char* size : {"48", "128"}) {
            for (const Case& c : cases) {
                const std::string name = std::string(font) + "_" + c.character + "_" + size + ".txt";
                fixtures::LoadGlyph(fixtures::ReadGlyphFile(name));
                CropGrid();
                ASSERT_EQ(0, ThinCharacter()) << name;
                ASSERT_EQ(0, ExtractSkeletonFeatures()) << name;
                EXPECT_EQ(c.holes, HoleCount) << name;
                // Templates take Hole(0) as the main hole, which relies on this order by falling
                // area.
                for (int i = 1; i < HoleCount; ++i) EXPECT_GE(Hole(i - 1).area, Hole(i).area) << name;
                for (int i = 0; i < EndPointCount; ++i) {
                    ASSERT_TRUE(Branch(E(i))) << name << " end " << i;
                    EXPECT_TRUE(In(Shape(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 999})) << name;
                    EXPECT_TRUE(In(Quad(0), {1, 2, 3, 4})) << name;
                }
                if (JunctionCount >= 2) {
                    // One direction is enough: a link found from either junction passes.
                    EXPECT_TRUE(Link(J(0), J(1)) || Link(J(1), J(0))) << name;
                }
            }
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
