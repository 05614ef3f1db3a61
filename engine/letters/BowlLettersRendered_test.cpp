// The letter classifier on the bowl and round letters rendered from bold sans-serif
// fonts, loaded from a gray image through the character reader's own steps, and on
// their look-alikes among the digits and letters.
//
// Fixtures: tests/fixtures/glyphs/letters-bowls and .../digits, written by
// tools/render_glyphs.cpp (fonts, FreeType version and pixel sizes in MANIFEST.txt
// there). Each glyph is painted dark on light and light on dark and must give the
// recorded candidates both ways.
#include "engine/glyph/GlyphGrid.h"
#include "engine/letters/LetterClassifier.h"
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

const char kLetters[] = "ABCDGOPQR";
const char kLookAlikes[] = "068E"; // '0' to 'O' and 'D', '6' to 'G', '8' and 'E' to 'B'

// Per glyph: the letters whose heads accept, then "/" and the list ClassifyLetter
// leaves after its tie-break when that differs; "!" when the glyph is rejected
// before classification.
struct Expectation {
    const char* font;
    int height; // rows of the font's '0'
    const char* letters[9];
    const char* lookAlikes[4];
};

// Shapes the tests were not made for, kept as recorded results:
// - 'Q' in these fonts has a short tail at the bottom. Most sizes thin to class
//   1/1/1, whose one template wants the tail's end within a column unit of the box's
//   right side (DejaVu's tail ends further left) and the junction in cells 21..23
//   of the 5 by 5 zones (Liberation's tail crosses into the bowl: cell 17).
// - Liberation Sans 'R' at 34 rows: the bowl's right junction falls outside cells
//   11..14.
// - '0' is the same ring as 'O' to the letter tests (the reader tells them apart
//   by the character type it expects); it is never a 'D'.
const Expectation kExpected[] = {
    {"dejavu-sans-bold", 26, {"A", "B", "C", "D", "G", "O", "P", "Q", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-bold", 30, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-bold", 34, {"A", "B", "C", "D", "G", "O", "P", "Q", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-bold", 40, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-bold", 46, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-bold", 52, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-bold", 58, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-bold", 26, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-bold", 30, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-bold", 34, {"A", "B", "C", "D", "G", "O", "P", "", ""}, {"O", "", "", "E"}},
    {"liberation-sans-bold", 40, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-bold", 46, {"A", "B", "C", "D", "G", "O", "P", "Q", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-bold", 52, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-bold", 58, {"A", "B", "C", "D", "G", "O", "P", "Q", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-condensed-bold", 26, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-condensed-bold", 30, {"A", "B", "C", "D", "G", "O", "P", "Q", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-condensed-bold", 34, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-condensed-bold", 40, {"A", "B", "C", "D", "G", "O", "P", "Q", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-condensed-bold", 46, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-condensed-bold", 52, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"dejavu-sans-condensed-bold", 58, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-narrow-bold", 26, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-narrow-bold", 30, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-narrow-bold", 34, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-narrow-bold", 40, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-narrow-bold", 46, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-narrow-bold", 52, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
    {"liberation-sans-narrow-bold", 58, {"A", "B", "C", "D", "G", "O", "P", "", "R"}, {"O", "", "", "E"}},
};

std::string Candidates() {
    std::string text;
    for (int i = 0; i < LetterCandidateCount; ++i) text += static_cast<char>(LetterCandidates[i]);
    return text;
}

// The letters of the non-zero slots: the heads that accepted before the tie-break.
std::string AcceptingHeads() {
    std::string text;
    for (int k = 0; k < LetterSlotCount; ++k) {
        if (LetterSlots[k] != 0) text += static_cast<char>('A' + k % 26);
    }
    return text;
}

std::string ReadRendered(const char* directory, const char* font, int height, char ch, const Paint& paint) {
    char name[128];
    std::snprintf(name, sizeof name, "%s/%s-h%d-%c.pgm", directory, font, height, ch);
    const fixtures::CoverageImage glyph = fixtures::ReadCoveragePgm(name);
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 20, 20, paint.ink, paint.paper);
    if (fixtures::PrepareGlyphFromGray(box, paint.polarity, paint.threshold) != PrepareResult::Ready) return "!";
    LetterCandidateCount = 0;
    ClassifyLetter();
    const std::string list = Candidates();
    const std::string heads = AcceptingHeads();
    return heads == list ? list : heads + "/" + list;
}

TEST(BowlLettersRendered, BoldSansLettersGiveTheirRecordedCandidates) {
    int readRight = 0;
    int total = 0;
    for (const Expectation& row : kExpected) {
        for (int i = 0; i < 9; ++i) {
            const char letter = kLetters[i];
            for (const Paint& paint : kPaints) {
                const std::string got = ReadRendered("letters-bowls", row.font, row.height, letter, paint);
                EXPECT_EQ(got, row.letters[i])
                    << row.font << " " << row.height << " rows, '" << letter << "', " << paint.name;
                ++total;
                // Read right: the list after the tie-break is exactly this letter.
                if (got.substr(got.find('/') + 1) == std::string(1, letter)) ++readRight;
            }
        }
    }
    std::printf("bowl letters read right: %d of %d (%.1f %%)\n", readRight, total, 100.0 * readRight / total);
    RecordProperty("read_right", readRight);
    RecordProperty("total", total);
}

TEST(BowlLettersRendered, LookAlikesGiveTheirRecordedCandidates) {
    for (const Expectation& row : kExpected) {
        for (int i = 0; i < 4; ++i) {
            const char ch = kLookAlikes[i];
            const char* directory = ch == 'E' ? "letters-bowls" : "digits";
            for (const Paint& paint : kPaints) {
                EXPECT_EQ(ReadRendered(directory, row.font, row.height, ch, paint), row.lookAlikes[i])
                    << row.font << " " << row.height << " rows, '" << ch << "', " << paint.name;
            }
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
