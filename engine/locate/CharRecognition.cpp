#include "engine/locate/CharRecognition.h"

#include "engine/glyph/Digits.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/FrameRemoval.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"

#include <cstdio>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

char CandidateText[CandidateTextSize];
std::uint8_t CandidateCount;
std::int16_t FirstAttemptInk[MaxLinePositions];
std::int16_t RetryInkCount;
float RetryInkDensity;

namespace {

constexpr int MinRetryRows = 15;
constexpr double MinRetryDensity = 0.01;
constexpr double MaxRetryDensity = 0.82;
// Letters of an owner code are thinner than digits: less ink is allowed there.
constexpr double MaxRetryLetterDensity = 0.76;
constexpr int LetterPositions = 4;
constexpr double MinFirstAttemptRatio = 0.7;
constexpr double MaxFirstAttemptRatio = 1.3;
constexpr double MinBoxRetryDensity = 0.02;
constexpr double MaxBoxRetryDensity = 0.8;

bool GlyphEmpty() {
    return GlyphRows < 1 || GlyphCols < 1;
}

std::uint8_t StepThreshold(int t, int by) {
    return static_cast<std::uint8_t>((t + by) & 0xFF);
}

void MeasureRetryInk() {
    RetryInkCount = static_cast<std::int16_t>(CountGridInk());
    const int area = GlyphRows * GlyphCols;
    RetryInkDensity = area > 0 ? static_cast<float>(RetryInkCount) / static_cast<float>(area) : 0.0f;
}

// Loads a retry glyph; false when the crop leaves nothing.
bool BuildRetryGlyph(PackedPoint topLeft, PackedPoint bottomRight, std::uint8_t polarity, std::uint8_t threshold,
                     bool framed) {
    LoadGridFromGray(topLeft, bottomRight, polarity, threshold);
    CropGrid();
    if (GlyphEmpty()) return false;
    if (framed) PrepareCheckDigit();
    MeasureRetryInk();
    return true;
}

} // namespace

std::int16_t RecognizeChar(int kind) {
    // Past the bound the glyph goes no further, as one the thinning rejects: the search
    // stops at its next check, and its step accepts nothing.
    if (SearchWorkSpent()) return -1;
    if (GlyphEmpty()) {
        // Nothing to thin; the clipped flag must not speak for an earlier glyph.
        GlyphClipped = 0;
        return -1;
    }
    if (ThinCharacter() != 0 || SearchWorkSpent()) return -1;
    if (ExtractSkeletonFeatures() != 0 || SearchWorkSpent()) return -1;
    DigitCandidateCount = 0;
    LetterCandidateCount = 0;
    if (kind == CHAR_DIGITS || kind == CHAR_BOTH) {
        CountWork(Work::Classification, 1);
        ClassifyDigit();
    }
    if ((kind == CHAR_LETTERS || kind == CHAR_BOTH) && !SearchWorkSpent()) {
        CountWork(Work::Classification, 1);
        ClassifyLetter();
    }
    CollectCandidates();
    return CandidateCount;
}

void CollectCandidates() {
    CandidateText[0] = '\0';
    CandidateCount = static_cast<std::uint8_t>(LetterCandidateCount + DigitCandidateCount);
    int length = 0;
    for (int i = 0; i < DigitCandidateCount && length < CandidateTextSize - 1; ++i)
        length += std::snprintf(CandidateText + length, CandidateTextSize - length, "%c", DigitCandidates[i]);
    for (int i = 0; i < LetterCandidateCount && length < CandidateTextSize - 1; ++i)
        length += std::snprintf(CandidateText + length, CandidateTextSize - length, "%c", LetterCandidates[i]);
}

int LoadCharIntoGrid(int i) {
    const Box& box = CurrentLine.charBoxes[i];
    GlyphRows = static_cast<std::int16_t>(box.bottom - box.top + 1);
    GlyphCols = static_cast<std::int16_t>(box.right - box.left + 1);
    // The framed glyph needs a row and a column beyond the box: the grid takes 126.
    if (GlyphRows > GrayBoxMaxSide || GlyphCols > GrayBoxMaxSide) return 1;
    if (GlyphRows < 1 || GlyphCols < 1) return 1;
    if (box.top < 0 || box.left < 0 || box.bottom >= ImageHeight || box.right >= ImageWidth) return 1;
    CountWork(Work::GridCell, WholeGridWords + GlyphCells());
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    for (int r = 0; r < GlyphRows; ++r) std::memcpy(&GlyphGrid[r][0], &BWBuf[box.top + r][box.left], GlyphCols);
    return 0;
}

int CheckCharPlausibility(int position) {
    if (GlyphRows < MinRetryRows) return TOO_FEW_ROWS;
    if (RetryInkDensity < MinRetryDensity) return TOO_LITTLE_INK;
    if (RetryInkDensity > MaxRetryDensity) return TOO_MUCH_INK;
    if (position < LetterPositions && RetryInkDensity > MaxRetryLetterDensity) return TOO_MUCH_INK;
    const int first = position >= 0 && position < MaxLinePositions ? FirstAttemptInk[position] : 0;
    // A first attempt without ink gives nothing to compare with.
    if (first <= 0) return INK_UNLIKE_FIRST;
    const double ratio = static_cast<double>(RetryInkCount) / static_cast<double>(first);
    if (ratio < MinFirstAttemptRatio || ratio > MaxFirstAttemptRatio) return INK_UNLIKE_FIRST;
    return PLAUSIBLE;
}

void PrepareCheckDigit() {
    RemoveCheckDigitFrame(GlyphCols, GlyphRows);
    CropGrid();
}

int RetryCharThresholds(int position, int kind, bool framed) {
    const Box& box = CurrentLine.charBoxes[position];
    const PackedPoint topLeft = PackPoint(box.top, box.left);
    const PackedPoint bottomRight = PackPoint(box.bottom, box.right);
    const std::uint8_t polarity = CurrentLine.charPolarity[position];
    const int t = CurrentLine.charThreshold[position];
    bool upBlocked = false;
    bool downBlocked = false;

    for (int i = 1; i <= CharRetrySteps && !SearchWorkSpent(); ++i) {
        if (LoadGridFromGray(topLeft, bottomRight, polarity, StepThreshold(t, RetryThresholdStep * i)) != 0) return 0;
        CropGrid();
        if (GlyphEmpty()) return 0;
        if (framed) PrepareCheckDigit();
        MeasureRetryInk();
        if (!upBlocked) {
            // Upwards a glyph with too much ink is still worth a try.
            const int r = CheckCharPlausibility(position);
            if (r == PLAUSIBLE || r == TOO_MUCH_INK) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                upBlocked = true;
            }
        }

        if (!BuildRetryGlyph(topLeft, bottomRight, polarity, StepThreshold(t, -RetryThresholdStep * i), framed))
            return 0;
        if (!downBlocked) {
            if (CheckCharPlausibility(position) == PLAUSIBLE) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                downBlocked = true;
            }
        }
    }
    return 0;
}

int RetryBoxThresholds(PackedPoint topLeft, PackedPoint bottomRight, std::uint8_t polarity, std::uint8_t threshold,
                       int kind) {
    bool upBlocked = false;
    bool downBlocked = false;
    const auto plausible = [] { return RetryInkDensity > MinBoxRetryDensity && RetryInkDensity < MaxBoxRetryDensity; };

    for (int i = 1; i <= BoxRetrySteps && !SearchWorkSpent(); ++i) {
        if (LoadGridFromGray(topLeft, bottomRight, polarity, StepThreshold(threshold, RetryThresholdStep * i)) != 0)
            return 0;
        CropGrid();
        if (GlyphEmpty()) return 0;
        MeasureRetryInk();
        if (!upBlocked) {
            if (plausible()) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                upBlocked = true;
            }
        }

        if (!BuildRetryGlyph(topLeft, bottomRight, polarity, StepThreshold(threshold, -RetryThresholdStep * i), false))
            return 0;
        if (!downBlocked) {
            if (plausible()) {
                const int n = RecognizeChar(kind);
                if (n > 0) return n;
            } else {
                downBlocked = true;
            }
        }
    }
    return 0;
}

} // namespace qenta::QENTA_GEOMETRY
