// Digit classification and the tie-break between two accepted digits.
//
//   ClassifyDigit      runs the ten heads, lists the accepted digits
//   ResolveDigitPair   settles the two-candidate lists that can be told apart
//   Is7Not1            top bar sticking out left of the stem
//   Is7Not3            no notch in the right side (the waist of a '3')
//   Is9Not4            no crossbar sticking out right, no full right column
//   Is6Not4            no hole, or a hole that sits low
//
// The discriminators read the profiles of the filled glyph only. Windows that
// would leave the glyph's rows or columns (small glyphs) skip those entries.
#include "engine/glyph/Digits.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/meter/MemoAudit.h"

namespace qenta::QENTA_GEOMETRY {

std::int16_t DigitCandidates[MaxDigitCandidates];
std::int16_t DigitCandidateCount;

std::int16_t ClassifyDigit() {
    // All ten run every time: the list, not the first hit, is what the reader prints.
    const std::int16_t results[10] = {IsDigit0(), IsDigit1(), IsDigit2(), IsDigit3(), IsDigit4(),
                                      IsDigit5(), IsDigit6(), IsDigit7(), IsDigit8(), IsDigit9()};
    // The letter tests start from a clean skeleton.
    ClearMarks(MARK_CHORD);

    DigitCandidateCount = 0;
    for (int i = 0; i < 10; ++i) {
        if (results[i] != 0) DigitCandidates[DigitCandidateCount++] = static_cast<std::int16_t>('0' + i);
    }
    if (DigitCandidateCount == 1) return DigitCandidates[0];
    if (DigitCandidateCount == 2) {
        ResolveDigitPair();
        if (DigitCandidateCount == 1) return DigitCandidates[0];
    }
    return 0;
}

std::int16_t ResolveDigitPair() {
    const std::int16_t first = DigitCandidates[0];
    const std::int16_t second = DigitCandidates[1];
    std::int16_t winner = 0;
    if (first == '1' && second == '2') {
        winner = '2';
    } else if (first == '1' && second == '3') {
        winner = '3';
    } else if (first == '1' && second == '7') {
        winner = Is7Not1() != 0 ? '7' : '1';
    } else if (first == '3' && second == '7') {
        winner = Is7Not3() != 0 ? '7' : '3';
    } else if (first == '4' && second == '9') {
        winner = Is9Not4() != 0 ? '9' : '4';
    } else if (first == '4' && second == '6') {
        winner = Is6Not4() != 0 ? '6' : '4';
    } else {
        return 0;
    }
    DigitCandidates[0] = winner;
    DigitCandidateCount = 1;
    return 1;
}

std::int16_t Is7Not1() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;
    if (GlyphAspect > 3.5) return 0;

    // How far the left edge jumps right within four rows, in the upper half.
    int leftStep = 0;
    for (int i = 1; i <= rows / 2 - 1; ++i) {
        for (int k = 1; k <= 4 && i + k < rows; ++k) {
            const int step = LeftMargins[i + k] - LeftMargins[i];
            if (step > leftStep) leftStep = step;
        }
    }
    if (leftStep > cols / 2 + 1) return 1;
    if (leftStep < (cols + 1) / 2 - 2) return 0;

    for (int i = 0; i < 3 && i < rows; ++i) {
        if (RowProjection[i] == cols) return 1;
    }

    int j = cols / 2;
    for (int c = 0; c <= cols / 2 - 1; ++c) {
        if (TopMargins[c] < rows / 2) {
            j = c;
            break;
        }
    }
    int k = 2;
    if (LeftMargins[0] - j < 2) {
        k = 0;
    } else if (rows > 1 && LeftMargins[1] - j < 2) {
        k = 1;
    }

    // Ink of the 2 by 4 window at the top-left corner of the ink; pixels past the
    // glyph are blank.
    int count = 0;
    for (int r = k + 1; r <= k + 2 && r <= rows; ++r) {
        for (int c = j + 1; c <= j + 4 && c <= cols; ++c) {
            if (FilledGlyphGrid[r][c] != 0) ++count;
        }
    }
    if (count > 5) return 1;
    return (leftStep > cols / 2 && count > 2 && leftStep > 4) ? 1 : 0;
}

std::int16_t Is7Not3() {
    int deepCrossings = 0;
    for (int c = SkeletonBox.left + 2; c <= SkeletonBox.right - 1; ++c) {
        if (ColCrossings[c] > 2) ++deepCrossings;
    }
    if (deepCrossings > 2) return 0;

    const int cols = GlyphCols;
    for (int c = 2; c <= cols - 5; ++c) {
        if (ColRunCounts[c] == 3 && ColRunCounts[c + 1] == 3 && ColRunCounts[c + 2] == 3) return 0;
    }

    // Deepest right margin around the middle row.
    const int rows = GlyphRows;
    int w = -1;
    for (int i = rows / 2 - 3; i <= rows / 2 + 3; ++i) {
        if (i < 0 || i >= rows) continue;
        if (w < 0 || RightMargins[i] > RightMargins[w]) w = i;
    }
    if (w < 0) return 1;
    if (w > rows - 4) return 1;

    int up = w;
    for (int i = w; i >= 0; --i) {
        if (RightMargins[i] < RightMargins[up]) up = i;
    }
    int down = w;
    for (int i = w; i <= rows - 1; ++i) {
        if (RightMargins[i] < RightMargins[down]) down = i;
    }
    if (RightMargins[w] - RightMargins[up] > 1 && RightMargins[w] - RightMargins[down] > 1) return 0;
    return 1;
}

std::int16_t Is9Not4() {
    const int rows = GlyphRows;
    const int cols = GlyphCols;

    // The ink reaching farther right one or two rows lower: a crossbar end.
    int stop = -1;
    for (int i = rows / 2 - 2 < 0 ? 0 : rows / 2 - 2; i < rows - 2; ++i) {
        if (RightMargins[i] - RightMargins[i + 1] > 1 || RightMargins[i] - RightMargins[i + 2] > 1) {
            stop = i;
            break;
        }
    }
    if (stop >= 0) {
        // ... and falling back left below it.
        for (int i = stop + 1; i < rows - 4; ++i) {
            if (RightMargins[i + 1] - RightMargins[i] > 1 || RightMargins[i + 2] - RightMargins[i] > 1) return 0;
        }
    }

    int fullColumns = 0;
    for (int c = cols / 2; c <= cols - 1; ++c) {
        if (ColProjection[c] > rows - 3) ++fullColumns;
    }
    if (fullColumns > 1) return 0;
    return 1;
}

std::int16_t Is6Not4() {
    if (HoleCount == 0) return 1;
    const float low = static_cast<float>(Holes[0].top) / static_cast<float>(GlyphRows - Holes[0].bottom + 1);
    return low > 2.6 ? 1 : 0;
}

void SpoilDigitScratch() {
    const int count = Min(Max(DigitCandidateCount, 0), MaxDigitCandidates);
    SpoilBytes(DigitCandidates + count, sizeof(std::int16_t) * static_cast<std::size_t>(MaxDigitCandidates - count));
}

} // namespace qenta::QENTA_GEOMETRY
