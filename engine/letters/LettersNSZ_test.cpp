// The letter tests 'N', 'S' and 'Z' on whole glyphs: which template of each accepts
// glyphs of different builds, the look-alikes they refuse, the 'N' test's use of the
// 'H' slot, and the 'Z' bar gate on its own.
//
// Glyphs: rendered fonts (tests/fixtures/glyphs/letters/*.pgm, see MANIFEST.txt and
// MANIFEST-SZ.txt there; the digits from tests/fixtures/glyphs/digits), taken through
// the reader's own steps.
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersNSZ.h"
#include "engine/letters/ProfilePredicates.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/LetterFixtures.h"
#include "tests/support/ProfileFixtures.h"

#include <cstdio>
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

struct Paint {
    const char* name;
    std::uint8_t ink;
    std::uint8_t paper;
    std::uint8_t polarity;
    std::uint8_t threshold; // half way between ink and paper
};

const Paint kDarkOnLight{"dark on light", 30, 200, POLARITY_INK_DARKER, 115};
const Paint kLightOnDark{"light on dark", 220, 50, POLARITY_INK_BRIGHTER, 135};

// A rendered letter, or a digit when `glyph` is one.
std::string Rendered(const char* font, int height, char glyph) {
    char name[128];
    const char* dir = glyph >= '0' && glyph <= '9' ? "digits" : "letters";
    std::snprintf(name, sizeof name, "%s/%s-h%d-%c.pgm", dir, font, height, glyph);
    return name;
}

PrepareResult Prepare(const std::string& name, const Paint& paint = kDarkOnLight) {
    const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, paint.ink, paint.paper);
    return fixtures::PrepareGlyphFromGray(box, paint.polarity, paint.threshold);
}

// Every template of a letter, in the order its head tries them across the classes.
const std::vector<TemplateFunction> kTemplatesN = {MatchN_H0J0E2_1, MatchN_H0J2E4_1, MatchN_H0J2E4_2, MatchN_H0J1E3_1,
                                                   MatchN_H0J1E3_2, MatchN_H0J4E6_1, MatchN_H0J3E5_1, MatchN_H0J3E5_2,
                                                   MatchN_H0J3E5_3, MatchN_H0J3E5_4};
const std::vector<TemplateFunction> kTemplatesS = {MatchS_H0J0E2_1, MatchS_H0J2E4_1};
const std::vector<TemplateFunction> kTemplatesZ = {MatchZ_H0J1E3_1, MatchZ_H0J0E2_1, MatchZ_H0J2E4_1};

struct Letter {
    char letter;
    std::int16_t (*head)();
    int slot;
    const std::vector<TemplateFunction>* templates;
};

const Letter kN{'N', IsLetterN, 39, &kTemplatesN};
const Letter kS{'S', IsLetterS, 18, &kTemplatesS};
const Letter kZ{'Z', IsLetterZ, 25, &kTemplatesZ};

// The first template of the letter that fits the prepared glyph, gates aside.
TemplateFunction FirstFittingTemplate(const Letter& letter) {
    for (TemplateFunction t : *letter.templates) {
        if (t() != 0) return t;
    }
    return nullptr;
}

//--- Rendered letters through the whole classifier, both polarities

// Per font and height: the candidate lists ClassifyLetter leaves for 'N', 'S' and 'Z'
// ("" for none). Every rendered glyph thins to one stroke except two condensed 'N's.
struct RenderedCase {
    const char* font;
    int height; // rows of the font's '0'
    const char* candidates[3];
};

void PrintTo(const RenderedCase& c, std::ostream* os) {
    *os << c.font << " h" << c.height;
}

// Shapes the templates were not made for, kept as recorded results:
// - DejaVu Sans Condensed 'N' at 26 and 34 rows thins to one junction and three ends
//   (a spur where the diagonal meets a stem), which neither template of that class takes.
const RenderedCase kRendered[] = {
    {"dejavu-sans-bold", 26, {"N", "S", "Z"}},
    {"dejavu-sans-bold", 30, {"N", "S", "Z"}},
    {"dejavu-sans-bold", 34, {"N", "S", "Z"}},
    {"dejavu-sans-bold", 40, {"N", "S", "Z"}},
    {"dejavu-sans-bold", 44, {"N", "S", "Z"}},
    {"dejavu-sans-bold", 46, {"N", "S", "Z"}},
    {"dejavu-sans-bold", 52, {"N", "S", "Z"}},
    {"dejavu-sans-bold", 58, {"N", "S", "Z"}},
    {"liberation-sans-bold", 26, {"N", "S", "Z"}},
    {"liberation-sans-bold", 30, {"N", "S", "Z"}},
    {"liberation-sans-bold", 34, {"N", "S", "Z"}},
    {"liberation-sans-bold", 40, {"N", "S", "Z"}},
    {"liberation-sans-bold", 44, {"N", "S", "Z"}},
    {"liberation-sans-bold", 46, {"N", "S", "Z"}},
    {"liberation-sans-bold", 52, {"N", "S", "Z"}},
    {"liberation-sans-bold", 58, {"N", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 26, {"", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 30, {"N", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 34, {"", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 40, {"N", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 44, {"N", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 46, {"N", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 52, {"N", "S", "Z"}},
    {"dejavu-sans-condensed-bold", 58, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 26, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 30, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 34, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 40, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 44, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 46, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 52, {"N", "S", "Z"}},
    {"liberation-sans-narrow-bold", 58, {"N", "S", "Z"}},
};

class RenderedNSZ : public ::testing::TestWithParam<RenderedCase> {};

TEST_P(RenderedNSZ, GivesTheRecordedCandidatesInBothPolarities) {
    const RenderedCase& c = GetParam();
    for (int k = 0; k < 3; ++k) {
        const char letter = "NSZ"[k];
        for (const Paint* paint : {&kDarkOnLight, &kLightOnDark}) {
            ASSERT_EQ(PrepareResult::Ready, Prepare(Rendered(c.font, c.height, letter), *paint));
            EXPECT_EQ(c.candidates[k], ReadLetterCandidates()) << "'" << letter << "' " << paint->name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, RenderedNSZ, ::testing::ValuesIn(kRendered),
                         [](const ::testing::TestParamInfo<RenderedCase>& info) {
                             std::string name = std::string(info.param.font) + "_h" + std::to_string(info.param.height);
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

//--- Accepted glyphs, each through the template named

struct AcceptCase {
    std::string glyph;
    const Letter* letter;
    const char* skeletonClass;
    TemplateFunction firstFit;
    std::int16_t head;
};

void PrintTo(const AcceptCase& c, std::ostream* os) {
    *os << c.glyph;
}

const AcceptCase kAccepted[] = {
    {Rendered("dejavu-sans-bold", 34, 'N'), &kN, "0/0/2", MatchN_H0J0E2_1, 2},
    {Rendered("liberation-sans-narrow-bold", 58, 'N'), &kN, "0/0/2", MatchN_H0J0E2_1, 2},
    // One junction: no template of the class fits.
    {Rendered("dejavu-sans-condensed-bold", 26, 'N'), &kN, "0/1/3", nullptr, 0},
    {Rendered("dejavu-sans-bold", 34, 'S'), &kS, "0/0/2", MatchS_H0J0E2_1, 2},
    {Rendered("liberation-sans-bold", 26, 'S'), &kS, "0/0/2", MatchS_H0J0E2_1, 2},
    {Rendered("dejavu-sans-bold", 34, 'Z'), &kZ, "0/0/2", MatchZ_H0J0E2_1, 2},
    {Rendered("liberation-sans-narrow-bold", 26, 'Z'), &kZ, "0/0/2", MatchZ_H0J0E2_1, 2},
};

class NSZAccepted : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(NSZAccepted, FitsTheNamedTemplate) {
    const AcceptCase& c = GetParam();
    ASSERT_EQ(PrepareResult::Ready, Prepare(c.glyph));
    ASSERT_EQ(c.skeletonClass, SkeletonClass());
    EXPECT_EQ(c.firstFit, FirstFittingTemplate(*c.letter));
    EXPECT_EQ(c.head, c.letter->head());
    ReadLetterCandidates();
    EXPECT_EQ(c.head, LetterSlots[c.letter->slot]) << "slot of '" << c.letter->letter << "'";
}

INSTANTIATE_TEST_SUITE_P(Glyphs, NSZAccepted, ::testing::ValuesIn(kAccepted));

//--- Look-alikes

struct LookAlikeCase {
    const char* pair;
    char glyph; // the rendered look-alike
    std::int16_t (*head)();
    std::int16_t answer; // in every font and size
};

void PrintTo(const LookAlikeCase& c, std::ostream* os) {
    *os << c.pair << ": '" << c.glyph << "'";
}

const LookAlikeCase kLookAlikes[] = {
    {"N/H", 'H', IsLetterN, 0}, // the profile gate
    {"N/M", 'M', IsLetterN, 0},
    {"S/8", '8', IsLetterS, 0}, // two holes
    {"Z/7", '7', IsLetterZ, 0},
    // Recorded as found: the one-stroke templates alone do not tell a sans-serif '5'
    // from an 'S' or a '2' from a 'Z', and the bar gate of 'Z' lets every '2' by.
    {"S/5", '5', IsLetterS, 2},
    {"Z/2", '2', IsLetterZ, 2},
};

const char* const kFonts[] = {"dejavu-sans-bold", "liberation-sans-bold", "dejavu-sans-condensed-bold",
                              "liberation-sans-narrow-bold"};

class NSZLookAlikes : public ::testing::TestWithParam<LookAlikeCase> {};

TEST_P(NSZLookAlikes, GiveTheRecordedAnswerInEveryFontAndSize) {
    const LookAlikeCase& c = GetParam();
    for (const char* font : kFonts) {
        for (int height : {26, 34, 58}) {
            const std::string glyph = Rendered(font, height, c.glyph);
            ASSERT_EQ(PrepareResult::Ready, Prepare(glyph)) << glyph;
            EXPECT_EQ(c.answer, c.head()) << glyph << " class " << SkeletonClass();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, NSZLookAlikes, ::testing::ValuesIn(kLookAlikes));

//--- The heads before any template

TEST(NSZHeads, AHoleRefusesEveryHeadBeforeAnyProbe) {
    const std::string glyphs[] = {Rendered("dejavu-sans-bold", 34, 'N'), Rendered("dejavu-sans-bold", 34, 'S'),
                                  Rendered("dejavu-sans-bold", 34, 'Z')};
    std::int16_t (*const heads[])() = {IsLetterN, IsLetterS, IsLetterZ};
    const char* const names[] = {"IsLetterN", "IsLetterS", "IsLetterZ"};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(PrepareResult::Ready, Prepare(glyphs[k]));
        ASSERT_EQ(2, heads[k]()) << glyphs[k];
        HoleCount = 1;
        SetConditionTrace(true);
        EXPECT_EQ(0, heads[k]()) << glyphs[k];
        ASSERT_EQ(1, StoredConditionFailures()) << glyphs[k];
        EXPECT_STREQ(names[k], ConditionTrace.entries[0].test);
        EXPECT_STREQ("HoleCount == 0", ConditionTrace.entries[0].condition);
        SetConditionTrace(false);
    }
}

TEST(NSZHeads, AnUnlistedEndPointCountRunsNoTemplate) {
    const std::string glyphs[] = {Rendered("dejavu-sans-bold", 34, 'N'), Rendered("dejavu-sans-bold", 34, 'S'),
                                  Rendered("dejavu-sans-bold", 34, 'Z')};
    std::int16_t (*const heads[])() = {IsLetterN, IsLetterS, IsLetterZ};
    for (int k = 0; k < 3; ++k) {
        ASSERT_EQ(PrepareResult::Ready, Prepare(glyphs[k]));
        ASSERT_EQ(2, heads[k]()) << glyphs[k];
        EndPointCount += 1;
        SetConditionTrace(true);
        EXPECT_EQ(0, heads[k]()) << glyphs[k];
        EXPECT_EQ(0, StoredConditionFailures()) << glyphs[k];
        SetConditionTrace(false);
    }
}

TEST(NSZHeads, NWithoutItsProfilesIsRefusedBeforeTheHoleCount) {
    ASSERT_EQ(PrepareResult::Ready, Prepare(Rendered("dejavu-sans-bold", 34, 'N')));
    ASSERT_EQ(2, IsLetterN());
    // An 'H' outline: the profiles of an 'N' are gone.
    ASSERT_EQ(PrepareResult::Ready, Prepare(Rendered("dejavu-sans-bold", 34, 'H')));
    ASSERT_EQ(0, FitsNProfiles());
    HoleCount = 1;
    SetConditionTrace(true);
    EXPECT_EQ(0, IsLetterN());
    ASSERT_EQ(1, StoredConditionFailures());
    EXPECT_STREQ("FitsNProfiles() != 0", ConditionTrace.entries[0].condition);
    SetConditionTrace(false);
}

// Two junctions and four ends, without the middle rows of an 'N': after an accepted
// 'H' the junctions must lie 4 rows apart, else the head refuses before any template;
// with the 'H' slot empty the templates decide. The outline is a rendered '5', which
// passes the profile gate but lacks the middle rows; its class is set by hand, as the
// head reads only the counts and the junctions before its templates.
TEST(NSZHeads, NAfterAnHKeepsItsTwoJunctionsApart) {
    ASSERT_EQ(PrepareResult::Ready, Prepare(Rendered("dejavu-sans-bold", 34, '5')));
    ASSERT_NE(0, FitsNProfiles());
    ASSERT_EQ(0, FitsNMiddleRows());
    JunctionCount = 2;
    EndPointCount = 4;
    Junctions[0] = {5, 10};
    Junctions[1].col = 20;
    SetConditionTrace(true);
    for (int gap : {12, 4, 3, 0}) {
        for (std::int16_t hSlot : {0, 2}) {
            Junctions[1].row = static_cast<std::int16_t>(Junctions[0].row + gap);
            LetterSlots[LetterSlotH] = hSlot;
            ClearConditionTrace();
            const std::int16_t answer = IsLetterN();
            const ConditionFailure* atHead = FindConditionFailure("IsLetterN");
            const bool refusedAtHead = hSlot != 0 && gap < 4;
            EXPECT_EQ(refusedAtHead, atHead != nullptr) << "gap " << gap << " slot " << hSlot;
            if (refusedAtHead) {
                EXPECT_EQ(0, answer);
                EXPECT_STREQ("J(1).row >= J(0).row + 4", atHead->condition);
                EXPECT_EQ(1, StoredConditionFailures()); // no template ran
            }
        }
    }
    SetConditionTrace(false);
    LetterSlots[LetterSlotH] = 0;
}

//--- The 'Z' bar gate on profiles alone

// A glyph of 20 rows by 20 columns: a full bar in row 2, rows 3.. starting in the
// right half (the diagonal), and below that what each case sets.
struct BarsCase {
    const char* name;
    void (*shape)();
    std::int16_t refused;
};

void PrintTo(const BarsCase& c, std::ostream* os) {
    *os << c.name;
}

void UpperBarAndDiagonal() {
    testing::ResetProfiles(20, 20);
    testing::FillProfile(RowProjection, 0, 19, 4);
    testing::FillProfile(LeftMargins, 0, 19, 12);
    testing::FillProfile(RightMargins, 0, 19, 2);
    testing::FillProfile(RowRunCounts, 0, 19, 1);
    RowProjection[2] = 20;
    LeftMargins[2] = 0;
}

// Row 8 is a second wide bar, and the right end steps left below it.
void WideRowAndStep() {
    UpperBarAndDiagonal();
    RowProjection[8] = 18;
    RightMargins[9] = 9;
}

const BarsCase kBars[] = {
    {"a wide row and a right step below the bar refuse", WideRowAndStep, 1},
    {"a wide row alone passes",
     [] {
         UpperBarAndDiagonal();
         RowProjection[8] = 18;
     },
     0},
    {"a right step alone passes",
     [] {
         UpperBarAndDiagonal();
         RightMargins[9] = 9;
     },
     0},
    {"a step of 4 pixels is not sharp",
     [] {
         WideRowAndStep();
         RightMargins[9] = 6;
     },
     0},
    {"a row of W'-8 pixels is not wide",
     [] {
         WideRowAndStep();
         RowProjection[8] = 12;
     },
     0},
    {"no row of the upper half is wider than W'-5",
     [] {
         WideRowAndStep();
         RowProjection[2] = 15;
     },
     0},
    {"the first row is never the bar",
     [] {
         WideRowAndStep();
         RowProjection[2] = 4;
         RowProjection[0] = 20;
     },
     0},
    {"rows starting in the left half down to half height pass",
     [] {
         WideRowAndStep();
         testing::FillProfile(LeftMargins, 3, 9, 10);
     },
     0},
    {"a left-side run ending above half height is looked past",
     [] {
         WideRowAndStep();
         testing::FillProfile(LeftMargins, 3, 5, 10);
     },
     1},
    {"two-run rows in that run, H/8 of them, pass",
     [] {
         WideRowAndStep();
         testing::FillProfile(LeftMargins, 3, 5, 10);
         testing::FillProfile(RowRunCounts, 3, 4, 2);
     },
     0},
    {"one two-run row is fewer than H/8",
     [] {
         WideRowAndStep();
         testing::FillProfile(LeftMargins, 3, 5, 10);
         RowRunCounts[3] = 2;
     },
     1},
    {"a wide row at 3H/5 is not counted",
     [] {
         WideRowAndStep();
         RowProjection[8] = 4;
         RowProjection[12] = 18;
     },
     0},
    {"the last counted step is into row 3H/5",
     [] {
         UpperBarAndDiagonal();
         RowProjection[11] = 18;
         RightMargins[12] = 9;
     },
     1},
    {"a bar short of the right edge counts against the shortened width",
     [] {
         WideRowAndStep();
         RowProjection[2] = 14;
         RowProjection[8] = 10;
         testing::FillProfile(TopMargins, 16, 19, 10);
     },
     1},
    {"without the blank right columns the same bar is too short",
     [] {
         WideRowAndStep();
         RowProjection[2] = 14;
         RowProjection[8] = 10;
     },
     0},
    {"a glyph of three rows passes",
     [] {
         WideRowAndStep();
         GlyphRows = 3;
     },
     0},
};

class RejectZByBarsTest : public ::testing::TestWithParam<BarsCase> {};

TEST_P(RejectZByBarsTest, RefusesASecondBarWithASharpRightStep) {
    GetParam().shape();
    EXPECT_EQ(GetParam().refused, RejectZByBars());
}

INSTANTIATE_TEST_SUITE_P(Profiles, RejectZByBarsTest, ::testing::ValuesIn(kBars));

} // namespace
} // namespace qenta::QENTA_GEOMETRY
