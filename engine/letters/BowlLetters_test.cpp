#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/ProfileFixtures.h"
#include "tests/support/SkeletonFixtures.h"
#include "tests/support/StrokeGlyphs.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using TemplateFunction = std::int16_t (*)();

std::string RunClassifier() {
    LetterCandidateCount = 0;
    ClassifyLetter();
    std::string text;
    for (int i = 0; i < LetterCandidateCount; ++i) text += static_cast<char>(LetterCandidates[i]);
    return text;
}

// The first failing condition of a template, for failure messages.
std::string FirstFailure(TemplateFunction match) {
    SetConditionTrace(true);
    match();
    std::string text = StoredConditionFailures() > 0
                           ? std::string(ConditionTrace.entries[0].test) + ": " + ConditionTrace.entries[0].condition
                           : "no failure";
    SetConditionTrace(false);
    return text;
}

//--- Skeletons drawn as the thinning would leave them. Junctions have arms that do
// not touch each other (a 'T' of three 4-neighbours is no junction), so stems and
// bars meet at a one-pixel offset.

// 'D' whose stem sticks out one row above the bowl: class 1/1/1.
void DStemOutAbove() {
    fixtures::InstallSkeletonWithFeatures({
        "#...........", "#...........", ".#######....", ".#......#...", ".#.......#..", ".#........#.", ".#.........#",
        ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#",
        ".#.........#", ".#.........#", ".#........#.", ".#.......#..", ".#......#...", ".#######....",
    });
}

// The same upside down: the stem sticks out below.
void DStemOutBelow() {
    fixtures::InstallSkeletonWithFeatures({
        ".#######....", ".#......#...", ".#.......#..", ".#........#.", ".#.........#", ".#.........#", ".#.........#",
        ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#",
        ".#........#.", ".#.......#..", ".#......#...", ".#######....", "#...........", "#...........",
    });
}

// Sticking out at both ends: class 1/2/2.
void DStemOutBothEnds() {
    fixtures::InstallSkeletonWithFeatures({
        "#...........", "#...........", ".#######....", ".#......#...", ".#.......#..", ".#........#.",
        ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#.........#",
        ".#.........#", ".#.........#", ".#.........#", ".#.........#", ".#........#.", ".#.......#..",
        ".#......#...", ".#######....", "#...........", "#...........",
    });
}

// 'P' whose stem sticks out above the bowl: class 1/2/2.
void PStemOutAbove() {
    fixtures::InstallSkeletonWithFeatures({
        "#..........", "#..........", ".######....", ".#.....#...", ".#......#..", ".#.......#.",
        ".#.......#.", ".#.......#.", ".#.......#.", ".#.......#.", ".#......#..", ".#.....#...",
        ".######....", "#..........", "#..........", "#..........", "#..........", "#..........",
        "#..........", "#..........", "#..........", "#..........",
    });
}

// 'A' with a spur on the apex; the crossbar leaves the legs one row down: class 1/3/3.
void AApexSpur() {
    fixtures::InstallSkeletonWithFeatures({
        "..........#..........",
        "..........#..........",
        "..........#..........",
        "..........#..........",
        ".........#.#.........",
        "........#...#........",
        ".......#.....#.......",
        "......#.......#......",
        ".....#.........#.....",
        "....#...........#....",
        "...#.###########.#...",
        "..#...............#..",
        ".#.................#.",
        "#...................#",
    });
}

// Glyphs drawn with a round pen and taken through the real thinning.

// 'B' whose stem runs on below the lower bowl: class 2/3/1.
void BStemOutBelow() {
    using fixtures::Bow;
    using fixtures::Segment;
    fixtures::PrepareDrawnGlyph(
        fixtures::DrawStrokes(44, 30, 5,
                              {Segment(4, 5, 39, 5), Segment(6, 5, 6, 16), Bow(13, 16, 7, 8, 90, -90),
                               Segment(20, 5, 20, 17), Bow(28, 17, 8, 9, 90, -90), Segment(36, 5, 36, 17)}));
}

// 'Q' whose tail crosses into the bowl: class 1/2/2, the tail's inner end inside the hole.
void QTailIntoTheBowl() {
    using fixtures::Bow;
    using fixtures::Segment;
    fixtures::PrepareDrawnGlyph(
        fixtures::DrawStrokes(44, 36, 5, {Bow(20, 18, 17, 15, 0, 360), Segment(28, 22, 42, 34)}));
}

struct DrawnCase {
    const char* name;
    void (*draw)();
    TemplateFunction match;   // the template that must accept
    TemplateFunction sibling; // one of the same letter that must refuse
    const char* candidates;   // ClassifyLetter's list
};

const DrawnCase kDrawnCases[] = {
    {"D stem out above", DStemOutAbove, MatchD_H1J1E1_1, MatchD_H1J1E1_2, "D"},
    {"D stem out below", DStemOutBelow, MatchD_H1J1E1_2, MatchD_H1J1E1_1, "D"},
    {"D stem out at both ends", DStemOutBothEnds, MatchD_H1J2E2_1, MatchD_H1J1E1_1, "D"},
    {"P stem out above", PStemOutAbove, MatchP_H1J2E2_1, MatchP_H1J2E2_2, "P"},
    {"A apex spur", AApexSpur, MatchA_H1J3E3_1, MatchA_H1J3E3_2, "A"},
    {"B stem out below", BStemOutBelow, MatchB_H2J3E1_1, MatchB_H2J3E1_2, "B"},
    {"Q tail into the bowl", QTailIntoTheBowl, MatchQ_H1J2E2_1, MatchQ_H1J2E2_3, "Q"},
};

TEST(BowlLetterTemplates, DrawnGlyphsAreAcceptedByTheirTemplate) {
    for (const DrawnCase& c : kDrawnCases) {
        c.draw();
        EXPECT_EQ(c.match(), 1) << c.name << ": " << FirstFailure(c.match);
        c.draw();
        EXPECT_EQ(c.sibling(), 0) << c.name;
        c.draw();
        EXPECT_EQ(RunClassifier(), c.candidates) << c.name;
    }
}

//--- Rendered glyphs (tests/fixtures/glyphs, see BowlLettersRendered_test.cpp),
// dark on light.

const char* const kFonts[] = {"dejavu-sans-bold", "liberation-sans-bold"};
const int kHeights[] = {26, 40, 58};

bool PrepareRendered(const char* directory, const char* font, int height, char ch) {
    char name[128];
    std::snprintf(name, sizeof name, "%s/%s-h%d-%c.pgm", directory, font, height, ch);
    const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 20, 20, 30, 200);
    return fixtures::PrepareGlyphFromGray(box, POLARITY_INK_DARKER, 115) == fixtures::PrepareResult::Ready;
}

struct RenderedMatch {
    char letter;
    TemplateFunction match;
};

// The template each bold sans letter thins to, at every height of the fixtures.
const RenderedMatch kRenderedMatches[] = {
    {'A', MatchA_H1J2E2_1}, {'B', MatchB_H2J2E0_1}, {'C', MatchC_H0J0E2_1}, {'D', MatchD_H1J0E0_1},
    {'G', MatchG_H0J0E2_1}, {'O', MatchO_H1J0E0_1}, {'P', MatchP_H1J1E1_1}, {'R', MatchR_H1J2E2_1},
};

TEST(BowlLetterTemplates, RenderedLettersAreAcceptedByTheirTemplate) {
    for (const char* font : kFonts) {
        for (const int height : kHeights) {
            for (const RenderedMatch& c : kRenderedMatches) {
                ASSERT_TRUE(PrepareRendered("letters-bowls", font, height, c.letter));
                EXPECT_EQ(c.match(), 1) << font << " " << height << " '" << c.letter << "': " << FirstFailure(c.match);
            }
        }
    }
}

struct LookAlike {
    const char* directory;
    char glyph;
    const char* head;
    std::int16_t (*test)();
    const char* refusedBy; // text of a condition that fails, "" when the class is not listed
};

// Each head against the glyphs it must not take, and the condition that tells them apart.
const LookAlike kLookAlikes[] = {
    {"letters-bowls", 'C', "G", IsLetterG, "Zone5(E(1))"},
    {"letters-bowls", 'G', "C", IsLetterC, "IsCNotG"},
    {"letters-bowls", 'O', "D", IsLetterD, "IsONotD() != 1"},
    {"digits", '0', "D", IsLetterD, "IsONotD() != 1"},
    {"letters-bowls", 'D', "O", IsLetterO, "IsONotD() != 0"},
    {"letters-bowls", 'O', "Q", IsLetterQ, ""},
    {"letters-bowls", 'Q', "O", IsLetterO, "JunctionCount == 0"},
    {"digits", '8', "B", IsLetterB, "RejectBByLeftNotch"},
    {"letters-bowls", 'E', "B", IsLetterB, "HoleCount == 2"},
    {"letters-bowls", 'A', "R", IsLetterR, "MatchR_H1J2E2_1"},
    {"letters-bowls", 'R', "A", IsLetterA, ""},
    {"digits", '6', "G", IsLetterG, "HoleCount == 0"},
    {"letters-bowls", 'R', "P", IsLetterP, "RejectPByLegs"},
    {"letters-bowls", 'P', "R", IsLetterR, ""},
};

bool TraceHolds(const char* text) {
    for (int i = 0; i < StoredConditionFailures(); ++i) {
        const ConditionFailure& f = ConditionTrace.entries[i];
        if (std::string(f.test).find(text) != std::string::npos) return true;
        if (std::string(f.condition).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(BowlLetterLookAlikes, RenderedLookAlikesAreRefused) {
    for (const char* font : kFonts) {
        for (const int height : kHeights) {
            for (const LookAlike& c : kLookAlikes) {
                ASSERT_TRUE(PrepareRendered(c.directory, font, height, c.glyph));
                SetConditionTrace(true);
                EXPECT_EQ(c.test(), 0) << font << " " << height << " '" << c.glyph << "' taken as " << c.head;
                if (*c.refusedBy != 0) {
                    EXPECT_TRUE(TraceHolds(c.refusedBy))
                        << font << " " << height << " '" << c.glyph << "' as " << c.head << ": " << c.refusedBy;
                }
                SetConditionTrace(false);
            }
        }
    }
}

// The ring of a '0' is an 'O' to the letter tests (the reader tells them apart by
// the character type it expects), never a 'D'.
TEST(BowlLetterLookAlikes, DigitZeroIsTheLetterO) {
    for (const char* font : kFonts) {
        ASSERT_TRUE(PrepareRendered("digits", font, 40, '0'));
        EXPECT_EQ(RunClassifier(), "O") << font;
    }
}

//--- Head limits, on real glyphs with one measure moved to either side of a limit

struct Glyph {
    const char* directory; // a rendered glyph, or nullptr for a drawn skeleton
    char ch;
    void (*draw)();
};

struct LimitCase {
    const char* name;
    Glyph glyph;
    void (*move)(); // changes the measured glyph
    std::int16_t (*head)();
    std::int16_t expected;
};

// Hole middle row against bottom - 2Hu, with the hole's top kept.
void AHoleMiddleAtLimit() {
    Holes[0].bottom = static_cast<std::int16_t>(2 * (SkeletonBox.bottom - 2 * LengthUnitY) - Holes[0].top);
}
void AHoleMiddleOneRowLower() {
    Holes[0].bottom = static_cast<std::int16_t>(2 * (SkeletonBox.bottom - 2 * LengthUnitY) - Holes[0].top + 2);
}
void AHoleLeftAtLimit() {
    Holes[0].left = static_cast<std::int16_t>(SkeletonBox.left + LengthUnitX / 2);
}
void AHoleLeftOneColumnOut() {
    Holes[0].left = static_cast<std::int16_t>(SkeletonBox.left + LengthUnitX / 2 - 1);
}
void AOneEndMore() {
    ++EndPointCount;
}
void CAspectAtLimit() {
    GlyphAspect = 3.0f;
}
void CAspectAbove() {
    GlyphAspect = 3.01f;
}
void DHoleLeftAtThird() {
    Holes[0].left = static_cast<std::int16_t>(SkeletonBox.left + SkeletonBox.width / 3);
}
void DHoleLeftPastThird() {
    Holes[0].left = static_cast<std::int16_t>(SkeletonBox.left + SkeletonBox.width / 3 + 1);
}
void DSecondHole() {
    HoleCount = 2;
}
void OHoleHalfTheBox() {
    Holes[0].area = static_cast<std::int16_t>((SkeletonBox.width * SkeletonBox.height + 1) / 2);
}
void OHoleBelowHalf() {
    Holes[0].area = static_cast<std::int16_t>((SkeletonBox.width * SkeletonBox.height + 1) / 2 - 1);
}
void GWithHole() {
    HoleCount = 1;
}
void PHoleShortOfRight() {
    Holes[0].right = static_cast<std::int16_t>(SkeletonBox.right - 2);
}
void PHoleMiddleBelowBoxMiddle() {
    Holes[0].bottom = static_cast<std::int16_t>(SkeletonBox.top + SkeletonBox.bottom - Holes[0].top + 2);
}
void Unchanged() {}

const LimitCase kLimitCases[] = {
    {"A as measured", {"letters-bowls", 'A', nullptr}, Unchanged, IsLetterA, 2},
    {"A hole middle two row units above the bottom", {"letters-bowls", 'A', nullptr}, AHoleMiddleAtLimit, IsLetterA, 2},
    {"A hole middle one row lower", {"letters-bowls", 'A', nullptr}, AHoleMiddleOneRowLower, IsLetterA, 0},
    {"A hole half a column unit from the left", {"letters-bowls", 'A', nullptr}, AHoleLeftAtLimit, IsLetterA, 2},
    {"A hole closer to the left", {"letters-bowls", 'A', nullptr}, AHoleLeftOneColumnOut, IsLetterA, 0},
    {"A with more ends than junctions", {"letters-bowls", 'A', nullptr}, AOneEndMore, IsLetterA, 0},
    {"C three times as tall as wide", {"letters-bowls", 'C', nullptr}, CAspectAtLimit, IsLetterC, 2},
    {"C taller", {"letters-bowls", 'C', nullptr}, CAspectAbove, IsLetterC, 0},
    // The closed 'D' wants its hole at the left side itself; the one with its
    // stem out does not.
    {"D hole left a third into the box", {nullptr, 'D', DStemOutAbove}, DHoleLeftAtThird, IsLetterD, 2},
    {"D hole left further in", {nullptr, 'D', DStemOutAbove}, DHoleLeftPastThird, IsLetterD, 0},
    {"D with two holes", {"letters-bowls", 'D', nullptr}, DSecondHole, IsLetterD, 0},
    {"O hole half the box", {"letters-bowls", 'O', nullptr}, OHoleHalfTheBox, IsLetterO, 2},
    {"O hole below half the box", {"letters-bowls", 'O', nullptr}, OHoleBelowHalf, IsLetterO, 0},
    {"G with a hole", {"letters-bowls", 'G', nullptr}, GWithHole, IsLetterG, 0},
    {"P hole short of the right side", {"letters-bowls", 'P', nullptr}, PHoleShortOfRight, IsLetterP, 0},
    {"P hole middle below the box middle", {"letters-bowls", 'P', nullptr}, PHoleMiddleBelowBoxMiddle, IsLetterP, 0},
};

TEST(BowlLetterHeads, LimitsOfTheHeads) {
    for (const LimitCase& c : kLimitCases) {
        for (const char* font : kFonts) {
            if (c.glyph.draw != nullptr) {
                c.glyph.draw();
            } else {
                ASSERT_TRUE(PrepareRendered(c.glyph.directory, font, 40, c.glyph.ch));
            }
            c.move();
            EXPECT_EQ(c.head(), c.expected) << c.name << ", " << font;
        }
    }
}

//--- Gates on profiles set by hand

struct GateCase {
    const char* name;
    void (*setup)();
    std::int16_t (*gate)();
    std::int16_t expected;
};

// A 12 x 10 glyph whose second row is the first with two runs and whose waist (one
// run) is row 5, so the waist window covers rows 2..11; left margins 1 everywhere.
void BWaist() {
    testing::ResetProfiles(12, 10);
    testing::FillProfile(RowRunCounts, 0, 11, 3);
    RowRunCounts[2] = 2;
    RowRunCounts[5] = 1;
    testing::FillProfile(LeftMargins, 0, 11, 1);
}
void BNotchAtWaist() {
    BWaist();
    LeftMargins[6] = 3;
}
void BNotchOpenBelow() {
    BWaist();
    testing::FillProfile(LeftMargins, 6, 11, 3);
}
void BWidestMarginInLastRows() {
    BWaist();
    LeftMargins[9] = 2; // one above its neighbours: no notch, but in row H - 3
}
void BNoMargins() {
    BWaist();
    testing::FillProfile(LeftMargins, 0, 11, 0);
}
void PSplitFootRows(int rows) {
    testing::ResetProfiles(20, 10);
    testing::FillProfile(RowRunCounts, 0, 19, 1);
    testing::FillProfile(RowRunCounts, 20 - rows, 19, 2);
}
void PTwoSplitRows() {
    PSplitFootRows(2);
}
void PThreeSplitRows() {
    PSplitFootRows(3);
}
void PSplitRowAboveTheLastSix() {
    PSplitFootRows(2);
    RowRunCounts[13] = 2;
}
void PShortGlyph() {
    testing::ResetProfiles(4, 6);
    testing::FillProfile(RowRunCounts, 0, 3, 2);
}

const GateCase kGateCases[] = {
    {"B notch at the waist", BNotchAtWaist, RejectBByLeftNotch, 1},
    {"B margin widens and stays wide", BNotchOpenBelow, RejectBByLeftNotch, 0},
    {"B widest margin in the last three rows", BWidestMarginInLastRows, RejectBByLeftNotch, 1},
    {"B no left margin", BNoMargins, RejectBByLeftNotch, 0},
    {"P two split rows at the foot", PTwoSplitRows, RejectPByLegs, 0},
    {"P three split rows at the foot", PThreeSplitRows, RejectPByLegs, 1},
    {"P split row above the last six", PSplitRowAboveTheLastSix, RejectPByLegs, 0},
    {"P glyph of four rows, all split", PShortGlyph, RejectPByLegs, 1},
};

TEST(BowlLetterGates, GatesOnProfiles) {
    for (const GateCase& c : kGateCases) {
        c.setup();
        EXPECT_EQ(c.gate(), c.expected) << c.name;
    }
}

//--- Pruned spurs of a 'C'

// A spur base in cell 11 of the 5 by 5 zones: middle row band, second column band.
SpurRecord SpurAtLeftMiddle() {
    return {static_cast<std::uint8_t>(SkeletonBox.top + SkeletonBox.height / 2),
            static_cast<std::uint8_t>(SkeletonBox.left + SkeletonBox.width * 3 / 10),
            static_cast<std::uint8_t>(SkeletonBox.top + SkeletonBox.height / 2),
            static_cast<std::uint8_t>(SkeletonBox.left + SkeletonBox.width * 3 / 10)};
}
// One at the top right corner (cell 4).
SpurRecord SpurAtTopRight() {
    return {static_cast<std::uint8_t>(SkeletonBox.top), static_cast<std::uint8_t>(SkeletonBox.right),
            static_cast<std::uint8_t>(SkeletonBox.top), static_cast<std::uint8_t>(SkeletonBox.right)};
}

class CSpurTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(PrepareRendered("letters-bowls", "dejavu-sans-bold", 40, 'C'));
        ASSERT_EQ(MatchC_H0J0E2_1(), 1);
    }
};

TEST_F(CSpurTest, SpurBaseAtTheLeftMiddleRefusesTheC) {
    PrunedSpurs[0] = SpurAtTopRight();
    PrunedSpurs[1] = SpurAtLeftMiddle();
    PrunedSpurCount = 2;
    EXPECT_EQ(MatchC_H0J0E2_1(), 0);
    PrunedSpurCount = 1;
    EXPECT_EQ(MatchC_H0J0E2_1(), 1);
}

// The count may run past the 32 records the thinning keeps; only those are read
// (out of bounds otherwise, which the sanitizers report).
TEST_F(CSpurTest, CountBeyondTheRecordsReadsOnlyTheRecords) {
    for (SpurRecord& spur : PrunedSpurs) spur = SpurAtTopRight();
    PrunedSpurCount = 255;
    EXPECT_EQ(MatchC_H0J0E2_1(), 1);
    PrunedSpurs[MaxPrunedSpurs - 1] = SpurAtLeftMiddle();
    EXPECT_EQ(MatchC_H0J0E2_1(), 0);
}

// Ends on the left (the glyph mirrored) are no 'C', whatever the walk gives.
TEST(BowlLetterHeads, MirroredCIsRefused) {
    fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm("letters-bowls/dejavu-sans-bold-h40-C.pgm");
    for (int r = 0; r < glyph.rows; ++r) {
        std::uint8_t* row = &glyph.pixels[static_cast<std::size_t>(r) * glyph.cols];
        std::reverse(row, row + glyph.cols);
    }
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 20, 20, 30, 200);
    ASSERT_EQ(fixtures::PrepareGlyphFromGray(box, POLARITY_INK_DARKER, 115), fixtures::PrepareResult::Ready);
    ASSERT_TRUE(notation::IsClass(0, 0, 2));
    SetConditionTrace(true);
    EXPECT_EQ(IsLetterC(), 0);
    const ConditionFailure* failure = FindConditionFailure("MatchC_H0J0E2_1");
    ASSERT_NE(failure, nullptr);
    EXPECT_STREQ(failure->condition, "E(0).col >= Left() + Width() / 2");
    SetConditionTrace(false);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
