// Check-digit frame removal on rendered digits drawn inside printed frames.
#include "engine/glyph/GlyphGrid.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/CharRecognition.h"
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

//--- Hand-set frames, one rule at a time

fixtures::GlyphText BlankGlyph(int rows, int cols) {
    return fixtures::GlyphText(rows, std::string(cols, '.'));
}

// Inks rows r0..r1, columns c0..c1.
void Fill(fixtures::GlyphText& g, int r0, int r1, int c0, int c1) {
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) g[r][c] = '#';
}

// An '0' as a rectangle: bars of `bar` rows, strokes `left` and `right` columns wide.
void Ring(fixtures::GlyphText& g, int top, int bottom, int first, int last, int bar, int left, int right) {
    Fill(g, top, top + bar - 1, first, last);
    Fill(g, bottom - bar + 1, bottom, first, last);
    Fill(g, top, bottom, first, first + left - 1);
    Fill(g, top, bottom, last - right + 1, last);
}

fixtures::GlyphText Removed(const fixtures::GlyphText& g) {
    fixtures::LoadGlyph(g);
    RemoveCheckDigitFrame(static_cast<int>(g[0].size()), static_cast<int>(g.size()));
    return fixtures::DumpGlyph(false);
}

int InkIn(const fixtures::GlyphText& g, int r0, int r1, int c0, int c1) {
    int n = 0;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) n += g[r][c] == '#';
    return n;
}

// A frame's left side between its top line (rows 0-1) and bottom line (rows 28-29),
// around an '0' in columns 9..22. The side's rows are marked as frame where their run
// from the left is under 4 pixels, or under 5 next to a marked row (going down, then
// up); its corners with the lines find both lines, and all of the frame goes. A side 4
// wide throughout is no frame side: its bottom line stays.
TEST(FrameRemoval, LeftSideRunsMarkTheFrame) {
    struct Case {
        const char* name;
        int upperFirst, upperLast; // columns of rows 2..5
        int lowerFirst, lowerLast; // columns of rows 6..27
        bool frameGoes;
    } const cases[] = {
        {"3 wide", 1, 3, 1, 3, true},
        {"4 wide", 1, 4, 1, 4, false},
        {"4 wide above 3 wide", 1, 4, 1, 3, true},
        // Stepping right, the 4-wide part is not reached by the marks growing down.
        {"3 wide above 4 wide", 1, 3, 4, 7, true},
    };
    fixtures::GlyphText digit = BlankGlyph(30, 24);
    Ring(digit, 4, 25, 9, 22, 4, 4, 4);
    for (const Case& c : cases) {
        fixtures::GlyphText g = digit;
        Fill(g, 0, 1, 0, 23);
        Fill(g, 28, 29, 0, 23);
        Fill(g, 2, 5, c.upperFirst, c.upperLast);
        Fill(g, 6, 27, c.lowerFirst, c.lowerLast);
        const fixtures::GlyphText out = Removed(g);
        const std::string shown = std::string(c.name) + "\n" + fixtures::ToString(out);
        if (c.frameGoes) {
            EXPECT_EQ(InkIn(out, 0, 29, 0, 8), 0) << shown;
            EXPECT_EQ(InkIn(out, 0, 3, 0, 23) + InkIn(out, 26, 29, 0, 23), 0) << shown;
            // The final rules round the digit's outer corners, in rows 4 and 25.
            EXPECT_EQ(InkIn(out, 5, 24, 0, 23), InkIn(digit, 5, 24, 0, 23)) << shown;
        } else {
            EXPECT_GT(InkIn(out, 28, 29, 0, 23), 0) << shown;
        }
    }
}

// A top line over the left half (rows 0-1) and a left side (columns 0-1) around an '0'
// whose top bar starts at row 4: the side's corner puts the top at row 2, and no right
// side confirms it. Over 42 rows, row top + 2 = 4 loses its right half as well.
TEST(FrameRemoval, UnconfirmedTopTakesOneRowMoreOver42Rows) {
    for (int height : {42, 43}) {
        fixtures::GlyphText g = BlankGlyph(height, 24);
        Fill(g, 0, 1, 0, 11);
        Fill(g, 2, height - 1, 0, 1);
        Ring(g, 4, height - 2, 6, 23, 4, 4, 4);
        const fixtures::GlyphText out = Removed(g);
        EXPECT_EQ(InkIn(out, 4, 4, 12, 23), height == 42 ? 11 : 0) << height << " rows\n" << fixtures::ToString(out);
    }
}

// Row 0 far fuller than row 1 is a remnant of the top line: rows 0 and 1 go when the
// difference exceeds 15, or 5 while row 1 holds fewer than 5 pixels. Under an '0' in
// rows 2..25; the glyph is 26 rows high, so no rule for taller glyphs takes part.
TEST(FrameRemoval, JumpInInkFromRowZeroToRowOne) {
    struct Case {
        int row0, row1; // ink pixels
        bool cleared;
    } const cases[] = {
        {22, 6, true}, {21, 6, false}, {10, 4, true}, {9, 4, false}, {11, 5, false},
    };
    for (const Case& c : cases) {
        fixtures::GlyphText g = BlankGlyph(26, 26);
        Fill(g, 0, 0, 2, 1 + c.row0);
        Fill(g, 1, 1, 10, 9 + c.row1);
        Ring(g, 2, 25, 0, 25, 4, 4, 4);
        const fixtures::GlyphText out = Removed(g);
        EXPECT_EQ(InkIn(out, 0, 1, 0, 25), c.cleared ? 0 : c.row0 + c.row1) << c.row0 << " over " << c.row1;
    }
}

// An '8'-like digit 14 columns wide and a bar 8 columns away, joined by a 3-row line at
// the top: between rows 4 and 23 (the rows the rule counts) they are two blocks of
// columns. The bar goes, with the joining rows, when its ink is under half the digit's
// (right) or the digit's is more than twice its own (left), and fewer than 6 rows show
// only one of the two. The digit holds 124 pixels there, a bar of 3 columns 60.
TEST(FrameRemoval, SideBlockBesideTheDigit) {
    struct Case {
        const char* name;
        bool right;   // the bar right of the digit
        int width;    // of the bar
        int gapRows;  // rows 10.. without the bar
        int widening; // pixels added left of the bar from row 12
        bool cleared;
    } const cases[] = {
        {"right bar", true, 3, 0, 0, true},
        {"right bar, 5 rows missing", true, 3, 5, 0, true},
        {"right bar, 6 rows missing", true, 3, 6, 0, false},
        {"right bar 4 wide", true, 4, 0, 0, false},
        {"right bar of 61 pixels", true, 3, 0, 1, true},
        {"right bar of 62 pixels", true, 3, 0, 2, false},
        {"left bar", false, 3, 0, 0, true},
        {"left bar, 6 rows missing", false, 3, 6, 0, false},
    };
    constexpr int kRows = 28;
    constexpr int kDigit = 14;
    constexpr int kApart = 8;
    for (const Case& c : cases) {
        const int cols = kDigit + kApart + c.width;
        const int digit = c.right ? 0 : c.width + kApart;
        const int bar = c.right ? kDigit + kApart : 0;
        fixtures::GlyphText g = BlankGlyph(kRows, cols);
        Ring(g, 0, kRows - 1, digit, digit + kDigit - 1, 3, 3, 3);
        Fill(g, kRows / 2 - 1, kRows / 2 + 1, digit, digit + kDigit - 1);
        Fill(g, 0, 2, 0, cols - 1);
        Fill(g, 0, 9, bar, bar + c.width - 1);
        Fill(g, 10 + c.gapRows, kRows - 1, bar, bar + c.width - 1);
        if (c.widening > 0) Fill(g, 12, 11 + c.widening, bar - 1, bar - 1);
        const fixtures::GlyphText out = Removed(g);
        const int barInk = InkIn(out, 0, kRows - 1, bar, bar + c.width - 1);
        if (c.cleared) {
            EXPECT_EQ(barInk, 0) << c.name << "\n" << fixtures::ToString(out);
            EXPECT_EQ(InkIn(out, 0, 2, 0, cols - 1), 0) << c.name;
        } else {
            EXPECT_GT(barInk, 0) << c.name << "\n" << fixtures::ToString(out);
        }
    }
}

// Columns inked over all middle rows at the sides of an '0' (bars of 4 rows): more than
// 5 of them from its left edge lose 3 columns, more than 6 up to its right edge lose 4,
// in a glyph over 15 columns wide and over 26 rows high (drawn from row 4).
TEST(FrameRemoval, SolidBarsAtTheSides) {
    struct Case {
        int left, right; // stroke widths
        int cols, rows;  // of the '0'
        bool leftCut, rightCut;
    } const cases[] = {
        {6, 7, 24, 30, true, true},   {5, 7, 24, 30, false, true},  {6, 6, 24, 30, true, false},
        {6, 7, 24, 27, true, true},   {6, 7, 24, 26, false, false}, {6, 7, 16, 30, true, true},
        {6, 7, 15, 30, false, false},
    };
    for (const Case& c : cases) {
        fixtures::GlyphText g = BlankGlyph(4 + c.rows, c.cols);
        Ring(g, 4, 3 + c.rows, 0, c.cols - 1, 4, c.left, c.right);
        const fixtures::GlyphText out = Removed(g);
        const int middle = 4 + c.rows / 2;
        EXPECT_EQ(InkIn(out, middle, middle, 0, 2), c.leftCut ? 0 : 3)
            << c.left << "/" << c.right << ", " << c.cols << " x " << c.rows << "\n"
            << fixtures::ToString(out);
        EXPECT_EQ(InkIn(out, middle, middle, c.cols - 4, c.cols - 1), c.rightCut ? 0 : 4)
            << c.left << "/" << c.right << ", " << c.cols << " x " << c.rows;
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
