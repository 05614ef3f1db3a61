// Check-digit frame removal on rendered digits drawn inside printed frames.
#include "engine/glyph/GlyphGrid.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/FrameRemoval.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/LineFixtures.h"

#include <gtest/gtest.h>
#include <string>

namespace qenta::QENTA_GEOMETRY {
namespace {

using fixtures::CoverageImage;

constexpr std::uint8_t kInk = 40;
constexpr std::uint8_t kPaper = 190;
constexpr std::uint8_t kThreshold = 115;

struct Framed {
    const char* font;
    int height; // rows of the font's '0'
    char digit;
    int gap;    // blank pixels between digit and frame
    int frame;  // frame thickness
    int margin; // paper around the frame inside the loaded box
};

void PrintTo(const Framed& f, std::ostream* os) {
    *os << f.font << " h" << f.height << " '" << f.digit << "' gap " << f.gap << " frame " << f.frame << " margin "
        << f.margin;
}

// Paints the digit with its ink box's top-left at (60, 60); answers that box.
Box PaintDigit(const char* font, int height, char digit) {
    const CoverageImage glyph = fixtures::RenderedChar(digit, font, height);
    const Box ink = fixtures::CoverageInkBox(glyph);
    fixtures::PasteCoverage(glyph, 60 - ink.top, 60 - ink.left, kInk, kPaper);
    return {60, 60, static_cast<std::int16_t>(60 + ink.right - ink.left),
            static_cast<std::int16_t>(60 + ink.bottom - ink.top)};
}

Box Grow(const Box& b, int by) {
    return {static_cast<std::int16_t>(b.left - by), static_cast<std::int16_t>(b.top - by),
            static_cast<std::int16_t>(b.right + by), static_cast<std::int16_t>(b.bottom + by)};
}

void LoadBox(const Box& b) {
    ASSERT_EQ(LoadGridFromGray(PackPoint(b.top, b.left), PackPoint(b.bottom, b.right), POLARITY_INK_DARKER, kThreshold),
              0);
    CropGrid();
}

// The digit loaded from a box that holds it with or without its printed frame,
// after the frame removal.
fixtures::GlyphText WithoutFrame(const Framed& f, bool drawFrame) {
    fixtures::ResetLineImages(kPaper);
    const Box outer = Grow(PaintDigit(f.font, f.height, f.digit), f.gap + f.frame);
    if (drawFrame) fixtures::DrawFrame(outer, f.frame, kInk);
    LoadBox(Grow(outer, f.margin));
    PrepareCheckDigit();
    return fixtures::DumpGlyph(false);
}

int CountInk(const fixtures::GlyphText& glyph) {
    int n = 0;
    for (const std::string& row : glyph)
        for (char ch : row)
            if (ch != '.') ++n;
    return n;
}

class FramedDigitTest : public ::testing::TestWithParam<Framed> {};

// The trimming rules may shave a bold digit; whatever they leave, the frame must
// make no difference to it.
TEST_P(FramedDigitTest, ComesOutAsTheDigitWithoutFrameAndReads) {
    const Framed f = GetParam();
    const fixtures::GlyphText unframed = WithoutFrame(f, false);
    const fixtures::GlyphText framed = WithoutFrame(f, true);
    EXPECT_EQ(fixtures::ToString(framed), fixtures::ToString(unframed));
    ASSERT_GT(RecognizeChar(CHAR_DIGITS), 0);
    EXPECT_EQ(CandidateText[0], f.digit) << CandidateText;
}

const Framed kFramed[] = {
    {"dejavu-sans-bold", 26, '3', 4, 2, 1},           {"dejavu-sans-bold", 26, '8', 3, 2, 0},
    {"dejavu-sans-bold", 34, '0', 4, 2, 1},           {"dejavu-sans-bold", 34, '3', 4, 2, 2},
    {"dejavu-sans-bold", 34, '6', 5, 3, 1},           {"dejavu-sans-bold", 40, '8', 4, 2, 1},
    {"dejavu-sans-bold", 46, '5', 4, 3, 0},           {"dejavu-sans-bold", 52, '9', 4, 2, 1},
    {"liberation-sans-bold", 40, '2', 4, 2, 1},       {"liberation-sans-bold", 46, '4', 4, 2, 2},
    {"dejavu-sans-condensed-bold", 34, '0', 3, 2, 1}, {"liberation-sans-narrow-bold", 40, '6', 4, 2, 1},
};

INSTANTIATE_TEST_SUITE_P(SizesAndOffsets, FramedDigitTest, ::testing::ValuesIn(kFramed));

// A bare digit still reads as itself; below the heights at which the trimming rules
// for tall glyphs start, it keeps nearly all of its ink.
TEST(FrameRemoval, DigitWithoutFrameIsLeftAlone) {
    for (int height : {26, 34}) {
        for (char digit : std::string("0123456789")) {
            fixtures::ResetLineImages(kPaper);
            LoadBox(Grow(PaintDigit("dejavu-sans-bold", height, digit), 1));
            const fixtures::GlyphText bare = fixtures::DumpGlyph(false);
            PrepareCheckDigit();
            const fixtures::GlyphText got = fixtures::DumpGlyph(false);
            if (height == 26) {
                EXPECT_GE(CountInk(got) * 10, CountInk(bare) * 9) << digit << "\n" << fixtures::ToString(got);
                EXPECT_LE(got.size(), bare.size());
            }
            ASSERT_GT(RecognizeChar(CHAR_DIGITS), 0) << digit << " h" << height;
            EXPECT_EQ(CandidateText[0], digit) << " h" << height;
        }
    }
}

// Tall check digits: a digit drawn twice its rendered size, over 100 rows with its frame.
fixtures::CoverageImage Doubled(const fixtures::CoverageImage& glyph) {
    fixtures::CoverageImage big;
    big.rows = 2 * glyph.rows;
    big.cols = 2 * glyph.cols;
    big.pixels.resize(static_cast<std::size_t>(big.rows) * big.cols);
    for (int r = 0; r < big.rows; ++r)
        for (int c = 0; c < big.cols; ++c)
            big.pixels[static_cast<std::size_t>(r) * big.cols + c] =
                glyph.pixels[static_cast<std::size_t>(r / 2) * glyph.cols + c / 2];
    return big;
}

fixtures::GlyphText TallWithoutFrame(char digit, bool drawFrame, int& rows, int leftSide = 2) {
    fixtures::ResetLineImages(kPaper);
    const CoverageImage glyph = Doubled(fixtures::RenderedChar(digit, "dejavu-sans-condensed-bold", 52));
    const Box ink = fixtures::CoverageInkBox(glyph);
    fixtures::PasteCoverage(glyph, 60 - ink.top, 60 - ink.left, kInk, kPaper);
    const Box outer = Grow({60, 60, static_cast<std::int16_t>(60 + ink.right - ink.left),
                            static_cast<std::int16_t>(60 + ink.bottom - ink.top)},
                           6);
    if (drawFrame) {
        fixtures::DrawFrame(outer, 2, kInk);
        for (int r = outer.top; r <= outer.bottom; ++r)
            for (int c = outer.left; c < outer.left + leftSide; ++c) GrayImage[r][c] = kInk;
    }
    LoadBox(Grow(outer, 1));
    rows = GlyphRows;
    PrepareCheckDigit();
    return fixtures::DumpGlyph(false);
}

// The frame's bottom corner lies beyond row 100 of the grid and is still found.
TEST(FrameRemoval, TallFramedDigitLosesItsBottomLine) {
    for (char digit : std::string("0358")) {
        int framedRows = 0;
        int bareRows = 0;
        const fixtures::GlyphText unframed = TallWithoutFrame(digit, false, bareRows);
        const fixtures::GlyphText framed = TallWithoutFrame(digit, true, framedRows);
        ASSERT_GT(framedRows, 110);
        EXPECT_EQ(fixtures::ToString(framed), fixtures::ToString(unframed)) << digit;
    }
}

// A glyph over 100 rows whose frame shows only its right side: that side's bottom
// corner, found at row 112, marks the bottom line for erasing.
TEST(FrameRemoval, BottomCornerBeyondRow100IsTaken) {
    constexpr int kRows = 115;
    constexpr int kCols = 40;
    fixtures::GlyphText rows(kRows, std::string(kCols, '.'));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const bool line = (r == 3 || r == 4 || r == 113 || r == 114) && c >= 2 && c <= 38;
            const bool side = r >= 3 && c >= 37 && c <= 38;
            const bool stroke = r >= 10 && r <= 112 && c >= 15 && c <= 22;
            if (line || side || stroke) rows[r][c] = '#';
        }
    }
    fixtures::LoadGlyph(rows);
    RemoveCheckDigitFrame(kCols, kRows);
    // The cut to the widest block of columns moved everything 2 columns left.
    for (int r = 100; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const bool stroke = r <= 112 && c >= 13 && c <= 20;
            if (r == 112 && stroke) continue; // the final rules round the stroke's end
            EXPECT_EQ(GlyphGrid[r][c], stroke ? 1 : 0) << "row " << r << " column " << c;
        }
    }
}

// A 2-pixel frame, 22 columns wide, around a ring that hangs from the frame's top
// line. Both sides find the top corner at row 2; in a glyph under 25 rows the top
// moves up one row, so the top line's second row stays with the ring.
fixtures::GlyphText SmallFramedRing(int height) {
    constexpr int kCols = 22;
    fixtures::GlyphText rows(height, std::string(kCols, '.'));
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const bool frame = r < 2 || r >= height - 2 || c < 2 || c >= kCols - 2;
            const bool ringRow = r >= 2 && r <= height - 6;
            const bool ring = ringRow && c >= 6 && c <= 15 && (c <= 7 || c >= 14 || r <= 3 || r >= height - 7);
            if (frame || ring) rows[r][c] = '#';
        }
    }
    return rows;
}

TEST(FrameRemoval, TopMovesUpOneRowBelow25Rows) {
    for (int height : {24, 25}) {
        fixtures::LoadGlyph(SmallFramedRing(height));
        RemoveCheckDigitFrame(22, height);
        int rowOneInk = 0;
        for (int c = 0; c < GlyphGridSize; ++c) rowOneInk += GlyphGrid[1][c];
        if (height == 24) {
            EXPECT_GT(rowOneInk, 0) << fixtures::ToString(fixtures::DumpGlyph(false));
        } else {
            EXPECT_EQ(rowOneInk, 0) << fixtures::ToString(fixtures::DumpGlyph(false));
        }
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
