// The whole digit classifier on digits rendered from bold sans-serif fonts, loaded
// from a gray image through the character reader's own steps.
//
// Fixtures: tests/fixtures/glyphs/digits, written by tools/render_digits.cpp (fonts,
// FreeType version and pixel sizes in MANIFEST.txt there). Each glyph is painted
// dark on light and light on dark and must give the recorded result both ways.
#include "engine/glyph/Digits.h"
#include "engine/glyph/GlyphGrid.h"
#include "tests/support/GlyphPipeline.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::PrepareResult;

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

// Per glyph: the digits whose heads accept, then "/" and the list ClassifyDigit
// leaves after its tie-break when that differs; "!" when the glyph is rejected
// before classification.
struct Expectation {
    const char* font;
    int height; // rows of the font's '0'
    const char* digits[10];
};

// Shapes the tests were not made for, kept as recorded results:
// - Liberation Sans '1' (both widths) has a foot bar, and at some sizes its flag
//   thins to a hook over the stem. That skeleton is a '2' as well (hook at the top,
//   junction in the base, class 0/1/3), and the tie-break gives '1' with '2' to the
//   '2' by rule.
// - DejaVu Sans '4' at 46 rows: its crossbar sits low, so the crossbar junction
//   falls into cell 23 of the 5 by 5 zones, which no closed-'4' template of class
//   1/2/2 lists.
const Expectation kExpected[] = {
    {"dejavu-sans-bold", 26, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-bold", 30, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-bold", 34, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-bold", 40, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-bold", 44, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-bold", 46, {"0", "1", "2", "3", "", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-bold", 52, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-bold", 58, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 26, {"0", "12/2", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 30, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 34, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 40, {"0", "12/2", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 44, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 46, {"0", "12/2", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 52, {"0", "12/2", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-bold", 58, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 26, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 30, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 34, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 40, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 44, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 46, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 52, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"dejavu-sans-condensed-bold", 58, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 26, {"0", "12/2", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 30, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 34, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 40, {"0", "12/2", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 44, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 46, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 52, {"0", "12/2", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"liberation-sans-narrow-bold", 58, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
};

// Runs the ten heads again on the prepared glyph (after ClassifyDigit, which keeps
// only the tie-break's list) and names the digits they accept.
std::string AcceptingHeads() {
    std::int16_t (*const heads[10])() = {IsDigit0, IsDigit1, IsDigit2, IsDigit3, IsDigit4,
                                         IsDigit5, IsDigit6, IsDigit7, IsDigit8, IsDigit9};
    std::string accepted;
    for (int i = 0; i < 10; ++i) {
        if (heads[i]() != 0) accepted += static_cast<char>('0' + i);
    }
    ClearMarks(MARK_CHORD);
    return accepted;
}

std::string ReadRendered(const char* font, int height, char digit, const Paint& paint) {
    char name[96];
    std::snprintf(name, sizeof name, "digits/%s-h%d-%c.pgm", font, height, digit);
    const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 20, 20, paint.ink, paint.paper);
    if (fixtures::PrepareGlyphFromGray(box, paint.polarity, paint.threshold) != PrepareResult::Ready) return "!";
    const std::string list = fixtures::ReadDigitCandidates();
    const std::string heads = AcceptingHeads();
    return heads == list ? list : heads + "/" + list;
}

TEST(DigitsRendered, BoldSansDigitsGiveTheirRecordedCandidates) {
    int readRight = 0;
    int total = 0;
    for (const Expectation& row : kExpected) {
        for (int d = 0; d < 10; ++d) {
            const char digit = static_cast<char>('0' + d);
            for (const Paint& paint : kPaints) {
                const std::string got = ReadRendered(row.font, row.height, digit, paint);
                EXPECT_EQ(got, row.digits[d])
                    << row.font << " " << row.height << " rows, '" << digit << "', " << paint.name;
                ++total;
                // Read right: the list after the tie-break is exactly this digit.
                const std::string list = got.substr(got.find('/') + 1);
                if (list == std::string(1, digit)) ++readRight;
            }
        }
    }
    std::printf("digits read right: %d of %d (%.1f %%)\n", readRight, total, 100.0 * readRight / total);
    RecordProperty("read_right", readRight);
    RecordProperty("total", total);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
