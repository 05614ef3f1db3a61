// The letter tests 'U' and 'V': rendered glyphs of four bold sans-serif fonts at
// several heights and both polarities through the reader's own steps, the look-alikes
// their heads refuse, and the arm-length gate of 'V' on run profiles set by hand.
//
// Fixtures: tests/fixtures/glyphs/letters/<font>-h<height>-<letter>.pgm (MANIFEST-UVW.txt
// and MANIFEST-KMXY.txt there), digits/ and letters-bowls/ for the look-alikes.
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersUVW.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/LetterFixtures.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::PrepareResult;

struct Paint {
    const char* name;
    std::uint8_t ink;
    std::uint8_t paper;
    std::uint8_t polarity;
    std::uint8_t threshold;
};

const Paint kPaints[] = {
    {"dark on light", 30, 200, POLARITY_INK_DARKER, 115},
    {"light on dark", 220, 50, POLARITY_INK_BRIGHTER, 135},
};

const char* const kFonts[] = {"dejavu-sans-bold", "liberation-sans-bold", "dejavu-sans-condensed-bold",
                              "liberation-sans-narrow-bold"};
const int kHeights[] = {26, 34, 46, 58};

// dir is "letters", "letters-bowls" or "digits".
bool PrepareRendered(const char* dir, const char* font, int height, char c, const Paint& paint) {
    char name[160];
    std::snprintf(name, sizeof name, "%s/%s-h%d-%c.pgm", dir, font, height, c);
    const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, paint.ink, paint.paper);
    return fixtures::PrepareGlyphFromGray(box, paint.polarity, paint.threshold) == PrepareResult::Ready;
}

//--- Rendered 'U' and 'V': the whole classifier's candidate list

struct RenderedCase {
    char letter;
    const char* candidates; // what ClassifyLetter lists, the same for every font, size and polarity
};

// 'W' is listed by no head yet; 'U' and 'V' refuse it.
const RenderedCase kRendered[] = {{'U', "U"}, {'V', "V"}, {'W', ""}};

TEST(RenderedUVW, EveryFontSizeAndPolarityGivesTheRecordedCandidates) {
    for (const RenderedCase& c : kRendered) {
        int read = 0, total = 0;
        for (const char* font : kFonts) {
            for (int height : kHeights) {
                for (const Paint& paint : kPaints) {
                    ASSERT_TRUE(PrepareRendered("letters", font, height, c.letter, paint)) << font << " h" << height;
                    const std::string got = fixtures::ReadLetterCandidates();
                    EXPECT_EQ(c.candidates, got) << font << " h" << height << " '" << c.letter << "' " << paint.name;
                    ++total;
                    if (got == std::string(1, c.letter)) ++read;
                }
            }
        }
        std::printf("'%c': %d of %d read as the letter alone\n", c.letter, read, total);
    }
}

// The serifless fonts thin every 'U' and 'V' to one stroke: these templates take them.
TEST(RenderedUVW, OneStrokeTemplatesTakeTheSeriflessFonts) {
    for (const char* font : kFonts) {
        for (int height : kHeights) {
            ASSERT_TRUE(PrepareRendered("letters", font, height, 'U', kPaints[0]));
            EXPECT_EQ("0/0/2", fixtures::SkeletonClass()) << font << " h" << height;
            EXPECT_EQ(1, MatchU_H0J0E2_1()) << font << " h" << height;
            EXPECT_EQ(2, IsLetterU());
            ASSERT_TRUE(PrepareRendered("letters", font, height, 'V', kPaints[0]));
            EXPECT_EQ(1, MatchV_H0J0E2_1()) << font << " h" << height;
            EXPECT_EQ(2, IsLetterV());
        }
    }
}

//--- Look-alikes refused by both heads

struct LookAlike {
    const char* dir;
    char c;
};

void PrintTo(const LookAlike& l, std::ostream* os) {
    *os << l.dir << " '" << l.c << "'";
}

const LookAlike kLookAlikes[] = {
    {"letters", 'U'},       // refused by 'V': a flat, wide bottom
    {"letters", 'V'},       // refused by 'U': its stroke is not a bowl
    {"letters", 'W'},       // refused by 'V': too many arms
    {"digits", '0'},        // a hole
    {"letters-bowls", 'O'}, // a hole
    {"letters", 'Y'},       // arms merge into a stem
    {"letters", 'M'},       // the 'V' hangs between two uprights
    {"letters", 'N'},       {"letters", 'H'},
};

class LookAlikes : public ::testing::TestWithParam<LookAlike> {};

TEST_P(LookAlikes, RefusedByTheHeadsOfOtherLetters) {
    const LookAlike& l = GetParam();
    for (const char* font : kFonts) {
        for (int height : kHeights) {
            for (const Paint& paint : kPaints) {
                char name[160];
                std::snprintf(name, sizeof name, "%s/%s-h%d-%c.pgm", l.dir, font, height, l.c);
                if (std::FILE* f =
                        std::fopen((std::string(QENTA_SOURCE_DIR) + "/tests/fixtures/glyphs/" + name).c_str(), "rb")) {
                    std::fclose(f);
                } else {
                    continue; // not rendered at this height
                }
                ASSERT_TRUE(PrepareRendered(l.dir, font, height, l.c, paint)) << name;
                if (l.c != 'U') EXPECT_EQ(0, IsLetterU()) << name << " " << paint.name;
                if (l.c != 'V') EXPECT_EQ(0, IsLetterV()) << name << " " << paint.name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Glyphs, LookAlikes, ::testing::ValuesIn(kLookAlikes),
                         [](const ::testing::TestParamInfo<LookAlike>& info) {
                             return std::string(info.param.dir) == "digits" ? std::string("Digit") + info.param.c
                                                                            : std::string("Letter") + info.param.c;
                         });

//--- The arm-length gate of 'V' on run counts set by hand

struct ArmCase {
    const char* what;
    const char* runs; // ink runs of rows 1..H of the filled glyph, one digit a row
    int rejected;
};

void PrintTo(const ArmCase& c, std::ostream* os) {
    *os << c.what;
}

const ArmCase kArmCases[] = {
    {"arms down to the last rows", "222222222222", 0},
    {"arms merge below the upper third", "222221111111", 0},
    {"lowest pair starts in row 3 of 12, above 12/3", "222211111111", 1},
    {"two-run rows never paired, 9 rows", "212121212", 1},
    {"two-run rows never paired, 8 rows", "21212121", 0},
    {"no two-run rows, 3 rows", "111", 0},
    {"a lone pair at the bottom counts", "111111111122", 0},
};

class VArmLength : public ::testing::TestWithParam<ArmCase> {};

TEST_P(VArmLength, RejectsArmsThatMergeTooHigh) {
    const ArmCase& c = GetParam();
    std::memset(RowRunCounts, 0, sizeof RowRunCounts);
    GlyphRows = static_cast<std::int16_t>(std::strlen(c.runs));
    for (int r = 0; r < GlyphRows; ++r) RowRunCounts[r] = static_cast<std::uint8_t>(c.runs[r] - '0');
    EXPECT_EQ(c.rejected, RejectVByArmLength());
}

INSTANTIATE_TEST_SUITE_P(Profiles, VArmLength, ::testing::ValuesIn(kArmCases));

} // namespace
} // namespace qenta::QENTA_GEOMETRY
