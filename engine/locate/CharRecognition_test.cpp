// Recognition of one character box, the candidate list, the glyph loading from the
// edge map, the plausibility of retried glyphs and the retry loops.
#include "engine/glyph/Digits.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/LineTable.h"
#include "tests/support/GlyphFixtures.h"
#include "tests/support/LineFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace qenta::QENTA_GEOMETRY {
namespace {

//--- Candidates

TEST(CollectCandidates, DigitsFirstThenLetters) {
    DigitCandidates[0] = '3';
    DigitCandidates[1] = '8';
    DigitCandidateCount = 2;
    LetterCandidates[0] = 'B';
    LetterCandidateCount = 1;
    CollectCandidates();
    EXPECT_STREQ(CandidateText, "38B");
    EXPECT_EQ(CandidateCount, 3);
}

TEST(RecognizeChar, EmptyGlyphIsRejectedBeforeClassification) {
    DigitCandidates[0] = '7';
    DigitCandidateCount = 1;
    GlyphClipped = 1;
    GlyphRows = 0;
    GlyphCols = 0;
    EXPECT_EQ(RecognizeChar(CHAR_BOTH), -1);
    EXPECT_EQ(DigitCandidateCount, 1) << "the candidate lists stay as they were";
    EXPECT_EQ(GlyphClipped, 0) << "no clipped flag from an earlier glyph";
}

TEST(RecognizeChar, GlyphTheThinningRejectsLeavesTheListsAlone) {
    DigitCandidates[0] = '7';
    DigitCandidateCount = 1;
    fixtures::LoadGlyph({"#####", "#####"}); // far too flat for a character
    EXPECT_EQ(RecognizeChar(CHAR_DIGITS), -1);
    EXPECT_EQ(DigitCandidateCount, 1);
}

TEST(RecognizeChar, KindChoosesTheTests) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('8');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 40, 190);
    for (int kind : {CHAR_DIGITS, CHAR_LETTERS, CHAR_BOTH}) {
        ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 115), 0);
        CropGrid();
        const int n = RecognizeChar(kind);
        if (kind == CHAR_LETTERS) {
            EXPECT_EQ(DigitCandidateCount, 0);
        } else {
            ASSERT_GT(n, 0);
            EXPECT_EQ(CandidateText[0], '8');
        }
    }
}

//--- Loading a box from the edge map

TEST(LoadCharIntoGrid, BoxesUpTo126RowsAndColumnsLoad) {
    std::memset(BWBuf, 0, sizeof BWBuf);
    for (int r = 0; r < 127; ++r)
        for (int c = 0; c < 127; ++c) BWBuf[10 + r][10 + c] = 1;
    CurrentLine.charBoxes[0] = {10, 10, 135, 135};
    EXPECT_EQ(LoadCharIntoGrid(0), 0);
    EXPECT_EQ(GlyphRows, 126);
    EXPECT_EQ(CountGridInk(), 126 * 126);

    CurrentLine.charBoxes[0] = {10, 10, 49, 136}; // 127 rows
    EXPECT_EQ(LoadCharIntoGrid(0), 1);
    EXPECT_EQ(GlyphRows, 127);
    EXPECT_EQ(GlyphCols, 40);
    CurrentLine.charBoxes[0] = {10, 10, 136, 49}; // 127 columns
    EXPECT_EQ(LoadCharIntoGrid(0), 1);
}

//--- Plausibility of a retried glyph

struct PlausibilityCase {
    const char* name;
    int position;
    int rows;
    float density;
    int retryInk;
    int firstInk;
    int answer;
};

void PrintTo(const PlausibilityCase& c, std::ostream* os) {
    *os << c.name;
}

class PlausibilityTest : public ::testing::TestWithParam<PlausibilityCase> {};

TEST_P(PlausibilityTest, Answers) {
    const PlausibilityCase& c = GetParam();
    GlyphRows = static_cast<std::int16_t>(c.rows);
    RetryInkDensity = c.density;
    RetryInkCount = static_cast<std::int16_t>(c.retryInk);
    FirstAttemptInk[c.position] = static_cast<std::int16_t>(c.firstInk);
    EXPECT_EQ(CheckCharPlausibility(c.position), c.answer);
}

const PlausibilityCase kPlausibility[] = {
    {"FourteenRows", 5, 14, 0.3f, 100, 100, TOO_FEW_ROWS},
    {"FifteenRows", 5, 15, 0.3f, 100, 100, PLAUSIBLE},
    {"AlmostNoInk", 5, 30, 0.009f, 100, 100, TOO_LITTLE_INK},
    {"LetterPlaceDense", 3, 30, 0.80f, 100, 100, TOO_MUCH_INK},
    {"DigitPlaceDense", 4, 30, 0.80f, 100, 100, PLAUSIBLE},
    {"DigitPlaceTooDense", 4, 30, 0.83f, 100, 100, TOO_MUCH_INK},
    {"Ratio069", 6, 30, 0.3f, 69, 100, INK_UNLIKE_FIRST},
    {"Ratio070", 6, 30, 0.3f, 70, 100, PLAUSIBLE},
    {"Ratio130", 6, 30, 0.3f, 130, 100, PLAUSIBLE},
    {"Ratio131", 6, 30, 0.3f, 131, 100, INK_UNLIKE_FIRST},
    {"NoFirstInk", 6, 30, 0.3f, 100, 0, INK_UNLIKE_FIRST},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlausibilityTest, ::testing::ValuesIn(kPlausibility),
                         [](const ::testing::TestParamInfo<PlausibilityCase>& info) { return info.param.name; });

//--- Retry loops

// Puts one box into CurrentLine.
void SetPlace(int p, const fixtures::GrayBox& box, int threshold) {
    CurrentLine.charBoxes[p] = {
        static_cast<std::int16_t>(PointCol(box.topLeft)), static_cast<std::int16_t>(PointRow(box.topLeft)),
        static_cast<std::int16_t>(PointCol(box.bottomRight)), static_cast<std::int16_t>(PointRow(box.bottomRight))};
    CurrentLine.charPolarity[p] = POLARITY_INK_DARKER;
    CurrentLine.charThreshold[p] = static_cast<std::uint8_t>(threshold);
}

// A digit whose ink is darker than 2 only where it is solid: the first upward
// step from 250 wraps round to threshold 2 and finds it there.
TEST(RetryCharThresholds, UpwardThresholdWrapsRound) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('3');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 0, 200);
    ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 2), 0);
    CropGrid();
    FirstAttemptInk[5] = static_cast<std::int16_t>(CountGridInk());
    SetPlace(5, box, 250);
    ASSERT_GT(RetryCharThresholds(5, CHAR_DIGITS, false), 0);
    EXPECT_EQ(CandidateText[0], '3');
}

// A digit at gray 150 is too faint for threshold 145; the first retry upwards, at
// 153, reads it.
TEST(RetryCharThresholds, DigitTooFaintAtItsThresholdReadsAtAHigherOne) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('5');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 150, 200);
    // The first attempt, from the edge map, held about the digit's ink.
    ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 160), 0);
    CropGrid();
    FirstAttemptInk[6] = static_cast<std::int16_t>(CountGridInk());
    SetPlace(6, box, 145);
    ASSERT_GT(RetryCharThresholds(6, CHAR_DIGITS, false), 0);
    EXPECT_EQ(CandidateText[0], '5');
}

// A stroke of 30 rows by 5 columns at `gray` on paper 200, in a box with 5 columns
// of paper round it: cropped, it is all ink, "too much ink" everywhere, and a '1'.
fixtures::GrayBox PaintStroke(int gray) {
    std::memset(GrayImage, 200, sizeof GrayImage);
    for (int r = 45; r < 75; ++r)
        for (int c = 65; c < 70; ++c) GrayImage[r][c] = static_cast<std::uint8_t>(gray);
    return {PackPoint(40, 40), PackPoint(79, 74)};
}

// Upwards a glyph with too much ink is still recognised: the stroke (gray 104) is ink
// at the first upward threshold, 108, and nothing at 92.
TEST(RetryCharThresholds, UpwardsTooMuchInkIsStillRecognised) {
    const fixtures::GrayBox box = PaintStroke(104);
    FirstAttemptInk[5] = 150;
    SetPlace(5, box, 100);
    EXPECT_EQ(RetryCharThresholds(5, CHAR_DIGITS, false), 1);
    EXPECT_STREQ(CandidateText, "1");
}

// Downwards too much ink blocks: the solid stroke is all there is at 92, 84 and 76,
// while upwards a faint bar (gray 104) joins it, and their ink, far from the first
// attempt's, blocks that way.
TEST(RetryCharThresholds, DownwardsTooMuchInkBlocks) {
    const fixtures::GrayBox box = PaintStroke(0);
    for (int r = 45; r < 48; ++r)
        for (int c = 42; c < 70; ++c)
            if (GrayImage[r][c] != 0) GrayImage[r][c] = 104;
    FirstAttemptInk[5] = 1500;
    SetPlace(5, box, 100);
    EXPECT_EQ(RetryCharThresholds(5, CHAR_DIGITS, false), 0);
}

// A '5' (ink 0, paper 200) whose strokes fade to `gray` across two rows of its middle:
// at thresholds up to that gray they break there and the digit gives nothing.
fixtures::GrayBox PaintBrokenFive(int gray) {
    const fixtures::GrayBox box = fixtures::PaintCoverage(fixtures::RenderedChar('5'), 40, 40, 0, 200);
    const int top = PointRow(box.topLeft);
    const int band = top + (PointRow(box.bottomRight) - top) * 55 / 100;
    for (int r = band; r < band + 2; ++r)
        for (int c = PointCol(box.topLeft); c <= PointCol(box.bottomRight); ++c)
            if (GrayImage[r][c] < gray) GrayImage[r][c] = static_cast<std::uint8_t>(gray);
    return box;
}

struct RoundsCase {
    int fadedTo; // the gray of the broken rows, above the threshold 100
    bool read;
};

// Three rounds at the position's own threshold 100: the third reads at 124.
TEST(RetryCharThresholds, ThreeRoundsEachWay) {
    const RoundsCase cases[] = {{104, true}, {120, true}, {124, false}, {128, false}};
    for (const RoundsCase& c : cases) {
        SCOPED_TRACE(c.fadedTo);
        const fixtures::GrayBox box = PaintBrokenFive(c.fadedTo);
        ASSERT_EQ(LoadGridFromGray(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 100), 0);
        CropGrid();
        FirstAttemptInk[6] = static_cast<std::int16_t>(CountGridInk());
        SetPlace(6, box, 100);
        if (c.read) {
            ASSERT_GT(RetryCharThresholds(6, CHAR_DIGITS, false), 0);
            EXPECT_EQ(CandidateText[0], '5');
        } else {
            EXPECT_EQ(RetryCharThresholds(6, CHAR_DIGITS, false), 0);
        }
    }
}

// Seven rounds for a box: the seventh reads at 156.
TEST(RetryBoxThresholds, SevenRoundsEachWay) {
    const RoundsCase cases[] = {{104, true}, {152, true}, {156, false}, {160, false}};
    for (const RoundsCase& c : cases) {
        SCOPED_TRACE(c.fadedTo);
        const fixtures::GrayBox box = PaintBrokenFive(c.fadedTo);
        if (c.read) {
            ASSERT_GT(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 100, CHAR_DIGITS), 0);
            EXPECT_EQ(CandidateText[0], '5');
        } else {
            EXPECT_EQ(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 100, CHAR_DIGITS), 0);
        }
    }
}

// Sparse glyphs on paper 200, drawn from row and column 100.
struct SparseGlyph {
    const char* name;
    char digit;
    int rows, cols;
    double minDensity, maxDensity; // of the cropped glyph
    bool read;                     // by the box retry, whose floor is a density of 0.02
};

// A thin ring, about a pixel and a half thick, of rows x cols pixels.
void PaintThinRing(int rows, int cols) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double y = (r - (rows - 1) / 2.0) / ((rows - 1) / 2.0);
            const double x = (c - (cols - 1) / 2.0) / ((cols - 1) / 2.0);
            const double d = x * x + y * y;
            if (d <= 1.0 && d >= 1.0 - 4.0 / cols) GrayImage[100 + r][100 + c] = 0;
        }
}

void PaintLine(int r0, int c0, int r1, int c1) {
    const int n = std::max(std::abs(r1 - r0), std::abs(c1 - c0));
    for (int k = 0; k <= n; ++k) GrayImage[100 + r0 + (r1 - r0) * k / n][100 + c0 + (c1 - c0) * k / n] = 0;
}

// A '7' of lines one pixel wide: the bar over the whole width, the stem from its right
// end to a quarter of the width at the bottom.
void PaintThinSeven(int rows, int cols) {
    PaintLine(0, 0, 0, cols - 1);
    PaintLine(0, cols - 1, rows - 1, cols / 4);
}

// The same '7' reads just above the floor and is refused just below it, though on its
// own it reads as a '7'.
TEST(RetryBoxThresholds, SparseGlyphIsReadOnlyAboveTheDensityFloor) {
    const SparseGlyph cases[] = {
        {"ring 120 x 80", '0', 120, 80, 0.02, 0.05, true},
        {"seven 90 x 100", '7', 90, 100, 0.02, 0.022, true},
        {"seven 90 x 120", '7', 90, 120, 0.018, 0.02, false},
    };
    for (const SparseGlyph& g : cases) {
        SCOPED_TRACE(g.name);
        std::memset(GrayImage, 200, sizeof GrayImage);
        if (g.digit == '0') {
            PaintThinRing(g.rows, g.cols);
        } else {
            PaintThinSeven(g.rows, g.cols);
        }
        const PackedPoint topLeft = PackPoint(98, 98);
        const PackedPoint bottomRight = PackPoint(101 + g.rows, 101 + g.cols);
        ASSERT_EQ(LoadGridFromGray(topLeft, bottomRight, POLARITY_INK_DARKER, 108), 0);
        CropGrid();
        const double density = static_cast<double>(CountGridInk()) / (GlyphRows * GlyphCols);
        ASSERT_GT(density, g.minDensity);
        ASSERT_LT(density, g.maxDensity);
        ASSERT_GT(RecognizeChar(CHAR_DIGITS), 0);
        ASSERT_EQ(CandidateText[0], g.digit);

        const int n = RetryBoxThresholds(topLeft, bottomRight, POLARITY_INK_DARKER, 100, CHAR_DIGITS);
        if (g.read) {
            ASSERT_GT(n, 0);
            EXPECT_EQ(CandidateText[0], g.digit);
        } else {
            EXPECT_EQ(n, 0);
        }
    }
}

TEST(RetryBoxThresholds, ReadsAFaintDigitAndRefusesAnEmptyBox) {
    const fixtures::CoverageImage glyph = fixtures::RenderedChar('2');
    const fixtures::GrayBox box = fixtures::PaintCoverage(glyph, 40, 40, 150, 200);
    ASSERT_GT(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 145, CHAR_DIGITS), 0);
    EXPECT_EQ(CandidateText[0], '2');

    std::memset(GrayImage, 200, sizeof GrayImage);
    EXPECT_EQ(RetryBoxThresholds(box.topLeft, box.bottomRight, POLARITY_INK_DARKER, 145, CHAR_DIGITS), 0);
}

} // namespace
} // namespace qenta::QENTA_GEOMETRY
