// The letter tests E, F, H, I, J, L and T on whole glyphs: drawn fixtures accepted
// through different templates, the look-alikes their gates and templates refuse,
// rendered glyphs of bold sans fonts, and the slots that later tests read.
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersKMXY.h"
#include "engine/letters/LettersNSZ.h"
#include "tests/support/LetterFixtures.h"
#include "tests/support/ProfileFixtures.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::AcceptedLetters;
using fixtures::PrepareDrawnLetter;
using fixtures::PrepareRenderedLetter;
using fixtures::PrepareResult;
using fixtures::ReadLetterCandidates;
using fixtures::SkeletonClass;

// Every letter has its test; the rendered and drawn cases below read only these.
const std::string kBuilt = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct DrawnCase {
    const char* fixture;
    const char* skeletonClass;
    std::int16_t (*acceptedBy)(); // nullptr: no built letter accepts it
    const char* accepted;         // built letters whose slots are set
    const char* candidates;
};

void PrintTo(const DrawnCase& c, std::ostream* os) {
    *os << c.fixture;
}

const DrawnCase kDrawn[] = {
    {"E-plain", "0/1/3", MatchE_H0J1E3_1, "E", "E"},
    {"E-split-top", "0/2/4", MatchE_H0J2E4_3, "E", "E"},
    {"E-split-bottom", "0/2/4", MatchE_H0J2E4_2, "E", "E"},
    {"E-split-both", "0/3/5", MatchE_H0J3E5_1, "E", "E"},
    {"E-one-stroke", "0/0/2", MatchE_H0J0E2_1, "E", "E"},
    {"F-plain", "0/1/3", MatchF_H0J1E3_1, "F", "F"},
    {"F-split-top", "0/2/4", MatchF_H0J2E4_3, "F", "F"},
    {"F-foot", "0/3/5", MatchF_H0J3E5_2, "F", "F"},
    {"F-one-stroke", "0/0/2", MatchF_H0J0E2_1, "F", "F"},
    {"H-plain", "0/2/4", MatchH_H0J2E4_1, "H", "H"},
    {"H-split-top", "0/4/6", MatchH_H0J4E6_1, "H", "H"},
    {"H-split-both", "0/6/8", MatchH_H0J6E8_1, "H", "H"},
    {"T-plain", "0/1/3", MatchT_H0J1E3_1, "T", "T"},
    {"T-foot", "0/2/4", MatchT_H0J2E4_1, "T", "T"},
    // The one-stroke 'I' fits too; the pair resolves to 'T'.
    {"T-short-bar", "0/0/2", MatchT_H0J0E2_1, "IT", "T"},
    {"L-plain", "0/0/2", MatchL_H0J0E2_1, "L", "L"},
    {"L-tail", "0/1/3", MatchL_H0J1E3_1, "L", "L"},
    {"I-plain", "0/0/2", MatchI_H0J0E2_1, "I", "I"},
    {"J-plain", "0/0/2", MatchJ_H0J0E2_1, "J", "J"},
    // Look-alikes.
    {"I-serif-feet", "0/2/4", nullptr, "", ""}, // the foot gate of 'I'
    {"C-square", "0/0/2", nullptr, "C", "C"},   // no left indent at the opening: no one-stroke 'E'
    {"N-plain", "0/0/2", MatchN_H0J0E2_1, "N", "N"},
    {"M-plain", "0/2/4", MatchM_H0J2E4_1, "M", "M"},
    {"P-plain", "1/1/1", nullptr, "P", "P"},
    {"B-plain", "2/2/0", nullptr, "B", "B"},
};

class DrawnLetterTest : public ::testing::TestWithParam<DrawnCase> {};

TEST_P(DrawnLetterTest, IsReadThroughItsTemplate) {
    const DrawnCase& c = GetParam();
    ASSERT_EQ(PrepareDrawnLetter(c.fixture), PrepareResult::Ready);
    ASSERT_EQ(SkeletonClass(), c.skeletonClass);
    EXPECT_EQ(ReadLetterCandidates(), c.candidates);
    EXPECT_EQ(AcceptedLetters(kBuilt), c.accepted);
    if (c.acceptedBy != nullptr) {
        EXPECT_EQ(c.acceptedBy(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DrawnLetterTest, ::testing::ValuesIn(kDrawn),
                         [](const ::testing::TestParamInfo<DrawnCase>& info) {
                             std::string name = info.param.fixture;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

//--- Rendered glyphs through the real loader

struct RenderedCase {
    std::string font;
    int height;
    std::uint8_t polarity;
};

void PrintTo(const RenderedCase& c, std::ostream* os) {
    *os << c.font << " h" << c.height << " polarity " << int(c.polarity);
}

std::vector<RenderedCase> RenderedCases() {
    std::vector<RenderedCase> cases;
    for (const char* font :
         {"dejavu-sans-bold", "liberation-sans-bold", "dejavu-sans-condensed-bold", "liberation-sans-narrow-bold"}) {
        for (int height : {26, 30, 34, 40, 44, 46, 52, 58}) cases.push_back({font, height, 2});
    }
    // Light ink on a dark ground reads the same.
    for (const char* font : {"dejavu-sans-bold", "liberation-sans-bold"}) {
        for (int height : {26, 46}) cases.push_back({font, height, 1});
    }
    return cases;
}

class RenderedLetterTest : public ::testing::TestWithParam<RenderedCase> {};

TEST_P(RenderedLetterTest, ReadsAsItselfAndLookAlikesAreRefused) {
    const RenderedCase& c = GetParam();
    std::string letters = "BEFHILNPT";
    // DejaVu's 'J' hooks below the baseline and ends on the box's bottom row, which the
    // 'J' template refuses; Liberation's ends above it.
    if (c.font.rfind("liberation", 0) == 0) letters += 'J';
    // DejaVu Sans Condensed 'N' at 26 and 34 rows thins to one junction and three ends,
    // which no 'N' template of that class takes.
    if (c.font == "dejavu-sans-condensed-bold" && (c.height == 26 || c.height == 34))
        letters.erase(letters.find('N'), 1);
    for (char letter : letters) {
        ASSERT_EQ(PrepareRenderedLetter(c.font, c.height, letter, c.polarity), PrepareResult::Ready) << letter;
        const std::string expected = kBuilt.find(letter) != std::string::npos ? std::string(1, letter) : "";
        EXPECT_EQ(ReadLetterCandidates(), expected) << "'" << letter << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, RenderedLetterTest, ::testing::ValuesIn(RenderedCases()),
                         [](const ::testing::TestParamInfo<RenderedCase>& info) {
                             std::string name = info.param.font + "_h" + std::to_string(info.param.height) + "_p" +
                                                std::to_string(info.param.polarity);
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

//--- Where the look-alikes are refused, from the condition trace

TEST(LetterLookAlikes, AreRefusedByTheConditionMeantForThem) {
    struct Case {
        const char* fixture;
        const char* test;
        const char* condition;
    };
    const Case cases[] = {
        {"E-plain", "MatchF_H0J1E3_1", "E(2).col <= Left() + Width() / 2 + Wu()"}, // the bottom arm of an 'E'
        {"F-plain", "MatchE_H0J1E3_1", "In(Zone5(E(2)), {19, 22, 23, 24})"},       // no bottom arm
        {"P-plain", "IsLetterF", "HoleCount == 0"},
        {"P-plain", "IsLetterH", "RejectHByBarHeight() == 0"}, // the gate runs before the holes
        {"B-plain", "IsLetterH", "HoleCount == 0"},
        {"M-plain", "MatchH_H0J2E4_1", "Shape() == 0"}, // the middle is no straight bar
        {"C-square", "MatchE_H0J0E2_1", "OpensRightAtLeftIndent()"},
        {"I-serif-feet", "IsLetterI", "RejectIByFootOrF() == 0"},
    };
    SetConditionTrace(true);
    for (const Case& c : cases) {
        ASSERT_EQ(PrepareDrawnLetter(c.fixture), PrepareResult::Ready) << c.fixture;
        ClearConditionTrace();
        ReadLetterCandidates();
        const ConditionFailure* failure = FindConditionFailure(c.test);
        ASSERT_NE(failure, nullptr) << c.fixture << " never failed in " << c.test;
        EXPECT_STREQ(failure->condition, c.condition) << c.fixture;
    }
    SetConditionTrace(false);
}

//--- Procedural steps: the template holds on its glyph and fails once the outline
// loses what the step looks for

struct OutlineCase {
    const char* fixture;
    std::int16_t (*match)();
    const char* change;
    void (*apply)();
    std::int16_t expected;
};

void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.fixture << ": " << c.change;
}

void FlattenRightMargins(int first, int last) {
    for (int r = first; r <= last; ++r) RightMargins[r] = RightMargins[first];
}

const OutlineCase kOutline[] = {
    {"F-plain", MatchF_H0J1E3_1, "a foot half the width wide",
     [] { RightMargins[GlyphRows - 1] = static_cast<std::uint8_t>(RightMargins[GlyphRows - 4] - GlyphCols / 2); }, 0},
    {"F-plain", MatchF_H0J1E3_1, "a foot just under half the width",
     [] { RightMargins[GlyphRows - 1] = static_cast<std::uint8_t>(RightMargins[GlyphRows - 4] - (GlyphCols / 2 - 1)); },
     1},
    {"F-one-stroke", MatchF_H0J0E2_1, "no nearly full row in the top quarter",
     [] {
         for (int r = 0; r < GlyphRows / 4; ++r) RowProjection[r] = static_cast<std::int16_t>(GlyphCols - 3);
     },
     0},
    {"F-one-stroke", MatchF_H0J0E2_1, "no middle bar in the right margins",
     [] { FlattenRightMargins(GlyphRows / 4, GlyphRows - 1); }, 0},
    {"E-one-stroke", MatchE_H0J0E2_1, "no opening on the right", [] { FlattenRightMargins(0, GlyphRows - 1); }, 0},
    {"T-plain", MatchT_H0J1E3_1, "no opening under the bar", [] { FlattenRightMargins(0, GlyphRows / 4 + 1); }, 0},
    {"T-short-bar", MatchT_H0J0E2_1, "no full row in the top quarter",
     [] {
         for (int r = 0; r < GlyphRows / 4; ++r) RowProjection[r] = static_cast<std::int16_t>(GlyphCols - 2);
     },
     0},
    {"T-short-bar", MatchT_H0J0E2_1, "no margin step under the bar",
     [] {
         for (int r = 0; r < GlyphRows / 4 + 2; ++r) LeftMargins[r] = RightMargins[r] = 0;
     },
     0},
};

class OutlineStepTest : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineStepTest, DecidesTheTemplate) {
    const OutlineCase& c = GetParam();
    ASSERT_EQ(PrepareDrawnLetter(c.fixture), PrepareResult::Ready);
    ASSERT_EQ(c.match(), 1);
    c.apply();
    EXPECT_EQ(c.match(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, OutlineStepTest, ::testing::ValuesIn(kOutline));

//--- Hole counts

TEST(LetterHeads, RefuseAnyHoleExceptTheOneStrokeE) {
    struct Case {
        const char* fixture;
        std::int16_t (*head)();
        std::int16_t withHole;
    };
    const Case cases[] = {
        {"E-plain", IsLetterE, 0},      {"E-one-stroke", IsLetterE, 2}, {"F-plain", IsLetterF, 0},
        {"F-one-stroke", IsLetterF, 0}, {"H-plain", IsLetterH, 0},      {"T-plain", IsLetterT, 0},
        {"L-plain", IsLetterL, 0},      {"I-plain", IsLetterI, 0},      {"J-plain", IsLetterJ, 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(PrepareDrawnLetter(c.fixture), PrepareResult::Ready) << c.fixture;
        LetterSlots[LetterSlotF] = 0;
        EXPECT_EQ(c.head(), 2) << c.fixture;
        HoleCount = 1; // the templates never look at the holes themselves
        EXPECT_EQ(c.head(), c.withHole) << c.fixture << " with a hole";
    }
}

//--- Slots read by later tests of the same run

TEST(LetterSlotChains, AnFRefusesTheIOfTheSameRun) {
    ASSERT_EQ(PrepareDrawnLetter("I-plain"), PrepareResult::Ready);
    LetterSlots[LetterSlotF] = 0;
    EXPECT_EQ(RejectIByFootOrF(), 0);
    EXPECT_EQ(IsLetterI(), 2);
    LetterSlots[LetterSlotF] = 2;
    EXPECT_EQ(RejectIByFootOrF(), 1);
    EXPECT_EQ(IsLetterI(), 0);
}

TEST(LetterSlotChains, AnFRefusesOnlyTheOneStrokeT) {
    ASSERT_EQ(PrepareDrawnLetter("T-short-bar"), PrepareResult::Ready);
    LetterSlots[LetterSlotF] = 0;
    EXPECT_EQ(IsLetterT(), 2);
    LetterSlots[LetterSlotF] = 2;
    EXPECT_EQ(IsLetterT(), 0);

    ASSERT_EQ(PrepareDrawnLetter("T-plain"), PrepareResult::Ready);
    EXPECT_EQ(IsLetterT(), 2); // slot still set: other classes do not read it
}

TEST(LetterSlotChains, ClassifyLetterRunsFBeforeIAndT) {
    // A glyph read as 'F' is never also an 'I' or a one-stroke 'T' in the same run.
    for (const char* fixture : {"F-plain", "F-one-stroke"}) {
        ASSERT_EQ(PrepareDrawnLetter(fixture), PrepareResult::Ready);
        EXPECT_EQ(ReadLetterCandidates(), "F") << fixture;
    }
}

//--- Gates and procedural steps on profiles set by hand

TEST(RejectHByBarHeight, RefusesATallOneRunBand) {
    using testing::FillProfile;
    using testing::ResetProfiles;
    struct Case {
        const char* name;
        int rows;
        void (*runs)();
        std::int16_t expected;
    };
    const Case cases[] = {
        {"bar a fifth of the height", 20,
         [] {
             FillProfile(RowRunCounts, 1, 7, 2);
             FillProfile(RowRunCounts, 8, 11, 1);
             FillProfile(RowRunCounts, 12, 19, 2);
         },
         0},
        {"bar half the height", 20,
         [] {
             FillProfile(RowRunCounts, 1, 5, 2);
             FillProfile(RowRunCounts, 6, 15, 1);
             FillProfile(RowRunCounts, 16, 19, 2);
         },
         1},
        {"no stems, 3 rows", 3, [] { FillProfile(RowRunCounts, 0, 2, 1); }, 1},
        {"no stems, 4 rows", 4, [] { FillProfile(RowRunCounts, 0, 3, 1); }, 0},
        {"no rows", 0, [] {}, 1},
        {"the row below the glyph reads as empty", 10,
         [] {
             FillProfile(RowRunCounts, 1, 2, 2);
             FillProfile(RowRunCounts, 3, 5, 3);
             FillProfile(RowRunCounts, 6, 7, 1);
             RowRunCounts[8] = 3;
             RowRunCounts[9] = 2;
             RowRunCounts[10] = 2; // left by an earlier, taller glyph
         },
         1},
    };
    for (const Case& c : cases) {
        ResetProfiles(c.rows, 20);
        c.runs();
        EXPECT_EQ(RejectHByBarHeight(), c.expected) << c.name;
    }
}

TEST(RejectHByBarHeight, RefusesTheHWhateverItsSkeleton) {
    ASSERT_EQ(PrepareDrawnLetter("H-plain"), PrepareResult::Ready);
    EXPECT_EQ(IsLetterH(), 2);
    // Stems at the top, then one run in every row down to the bottom: a bar all the way.
    testing::FillProfile(RowRunCounts, 0, 3, 2);
    testing::FillProfile(RowRunCounts, 4, GlyphRows - 1, 1);
    EXPECT_EQ(IsLetterH(), 0);
}

//--- The pruned-spur condition of the one-stroke 'E'

class OneStrokeESpurs : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(PrepareDrawnLetter("E-one-stroke"), PrepareResult::Ready); }

    // A spur record based at the skeleton box's top-left corner (5x5 cell 0).
    static SpurRecord CornerSpur() {
        const auto row = static_cast<std::uint8_t>(SkeletonBox.top);
        const auto col = static_cast<std::uint8_t>(SkeletonBox.left);
        return {row, col, row, col};
    }
    // One based in cell 11, where the middle arm leaves the stem.
    static SpurRecord MiddleArmSpur() {
        const auto row = static_cast<std::uint8_t>(SkeletonBox.top + SkeletonBox.height / 2);
        const auto col = static_cast<std::uint8_t>(SkeletonBox.left + SkeletonBox.width / 5 + 1);
        return {row, col, row, col};
    }
};

TEST_F(OneStrokeESpurs, NoSpurPasses) {
    PrunedSpurCount = 0;
    EXPECT_EQ(MatchE_H0J0E2_1(), 1);
}

TEST_F(OneStrokeESpurs, ASpurElsewhereRefuses) {
    PrunedSpurs[0] = CornerSpur();
    PrunedSpurCount = 1;
    EXPECT_EQ(MatchE_H0J0E2_1(), 0);
    PrunedSpurs[1] = MiddleArmSpur();
    PrunedSpurCount = 2;
    EXPECT_EQ(MatchE_H0J0E2_1(), 1);
}

TEST_F(OneStrokeESpurs, ReadsOnlyTheRecordedSpurs) {
    // The count goes on past the records kept; a spur beyond them was never recorded.
    for (SpurRecord& spur : PrunedSpurs) spur = CornerSpur();
    PrunedSpurCount = 200;
    EXPECT_EQ(MatchE_H0J0E2_1(), 0);
    PrunedSpurs[MaxPrunedSpurs - 1] = MiddleArmSpur();
    EXPECT_EQ(MatchE_H0J0E2_1(), 1);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
