// The tie-break between two accepted digits and its discriminators, on hand-set
// profiles: each case sets just the entries its rule reads.
#include "engine/glyph/Digits.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

// A blank 20 by 10 glyph: every profile 0, no hole, aspect 2.
void ClearProfiles() {
    GlyphRows = 20;
    GlyphCols = 10;
    GlyphAspect = 2.0f;
    std::memset(FilledGlyphGrid, 0, sizeof FilledGlyphGrid);
    std::memset(LeftMargins, 0, sizeof LeftMargins);
    std::memset(RightMargins, 0, sizeof RightMargins);
    std::memset(TopMargins, 0, sizeof TopMargins);
    std::memset(BottomMargins, 0, sizeof BottomMargins);
    std::memset(RowRunCounts, 0, sizeof RowRunCounts);
    std::memset(ColRunCounts, 0, sizeof ColRunCounts);
    std::memset(RowProjection, 0, sizeof RowProjection);
    std::memset(ColProjection, 0, sizeof ColProjection);
    std::memset(RowCrossings, 0, sizeof RowCrossings);
    std::memset(ColCrossings, 0, sizeof ColCrossings);
    SkeletonBox = {1, 20, 1, 10, 20, 10};
    HoleCount = 0;
}

// Profiles that make one discriminator answer one way.
enum class Setup {
    Blank,          // Is7Not3, Is9Not4 and Is6Not4 answer 1 (Is7Not1 0: no left step)
    TallStroke,     // aspect above 3.5: Is7Not1 = 0
    BarLeftOfStem,  // the left edge jumps right by 8 of 10 columns: Is7Not1 = 1
    ThreeCrossings, // three columns crossed three times: Is7Not3 = 0
    FullRightSide,  // two full-height columns in the right half: Is9Not4 = 0
    HighHole,       // a hole in the upper half: Is6Not4 = 0
};

void Apply(Setup setup) {
    ClearProfiles();
    switch (setup) {
    case Setup::Blank:
        break;
    case Setup::TallStroke:
        GlyphAspect = 4.0f;
        break;
    case Setup::BarLeftOfStem:
        GlyphAspect = 1.5f;
        for (int i = 2; i < 20; ++i) LeftMargins[i] = 8;
        break;
    case Setup::ThreeCrossings:
        ColCrossings[3] = ColCrossings[4] = ColCrossings[5] = 3;
        break;
    case Setup::FullRightSide:
        ColProjection[7] = ColProjection[8] = 19;
        break;
    case Setup::HighHole:
        HoleCount = 1;
        Holes[0] = {2, 9, 3, 8, 6, 30};
        break;
    }
}

struct PairCase {
    const char* name;
    const char* candidates; // ascending, two digits
    Setup setup;
    std::int16_t decided;
    const char* after;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class ResolveDigitPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ResolveDigitPairTest, DecidesOnlyItsPairs) {
    const PairCase& c = GetParam();
    Apply(c.setup);
    DigitCandidates[0] = c.candidates[0];
    DigitCandidates[1] = c.candidates[1];
    DigitCandidateCount = 2;

    EXPECT_EQ(ResolveDigitPair(), c.decided);
    std::string after;
    for (int i = 0; i < DigitCandidateCount; ++i) after += static_cast<char>(DigitCandidates[i]);
    EXPECT_EQ(after, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ResolveDigitPairTest,
    ::testing::Values(
        // '1' with '2' or '3' goes to the larger digit whatever the profiles say.
        PairCase{"OneTwo", "12", Setup::TallStroke, 1, "2"}, PairCase{"OneThree", "13", Setup::TallStroke, 1, "3"},
        PairCase{"SevenByTopBar", "17", Setup::BarLeftOfStem, 1, "7"},
        PairCase{"OneByTallStroke", "17", Setup::TallStroke, 1, "1"},
        PairCase{"SevenWithoutNotch", "37", Setup::Blank, 1, "7"},
        PairCase{"ThreeByCrossings", "37", Setup::ThreeCrossings, 1, "3"},
        PairCase{"NineWithoutRightColumn", "49", Setup::Blank, 1, "9"},
        PairCase{"FourByFullRightSide", "49", Setup::FullRightSide, 1, "4"},
        PairCase{"SixWithoutHole", "46", Setup::Blank, 1, "6"},
        PairCase{"FourByHighHole", "46", Setup::HighHole, 1, "4"},
        // Every other pair stays as it is.
        PairCase{"TwoSeven", "27", Setup::Blank, 0, "27"}, PairCase{"FiveSix", "56", Setup::Blank, 0, "56"},
        PairCase{"EightNine", "89", Setup::Blank, 0, "89"}, PairCase{"ZeroEight", "08", Setup::Blank, 0, "08"},
        PairCase{"OneFour", "14", Setup::Blank, 0, "14"}, PairCase{"SixNine", "69", Setup::Blank, 0, "69"}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(Is7Not1, TallGlyphIsAOneBeforeAnyProfileIsRead) {
    Apply(Setup::BarLeftOfStem);
    GlyphAspect = 3.6f;
    EXPECT_EQ(Is7Not1(), 0);
    GlyphAspect = 3.5f;
    EXPECT_EQ(Is7Not1(), 1);
}

TEST(Is7Not1, LeftStepBetweenTheLimitsIsDecidedByTheCornerWindow) {
    // A left step of 6 of 10 columns is neither clearly a bar nor clearly none; the
    // ink of the 2 by 4 window at the top-left corner of the ink decides.
    struct Case {
        int inkPixels;
        std::int16_t expected;
    };
    for (const Case c : {Case{2, 0}, Case{3, 1}, Case{8, 1}}) {
        Apply(Setup::Blank);
        for (int i = 2; i < 20; ++i) LeftMargins[i] = 6;
        int placed = 0;
        for (int r = 1; r <= 2; ++r) {
            for (int col = 1; col <= 4; ++col) FilledGlyphGrid[r][col] = placed++ < c.inkPixels ? 1 : 0;
        }
        EXPECT_EQ(Is7Not1(), c.expected) << c.inkPixels << " ink pixels in the window";
    }
}

TEST(Is7Not1, LeftStepLimitsAndAFullTopRow) {
    // Ten columns: a left step above 6 is a bar at once, one below 3 is none at once;
    // between them a full-width row among the top three decides. The corner window
    // stays blank.
    struct Case {
        int leftStep;
        int fullRow; // entry of RowProjection set to the full width, -1 for none
        int rowLength;
        std::int16_t expected;
    };
    for (const Case c : {Case{7, -1, 0, 1}, Case{6, -1, 0, 0}, Case{2, 0, 10, 0}, Case{3, 0, 10, 1}, Case{3, 2, 10, 1},
                         Case{3, 3, 10, 0}, Case{3, 0, 9, 0}}) {
        Apply(Setup::Blank);
        for (int i = 2; i < 20; ++i) LeftMargins[i] = static_cast<std::uint8_t>(c.leftStep);
        if (c.fullRow >= 0) RowProjection[c.fullRow] = static_cast<std::int16_t>(c.rowLength);
        EXPECT_EQ(Is7Not1(), c.expected) << "left step " << c.leftStep << ", row " << c.fullRow << " of " << c.rowLength
                                         << " pixels";
    }
}

TEST(Is7Not1, CornerWindowReadsNothingPastTheGlyph) {
    // 12 rows by 6 columns with the top of the first three columns low: the window
    // covers columns 4..7, and column 7 lies past the glyph.
    Apply(Setup::Blank);
    GlyphRows = 12;
    GlyphCols = 6;
    for (int c = 0; c < 3; ++c) TopMargins[c] = 6;
    for (int i = 2; i < 12; ++i) LeftMargins[i] = 2;
    for (int col = 4; col <= 7; ++col) FilledGlyphGrid[1][col] = FilledGlyphGrid[2][col] = 1;
    FilledGlyphGrid[2][6] = 0;
    EXPECT_EQ(Is7Not1(), 0) << "5 pixels inside the glyph";
    FilledGlyphGrid[2][6] = 1;
    EXPECT_EQ(Is7Not1(), 1) << "6 pixels inside the glyph";

    // 3 rows by 4 columns with the first two rows indented: the window covers rows 3
    // and 4, and row 4 lies past the glyph.
    Apply(Setup::Blank);
    GlyphRows = 3;
    GlyphCols = 4;
    GlyphAspect = 0.75f;
    LeftMargins[0] = LeftMargins[1] = 2;
    for (int col = 1; col <= 4; ++col) FilledGlyphGrid[3][col] = FilledGlyphGrid[4][col] = 1;
    EXPECT_EQ(Is7Not1(), 0) << "4 pixels inside the glyph";
}

TEST(Is7Not3, NotchInTheRightSideIsAThree) {
    Apply(Setup::Blank);
    // Right margins 0 everywhere but a notch 4 deep around the middle row.
    for (int i = 8; i <= 11; ++i) RightMargins[i] = 4;
    EXPECT_EQ(Is7Not3(), 0);
    // A notch only 1 deep is no waist.
    for (int i = 8; i <= 11; ++i) RightMargins[i] = 1;
    EXPECT_EQ(Is7Not3(), 1);
}

TEST(Is7Not3, DeepestMarginInTheLastRowsIsASeven) {
    // With 8 rows the window reaches entries 5..7; the deepest one there gives 1
    // without looking for a notch.
    Apply(Setup::Blank);
    GlyphRows = 8;
    RightMargins[0] = 0;
    RightMargins[5] = 6;
    RightMargins[6] = 0;
    EXPECT_EQ(Is7Not3(), 1);
}

TEST(Is7Not3, ThreeColumnsCrossedThreeTimesInARowAreAThree) {
    Apply(Setup::Blank);
    ColRunCounts[3] = ColRunCounts[4] = ColRunCounts[5] = 3;
    EXPECT_EQ(Is7Not3(), 0);
    ColRunCounts[4] = 2;
    EXPECT_EQ(Is7Not3(), 1);
}

TEST(Is9Not4, CrossbarThatFallsBackIsAFour) {
    Apply(Setup::Blank);
    for (int i = 0; i < 20; ++i) RightMargins[i] = 6;
    // The ink reaches 4 columns farther right at row 12 (a crossbar end) ...
    RightMargins[11] = 2;
    EXPECT_EQ(Is9Not4(), 0) << "... and falls back below it";
    for (int i = 11; i < 20; ++i) RightMargins[i] = 2;
    EXPECT_EQ(Is9Not4(), 1) << "... and stays out: the right side of a '9'";
}

TEST(Is9Not4, OneFullColumnIsNotEnoughForAFour) {
    Apply(Setup::Blank);
    ColProjection[8] = 18;
    EXPECT_EQ(Is9Not4(), 1);
    ColProjection[7] = 18;
    EXPECT_EQ(Is9Not4(), 0);
}

TEST(Is6Not4, HoleHeightRatioAtTheLimit) {
    Apply(Setup::Blank);
    EXPECT_EQ(Is6Not4(), 1) << "no hole";
    HoleCount = 1;
    // top 13 over 20 - 16 + 1 = 5 rows below: 2.6 exactly is not low enough.
    Holes[0] = {13, 16, 3, 8, 6, 24};
    EXPECT_EQ(Is6Not4(), 0);
    Holes[0].top = 14;
    EXPECT_EQ(Is6Not4(), 1);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
