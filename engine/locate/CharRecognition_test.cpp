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

// A thin ring of 118 by 78 pixels has an ink density of about 0.04: above the box
// retry's floor of 0.02, so it is read.
TEST(RetryBoxThresholds, SparseGlyphAboveTheDensityFloorIsRead) {
    std::memset(GrayImage, 200, sizeof GrayImage);
    constexpr int kRows = 120;
    constexpr int kCols = 80;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            const double y = (r - (kRows - 1) / 2.0) / ((kRows - 1) / 2.0);
            const double x = (c - (kCols - 1) / 2.0) / ((kCols - 1) / 2.0);
            const double d = x * x + y * y;
            if (d <= 1.0 && d >= 1.0 - 4.0 / kCols) GrayImage[100 + r][100 + c] = 0;
        }
    const PackedPoint topLeft = PackPoint(98, 98);
    const PackedPoint bottomRight = PackPoint(101 + kRows, 101 + kCols);
    ASSERT_EQ(LoadGridFromGray(topLeft, bottomRight, POLARITY_INK_DARKER, 108), 0);
    CropGrid();
    const double density = static_cast<double>(CountGridInk()) / (GlyphRows * GlyphCols);
    ASSERT_GT(density, 0.02);
    ASSERT_LT(density, 0.05);
    ASSERT_GT(RetryBoxThresholds(topLeft, bottomRight, POLARITY_INK_DARKER, 100, CHAR_DIGITS), 0);
    EXPECT_EQ(CandidateText[0], '0');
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
