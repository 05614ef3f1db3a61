#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/letters/BowlLetters.h"
#include "engine/letters/LetterClassifier.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/ProfileFixtures.h"
#include "tests/support/SkeletonFixtures.h"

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
};

TEST(BowlLettersDrawn, SkeletonsAreAcceptedByTheirTemplate) {
    for (const DrawnCase& c : kDrawnCases) {
        c.draw();
        EXPECT_EQ(c.match(), 1) << c.name << ": " << FirstFailure(c.match);
        c.draw();
        EXPECT_EQ(c.sibling(), 0) << c.name;
        c.draw();
        EXPECT_EQ(RunClassifier(), c.candidates) << c.name;
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
