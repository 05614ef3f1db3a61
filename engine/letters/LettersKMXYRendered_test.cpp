// The letters 'K', 'M', 'X' and 'Y' rendered from bold sans-serif fonts, read through
// the character reader's own steps (gray load, crop, thinning, features) and the
// whole letter classifier.
//
// Fixtures: tests/fixtures/glyphs/letters/<font>-h<height>-<letter>.pgm, written by
// tools/render_glyphs.cpp (fonts, FreeType version and pixel sizes in
// MANIFEST-KMXY.txt there). Each glyph is painted dark on light and light on dark and
// must give the recorded candidate list both ways.
#include "engine/glyph/GlyphGrid.h"
#include "engine/letters/LetterClassifier.h"
#include "tests/support/GlyphPipeline.h"
#include "tests/support/LetterFixtures.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::PrepareResult;
using fixtures::ReadLetterCandidates;

struct Paint {
    const char* name;
    std::uint8_t ink;
    std::uint8_t paper;
    std::uint8_t polarity;
    std::uint8_t threshold; // half way between ink and paper
};

const Paint kPaints[] = {
    {"dark on light", 30, 200, POLARITY_INK_DARKER, 115},
    {"light on dark", 220, 50, POLARITY_INK_BRIGHTER, 135},
};

const char kLetters[] = "KMXY";

// Per glyph: the candidate list ClassifyLetter leaves (LetterCandidates in slot order),
// "" for none, "!" when the glyph is given up before classification.
struct Expectation {
    const char* font;
    int height; // rows of the font's '0'
    const char* candidates[4];
};

// Shapes the templates were not made for, kept as recorded results:
// - DejaVu Sans Condensed 'M' at 30 and 46 rows: its V ends at half height, so the
//   one junction (class 0/1/3) falls into cell 12 of the 5 by 5 zones, which no 'M'
//   template of that class lists.
// - Some 'X's thin to two junctions one above the other, which a two-junction
//   'N' template also takes: the pair "XN" is left for the tie-break.
// The letters whose tests are still to be built answer 0, so lists may grow as they come.
const Expectation kExpected[] = {
    {"dejavu-sans-bold", 26, {"K", "M", "X", "Y"}},
    {"dejavu-sans-bold", 30, {"K", "M", "X", "Y"}},
    {"dejavu-sans-bold", 34, {"K", "M", "XN", "Y"}},
    {"dejavu-sans-bold", 40, {"K", "M", "XN", "Y"}},
    {"dejavu-sans-bold", 46, {"K", "M", "X", "Y"}},
    {"dejavu-sans-bold", 52, {"K", "M", "X", "Y"}},
    {"dejavu-sans-bold", 58, {"K", "M", "X", "Y"}},
    {"liberation-sans-bold", 26, {"K", "M", "XN", "Y"}},
    {"liberation-sans-bold", 30, {"K", "M", "X", "Y"}},
    {"liberation-sans-bold", 34, {"K", "M", "X", "Y"}},
    {"liberation-sans-bold", 40, {"K", "M", "X", "Y"}},
    {"liberation-sans-bold", 46, {"K", "M", "X", "Y"}},
    {"liberation-sans-bold", 52, {"K", "M", "X", "Y"}},
    {"liberation-sans-bold", 58, {"K", "M", "X", "Y"}},
    {"dejavu-sans-condensed-bold", 26, {"K", "M", "X", "Y"}},
    {"dejavu-sans-condensed-bold", 30, {"K", "", "XN", "Y"}},
    {"dejavu-sans-condensed-bold", 34, {"K", "M", "X", "Y"}},
    {"dejavu-sans-condensed-bold", 40, {"K", "M", "X", "Y"}},
    {"dejavu-sans-condensed-bold", 46, {"K", "", "X", "Y"}},
    {"dejavu-sans-condensed-bold", 52, {"K", "M", "XN", "Y"}},
    {"dejavu-sans-condensed-bold", 58, {"K", "M", "X", "Y"}},
    {"liberation-sans-narrow-bold", 26, {"K", "M", "X", "Y"}},
    {"liberation-sans-narrow-bold", 30, {"K", "M", "XN", "Y"}},
    {"liberation-sans-narrow-bold", 34, {"K", "M", "XN", "Y"}},
    {"liberation-sans-narrow-bold", 40, {"K", "M", "XN", "Y"}},
    {"liberation-sans-narrow-bold", 46, {"K", "M", "X", "Y"}},
    {"liberation-sans-narrow-bold", 52, {"K", "M", "X", "Y"}},
    {"liberation-sans-narrow-bold", 58, {"K", "M", "X", "Y"}},
};

void PrintTo(const Expectation& e, std::ostream* os) {
    *os << e.font << " h" << e.height;
}

std::string ReadRendered(const Expectation& e, char letter, const Paint& paint) {
    char name[128];
    std::snprintf(name, sizeof name, "letters/%s-h%d-%c.pgm", e.font, e.height, letter);
    const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, paint.ink, paint.paper);
    if (fixtures::PrepareGlyphFromGray(box, paint.polarity, paint.threshold) != PrepareResult::Ready) return "!";
    return ReadLetterCandidates();
}

class RenderedKMXY : public ::testing::TestWithParam<Expectation> {};

TEST_P(RenderedKMXY, GivesTheRecordedCandidatesInBothPolarities) {
    const Expectation& e = GetParam();
    for (int k = 0; k < 4; ++k) {
        for (const Paint& paint : kPaints) {
            EXPECT_EQ(e.candidates[k], ReadRendered(e, kLetters[k], paint))
                << e.font << " h" << e.height << " '" << kLetters[k] << "' " << paint.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, RenderedKMXY, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<Expectation>& info) {
                             std::string name = std::string(info.param.font) + "_h" + std::to_string(info.param.height);
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

} // namespace
} // namespace qenta::QENTA_GEOMETRY
