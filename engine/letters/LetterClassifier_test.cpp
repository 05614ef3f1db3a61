#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/LetterClassifier.h"
#include "tests/support/LetterFixtures.h"
#include "tests/support/ProfileFixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::PrepareDrawnLetter;
using fixtures::PrepareResult;
using testing::FillProfile;
using testing::ResetProfiles;

int SlotOf(char letter) {
    for (const LetterTest& test : LetterTestOrder) {
        if (test.letter == letter) return test.slot;
    }
    return -1;
}

// Fills the slots of the given letters as their tests would and lists the candidates.
std::int16_t Collect(const std::string& accepted) {
    for (std::int16_t& slot : LetterSlots) slot = 0;
    for (char letter : accepted) LetterSlots[SlotOf(letter)] = 2;
    return CollectLetterCandidates();
}

std::string CandidateText() {
    std::string text;
    for (int i = 0; i < LetterCandidateCount; ++i) text += static_cast<char>(LetterCandidates[i]);
    return text;
}

TEST(LetterTestOrder, GivesEveryLetterOneSlotRisingWithTheOrder) {
    std::string seen;
    int previous = -1;
    for (const LetterTest& test : LetterTestOrder) {
        EXPECT_EQ(test.slot % 26, test.letter - 'A') << test.letter;
        EXPECT_GT(test.slot, previous) << test.letter;
        EXPECT_EQ(seen.find(test.letter), std::string::npos) << test.letter;
        previous = test.slot;
        seen += test.letter;
    }
    EXPECT_EQ(seen, "CKOPSVWXZABDEFGHIJLMNQRTUY");
    // Tests that read a slot run after the test that writes it.
    EXPECT_LT(SlotOf('F'), SlotOf('I'));
    EXPECT_LT(SlotOf('F'), SlotOf('T'));
    EXPECT_LT(SlotOf('H'), SlotOf('N'));
    EXPECT_EQ(SlotOf('F'), LetterSlotF);
    EXPECT_EQ(SlotOf('H'), LetterSlotH);
}

TEST(CollectLetterCandidates, ListsInSlotOrder) {
    struct Case {
        const char* accepted;
        const char* listed;
        std::int16_t result;
    };
    const Case cases[] = {
        {"", "", 0},     {"U", "U", 'U'}, {"AYC", "CAY", 0}, // three candidates are never reduced
        {"EF", "EF", 0},                                     // a pair without a discriminator stays open
        {"NM", "MN", 0}, {"KA", "KA", 0},                    // the first group precedes the second
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Collect(c.accepted), c.result) << c.accepted;
        EXPECT_EQ(CandidateText(), c.listed) << c.accepted;
    }
}

TEST(CollectLetterCandidates, ResolvesIAndTToT) {
    EXPECT_EQ(Collect("TI"), 'T');
    EXPECT_EQ(CandidateText(), "T");
}

TEST(CollectLetterCandidates, ResolvesCAndEByThreeStrokeColumns) {
    ResetProfiles(30, 12);
    FillProfile(ColRunCounts, 2, 5, 3); // four columns crossing three bars
    EXPECT_EQ(Collect("EC"), 'E');
    EXPECT_EQ(CandidateText(), "E");

    ResetProfiles(30, 4); // narrower than 5 columns: always 'C'
    FillProfile(ColRunCounts, 0, 3, 3);
    EXPECT_EQ(Collect("EC"), 'C');
    EXPECT_EQ(CandidateText(), "C");
}

TEST(CollectLetterCandidates, ResolvesCAndGByTheOpening) {
    // Open on the right from row 3 down to row 37 of 40: a 'C'.
    ResetProfiles(40, 32);
    FillProfile(RowRunCounts, 0, 39, 2);
    FillProfile(RowRunCounts, 3, 37, 1);
    FillProfile(RightMargins, 3, 37, 16);
    EXPECT_EQ(Collect("GC"), 'C');
    EXPECT_EQ(CandidateText(), "C");

    // Closed again from row 25: the bar of a 'G'.
    FillProfile(RowRunCounts, 25, 39, 2);
    EXPECT_EQ(Collect("GC"), 'G');
    EXPECT_EQ(CandidateText(), "G");
}

TEST(CollectLetterCandidates, ResolvesXAndHByTheLegs) {
    ASSERT_EQ(PrepareDrawnLetter("H-plain"), PrepareResult::Ready);
    EXPECT_EQ(Collect("HX"), 'H');
    EXPECT_EQ(CandidateText(), "H");

    ASSERT_EQ(PrepareDrawnLetter("X-plain"), PrepareResult::Ready);
    EXPECT_EQ(Collect("HX"), 'X');
    EXPECT_EQ(CandidateText(), "X");
}

TEST(IsHNotX, LegsTooShortToHaveADirectionAreNoH) {
    // Two 3-point branches into a junction: the points n/2 + 2 do not exist.
    fixtures::LoadGlyph({
        "#...#",
        ".#.#.",
        "..#..",
        "..#..",
        "..#..",
    });
    AddFrame();
    ASSERT_EQ(FindEndPoints(), 0);
    ASSERT_EQ(EndPointCount, 3);
    EXPECT_EQ(IsHNotX(), 0);
}

TEST(ClassifyLetter, StartsFromEmptySlotsAndLeavesNoMarks) {
    ASSERT_EQ(PrepareDrawnLetter("I-serif-feet"), PrepareResult::Ready); // no letter takes it
    for (std::int16_t& slot : LetterSlots) slot = 7;                     // a previous run's leftovers
    LetterCandidateCount = 0;
    EXPECT_EQ(ClassifyLetter(), 0);
    EXPECT_EQ(LetterCandidateCount, 0);
    for (std::int16_t slot : LetterSlots) EXPECT_EQ(slot, 0);
    for (int r = 0; r <= GlyphRows + 1; ++r) {
        for (int c = 0; c <= GlyphCols + 1; ++c) ASSERT_LE(GlyphGrid[r][c], GRID_INK) << r << "," << c;
    }
}

TEST(ClassifyLetter, AnswersTheLetterOfAUniqueCandidate) {
    ASSERT_EQ(PrepareDrawnLetter("E-plain"), PrepareResult::Ready);
    LetterCandidateCount = 0;
    EXPECT_EQ(ClassifyLetter(), 'E');
    EXPECT_EQ(LetterSlots[SlotOf('E')], 2);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
