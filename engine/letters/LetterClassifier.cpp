// Letter classification and the tie-break of two candidates.
//
//   ClassifyLetter, CollectLetterCandidates   run the tests, list the candidates
//   ResolveLetterPair                         pairs with a discriminator
//   IsCNotG, IsENotC, IsHNotX                 the discriminators
#include "engine/letters/LetterClassifier.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Probes.h"
#include "engine/meter/MemoAudit.h"

#include <cmath>

namespace qenta::QENTA_GEOMETRY {

std::int16_t LetterSlots[LetterSlotCount];
std::int16_t LetterCandidates[LetterTestCount];
std::int16_t LetterCandidateCount;

// Some tests read the slots of earlier ones ('I' and 'T' read 'F', 'N' reads 'H'),
// and the order fixes the order of the candidates.
const LetterTest LetterTestOrder[LetterTestCount] = {
    {'C', 2, IsLetterC},  {'K', 10, IsLetterK}, {'O', 14, IsLetterO}, {'P', 15, IsLetterP}, {'S', 18, IsLetterS},
    {'V', 21, IsLetterV}, {'W', 22, IsLetterW}, {'X', 23, IsLetterX}, {'Z', 25, IsLetterZ}, {'A', 26, IsLetterA},
    {'B', 27, IsLetterB}, {'D', 29, IsLetterD}, {'E', 30, IsLetterE}, {'F', 31, IsLetterF}, {'G', 32, IsLetterG},
    {'H', 33, IsLetterH}, {'I', 34, IsLetterI}, {'J', 35, IsLetterJ}, {'L', 37, IsLetterL}, {'M', 38, IsLetterM},
    {'N', 39, IsLetterN}, {'Q', 42, IsLetterQ}, {'R', 43, IsLetterR}, {'T', 45, IsLetterT}, {'U', 46, IsLetterU},
    {'Y', 50, IsLetterY},
};

std::int16_t ClassifyLetter() {
    for (std::int16_t& slot : LetterSlots) slot = 0;
    for (const LetterTest& test : LetterTestOrder) LetterSlots[test.slot] = test.head();
    ClearMarks(MARK_CHORD);
    return CollectLetterCandidates();
}

std::int16_t CollectLetterCandidates() {
    LetterCandidateCount = 0;
    for (int k = 0; k < LetterSlotCount; ++k) {
        if (LetterSlots[k] == 0 || LetterCandidateCount >= LetterTestCount) continue;
        LetterCandidates[LetterCandidateCount++] = static_cast<std::int16_t>('A' + k % 26);
    }
    if (LetterCandidateCount == 1) return LetterCandidates[0];
    if (LetterCandidateCount == 2 && ResolveLetterPair() != 0) return LetterCandidates[0];
    // No candidate, an undecided pair, or three and more: the list stays as it is.
    return 0;
}

std::int16_t ResolveLetterPair() {
    const std::int16_t first = LetterCandidates[0];
    const std::int16_t second = LetterCandidates[1];
    std::int16_t winner = 0;
    if (first == 'C' && second == 'G') {
        winner = IsCNotG() == 1 ? 'C' : 'G';
    } else if (first == 'C' && second == 'E') {
        winner = IsENotC() == 1 ? 'E' : 'C';
    } else if (first == 'X' && second == 'H') {
        winner = IsHNotX() == 1 ? 'H' : 'X';
    } else if (first == 'I' && second == 'T') {
        winner = 'T';
    } else {
        return 0;
    }
    LetterCandidates[0] = winner;
    LetterCandidateCount = 1;
    return 1;
}

std::int16_t IsCNotG() {
    const int h = GlyphRows;
    const int w = GlyphCols;

    int s = h / 2 - 1;
    while (s > 2 && RowRunCounts[s] != 1) --s;

    // The opening of the right side: one-run rows around s whose right margin is wide.
    int count = 0;
    int j = s;
    while (j > 2 && RowRunCounts[j] < 2) {
        if (RightMargins[j] > w / 3) ++count;
        --j;
    }
    int i = s + 1;
    while (i < h - 2 && RowRunCounts[i] < 2) {
        if (RightMargins[i] > w / 3) ++count;
        ++i;
    }
    const double a = static_cast<double>(count) / h;
    const double b = static_cast<double>(j) / (h - i + 1);

    int k = 0;
    for (int l = w / 3; l <= w - 3; ++l) {
        if (ColWideRunCounts[l] == 3) ++k;
    }

    if (k > 2) return 0;
    if (w < 32 && k > 1) return 0;
    if (a < 0.38 && k > 0 && b < 0.6) return 0;
    if (b < 0.2) return 0;
    return 1;
}

std::int16_t IsENotC() {
    const int w = GlyphCols;
    if (2 * w / 3 < 3) return 0;
    int columns = 0;
    for (int l = 2; l <= 2 * w / 3 - 1; ++l) {
        if (ColRunCounts[l] == 3) ++columns;
    }
    return columns >= 4 ? 1 : 0;
}

namespace {

// Column change per row along the branch from end point i, between its points 2
// and n/2 + 2; false when the branch is too short or runs flat there.
bool BranchSlope(std::int16_t endIndex, double& slope) {
    ClearMarks(MARK_CHORD);
    WalkFromEnd(endIndex);
    const int n = PointList.count;
    // A leg of an 'H' or 'X' is longer; a stub gives no direction.
    if (n < 5) return false;
    const int far = n / 2 + 2;
    const int dr = PointList.rows[2] - PointList.rows[far];
    if (dr == 0) return false;
    slope = static_cast<double>(PointList.cols[2] - PointList.cols[far]) / dr;
    return true;
}

} // namespace

std::int16_t IsHNotX() {
    double d1 = 0.0;
    double d2 = 0.0;
    if (!BranchSlope(0, d1)) return 0;
    if (!BranchSlope(1, d2)) return 0;
    // The legs that start at the first two end points run parallel in an 'H'.
    return std::fabs(d1 - d2) <= 0.2 ? 1 : 0;
}

void SpoilLetterScratch() {
    Spoil(LetterSlots);
    const int count = Min(Max(LetterCandidateCount, 0), LetterTestCount);
    SpoilBytes(LetterCandidates + count, sizeof(std::int16_t) * static_cast<std::size_t>(LetterTestCount - count));
}

} // namespace qenta::QENTA_GEOMETRY
