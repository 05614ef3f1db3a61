// The letter tests 'K', 'M', 'X' and 'Y' on whole glyphs: which template of each
// accepts glyphs of different builds, the look-alikes their gates and templates
// refuse, and each gate on its own.
//
// Glyphs: rendered fonts (tests/fixtures/glyphs/letters/*.pgm, see MANIFEST-KMXY.txt)
// and glyphs drawn as text (letters/drawn/K-*, M-*, X-*, Y-*.txt, written by
// tools/draw_letter_fixtures.py), both taken through the reader's own steps.
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersKMXY.h"
#include "engine/letters/ProfilePredicates.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/LetterFixtures.h"
#include "tests/support/ProfileFixtures.h"

#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::PrepareResult;
using fixtures::ReadLetterCandidates;
using fixtures::SkeletonClass;
using notation::TemplateFunction;

// A glyph file below tests/fixtures/glyphs: a rendered ".pgm" painted dark on light,
// or a drawn ".txt".
PrepareResult Prepare(const std::string& name) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pgm") == 0) {
        const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
        const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 30, 200);
        return fixtures::PrepareGlyphFromGray(box, POLARITY_INK_DARKER, 115);
    }
    return fixtures::PrepareDrawnGlyph(fixtures::ReadGlyphFile(name));
}

std::string Rendered(const char* font, int height, char letter) {
    return std::string("letters/") + font + "-h" + std::to_string(height) + "-" + letter + ".pgm";
}

// Every template of a letter, in the order its head tries them across the classes.
const std::vector<TemplateFunction> kTemplatesK = {
    MatchK_H0J2E4_1, MatchK_H0J2E4_2, MatchK_H0J2E4_3, MatchK_H0J2E4_4, MatchK_H0J2E4_5, MatchK_H0J3E5_1,
    MatchK_H0J3E5_2, MatchK_H0J3E5_3, MatchK_H0J4E6_1, MatchK_H0J4E6_2, MatchK_H0J4E6_3, MatchK_H0J4E6_4,
    MatchK_H0J4E6_5, MatchK_H0J5E7_1, MatchK_H0J5E7_2, MatchK_H0J5E7_3, MatchK_H0J6E8_1};
const std::vector<TemplateFunction> kTemplatesM = {
    MatchM_H0J1E3_1, MatchM_H0J1E3_2, MatchM_H0J1E3_3, MatchM_H0J4E6_1, MatchM_H0J4E6_2, MatchM_H0J4E6_3,
    MatchM_H0J5E7_1, MatchM_H0J3E5_1, MatchM_H0J3E5_2, MatchM_H0J3E5_3, MatchM_H0J3E5_4, MatchM_H0J3E5_5,
    MatchM_H0J3E5_6, MatchM_H0J0E2_1, MatchM_H0J2E4_1, MatchM_H0J2E4_2, MatchM_H0J2E4_3};
const std::vector<TemplateFunction> kTemplatesX = {MatchX_H0J2E4_1, MatchX_H0J4E6_1, MatchX_H0J4E6_2, MatchX_H0J4E6_3,
                                                   MatchX_H0J4E6_4, MatchX_H0J4E6_5, MatchX_H0J4E6_6, MatchX_H0J3E5_1,
                                                   MatchX_H0J3E5_2, MatchX_H0J3E5_3, MatchX_H0J3E5_4, MatchX_H0J5E7_1,
                                                   MatchX_H0J5E7_2, MatchX_H0J5E7_3, MatchX_H0J5E7_4, MatchX_H0J6E8_1};
const std::vector<TemplateFunction> kTemplatesY = {MatchY_H0J1E3_1, MatchY_H0J3E5_1, MatchY_H0J3E5_2, MatchY_H0J3E5_3,
                                                   MatchY_H0J2E4_1, MatchY_H0J2E4_2, MatchY_H0J4E6_1};

struct Letter {
    char letter;
    std::int16_t (*head)();
    int slot;
    const std::vector<TemplateFunction>* templates;
};

const Letter kK{'K', IsLetterK, 10, &kTemplatesK};
const Letter kM{'M', IsLetterM, 38, &kTemplatesM};
const Letter kX{'X', IsLetterX, 23, &kTemplatesX};
const Letter kY{'Y', IsLetterY, 50, &kTemplatesY};

// The first template of the letter that fits the prepared glyph, gates aside.
TemplateFunction FirstFittingTemplate(const Letter& letter) {
    for (TemplateFunction t : *letter.templates) {
        if (t() != 0) return t;
    }
    return nullptr;
}

//--- Accepted glyphs, each through the template named

struct AcceptCase {
    std::string glyph;
    const Letter* letter;
    const char* skeletonClass;
    TemplateFunction firstFit;
    std::int16_t head;      // the head's answer: 1 or 2 for 'K' by template, 0 when a gate refuses
    const char* candidates; // ClassifyLetter's list
};

void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.glyph;
}

const AcceptCase kAccepted[] = {
    // 'K' answers 1 through its second template and 2 through its third.
    {Rendered("liberation-sans-bold", 30, 'K'), &kK, "0/2/4", MatchK_H0J2E4_2, 1, "K"},
    {Rendered("dejavu-sans-bold", 34, 'K'), &kK, "0/2/4", MatchK_H0J2E4_3, 2, "K"},
    {"letters/drawn/K-plain.txt", &kK, "0/2/4", MatchK_H0J2E4_3, 2, "K"},
    // Slab serifs on the stem thin into split ends, which a template of four junctions
    // takes; but they also notch the left outline, and the head's first gate refuses.
    {"letters/drawn/K-serif-both.txt", &kK, "0/4/6", MatchK_H0J4E6_3, 0, ""},
    {Rendered("dejavu-sans-bold", 34, 'M'), &kM, "0/0/2", MatchM_H0J0E2_1, 2, "M"},
    {Rendered("liberation-sans-bold", 26, 'M'), &kM, "0/1/3", MatchM_H0J1E3_1, 2, "M"},
    {Rendered("liberation-sans-narrow-bold", 26, 'M'), &kM, "0/2/4", MatchM_H0J2E4_3, 2, "M"},
    {"letters/drawn/M-thin-v.txt", &kM, "0/2/4", MatchM_H0J2E4_1, 2, "M"},
    {"letters/drawn/M-slab-feet.txt", &kM, "0/4/6", MatchM_H0J4E6_2, 2, "M"},
    // Its junctions lie one above the other: the two-junction 'N' fits as well.
    {Rendered("dejavu-sans-bold", 34, 'X'), &kX, "0/2/4", MatchX_H0J2E4_1, 2, "XN"},
    {"letters/drawn/X-flat-cut.txt", &kX, "0/2/4", MatchX_H0J2E4_1, 2, "X"},
    {"letters/drawn/X-slab-top.txt", &kX, "0/4/6", MatchX_H0J4E6_5, 2, "X"},
    {"letters/drawn/X-slab-bottom.txt", &kX, "0/4/6", MatchX_H0J4E6_4, 2, "X"},
    {"letters/drawn/X-slab-both.txt", &kX, "0/6/8", MatchX_H0J6E8_1, 2, "X"},
    {Rendered("dejavu-sans-bold", 34, 'Y'), &kY, "0/1/3", MatchY_H0J1E3_1, 2, "Y"},
    {"letters/drawn/Y-plain.txt", &kY, "0/1/3", MatchY_H0J1E3_1, 2, "Y"},
    {"letters/drawn/Y-slab-top.txt", &kY, "0/3/5", MatchY_H0J3E5_2, 2, "Y"},
    {"letters/drawn/Y-slab-both.txt", &kY, "0/4/6", MatchY_H0J4E6_1, 2, "Y"},
    // A wide foot makes the stem's lower end a crossing as well: the 'X' of two junctions
    // fits too, and the pair stays open.
    {"letters/drawn/Y-slab-foot.txt", &kY, "0/2/4", MatchY_H0J2E4_1, 2, "XY"},
};

class KMXYAccepted : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(KMXYAccepted, FitsTheNamedTemplateAndGivesTheRecordedAnswer) {
    const AcceptCase& c = GetParam();
    ASSERT_EQ(PrepareResult::Ready, Prepare(c.glyph));
    ASSERT_EQ(c.skeletonClass, SkeletonClass());
    EXPECT_EQ(c.firstFit, FirstFittingTemplate(*c.letter));
    EXPECT_EQ(c.head, c.letter->head());
    EXPECT_EQ(c.candidates, ReadLetterCandidates());
    EXPECT_EQ(c.head, LetterSlots[c.letter->slot]) << "slot of '" << c.letter->letter << "'";
}

INSTANTIATE_TEST_SUITE_P(Glyphs, KMXYAccepted, ::testing::ValuesIn(kAccepted));

//--- Look-alikes: refused, and for the reason that separates the pair

struct LookAlikeCase {
    const char* pair;
    char glyph;               // the rendered look-alike
    std::int16_t (*head)();   // the head that must refuse it
    std::int16_t (*reason)(); // what decides, read after the head
    std::int16_t reasonValue;
};

void PrintTo(const LookAlikeCase& c, std::ostream* os) {
    *os << c.pair << ": '" << c.glyph << "'";
}

std::int16_t JunctionTotal() {
    return JunctionCount;
}

const LookAlikeCase kLookAlikes[] = {
    {"K/X", 'X', IsLetterK, HasLeftNotch, 1},    // the waist of an 'X' notches its left side
    {"K/X", 'K', IsLetterX, HasLeftNotch, 0},    // the stem of a 'K' keeps it straight
    {"K/H", 'H', IsLetterK, LacksRightNotch, 1}, // an 'H' has no notch on the right
    {"X/H", 'H', IsLetterX, HasLeftNotch, 0},
    {"M/N", 'N', IsLetterM, RejectMByRunRows, 0}, // the gate lets it by; no template fits
    {"M/W", 'W', IsLetterM, RejectMByRunRows, 0}, // the same: the ends of a 'W' are at the top
    {"Y/V", 'V', IsLetterY, JunctionTotal, 0},    // one stroke: no class of 'Y'
    {"Y/T", 'T', IsLetterY, MatchY_H0J1E3_1, 0},  // the class of a clean 'Y', but a flat bar
};

const char* const kFonts[] = {"dejavu-sans-bold", "liberation-sans-bold", "dejavu-sans-condensed-bold",
                              "liberation-sans-narrow-bold"};

class KMXYLookAlikes : public ::testing::TestWithParam<LookAlikeCase> {};

TEST_P(KMXYLookAlikes, AreRefusedInEveryFontAndSize) {
    const LookAlikeCase& c = GetParam();
    for (const char* font : kFonts) {
        for (int height : {26, 34, 58}) {
            const std::string glyph = Rendered(font, height, c.glyph);
            ASSERT_EQ(PrepareResult::Ready, Prepare(glyph)) << glyph;
            EXPECT_EQ(0, c.head()) << glyph;
            EXPECT_EQ(c.reasonValue, c.reason()) << glyph << " class " << SkeletonClass();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, KMXYLookAlikes, ::testing::ValuesIn(kLookAlikes));

//--- Gates, each shown on a glyph its templates accept

std::string KGlyph() {
    return Rendered("dejavu-sans-bold", 34, 'K');
}
std::string MGlyph() {
    return Rendered("dejavu-sans-bold", 34, 'M');
}
std::string XGlyph() {
    return Rendered("dejavu-sans-bold", 34, 'X');
}
std::string YGlyph() {
    return Rendered("dejavu-sans-bold", 34, 'Y');
}

void FlattenMargins(std::uint8_t* margins) {
    std::memset(margins, 0, static_cast<std::size_t>(GlyphRows));
}

TEST(KMXYGates, KWithoutARightNotchIsRefusedInItsTwoJunctionClass) {
    ASSERT_EQ(PrepareResult::Ready, Prepare(KGlyph()));
    ASSERT_EQ(2, IsLetterK());
    FlattenMargins(RightMargins);
    EXPECT_EQ(1, LacksRightNotch());
    EXPECT_EQ(0, IsLetterK());
    EXPECT_EQ(1, MatchK_H0J2E4_3()); // the skeleton alone still fits
}

TEST(KMXYGates, XWithoutALeftNotchIsRefused) {
    ASSERT_EQ(PrepareResult::Ready, Prepare(XGlyph()));
    ASSERT_EQ(2, IsLetterX());
    FlattenMargins(LeftMargins);
    EXPECT_EQ(0, HasLeftNotch());
    EXPECT_EQ(0, IsLetterX());
    EXPECT_EQ(1, MatchX_H0J2E4_1());
}

TEST(KMXYGates, OneStrokeMWithAnIsolatedPixelIsRefused) {
    ASSERT_EQ(PrepareResult::Ready, Prepare(MGlyph()));
    ASSERT_EQ("0/0/2", SkeletonClass());
    ASSERT_EQ(2, IsLetterM());
    IsolatedPointCount = 1;
    EXPECT_EQ(0, IsLetterM());
    EXPECT_EQ(1, MatchM_H0J0E2_1());
}

TEST(KMXYGates, MWithTooFewTripleRunRowsIsRefused) {
    ASSERT_EQ(PrepareResult::Ready, Prepare(MGlyph()));
    ASSERT_EQ(2, IsLetterM());
    for (int i = 0; i < GlyphRows; ++i) {
        if (RowRunCounts[i] > 2) RowRunCounts[i] = 2;
    }
    EXPECT_EQ(1, RejectMByRunRows());
    EXPECT_EQ(0, IsLetterM());
}

TEST(KMXYGates, AHoleRefusesEveryHead) {
    const std::string glyphs[] = {KGlyph(), MGlyph(), XGlyph(), YGlyph()};
    std::int16_t (*const heads[])() = {IsLetterK, IsLetterM, IsLetterX, IsLetterY};
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(PrepareResult::Ready, Prepare(glyphs[k]));
        ASSERT_NE(0, heads[k]()) << glyphs[k];
        HoleCount = 1;
        EXPECT_EQ(0, heads[k]()) << glyphs[k];
    }
}

// A class with the right junction count but another end-point count runs no template.
TEST(KMXYGates, AnUnlistedEndPointCountRunsNoTemplate) {
    const std::string glyphs[] = {KGlyph(), XGlyph(), YGlyph()};
    std::int16_t (*const heads[])() = {IsLetterK, IsLetterX, IsLetterY};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(PrepareResult::Ready, Prepare(glyphs[k]));
        ASSERT_NE(0, heads[k]()) << glyphs[k];
        EndPointCount -= 1;
        SetConditionTrace(true);
        EXPECT_EQ(0, heads[k]()) << glyphs[k];
        EXPECT_EQ(0, StoredConditionFailures()) << glyphs[k];
        SetConditionTrace(false);
    }
}

//--- The 'M' gate on profiles alone

struct RunRowsCase {
    const char* name;
    int rows;
    std::vector<int> tripleRows; // row indices whose run count is set to 3 (others 2)
    std::int16_t refused;
};

void PrintTo(const RunRowsCase& c, std::ostream* os) {
    *os << c.name;
}

const RunRowsCase kRunRows[] = {
    {"four rows are too few whatever their runs", 4, {0, 1, 2, 3}, 1},
    {"two counted rows pass", 10, {2, 7}, 0},
    {"the first two and last two rows are never counted", 10, {0, 1, 8, 9}, 1},
    {"one counted row is not enough", 10, {5}, 1},
    {"the counted range of six rows is 2..3", 6, {2, 3}, 0},
};

class RejectMByRunRowsTest : public ::testing::TestWithParam<RunRowsCase> {};

TEST_P(RejectMByRunRowsTest, CountsRowsOfThreeRunsInsideTheMargins) {
    const RunRowsCase& c = GetParam();
    testing::ResetProfiles(c.rows, 20);
    testing::FillProfile(RowRunCounts, 0, c.rows - 1, 2);
    for (int i : c.tripleRows) RowRunCounts[i] = 3;
    EXPECT_EQ(c.refused, RejectMByRunRows());
}

INSTANTIATE_TEST_SUITE_P(Profiles, RejectMByRunRowsTest, ::testing::ValuesIn(kRunRows));

} // namespace
} // namespace qenta::QENTA_GEOMETRY
