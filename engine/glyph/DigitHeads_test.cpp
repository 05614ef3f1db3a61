// The digit tests '0' to '3' and '5' to '9' on whole glyphs taken through the
// thinning and the feature pass: which template accepts each glyph, which gate
// refuses each look-alike, and the rules of the heads and gates at their limits.
//
// Glyphs are digits rendered from fonts (tests/fixtures/glyphs/digits) or drawn from
// strokes where no font has the shape a template is written for.
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Digits.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/ProfileFixtures.h"
#include "tests/support/StrokeGlyphs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using namespace fixtures;

using TestFunction = std::int16_t (*)();

struct NamedTest {
    const char* name;
    TestFunction run;
    int holes, junctions, ends; // the class its head tries it in
};

// Every template of each head, in the head's order.
const std::vector<NamedTest>& TemplatesOf(int digit) {
    static const std::vector<NamedTest> kTemplates[10] = {
        {{"Match0_H1J0E0_1", Match0_H1J0E0_1, 1, 0, 0}},
        {{"Is1Straight", Is1Straight, 0, 0, 2},
         {"Is1Narrow", Is1Narrow, 0, 0, 2},
         {"Is1LeftTop", Is1LeftTop, 0, 0, 2},
         {"Is1Slanted", Is1Slanted, 0, 0, 2},
         {"IsVerticalStroke", IsVerticalStroke, 0, 0, 2},
         {"Match1_H0J1E3_1", Match1_H0J1E3_1, 0, 1, 3},
         {"Match1_H0J1E3_2", Match1_H0J1E3_2, 0, 1, 3},
         {"Match1_H0J1E3_3", Match1_H0J1E3_3, 0, 1, 3},
         {"Match1_H0J2E4_1", Match1_H0J2E4_1, 0, 2, 4}},
        {{"Match2_H0J0E2_1", Match2_H0J0E2_1, 0, 0, 2},
         {"Match2_H0J0E4_1", Match2_H0J0E4_1, 0, 0, 4},
         {"Match2_H0J1E3_1", Match2_H0J1E3_1, 0, 1, 3}},
        {{"Match3_H0J1E3_1", Match3_H0J1E3_1, 0, 1, 3}, {"Match3_H0J0E2_1", Match3_H0J0E2_1, 0, 0, 2}},
        {},
        {{"Match5_H1J1E1_1", Match5_H1J1E1_1, 1, 1, 1},
         {"Match5_H0J0E2_1", Match5_H0J0E2_1, 0, 0, 2},
         {"Match5_H0J1E3_1", Match5_H0J1E3_1, 0, 1, 3}},
        {{"Match6_H1J1E1_1", Match6_H1J1E1_1, 1, 1, 1}},
        {{"Match7_H0J0E2_1", Match7_H0J0E2_1, 0, 0, 2}, {"Match7_H0J1E3_1", Match7_H0J1E3_1, 0, 1, 3}},
        {{"Match8_H2J2E0_1", Match8_H2J2E0_1, 2, 2, 0}},
        {{"Match9_H1J1E1_1", Match9_H1J1E1_1, 1, 1, 1}, {"Match9_H1J1E1_2", Match9_H1J1E1_2, 1, 1, 1}},
    };
    return kTemplates[digit];
}

const TestFunction kHeads[10] = {IsDigit0, IsDigit1, IsDigit2, IsDigit3, IsDigit4,
                                 IsDigit5, IsDigit6, IsDigit7, IsDigit8, IsDigit9};

// The first template of the digit's head that accepts the glyph in its class,
// without the head's gates; "none" when none does.
std::string FirstAcceptingTemplate(int digit) {
    for (const NamedTest& t : TemplatesOf(digit)) {
        if (!notation::IsClass(t.holes, t.junctions, t.ends)) continue;
        if (t.run() != 0) return t.name;
    }
    return "none";
}

// A rendered digit (file below tests/fixtures/glyphs/digits) or a drawn glyph.
struct Glyph {
    std::string rendered;
    GlyphText drawn;
};

Glyph Rendered(const char* name) {
    return {name, {}};
}
Glyph Drawn(GlyphText text) {
    return {"", std::move(text)};
}

PrepareResult Prepare(const Glyph& glyph) {
    if (glyph.rendered.empty()) return PrepareDrawnGlyph(glyph.drawn);
    const CoverageImage image = ReadCoveragePgm("digits/" + glyph.rendered + ".pgm");
    return PrepareGlyphFromGray(PaintCoverage(image, 20, 20, 30, 200), POLARITY_INK_DARKER, 115);
}

std::string Describe(const Glyph& glyph) {
    if (!glyph.rendered.empty()) return glyph.rendered;
    return "drawn glyph:\n" + ToString(glyph.drawn);
}

//--- Glyphs accepted, each through a named template

struct AcceptCase {
    const char* name;
    Glyph glyph;
    int digit;
    const char* viaTemplate;
    const char* candidates; // what ClassifyDigit leaves in the list
};

std::vector<AcceptCase> AcceptCases() {
    return {
        {"ZeroRing", Rendered("dejavu-sans-bold-h40-0"), 0, "Match0_H1J0E0_1", "0"},
        {"OneBar", Drawn(DrawStrokes(30, 8, 4, {Segment(2, 4, 27, 4)})), 1, "Is1Straight", "1"},
        // The top leans right, so the straight template (top end leftmost) does not hold.
        {"OneNarrowLeaning", Drawn(DrawStrokes(30, 9, 4, {Segment(2, 5.5, 27, 3.5)})), 1, "Is1Narrow", "1"},
        {"OneWiderLeaning", Drawn(DrawStrokes(30, 10, 4, {Segment(2, 6, 27, 3)})), 1, "IsVerticalStroke", "1"},
        // Bowed to the right, from the top middle to the bottom-left corner.
        {"OneBowedRight", Drawn(DrawStrokes(31, 16, 4, {Bow(15, 4, 13, 5, 80, -100)})), 1, "Is1LeftTop", "1"},
        {"OneSlantedForward", Drawn(DrawStrokes(30, 14, 4, {Segment(2, 3, 27, 10)})), 1, "Is1Slanted", "1"},
        {"OneFlagOnTop", Drawn(DrawStrokes(32, 16, 5, {Segment(3, 10, 29, 10), Segment(3, 10, 10, 3)})), 1,
         "Is1Straight", "1"},
        {"OneWithFoot", Rendered("dejavu-sans-bold-h34-1"), 1, "Match1_H0J1E3_1", "1"},
        {"OneWithFootLeaning", Drawn(DrawStrokes(32, 18, 5, {Segment(3, 10, 29, 8), Segment(29, 2, 29, 16)})), 1,
         "Match1_H0J1E3_2", "1"},
        {"OneFlagBelowTop", Drawn(DrawStrokes(32, 16, 5, {Segment(3, 13, 30, 11), Segment(11, 3, 8, 12)})), 1,
         "Match1_H0J1E3_3", "1"},
        {"OneFlagAndFoot",
         Drawn(DrawStrokes(36, 20, 4, {Segment(1.5, 11, 32, 11), Segment(7.5, 3.5, 6, 11), Segment(32, 4, 32, 18)})), 1,
         "Match1_H0J2E4_1", "1"},
        {"TwoOneStroke", Rendered("liberation-sans-bold-h34-2"), 2, "Match2_H0J0E2_1", "2"},
        {"TwoDrawnInTwoStrokes",
         Drawn(DrawStrokes(30, 28, 4,
                           {Bow(9, 14, 6.5, 10, 170, -30), Segment(12.3, 22.7, 21, 9), Segment(27.5, 2, 27.5, 26)})),
         2, "Match2_H0J0E4_1", "2"},
        // Liberation's '1' has a foot bar, and here its flag thins to a hook over the
        // stem: to the '2' test that is a hook above a split base. The tie-break
        // gives the pair to the '2'.
        {"OneWithHookReadAsTwo", Rendered("liberation-sans-bold-h26-1"), 2, "Match2_H0J1E3_1", "2"},
        {"ThreeTwoBowls", Rendered("dejavu-sans-bold-h46-3"), 3, "Match3_H0J1E3_1", "3"},
        {"ThreeOneStroke", Rendered("liberation-sans-narrow-bold-h46-3"), 3, "Match3_H0J0E2_1", "3"},
        // A '5' whose bowl closes on the stem is also a '6' with a flat top; the pair
        // is one the tie-break leaves open.
        {"FiveClosedBowl",
         Drawn(DrawStrokes(32, 20, 4, {Segment(3.5, 3, 3.5, 17), Segment(3.5, 4, 14, 4), Bow(22, 10, 7.5, 7, 0, 360)})),
         5, "Match5_H1J1E1_1", "56"},
        {"FiveOneStroke", Rendered("dejavu-sans-bold-h34-5"), 5, "Match5_H0J0E2_1", "5"},
        {"FiveBowlOverreaching",
         Drawn(DrawStrokes(32, 20, 4,
                           {Segment(3.5, 5, 3.5, 17), Segment(3.5, 5, 14, 5), Segment(14, 5, 14, 1.5),
                            Bow(21.5, 9, 7.5, 8, 120, -150)})),
         5, "Match5_H0J1E3_1", "5"},
        {"SixLoop", Rendered("liberation-sans-bold-h46-6"), 6, "Match6_H1J1E1_1", "6"},
        {"SevenOneStroke", Rendered("dejavu-sans-bold-h40-7"), 7, "Match7_H0J0E2_1", "7"},
        {"SevenBarBeyondDiagonal", Drawn(DrawStrokes(32, 22, 4, {Segment(3.5, 2, 3.5, 20), Segment(3.5, 15, 30, 7)})),
         7, "Match7_H0J1E3_1", "7"},
        {"EightTwoLoops", Rendered("liberation-sans-narrow-bold-h52-8"), 8, "Match8_H2J2E0_1", "8"},
        {"NineCurvedTail", Rendered("dejavu-sans-condensed-bold-h30-9"), 9, "Match9_H1J1E1_1", "9"},
        {"NineStraightTail", Drawn(DrawStrokes(32, 20, 4, {Bow(9.5, 10, 7, 7.5, 0, 360), Segment(13, 17, 30, 10)})), 9,
         "Match9_H1J1E1_2", "9"},
    };
}

void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.name;
}

class DigitAccepted : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(DigitAccepted, ThroughItsTemplate) {
    const AcceptCase& c = GetParam();
    ASSERT_EQ(Prepare(c.glyph), PrepareResult::Ready) << Describe(c.glyph);
    EXPECT_EQ(kHeads[c.digit](), 2) << Describe(c.glyph);
    EXPECT_EQ(FirstAcceptingTemplate(c.digit), c.viaTemplate) << Describe(c.glyph);
    EXPECT_EQ(ReadDigitCandidates(), c.candidates) << Describe(c.glyph);
}

INSTANTIATE_TEST_SUITE_P(Digits, DigitAccepted, ::testing::ValuesIn(AcceptCases()),
                         [](const ::testing::TestParamInfo<AcceptCase>& info) { return std::string(info.param.name); });

//--- Look-alikes refused by a gate

struct RefuseCase {
    const char* name;
    Glyph glyph;
    int digit;        // the digit it must not pass as
    const char* gate; // the gate that refuses it
    TestFunction gateRun;
    const char* wouldFit; // the template that accepts it without the gate, or nullptr
    const char* candidates;
};

std::vector<RefuseCase> RefuseCases() {
    return {
        // A '7' is a bent stroke from the top-left to the bottom like a '1' with a flag;
        // its top bar is what tells them apart.
        {"SevenAsOne", Rendered("dejavu-sans-bold-h40-7"), 1, "Reject1ByProfiles", Reject1ByProfiles, "Is1Straight",
         "7"},
        {"TwoAsSlantedOne", Rendered("dejavu-sans-bold-h26-2"), 1, "Reject1ByProfiles", Reject1ByProfiles, "Is1Slanted",
         "2"},
        // A 'J': the left edge jumps out at the hook.
        {"HookAsOne", Drawn(DrawStrokes(28, 12, 4, {Segment(3, 10, 22, 9), Segment(22, 9, 24.5, 4)})), 1,
         "Reject1Stroke", Reject1Stroke, "IsVerticalStroke", ""},
        // A narrow '1' whose flag starts six rows down is not a '7'.
        {"OneAsSeven", Drawn(DrawStrokes(32, 16, 5, {Segment(3, 10, 29, 10), Segment(3, 10, 10, 3)})), 7,
         "Reject7ByTopGap", Reject7ByTopGap, "Match7_H0J0E2_1", "1"},
        // A reversed 'E' has the bowls of a '3' squared off, and one long middle bar.
        {"ReversedEAsThree",
         Drawn(DrawStrokes(
             30, 20, 4,
             {Segment(3, 3, 3, 16), Segment(15, 3, 15, 16), Segment(27, 3, 27, 16), Segment(3, 16, 27, 16)})),
         3, "Reject3ByMiddleBar", Reject3ByMiddleBar, "Match3_H0J1E3_1", ""},
        {"SquareSevenAsThree", Drawn(DrawStrokes(30, 18, 4, {Segment(3, 3, 3, 15), Segment(3, 15, 27, 15)})), 3,
         "Reject3ByBars", Reject3ByBars, nullptr, "7"},
        // A mirrored square 'G': the flat top and right side of the '7' above, the stroke
        // coming back along the bottom and turning in at the left. One bent stroke, which
        // the '3' template takes.
        {"MirroredGAsThree",
         Drawn(DrawStrokes(30, 18, 4,
                           {Segment(3, 3, 3, 14), Segment(3, 14, 26, 14), Segment(26, 14, 26, 3), Segment(26, 3, 22, 3),
                            Segment(22, 3, 22, 9)})),
         3, "Reject3ByBars", Reject3ByBars, "Match3_H0J0E2_1", ""},
        // A 'B': two loops like an '8', but a straight left side without a waist.
        {"BAsEight",
         Drawn(DrawStrokes(32, 20, 4,
                           {Segment(3, 3, 29, 3), Segment(3, 3, 3, 10), Bow(8.5, 10, 5.5, 6, 90, -90),
                            Segment(14, 3, 14, 10), Bow(21.5, 10, 7.5, 7, 90, -90), Segment(29, 3, 29, 10)})),
         8, "Reject8ByWaist", Reject8ByWaist, "Match8_H2J2E0_1", ""},
        // A '6' is a '9' upside down: more ink below, a smooth left side.
        {"SixAsNine", Rendered("dejavu-sans-bold-h58-6"), 9, "Reject9ByLowerHalf", Reject9ByLowerHalf, nullptr, "6"},
        // A ring over a long tail running out flat to the bottom-left: more ink below the
        // middle than above and a smooth left side, as a '6' has. The gate refuses it
        // although a '9' template fits.
        {"FlatTailedNine", Drawn(DrawStrokes(32, 26, 3, {Bow(10.5, 13, 8, 10, 0, 360), Segment(18, 22, 29, 3)})), 9,
         "Reject9ByLowerHalf", Reject9ByLowerHalf, "Match9_H1J1E1_1", ""},
        {"ThreeStemsAsTwo",
         Drawn(DrawStrokes(
             20, 20, 3,
             {Segment(2, 3, 17, 3), Segment(2, 10, 17, 10), Segment(2, 17, 17, 17), Segment(17, 3, 17, 17)})),
         2, "Reject2ByRowRuns", Reject2ByRowRuns, nullptr, ""},
    };
}

void PrintTo(const RefuseCase& c, std::ostream* os) {
    *os << c.name;
}

class DigitLookAlike : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(DigitLookAlike, IsRefusedByTheGate) {
    const RefuseCase& c = GetParam();
    ASSERT_EQ(Prepare(c.glyph), PrepareResult::Ready) << Describe(c.glyph);
    EXPECT_EQ(c.gateRun(), 1) << c.gate << " on " << Describe(c.glyph);
    EXPECT_EQ(kHeads[c.digit](), 0) << Describe(c.glyph);
    if (c.wouldFit != nullptr) {
        EXPECT_EQ(FirstAcceptingTemplate(c.digit), c.wouldFit) << Describe(c.glyph);
    }
    EXPECT_EQ(ReadDigitCandidates(), c.candidates) << Describe(c.glyph);
}

INSTANTIATE_TEST_SUITE_P(Digits, DigitLookAlike, ::testing::ValuesIn(RefuseCases()),
                         [](const ::testing::TestParamInfo<RefuseCase>& info) { return std::string(info.param.name); });

TEST(DigitLookAlike, RowsCrossedThreeTimesRefuseATwoWhoseTemplateFits) {
    // No '2' template reads the row runs: a rendered '2' given more than a fifth of its
    // rows crossed three times is refused by the gate alone.
    ASSERT_EQ(Prepare(Rendered("liberation-sans-bold-h34-2")), PrepareResult::Ready);
    ASSERT_TRUE(notation::IsClass(0, 0, 2));
    const int fifth = GlyphRows / 5;
    for (int i = 1; i <= fifth; ++i) RowRunCounts[i] = 3;
    EXPECT_EQ(Reject2ByRowRuns(), 0);
    EXPECT_EQ(IsDigit2(), 2) << "a fifth of the rows";
    RowRunCounts[fifth + 1] = 3;
    EXPECT_EQ(Reject2ByRowRuns(), 1);
    EXPECT_EQ(IsDigit2(), 0) << "one row more";
    EXPECT_EQ(FirstAcceptingTemplate(2), "Match2_H0J0E2_1");
}

//--- Checks inside a template

// The condition of the template that refused the glyph, as written in the code.
std::string FailedCondition(TestFunction run, const char* name) {
    SetConditionTrace(true);
    const std::int16_t result = run();
    const ConditionFailure* failure = FindConditionFailure(name);
    std::string condition = failure != nullptr ? failure->condition : "";
    SetConditionTrace(false);
    return result != 0 ? "accepted" : condition;
}

TEST(DigitTemplateChecks, FiveWithASerifUnderTheBarIsRefusedByTheTopRuns) {
    // The rows under the bar are split in two for several rows: a '6' with a hook.
    const Glyph six = Drawn(DrawStrokes(
        40, 22, 4,
        {Segment(3.5, 4, 3.5, 17), Segment(3.5, 17, 9, 17), Segment(3.5, 4, 19, 4), Bow(28.5, 11, 9.5, 8.5, 0, 360)}));
    ASSERT_EQ(Prepare(six), PrepareResult::Ready);
    EXPECT_EQ(Reject5ByTopRuns(), 1);
    EXPECT_EQ(FailedCondition(Match5_H1J1E1_1, "Match5_H1J1E1_1"), "Reject5ByTopRuns() != 1");
    EXPECT_EQ(ReadDigitCandidates(), "6");
}

TEST(DigitTemplateChecks, FiveWhoseMiddleArmIsLongIsRefused) {
    // The bowl starts far left of the stem: that arm is longer than a third of the top arm.
    const Glyph five = Drawn(DrawStrokes(
        32, 20, 4,
        {Segment(3.5, 7, 3.5, 18), Segment(3.5, 7, 12, 7), Segment(12, 7, 12, 1.5), Bow(20.5, 10, 8.5, 8, 120, -150)}));
    ASSERT_EQ(Prepare(five), PrepareResult::Ready);
    ASSERT_TRUE(notation::IsClass(0, 1, 3));
    EXPECT_EQ(FailedCondition(Match5_H0J1E3_1, "Match5_H0J1E3_1"), "middleArm <= topArm / 3");
}

TEST(DigitTemplateChecks, EightWithCrossedWaistNeedsNoLink) {
    // The strokes cross at the waist: the crossing splits into two junctions side by
    // side, between which no branch can be walked.
    const Glyph eight = Drawn(DrawStrokes(34, 20, 4,
                                          {Bow(9, 10, 5.5, 5.5, -45, 225), Bow(24, 10, 6.5, 6.5, 45, -225),
                                           Segment(12.9, 6.1, 19.4, 14.6), Segment(12.9, 13.9, 19.4, 5.4)}));
    ASSERT_EQ(Prepare(eight), PrepareResult::Ready);
    ASSERT_TRUE(notation::IsClass(2, 2, 0));
    EXPECT_FALSE(notation::Link(notation::J(0), notation::J(1)));
    EXPECT_EQ(Match8_H2J2E0_1(), 1);
    EXPECT_EQ(ReadDigitCandidates(), "8");
}

//--- Head rules

TEST(DigitHeads, StrayPixelRefusesTheOneStrokeThreeAndSeven) {
    // The feature block of a real one-stroke '3', then the same with one isolated
    // skeleton pixel recorded: the stroke lost a part, the one-stroke templates are not tried.
    ASSERT_EQ(Prepare(Rendered("liberation-sans-narrow-bold-h46-3")), PrepareResult::Ready);
    ASSERT_TRUE(notation::IsClass(0, 0, 2));
    EXPECT_EQ(IsDigit3(), 2);
    IsolatedPointCount = 1;
    EXPECT_EQ(IsDigit3(), 0);

    ASSERT_EQ(Prepare(Rendered("dejavu-sans-bold-h40-7")), PrepareResult::Ready);
    EXPECT_EQ(IsDigit7(), 2);
    IsolatedPointCount = 1;
    EXPECT_EQ(IsDigit7(), 0);
}

TEST(DigitHeads, OneStrokeNeedsAnAspectOfAtLeast1_3) {
    ASSERT_EQ(Prepare(Drawn(DrawStrokes(30, 8, 4, {Segment(2, 4, 27, 4)}))), PrepareResult::Ready);
    EXPECT_EQ(IsDigit1(), 2);
    // 13 rows by 10 columns: 1.3 in single precision is just below 1.3.
    GlyphAspect = 13.0f / 10.0f;
    EXPECT_EQ(IsDigit1(), 0);
    GlyphAspect = 1.31f;
    EXPECT_EQ(IsDigit1(), 2);
}

TEST(DigitHeads, NothingDigitLikeGivesAnEmptyList) {
    // A 'V': a stroke, but no digit's.
    ASSERT_EQ(Prepare(Drawn(DrawStrokes(24, 24, 4, {Segment(3, 3, 20, 12), Segment(20, 12, 3, 21)}))),
              PrepareResult::Ready);
    DigitCandidateCount = 0;
    EXPECT_EQ(ClassifyDigit(), 0);
    EXPECT_EQ(DigitCandidateCount, 0);
}

TEST(DigitHeads, ClassifyDigitReturnsTheSingleCandidateOrZero) {
    ASSERT_EQ(Prepare(Rendered("dejavu-sans-bold-h40-0")), PrepareResult::Ready);
    DigitCandidateCount = 0;
    EXPECT_EQ(ClassifyDigit(), '0');

    // '5' and '6' both accept and the tie-break leaves them: no single answer.
    ASSERT_EQ(Prepare(Drawn(DrawStrokes(
                  32, 20, 4, {Segment(3.5, 3, 3.5, 17), Segment(3.5, 4, 14, 4), Bow(22, 10, 7.5, 7, 0, 360)}))),
              PrepareResult::Ready);
    DigitCandidateCount = 0;
    EXPECT_EQ(ClassifyDigit(), 0);
    EXPECT_EQ(DigitCandidateCount, 2);
}

TEST(DigitHeads, ClassifyDigitLeavesNoProbeMarks) {
    ASSERT_EQ(Prepare(Rendered("dejavu-sans-bold-h46-3")), PrepareResult::Ready);
    DigitCandidateCount = 0;
    ClassifyDigit();
    for (int r = 0; r <= GlyphRows + 1; ++r) {
        for (int c = 0; c <= GlyphCols + 1; ++c) ASSERT_LE(GlyphGrid[r][c], 1) << "row " << r << ", column " << c;
    }
}

//--- Gates at their limits, on hand-set profiles

// A blank glyph of the given size: every profile 0.
void BlankProfiles(int rows, int cols) {
    GlyphRows = static_cast<std::int16_t>(rows);
    GlyphCols = static_cast<std::int16_t>(cols);
    GlyphAspect = static_cast<float>(rows) / static_cast<float>(cols);
    std::memset(LeftMargins, 0, sizeof LeftMargins);
    std::memset(RightMargins, 0, sizeof RightMargins);
    std::memset(TopMargins, 0, sizeof TopMargins);
    std::memset(BottomMargins, 0, sizeof BottomMargins);
    std::memset(RowRunCounts, 0, sizeof RowRunCounts);
    std::memset(ColRunCounts, 0, sizeof ColRunCounts);
    std::memset(RowProjection, 0, sizeof RowProjection);
    std::memset(ColProjection, 0, sizeof ColProjection);
    std::memset(ColCrossings, 0, sizeof ColCrossings);
}

TEST(DigitGates, RowsCrossedThreeTimesMustExceedAFifth) {
    BlankProfiles(20, 12);
    for (int i = 5; i < 9; ++i) RowRunCounts[i] = 3;
    EXPECT_EQ(Reject2ByRowRuns(), 0) << "4 rows of 20: exactly a fifth";
    RowRunCounts[9] = 3;
    EXPECT_EQ(Reject2ByRowRuns(), 1);
}

TEST(DigitGates, BarsOfASevenRefuseAThreeUnlessItIsCrossedThreeTimes) {
    // A top bar and a straight right column; t counts the columns crossed three times.
    struct Case {
        int cols;
        int threeRunColumns;
        std::int16_t expected;
    };
    for (const Case c : {Case{16, 0, 1}, Case{16, 2, 1}, Case{13, 2, 0}, Case{16, 3, 0}}) {
        BlankProfiles(24, c.cols);
        RowProjection[1] = static_cast<std::int16_t>(c.cols - 1);
        RowRunCounts[1] = 1;
        ColProjection[c.cols - 2] = 22;
        ColRunCounts[c.cols - 2] = 1;
        for (int k = 0; k < c.threeRunColumns; ++k) ColRunCounts[c.cols / 4 + k] = 3;
        EXPECT_EQ(Reject3ByBars(), c.expected) << c.cols << " columns, " << c.threeRunColumns << " crossed thrice";
    }
}

TEST(DigitGates, TopGapRefusesOnlyNarrowSevens) {
    struct Case {
        int cols;
        int topGap;
        std::int16_t expected;
    };
    for (const Case c : {Case{13, 6, 1}, Case{13, 5, 0}, Case{14, 6, 0}}) {
        BlankProfiles(30, c.cols);
        TopMargins[0] = static_cast<std::uint8_t>(c.topGap);
        EXPECT_EQ(Reject7ByTopGap(), c.expected) << c.cols << " columns, gap " << c.topGap;
    }
}

TEST(DigitGates, WaistWithoutRightNotchIsNoEight) {
    BlankProfiles(30, 16);
    for (int i = 0; i < 30; ++i) RowRunCounts[i] = 2;
    RowRunCounts[15] = 1;
    for (int i = 13; i <= 17; ++i) LeftMargins[i] = 3;
    EXPECT_EQ(Reject8ByWaist(), 1) << "right margins all 0 around the waist";
    for (int i = 13; i <= 17; ++i) RightMargins[i] = 3;
    EXPECT_EQ(Reject8ByWaist(), 0) << "notches on both sides";
}

TEST(DigitGates, WaistNotchInTheLastRowsIsNoEight) {
    // 12 rows, no single-run row: the waist is taken at row 8 and the window reaches
    // the last rows, where a notch is no waist.
    BlankProfiles(12, 10);
    for (int i = 0; i < 12; ++i) RowRunCounts[i] = 2;
    LeftMargins[5] = LeftMargins[6] = 2;
    RightMargins[5] = RightMargins[6] = 2;
    EXPECT_EQ(Reject8ByWaist(), 0);
    // A deeper right notch two rows from the bottom (and a left one just above).
    LeftMargins[8] = 3;
    RightMargins[10] = 3;
    EXPECT_EQ(Reject8ByWaist(), 1);
}

TEST(DigitGates, LowerHalfRuleNeverRefusesATopHeavyGlyph) {
    BlankProfiles(30, 16);
    for (int i = 1; i < 15; ++i) RowProjection[i] = 10;
    for (int i = 16; i < 29; ++i) RowProjection[i] = 6;
    EXPECT_EQ(Reject9ByLowerHalf(), 0);
    for (int i = 16; i < 29; ++i) RowProjection[i] = 12;
    EXPECT_EQ(Reject9ByLowerHalf(), 1) << "bottom-heavy with a smooth left side";
    LeftMargins[27] = 8;
    LeftMargins[28] = 8;
    EXPECT_EQ(Reject9ByLowerHalf(), 0) << "the left edge steps out at the bottom: a tail";
}

TEST(DigitGates, RightSideOfANineIsRound) {
    BlankProfiles(30, 16);
    EXPECT_EQ(Reject9ByRightSide(), 0) << "smooth, no full column";
    ColProjection[14] = 28;
    EXPECT_EQ(Reject9ByRightSide(), 1) << "a full-height right column";
    // A right margin growing in the upper half (the bowl curving in) settles it at once.
    RightMargins[3] = 0;
    RightMargins[4] = 1;
    RightMargins[5] = 2;
    EXPECT_EQ(Reject9ByRightSide(), 0);
}

TEST(DigitGates, RightMarginGrowingAfterEqualRowsIsABowl) {
    // A full-height right column refuses the glyph unless the right margin grows in
    // the upper half (entries 1..12 of 30): again after one row, after two equal rows,
    // or after three; a single step, or four equal rows, is no growth.
    struct Case {
        int first; // first entry of the rising run
        std::vector<int> margins;
        std::int16_t expected;
    };
    for (const Case& c :
         {Case{3, {0, 1, 2}, 0}, Case{3, {0, 1, 1, 2}, 0}, Case{3, {0, 1, 1, 1, 2}, 0}, Case{3, {0, 1, 1, 1, 1, 2}, 1},
          Case{3, {1, 1, 2}, 1}, Case{0, {0, 1, 2}, 1}, Case{12, {0, 1, 1, 1, 2}, 0}, Case{13, {0, 1, 1, 1, 2}, 1}}) {
        BlankProfiles(30, 16);
        ColProjection[14] = 28;
        // Flat before and after the given entries.
        const int count = static_cast<int>(c.margins.size());
        for (int i = 0; i < 30; ++i) {
            const int k = i < c.first ? 0 : (i - c.first < count ? i - c.first : count - 1);
            RightMargins[i] = static_cast<std::uint8_t>(c.margins[k]);
        }
        std::string margins;
        for (const int m : c.margins) margins += std::to_string(m) + " ";
        EXPECT_EQ(Reject9ByRightSide(), c.expected) << "margins " << margins << "from entry " << c.first;
    }
}

//--- The '1' gates, step by step, on hand-set profiles (Reject1ByProfiles first)

// A glyph of the given size that both '1' gates let pass: blank profiles and filled
// grid, a low ink ratio, no skeleton end on the top row.
void PassingOne(int rows, int cols) {
    BlankProfiles(rows, cols);
    std::memset(FilledGlyphGrid, 0, sizeof FilledGlyphGrid);
    InkRatio = 1.0f;
    EndPointCount = 0;
    SkeletonBox = {1,
                   static_cast<std::int16_t>(rows),
                   1,
                   static_cast<std::int16_t>(cols),
                   static_cast<std::int16_t>(rows),
                   static_cast<std::int16_t>(cols)};
}

// Step 2: two long rows in the top quarter that reach the right edge, in a wide glyph
// (40 by 29: 3W/5 = 17, W/4 = 7, quarter = rows 0..9).
void LongTopRows(int cols, int second, int length, int rightMargin) {
    PassingOne(40, cols);
    for (const int i : {0, second}) {
        RowProjection[i] = static_cast<std::int16_t>(length);
        RightMargins[i] = static_cast<std::uint8_t>(rightMargin);
    }
}

// Step 3: nearly full rows in the top quarter (W - 2 = 8 of 10 columns) over a right
// margin of 0 at entry `first` and m1, m2 in the two entries below it.
void FullRowsOverRisingMargin(int second, int first, int m1, int m2) {
    PassingOne(40, 10);
    RowProjection[0] = 8;
    RowProjection[second] = 8;
    RightMargins[first + 1] = static_cast<std::uint8_t>(m1);
    RightMargins[first + 2] = static_cast<std::uint8_t>(m2);
}

// Step 4: ink in the 3 by 3 top-left corner and wide rows in the top quarter
// (13 columns: 4W/5 = 10).
void InkedCorner(int cols, int cornerPixels, int topGap, int second, int length) {
    PassingOne(40, cols);
    for (int k = 0; k < cornerPixels; ++k) FilledGlyphGrid[1 + k / 3][1 + k % 3] = 1;
    TopMargins[0] = static_cast<std::uint8_t>(topGap);
    RowProjection[0] = static_cast<std::int16_t>(length);
    RowProjection[second] = static_cast<std::int16_t>(length);
}

// Step 5, first part: the left edge steps right from entry `from` on (40 by 11,
// W/4 = 2, lower half from entry 20; aspect above 2.4).
void LeftStepLowDown(int cols, int from, std::initializer_list<int> step) {
    PassingOne(40, cols);
    int i = from;
    for (const int v : step) LeftMargins[i++] = static_cast<std::uint8_t>(v);
    testing::FillProfile(LeftMargins, i, 39, *(step.end() - 1));
}

// Step 5, second part: two rows of two runs at `row` and `row` + 1 with the left edge
// stepping right below them (32 by 16, aspect 2, W/4 = 4, lower third from entry 21).
void SplitRowsOverLeftStep(int row, int step) {
    PassingOne(32, 16);
    RowRunCounts[row] = 2;
    RowRunCounts[row + 1] = 2;
    testing::FillProfile(LeftMargins, row + 2, 31, step);
}

struct OneGateCase {
    const char* name;
    void (*setup)();
    std::int16_t expected;
};

void PrintTo(const OneGateCase& c, std::ostream* os) {
    *os << c.name;
}

const OneGateCase kOneGateCases[] = {
    {"Blank", [] { PassingOne(40, 29); }, 0},
    // Step 2.
    {"LongTopRowsReachingRight", [] { LongTopRows(29, 1, 18, 7); }, 1},
    {"LongTopRowsInAGlyph28Wide", [] { LongTopRows(28, 1, 18, 7); }, 0},
    {"LongTopRowsInATallGlyph",
     [] {
         LongTopRows(29, 1, 18, 7);
         GlyphAspect = 1.6f;
     },
     0},
    {"LongTopRowsOf3FifthsWidth", [] { LongTopRows(29, 1, 17, 7); }, 0},
    {"LongTopRowsShortOfTheRightQuarter", [] { LongTopRows(29, 1, 18, 8); }, 0},
    {"OneLongTopRow", [] { LongTopRows(29, 0, 18, 7); }, 0},
    {"LongRowInTheLastRowOfTheTopQuarter", [] { LongTopRows(29, 9, 18, 7); }, 1},
    {"LongRowBelowTheTopQuarter", [] { LongTopRows(29, 10, 18, 7); }, 0},
    // Step 3.
    {"FullTopRowsOverAMarginRisingBy3InTwoRows", [] { FullRowsOverRisingMargin(1, 0, 2, 3); }, 1},
    {"FullTopRowsOverAMarginRisingBy3InOneRow", [] { FullRowsOverRisingMargin(1, 0, 3, 0); }, 1},
    {"FullTopRowsOverAMarginRisingBy2", [] { FullRowsOverRisingMargin(1, 0, 1, 2); }, 0},
    {"OneFullTopRow",
     [] {
         FullRowsOverRisingMargin(1, 0, 2, 3);
         RowProjection[1] = 7;
     },
     0},
    {"FullRowInTheLastRowOfTheTopQuarter", [] { FullRowsOverRisingMargin(9, 0, 2, 3); }, 1},
    {"FullRowBelowTheTopQuarter", [] { FullRowsOverRisingMargin(10, 0, 2, 3); }, 0},
    {"MarginRisingTwoRowsAfterTheTopQuarter", [] { FullRowsOverRisingMargin(1, 9, 0, 3); }, 1},
    {"MarginRisingThreeRowsAfterTheTopQuarter", [] { FullRowsOverRisingMargin(1, 10, 0, 3); }, 0},
    // Step 4.
    {"InkedCornerUnderWideTopRows", [] { InkedCorner(13, 5, 4, 1, 11); }, 1},
    {"InkedCornerInAGlyph12Wide", [] { InkedCorner(12, 5, 4, 1, 11); }, 0},
    {"FourPixelsInTheCorner", [] { InkedCorner(13, 4, 4, 1, 11); }, 0},
    {"CornerWithTheFirstColumnStarting5RowsDown", [] { InkedCorner(13, 5, 5, 1, 11); }, 0},
    {"InkedCornerUnderRowsOf4FifthsWidth", [] { InkedCorner(13, 5, 4, 1, 10); }, 0},
    {"InkedCornerUnderOneWideRow", [] { InkedCorner(13, 5, 4, 0, 11); }, 0},
    {"InkedCornerWithAWideRowBelowTheTopQuarter", [] { InkedCorner(13, 5, 4, 10, 11); }, 0},
    // Step 5, the left edge.
    {"LeftEdgeStepping3InTheLowerHalf", [] { LeftStepLowDown(11, 31, {3}); }, 1},
    {"LeftEdgeStepping2", [] { LeftStepLowDown(11, 31, {2}); }, 0},
    {"LeftEdgeStepping3OverTwoRows",
     [] {
         LeftStepLowDown(11, 31, {2, 3});
     },
     1},
    {"LeftEdgeStepping3InAGlyph10Wide", [] { LeftStepLowDown(10, 31, {3}); }, 0},
    {"LeftEdgeSteppingAtTheMiddleRow", [] { LeftStepLowDown(11, 21, {3}); }, 1},
    {"LeftEdgeSteppingAboveTheMiddleRow", [] { LeftStepLowDown(11, 20, {3}); }, 0},
    {"LeftEdgeSteppingInTheLastTwoRows", [] { LeftStepLowDown(11, 38, {3}); }, 1},
    {"LeftEdgeSteppingInTheLastRow", [] { LeftStepLowDown(11, 39, {3}); }, 0},
    // Step 5, split rows over a left step, in a glyph under 2.4 times as tall as wide.
    {"SplitRowsOverALeftStepOf3", [] { SplitRowsOverLeftStep(24, 3); }, 1},
    {"SplitRowsOverALeftStepOf2", [] { SplitRowsOverLeftStep(24, 2); }, 0},
    {"OneSplitRowOverALeftStep",
     [] {
         SplitRowsOverLeftStep(24, 3);
         RowRunCounts[25] = 1;
     },
     0},
    {"SplitRowsOverALeftStepInATallerGlyph",
     [] {
         SplitRowsOverLeftStep(24, 3);
         GlyphAspect = 2.4f;
     },
     0},
    {"SplitRowsStartingAtTheLowerThird", [] { SplitRowsOverLeftStep(21, 3); }, 1},
    {"SplitRowsStartingAboveTheLowerThird", [] { SplitRowsOverLeftStep(20, 3); }, 0},
    {"SplitRowsAtTheBottom", [] { SplitRowsOverLeftStep(29, 3); }, 1},
    // Step 5, the ink ratio.
    {"InkRatioAbove3_2",
     [] {
         PassingOne(32, 16);
         InkRatio = 3.3f;
     },
     1},
    {"InkRatioBelow3_2",
     [] {
         PassingOne(32, 16);
         InkRatio = 3.1f;
     },
     0},
    {"InkRatioAbove3_2InATallerGlyph",
     [] {
         PassingOne(32, 16);
         InkRatio = 3.3f;
         GlyphAspect = 2.4f;
     },
     0},
    {"InkRatioAbove3_2InAGlyph10Wide",
     [] {
         PassingOne(32, 10);
         InkRatio = 3.3f;
         GlyphAspect = 2.0f;
     },
     0},

};

class OneProfileGate : public ::testing::TestWithParam<OneGateCase> {};

TEST_P(OneProfileGate, RefusesByItsStep) {
    const OneGateCase& c = GetParam();
    c.setup();
    EXPECT_EQ(Reject1ByProfiles(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(DigitGates, OneProfileGate, ::testing::ValuesIn(kOneGateCases),
                         [](const ::testing::TestParamInfo<OneGateCase>& info) { return info.param.name; });

// Reject1Stroke on a glyph of 30 by 12: entries 2..9 of the column runs count,
// absolute columns 3..11 of the skeleton crossings, left-edge rows 16..28.
struct StrokeCase {
    const char* name;
    float aspect; // 0: rows / columns, 2.5
    std::vector<int> threeRunEntries;
    std::vector<int> crossedFour; // absolute columns crossed four times
    std::vector<int> crossedThree;
    int leftRow; // LeftMargins entry set to leftMargin, -1 for none
    int leftMargin;
    std::int16_t expected;
};

void PrintTo(const StrokeCase& c, std::ostream* os) {
    *os << c.name;
}

class OneStrokeGate : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(OneStrokeGate, RefusesByItsStep) {
    const StrokeCase& c = GetParam();
    PassingOne(30, 12);
    if (c.aspect > 0) GlyphAspect = c.aspect;
    for (const int i : c.threeRunEntries) ColRunCounts[i] = 3;
    for (const int col : c.crossedFour) ColCrossings[col] = 4;
    for (const int col : c.crossedThree) ColCrossings[col] = 3;
    if (c.leftRow >= 0) LeftMargins[c.leftRow] = static_cast<std::uint8_t>(c.leftMargin);
    EXPECT_EQ(Reject1Stroke(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DigitGates, OneStrokeGate,
    ::testing::Values(StrokeCase{"StrokeBlank", 0, {}, {}, {}, -1, 0, 0},
                      // Steps 1 and 2: two columns of three runs.
                      StrokeCase{"ThreeRunColumnsAtBothLimits", 0, {2, 9}, {}, {}, -1, 0, 1},
                      StrokeCase{"ThreeRunColumnsInATallGlyph", 3.01f, {2, 9}, {}, {}, -1, 0, 0},
                      StrokeCase{"ThreeRunColumnsInAGlyph3TimesAsTall", 3.0f, {2, 9}, {}, {}, -1, 0, 1},
                      StrokeCase{"ThreeRunColumnInTheSecondEntry", 0, {1, 9}, {}, {}, -1, 0, 0},
                      StrokeCase{"ThreeRunColumnInTheSecondLastEntry", 0, {2, 10}, {}, {}, -1, 0, 0},
                      // Step 3: one column of three runs and the skeleton crossed three and four times.
                      StrokeCase{"OneThreeRunColumnWithCrossings4_3_3", 0, {5}, {3}, {4, 11}, -1, 0, 1},
                      StrokeCase{"OneThreeRunColumnWithCrossings4_3", 0, {5}, {3}, {4}, -1, 0, 0},
                      StrokeCase{"OneThreeRunColumnWithCrossings3_3_3", 0, {5}, {}, {3, 4, 11}, -1, 0, 0},
                      StrokeCase{"NoThreeRunColumnWithCrossings4_3_3", 0, {}, {3}, {4, 11}, -1, 0, 0},
                      StrokeCase{"CrossedFourTimesNextToTheLeftEdge", 0, {5}, {2}, {4, 11}, -1, 0, 0},
                      StrokeCase{"CrossedThreeTimesAtTheRightEdge", 0, {5}, {3}, {4, 12}, -1, 0, 0},
                      // Step 4: the left edge moving left by more than 4 within 3 rows, low down.
                      StrokeCase{"LeftEdgeMovingLeftBy5", 0, {}, {}, {}, 25, 5, 1},
                      StrokeCase{"LeftEdgeMovingLeftBy4", 0, {}, {}, {}, 25, 4, 0},
                      StrokeCase{"LeftEdgeMovingLeftIntoTheLastRow", 0, {}, {}, {}, 26, 5, 0},
                      StrokeCase{"LeftEdgeMovingLeftIntoTheFirstRowBelowTheMiddle", 0, {}, {}, {}, 13, 5, 1},
                      StrokeCase{"LeftEdgeMovingLeftIntoTheMiddleRow", 0, {}, {}, {}, 12, 5, 0}),
    [](const ::testing::TestParamInfo<StrokeCase>& info) { return info.param.name; });

TEST(DigitGates, ZeroHoleShareAtTheLimit) {
    // Skeleton box 10 by 10 and a hole spanning it: 43 of 100 pixels is enough.
    HoleCount = 1;
    SkeletonBox = {1, 10, 1, 10, 10, 10};
    Holes[0] = {2, 9, 2, 9, 6, 43};
    EXPECT_EQ(Match0_H1J0E0_1(), 1);
    Holes[0].area = 42;
    EXPECT_EQ(Match0_H1J0E0_1(), 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
