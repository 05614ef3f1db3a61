/*
 * Checks the profile predicates by writing run, margin and projection profiles straight into the
 * shared glyph globals and comparing a predicate's answer with the expected 0 or 1. The bulk is a
 * table: a setup builds a base shape through a helper, changes a few entries to land on a
 * threshold, and one parameterised test runs it. The globals outlive a test, so a setup calls
 * ResetProfiles, directly or through its helper, before writing. Separate tests read the fields of
 * FindWaistWindow, and the IsStraightBranch tests load drawn skeletons, since that predicate walks
 * points instead of reading profiles.
 */
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/ProfilePredicates.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/ProfileFixtures.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using testing::FillProfile;
using testing::ResetProfiles;
using testing::SetProfile;

// Setup and predicate share no arguments and meet only in the global profiles. Lambdas in the
// table must stay captureless to convert to these function pointers.
struct ProfileCase {
    const char* name;
    void (*setup)();
    std::int16_t (*predicate)();
    std::int16_t expected;
};

// A 12 x 10 glyph with its stems starting at row 2 and its waist at row 5, so the
// waist window covers rows 2..11.
void WaistAtRow5(WaistMargins side, int margin) {
    ResetProfiles(12, 10);
    // A count of 3 matches neither search in FindWaistWindow, which stops first at a 2 and then at
    // a 1. That leaves s = 2 and w = 5.
    FillProfile(RowRunCounts, 0, 11, 3);
    RowRunCounts[2] = 2;
    RowRunCounts[5] = 1;
    FillProfile(side == WaistMargins::Left ? LeftMargins : RightMargins, 0, 11, margin);
}

// The square left side of a 'D': both left corners inked, a full-height stem, and
// the right corners blank.
void SquareLeftSide() {
    ResetProfiles(20, 15);
    FillProfile(RightMargins, 0, 19, 3);
    FillProfile(TopMargins, 0, 14, 0);
    // Non-zero margins at the right corners keep IsONotD from returning 1 early: a corner counts
    // as inked only when its row margin and its column margin are both 0.
    TopMargins[14] = 3;
    BottomMargins[14] = 3;
    // A stem needs exactly one run and a projection above H-2. Here 20 > 18 gives the third sign
    // of a square side, next to the two from the corner margins.
    ColRunCounts[0] = 1;
    ColProjection[0] = 20;
}

// A glyph 40 rows high whose right side is open from row 3 to row 37 (one run,
// wide right margin), with two columns of three wide runs in the right two thirds.
void OpenRightSide(int cols) {
    ResetProfiles(40, cols);
    FillProfile(RowRunCounts, 0, 39, 2);
    FillProfile(RowRunCounts, 3, 37, 1);
    // Half the width is 16 for 32 columns and 15 for 31, while the columns marked below are 12 and
    // 14 for both widths.
    FillProfile(RightMargins, 3, 37, cols / 2);
    ColWideRunCounts[cols / 3 + 2] = 3;
    ColWideRunCounts[cols / 3 + 4] = 3;
}

// The right half of an 'N': a full right stem (column 11) and a flat bottom edge.
void RightHalfOfN() {
    ResetProfiles(20, 12);
    // 20 > H-4 = 16 makes column 11 the stem j, so the deep-column check covers columns 10 and 9.
    // Without such a column j stays at the middle, 6, and that check covers nothing.
    ColProjection[11] = 20;
}

const ProfileCase kCases[] = {
    // IsONotD
    {"top-right corner inked is an O whatever the left side",
     [] {
         SquareLeftSide();
         RightMargins[0] = 0;
         TopMargins[14] = 0;
     },
     IsONotD, 1},
    {"bottom-right corner inked is an O",
     [] {
         SquareLeftSide();
         RightMargins[19] = 0;
         BottomMargins[14] = 0;
     },
     IsONotD, 1},
    {"square left side with curved right corners is a D", SquareLeftSide, IsONotD, 0},
    {"only two signs of a square left side is still a D",
     [] {
         SquareLeftSide();
         // 18 > H-2 = 18 is false, so the stem sign drops out. The two corner signs remain, and
         // IsONotD answers 1 only for one sign or none.
         ColProjection[0] = 18; // stem no longer full height
     },
     IsONotD, 0},
    {"a single sign of a square left side is an O",
     [] {
         SquareLeftSide();
         ColProjection[0] = 18;
         // Both margins of column 0 must reach 2 to cancel their sign, because either one below 2
         // is enough for it. Only the sign from the left margins is left.
         FillProfile(TopMargins, 0, 0, 4);
         BottomMargins[0] = 4;
     },
     IsONotD, 1},
    {"stem outside the left third does not count",
     [] {
         SquareLeftSide();
         ColProjection[0] = 0;
         ColRunCounts[0] = 0;
         ColRunCounts[5] = 1; // column 5 is not in 0..W/3-1 = 0..4
         ColProjection[5] = 20;
         TopMargins[0] = 4;
         BottomMargins[0] = 4;
     },
     IsONotD, 1},

    // HasFewTripleRunRows
    {"glyph of 4 rows has few triple-run rows",
     [] {
         ResetProfiles(4, 10);
         FillProfile(RowRunCounts, 0, 3, 5);
     },
     HasFewTripleRunRows, 1},
    {"two rows of three runs are few",
     [] {
         ResetProfiles(12, 10);
         SetProfile(RowRunCounts, 2, {3, 3});
     },
     HasFewTripleRunRows, 1},
    {"three rows of three runs are many",
     [] {
         ResetProfiles(12, 10);
         SetProfile(RowRunCounts, 2, {3, 3, 3});
     },
     HasFewTripleRunRows, 0},
    {"triple runs in the first two and last two rows are not counted",
     [] {
         ResetProfiles(12, 10);
         SetProfile(RowRunCounts, 0, {3, 3});
         SetProfile(RowRunCounts, 10, {3, 3});
         // Rows 2 to 9 are counted, so of the five triple-run rows set here only this one is,
         // within the limit of two.
         RowRunCounts[5] = 3;
     },
     HasFewTripleRunRows, 1},

    // FitsNProfiles
    {"flat bottom under a full right stem fits an N", RightHalfOfN, FitsNProfiles, 1},
    {"three rows of four runs do not fit",
     [] {
         RightHalfOfN();
         SetProfile(RowRunCounts, 4, {4, 4, 4});
     },
     FitsNProfiles, 0},
    {"two deep columns left of the stem do not fit",
     [] {
         RightHalfOfN();
         SetProfile(BottomMargins, 9, {11, 11}); // columns j-1 = 10 down to c+3 = 9
     },
     FitsNProfiles, 0},
    {"bottom edge rising steeply towards the left does not fit",
     [] {
         RightHalfOfN();
         BottomMargins[9] = 7; // two columns left of column 11: 7 > H/3 = 6
     },
     FitsNProfiles, 0},
    {"a rise of H/3 still fits",
     [] {
         RightHalfOfN();
         // The rise from column 11 to column 9 is 6, equal to 20/3 in integer division, and the
         // comparison is inclusive.
         BottomMargins[9] = 6;
     },
     FitsNProfiles, 1},

    // RejectTByBarEnds
    {"glyph 5 columns wide is refused",
     [] {
         ResetProfiles(20, 5);
         FillProfile(BottomMargins, 0, 4, 15);
     },
     RejectTByBarEnds, 1},
    {"blank under the left bar end passes",
     [] {
         ResetProfiles(20, 12);
         BottomMargins[2] = 11;
     },
     RejectTByBarEnds, 0},
    {"blank under the right bar end passes",
     [] {
         ResetProfiles(20, 12);
         BottomMargins[9] = 11;
     },
     RejectTByBarEnds, 0},
    {"ink under both bar ends is refused",
     [] {
         ResetProfiles(20, 12);
         // 10 equals H/2, and only a larger margin counts as blank, so neither bar end passes.
         SetProfile(BottomMargins, 2, {10});
         SetProfile(BottomMargins, 9, {10});
     },
     RejectTByBarEnds, 1},

    // LacksRightNotch
    {"right notch at the waist", [] { WaistAtRow5(WaistMargins::Right, 1), RightMargins[6] = 5; }, LacksRightNotch, 0},
    {"right margin widest in the last three rows lacks a notch",
     [] { WaistAtRow5(WaistMargins::Right, 1), RightMargins[9] = 5; }, LacksRightNotch, 1},
    {"no right margin at all lacks a notch", [] { WaistAtRow5(WaistMargins::Right, 0); }, LacksRightNotch, 1},
    {"right margin that only narrows below lacks a notch",
     [] {
         WaistAtRow5(WaistMargins::Right, 1);
         // The window starts at row 2, which already holds the widest margin, so k is 2 and a
         // equals m at 5. The step above is missing even though b is 1.
         FillProfile(RightMargins, 0, 6, 5);
     },
     LacksRightNotch, 1},

    // HasLeftNotch
    {"left notch at the waist", [] { WaistAtRow5(WaistMargins::Left, 1), LeftMargins[6] = 5; }, HasLeftNotch, 1},
    {"left margin widest in the last two rows is no notch",
     [] { WaistAtRow5(WaistMargins::Left, 1), LeftMargins[10] = 5; }, HasLeftNotch, 0},
    {"left margin widest in the third last row is a notch",
     [] { WaistAtRow5(WaistMargins::Left, 1), LeftMargins[9] = 5; }, HasLeftNotch, 1},
    {"left margin that only narrows below is no notch",
     [] {
         WaistAtRow5(WaistMargins::Left, 1);
         // With a = m = 5 both ways to a notch fail: one needs a below m, the other a gap of at
         // least 2 above.
         FillProfile(LeftMargins, 0, 6, 5);
     },
     HasLeftNotch, 0},
    {"left notch two columns deep", [] { WaistAtRow5(WaistMargins::Left, 3), LeftMargins[6] = 5; }, HasLeftNotch, 1},
    {"left notch one column deep is none", [] { WaistAtRow5(WaistMargins::Left, 4), LeftMargins[6] = 5; }, HasLeftNotch,
     0},
    {"left notch one column deep above and three below",
     [] { WaistAtRow5(WaistMargins::Left, 4), LeftMargins[6] = 5, LeftMargins[8] = 2; }, HasLeftNotch, 1},
    {"left notch one column deep above and two below is none",
     [] { WaistAtRow5(WaistMargins::Left, 4), LeftMargins[6] = 5, LeftMargins[8] = 3; }, HasLeftNotch, 0},

    // HasRightIndent
    {"right indent at the waist", [] { WaistAtRow5(WaistMargins::Right, 1), RightMargins[6] = 3; }, HasRightIndent, 1},
    {"right margin widest in the last two rows is no indent",
     [] { WaistAtRow5(WaistMargins::Right, 1), RightMargins[10] = 3; }, HasRightIndent, 0},
    {"right margin that only narrows below is no indent",
     [] {
         WaistAtRow5(WaistMargins::Right, 1);
         FillProfile(RightMargins, 0, 6, 3);
     },
     HasRightIndent, 0},
    {"waist window starting above the glyph",
     [] {
         // Stems at row 1, waist at row 2: the window is rows -1..8.
         ResetProfiles(12, 10);
         FillProfile(RowRunCounts, 0, 11, 3);
         // s stays at 1 and w stops at 2, so the window begins at row -1, where MarginAt gives 0
         // without indexing the array. Row 3 then gives m = 4, with a and b both 1.
         RowRunCounts[1] = 2;
         RowRunCounts[2] = 1;
         FillProfile(RightMargins, 0, 11, 1);
         RightMargins[3] = 4;
     },
     HasRightIndent, 1},

    // FitsNMiddleRows
    {"glyph under 8 rows always fits",
     [] {
         ResetProfiles(7, 10);
         FillProfile(RowRunCounts, 0, 6, 1);
         FillProfile(RowProjection, 0, 6, 10);
     },
     FitsNMiddleRows, 1},
    {"no full middle bar fits",
     [] {
         ResetProfiles(16, 10);
         FillProfile(RowRunCounts, 0, 15, 2);
         FillProfile(RowProjection, 0, 15, 10);
     },
     FitsNMiddleRows, 1},
    {"middle bar and two three-run rows does not fit",
     [] {
         ResetProfiles(16, 10);
         // H/8 = 2 limits the bar search to rows 7, 8 and 9, so this is the last row in reach. The
         // projection below makes it a bar, as 6 > W/2 = 5.
         RowRunCounts[9] = 1; // H/2 + 1
         RowProjection[9] = 6;
         SetProfile(RowRunCounts, 4, {3, 3});
     },
     FitsNMiddleRows, 0},
    {"middle bar and three three-run rows fits",
     [] {
         ResetProfiles(16, 10);
         RowRunCounts[9] = 1;
         RowProjection[9] = 6;
         SetProfile(RowRunCounts, 4, {3, 3});
         RowRunCounts[11] = 3; // last row of H/4 .. H - H/4 - 1
     },
     FitsNMiddleRows, 1},
    {"a one-run row of half the width is no bar",
     [] {
         ResetProfiles(16, 10);
         RowRunCounts[8] = 1;
         // 5 > 5 is false. No three-run rows are set here, so if this row were taken as a bar the
         // answer would be 0.
         RowProjection[8] = 5;
     },
     FitsNMiddleRows, 1},

    // IsCNotG and IsENotC
    {"open right side 32 wide with two triple-wide-run columns is a C", [] { OpenRightSide(32); }, IsCNotG, 1},
    {"the same 31 wide is a G", [] { OpenRightSide(31); }, IsCNotG, 0},
    {"three triple-wide-run columns are a G",
     [] {
         OpenRightSide(40);
         ColWideRunCounts[40 / 3 + 6] = 3;
     },
     IsCNotG, 0},
    {"an opening that closes above the bottom quarter is a G",
     [] {
         OpenRightSide(40);
         FillProfile(RowRunCounts, 25, 39, 2);
     },
     IsCNotG, 0},
    {"glyph narrower than 5 columns is a C",
     [] {
         ResetProfiles(20, 4);
         FillProfile(ColRunCounts, 0, 3, 3);
     },
     IsENotC, 0},
    {"four three-run columns in the left two thirds are an E",
     [] {
         ResetProfiles(20, 9);
         FillProfile(ColRunCounts, 2, 5, 3);
     },
     IsENotC, 1},
    {"three three-run columns are a C",
     [] {
         ResetProfiles(20, 9);
         FillProfile(ColRunCounts, 2, 4, 3);
         SetProfile(ColRunCounts, 0, {3, 3});
         SetProfile(ColRunCounts, 6, {3, 3, 3}); // outside 2 .. 2W/3 - 1
     },
     IsENotC, 0},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of ProfileCase.
// Without it the parameter would be printed as raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

class ProfilePredicateTest : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfilePredicateTest, Answers) {
    const ProfileCase& c = GetParam();
    // Must run before the predicate, because the globals still hold what the previous case wrote.
    c.setup();
    EXPECT_EQ(c.predicate(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfilePredicateTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ProfileCase>& info) {
                             // gtest accepts only letters, digits and underscores here, so the
                             // index stands in for the case text with its spaces. Inserting a case
                             // renumbers the ones after it.
                             return "case" + std::to_string(info.index);
                         });

TEST(WaistWindow, TakesTheFirstRowOfTheWidestMarginAndTheNarrowestAroundIt) {
    WaistAtRow5(WaistMargins::Left, 2);
    SetProfile(LeftMargins, 0, {0});
    // Rows 7 and 9 tie at 6, and the scan replaces m only for a larger value, so k stays 7. Rows
    // 10 and 11 keep margin 2, which becomes b.
    SetProfile(LeftMargins, 7, {6, 4, 6});
    const WaistWindow win = FindWaistWindow(12, WaistMargins::Left);
    EXPECT_EQ(win.m, 6);
    EXPECT_EQ(win.k, 7);
    EXPECT_EQ(win.a, 0); // row 0 lies above the window but counts for a
    EXPECT_EQ(win.b, 2);
}

TEST(WaistWindow, WaistSearchStopsAtTheLimit) {
    // No one-run row below the stems: the waist is the limit, the window its rows.
    ResetProfiles(24, 10);
    FillProfile(RowRunCounts, 0, 23, 2);
    FillProfile(RightMargins, 0, 23, 1);
    RightMargins[12] = 5; // limit 16: window 13..22 misses row 12
    RightMargins[20] = 4;
    const WaistWindow win = FindWaistWindow(16, WaistMargins::Right);
    EXPECT_EQ(win.m, 4);
    EXPECT_EQ(win.k, 20);
}

TEST(WaistWindow, WaistRowOfAGlyphOfFourRowsOrFewer) {
    // With every margin 0 the window's first row, w - 3, comes back as k. The stem row
    // is searched from row 1 while it is below H/2 and stays 1 when that search does
    // not run; the waist row is searched from the row below it while below the limit,
    // and is that row when it already reaches the limit.
    struct Case {
        int rows;
        int limit;
        std::initializer_list<int> runCounts; // RowRunCounts from row 0
        int k;
    };
    // For 4 rows with counts 0 0 1 1, s runs to 2 and w stops at 3, so k is 0. For 4 rows with
    // limit 2, s also ends at 2 and w starts at 3, already past the limit, so k is 0 again.
    for (const Case& c : {Case{1, 1, {}, -1}, Case{2, 2, {}, -1}, Case{3, 3, {0, 0, 1}, -1}, Case{3, 3, {0, 2, 0}, 0},
                          Case{3, 2, {}, -1}, Case{4, 4, {0, 2, 1}, -1}, Case{4, 4, {0, 0, 1, 1}, 0}, Case{4, 4, {}, 1},
                          Case{4, 2, {}, 0}}) {
        ResetProfiles(c.rows, 10);
        SetProfile(RowRunCounts, 0, c.runCounts);
        const WaistWindow win = FindWaistWindow(static_cast<std::int16_t>(c.limit), WaistMargins::Left);
        std::string runs;
        for (const int r : c.runCounts) runs += std::to_string(r) + " ";
        // With m = 0 the field k is only its starting value and can be -1, so the notch and indent
        // predicates test m before they use k.
        EXPECT_EQ(win.m, 0);
        EXPECT_EQ(win.k, c.k) << c.rows << " rows, limit " << c.limit << ", run counts " << runs;
    }
}

// Skeletons drawn as text, framed, with their end points listed.
void LoadSkeleton(std::initializer_list<const char*> rows) {
    // The end points are listed last, on the framed grid, because IsStraightBranch starts its walk
    // from end point 0.
    fixtures::LoadGlyph(rows);
    AddFrame();
    FindEndPoints();
}

TEST(IsStraightBranch, TheStrokeFromTheFirstEndKeepsItsDirection) {
    LoadSkeleton({
        "#.......",
        ".#......",
        "..#.....",
        "...#....",
        "....#...",
        ".....#..",
        "......#.",
        ".......#",
    });
    // The column changes by one per row along the whole stroke, so both ends have slope 1 and the
    // difference, 0, is within 0.3.
    EXPECT_EQ(IsStraightBranch(), 1);
}

TEST(IsStraightBranch, AStrokeThatTurnsIsNotStraight) {
    LoadSkeleton({
        "#....",
        ".#...",
        "..#..",
        "...#.",
        "....#",
        "...#.",
        "..#..",
        ".#...",
        "#....",
    });
    // One arm has slope 1 and the other -1, a difference of 2. The result is the same from
    // whichever end the walk starts.
    EXPECT_EQ(IsStraightBranch(), 0);
}

TEST(IsStraightBranch, AFlatEndHasNoSlopeAndIsNotStraight) {
    LoadSkeleton({
        "#.....",
        "#.....",
        "#.....",
        "#.....",
        "#.....",
        ".#####",
    });
    // Along the bottom stroke the row does not change, so one of the row differences is 0 and the
    // predicate returns before dividing by it.
    EXPECT_EQ(IsStraightBranch(), 0);
}

TEST(IsStraightBranch, ABranchTooShortForADirectionIsNotStraight) {
    LoadSkeleton({
        "#.",
        ".#",
    });
    // Makes sure there is an end point 0 to walk from, so that the 0 below comes from the short
    // point list.
    ASSERT_EQ(EndPointCount, 2);
    EXPECT_EQ(IsStraightBranch(), 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
