// The letter tests 'U', 'V' and 'W': rendered glyphs of four bold sans-serif fonts at
// several heights and both polarities through the reader's own steps, the look-alikes
// their heads refuse, and the row gates of 'V' and 'W' on run profiles set by hand.
//
// Fixtures: tests/fixtures/glyphs/letters/<font>-h<height>-<letter>.pgm (MANIFEST-UVW.txt
// and MANIFEST-KMXY.txt there), digits/ and letters-bowls/ for the look-alikes.
#include "engine/glyph/Conditions.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/letters/LettersUVW.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/LetterFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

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

//--- Rendered 'U', 'V' and 'W': the whole classifier's candidate list

// Glyphs that do not read as their own letter alone, with what ClassifyLetter lists
// for them in both polarities:
// - DejaVu Sans Bold 'W' at 26 rows: thinned to one stroke whose end points fall
//   outside the zones and box edges of both one-stroke templates.
struct Miss {
    const char* font;
    int height;
    char letter;
    const char* candidates;
};

const Miss kMisses[] = {{"dejavu-sans-bold", 26, 'W', ""}};

std::string ExpectedCandidates(const char* font, int height, char letter) {
    for (const Miss& m : kMisses) {
        if (std::strcmp(m.font, font) == 0 && m.height == height && m.letter == letter) return m.candidates;
    }
    return std::string(1, letter);
}

TEST(RenderedUVW, EveryFontSizeAndPolarityGivesTheRecordedCandidates) {
    for (char letter : {'U', 'V', 'W'}) {
        int read = 0, total = 0;
        for (const char* font : kFonts) {
            for (int height : kHeights) {
                for (const Paint& paint : kPaints) {
                    ASSERT_TRUE(PrepareRendered("letters", font, height, letter, paint)) << font << " h" << height;
                    const std::string got = fixtures::ReadLetterCandidates();
                    EXPECT_EQ(ExpectedCandidates(font, height, letter), got)
                        << font << " h" << height << " '" << letter << "' " << paint.name;
                    ++total;
                    if (got == std::string(1, letter)) ++read;
                }
            }
        }
        std::printf("'%c': %d of %d read as the letter alone\n", letter, read, total);
    }
}

//--- Which template takes which rendered glyph

using notation::TemplateFunction;

// Every template of a letter, in the order its head tries them across the classes.
const std::vector<TemplateFunction> kTemplatesU = {MatchU_H0J1E3_1, MatchU_H0J1E3_2, MatchU_H0J2E4_1, MatchU_H0J0E2_1};
const std::vector<TemplateFunction> kTemplatesV = {MatchV_H0J0E2_1, MatchV_H0J0E2_2, MatchV_H0J0E2_3,
                                                   MatchV_H0J0E2_4, MatchV_H0J2E4_1, MatchV_H0J1E3_1,
                                                   MatchV_H0J1E3_2, MatchV_H0J1E3_3, MatchV_H0J3E5_1};
const std::vector<TemplateFunction> kTemplatesW = {
    MatchW_H0J2E4_1, MatchW_H0J2E4_2, MatchW_H0J2E4_3, MatchW_H0J2E4_4, MatchW_H0J2E4_5, MatchW_H0J2E4_6,
    MatchW_H0J2E4_7, MatchW_H0J2E4_8, MatchW_H0J0E2_1, MatchW_H0J0E2_2, MatchW_H0J1E3_1, MatchW_H0J1E3_2,
    MatchW_H0J1E3_3, MatchW_H0J3E5_1, MatchW_H0J3E5_2, MatchW_H0J3E5_3, MatchW_H0J3E5_4, MatchW_H0J3E5_5,
    MatchW_H0J4E6_1, MatchW_H0J4E6_2, MatchW_H0J4E6_3, MatchW_H0J4E6_4, MatchW_H0J4E6_5, MatchW_H0J5E7_1,
    MatchW_H0J5E7_2, MatchW_H0J6E8_1, MatchW_H1J2E2_1, MatchW_H1J1E1_1, MatchW_H2J6E4_1};

TemplateFunction FirstFitting(const std::vector<TemplateFunction>& templates) {
    for (TemplateFunction t : templates) {
        if (t() != 0) return t;
    }
    return nullptr;
}

struct TemplateCase {
    const char* font;
    int height;
    char letter;
    const char* skeletonClass; // holes/junctions/ends
    TemplateFunction first;    // the first template of the letter that fits
};

void PrintTo(const TemplateCase& c, std::ostream* os) {
    *os << c.font << " h" << c.height << " '" << c.letter << "'";
}

const TemplateCase kTemplateCases[] = {
    {"dejavu-sans-bold", 34, 'U', "0/0/2", MatchU_H0J0E2_1},
    {"liberation-sans-narrow-bold", 58, 'U', "0/0/2", MatchU_H0J0E2_1},
    {"liberation-sans-bold", 26, 'V', "0/0/2", MatchV_H0J0E2_1},
    {"dejavu-sans-condensed-bold", 46, 'V', "0/0/2", MatchV_H0J0E2_1},
    {"dejavu-sans-bold", 46, 'W', "0/0/2", MatchW_H0J0E2_2},
    {"liberation-sans-narrow-bold", 26, 'W', "0/2/4", MatchW_H0J2E4_4},
    {"liberation-sans-narrow-bold", 34, 'W', "0/1/3", MatchW_H0J1E3_1},
    {"dejavu-sans-bold", 26, 'W', "0/0/2", nullptr},
};

class RenderedTemplates : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(RenderedTemplates, FirstFittingTemplateOfTheLetter) {
    const TemplateCase& c = GetParam();
    ASSERT_TRUE(PrepareRendered("letters", c.font, c.height, c.letter, kPaints[0]));
    EXPECT_EQ(c.skeletonClass, fixtures::SkeletonClass());
    const std::vector<TemplateFunction>& templates = c.letter == 'U'   ? kTemplatesU
                                                     : c.letter == 'V' ? kTemplatesV
                                                                       : kTemplatesW;
    const TemplateFunction got = FirstFitting(templates);
    EXPECT_EQ(c.first, got) << "template " << (std::find(templates.begin(), templates.end(), got) - templates.begin())
                            << " of the letter fits first";
}

INSTANTIATE_TEST_SUITE_P(Glyphs, RenderedTemplates, ::testing::ValuesIn(kTemplateCases));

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
    {"letters", 'W'},       // refused by 'U' and 'V': too many arms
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
                if (l.c != 'U') {
                    EXPECT_EQ(0, IsLetterU()) << name << " " << paint.name;
                }
                if (l.c != 'V') {
                    EXPECT_EQ(0, IsLetterV()) << name << " " << paint.name;
                }
                if (l.c != 'W') {
                    EXPECT_EQ(0, IsLetterW()) << name << " " << paint.name;
                }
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

//--- The row gate of 'W' on a rendered 'W' whose run counts are then set by hand

struct WRowCase {
    const char* what;
    int tripleRows[3]; // 1-based rows given three runs, every other row one
    std::int16_t expected;
};

void PrintTo(const WRowCase& c, std::ostream* os) {
    *os << c.what;
}

const WRowCase kWRowCases[] = {
    {"three inner rows", {2, 10, 20}, 2},
    {"the first row does not count", {1, 10, 20}, 0},
    {"the last row does not count", {2, 10, -1}, 0}, // -1: the glyph's last row
};

class WRowGate : public ::testing::TestWithParam<WRowCase> {};

TEST_P(WRowGate, CountsRowsOfThreeRunsBetweenTheFirstAndTheLast) {
    const WRowCase& c = GetParam();
    ASSERT_TRUE(PrepareRendered("letters", "liberation-sans-bold", 46, 'W', kPaints[0]));
    ASSERT_EQ(2, IsLetterW());
    for (int r = 0; r < GlyphRows; ++r) RowRunCounts[r] = 1;
    for (int row : c.tripleRows) RowRunCounts[(row < 0 ? GlyphRows : row) - 1] = 3;
    EXPECT_EQ(c.expected, IsLetterW());
}

INSTANTIATE_TEST_SUITE_P(Profiles, WRowGate, ::testing::ValuesIn(kWRowCases));

TEST(WRowGate, GlyphsOfTwoRowsOrFewerAreRefusedBeforeTheProfile) {
    for (int rows : {1, 2}) {
        std::memset(RowRunCounts, 3, sizeof RowRunCounts);
        GlyphRows = static_cast<std::int16_t>(rows);
        EXPECT_EQ(0, IsLetterW()) << rows << " rows";
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
