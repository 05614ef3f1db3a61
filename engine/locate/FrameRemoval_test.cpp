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
    char digit;
    int height; // rows of the font's '0'
    int gap;    // blank pixels between digit and frame
    int frame;  // frame thickness
    int margin; // paper around the frame inside the loaded box
};

void PrintTo(const Framed& f, std::ostream* os) {
    *os << "'" << f.digit << "' h" << f.height << " gap " << f.gap << " frame " << f.frame << " margin " << f.margin;
}

// Paints the digit at (top, left) of its ink box; answers that box.
Box PaintDigit(char digit, int height, int top, int left) {
    const CoverageImage glyph = fixtures::RenderedChar(digit, "dejavu-sans-bold", height);
    const Box ink = fixtures::CoverageInkBox(glyph);
    fixtures::PasteCoverage(glyph, top - ink.top, left - ink.left, kInk, kPaper);
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
            static_cast<std::int16_t>(left + ink.right - ink.left),
            static_cast<std::int16_t>(top + ink.bottom - ink.top)};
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

// The bare digit as the loader and the crop give it.
fixtures::GlyphText BareDigit(char digit, int height) {
    fixtures::ResetLineImages(kPaper);
    const Box ink = PaintDigit(digit, height, 60, 60);
    LoadBox(Grow(ink, 1));
    return fixtures::DumpGlyph(false);
}

int CountInk(const fixtures::GlyphText& a) {
    int n = 0;
    for (const auto& row : a)
        for (char ch : row)
            if (ch != '.') ++n;
    return n;
}

int CountDifferences(const fixtures::GlyphText& a, const fixtures::GlyphText& b) {
    printf("dims %zux%zu vs %zux%zu ink %d vs %d\n", a.size(), a.empty() ? 0 : a[0].size(), b.size(),
           b.empty() ? 0 : b[0].size(), CountInk(a), CountInk(b));
    if (a.size() != b.size() || a.empty() || a[0].size() != b[0].size()) return 1 << 20;
    int n = 0;
    for (std::size_t r = 0; r < a.size(); ++r)
        for (std::size_t c = 0; c < a[r].size(); ++c)
            if (a[r][c] != b[r][c]) ++n;
    return n;
}

class FramedDigitTest : public ::testing::TestWithParam<Framed> {};

TEST_P(FramedDigitTest, LeavesTheBareDigitWhichThenReads) {
    const Framed f = GetParam();
    const fixtures::GlyphText bare = BareDigit(f.digit, f.height);

    fixtures::ResetLineImages(kPaper);
    const Box ink = PaintDigit(f.digit, f.height, 60, 60);
    const Box outer = Grow(ink, f.gap + f.frame);
    fixtures::DrawFrame(outer, f.frame, kInk);
    LoadBox(Grow(outer, f.margin));

    PrepareCheckDigit();
    const fixtures::GlyphText got = fixtures::DumpGlyph(false);
    // A pixel or two at the corners of the digit may go with the trimming.
    EXPECT_LE(CountDifferences(got, bare), 12) << "got:\n"
                                               << fixtures::ToString(got) << "\nbare:\n"
                                               << fixtures::ToString(bare);
    ASSERT_GT(RecognizeChar(CHAR_DIGITS), 0);
    EXPECT_EQ(CandidateText[0], f.digit) << CandidateText;
}

const Framed kFramed[] = {
    {'0', 34, 4, 2, 1}, {'3', 34, 4, 2, 0}, {'7', 34, 3, 2, 2}, {'8', 40, 4, 2, 1},
    {'5', 40, 5, 3, 1}, {'2', 46, 4, 2, 2}, {'9', 46, 4, 3, 0}, {'6', 30, 3, 2, 1},
};

INSTANTIATE_TEST_SUITE_P(Sizes, FramedDigitTest, ::testing::ValuesIn(kFramed));

TEST(FrameRemoval, DigitWithoutFrameIsLeftAlone) {
    for (char digit : std::string("0123456789")) {
        const fixtures::GlyphText bare = BareDigit(digit, 34);
        PrepareCheckDigit();
        const fixtures::GlyphText got = fixtures::DumpGlyph(false);
        EXPECT_LE(CountDifferences(got, bare), 4) << digit << "\n" << fixtures::ToString(got);
        ASSERT_GT(RecognizeChar(CHAR_DIGITS), 0) << digit;
        EXPECT_EQ(CandidateText[0], digit);
    }
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
