#include "engine/locate/FaceAssembly.h"

#include "engine/geometry/IntMath.h"
#include "engine/locate/AssemblyAccess.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/HorizontalAssembly.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "engine/meter/SearchWork.h"

namespace qenta::QENTA_GEOMETRY {

using namespace assembly;

namespace {

// A box is re-binarized higher until its threshold comes this close to the edge level;
// after that it is cut.
constexpr int ThresholdHeadroom = 16;
// A line at least this wide is kept even when its gaps agree poorly.
constexpr int ScatteredLineSpan = 400;
// An eleven-box line whose top lies below this row is the lower, size-type text.
constexpr int LowFaceLineRow = 225;

//--- Wide boxes

bool IsSplitCandidate(int i, const LineSize& ln) {
    // The size-type search cuts every box at least as wide as it is tall.
    if (CodeFound != 0) return Y(i) <= X(i);
    if (X(i) < ln.W + ln.W / 2) return false;
    // Near the end of a code stands the check digit, often framed: wider boxes only.
    if (i > 2 && i >= N() - 2 && X(i) < ln.W + (3 * ln.W) / 4) return false;
    return !GroupReadsAsWideLetter(i, i);
}

int SplitWideBoxes(const LineSize& ln) {
    for (int i = 0; i < N(); ++i) {
        if (!IsSplitCandidate(i, ln)) continue;
        if (ApplyThresholdStep(CharList[i].box, EdgeLevel - ThresholdHeadroom) == MEASURE_RETRY) return MEASURE_RETRY;
        if (SplitCharAtColumn(i, ln.H, ln.W) == MEASURE_RETRY) return MEASURE_RETRY;
    }
    return MEASURE_READY;
}

// A narrow box joins the neighbour it fits best; true when one was merged.
bool MergeNarrowBoxes(const LineSize& ln) {
    if (!(N() > 4 || CodeFound != 0)) return false;
    // A wide gap after the fourth box parts owner code and serial: the owner code
    // keeps its narrow 'I's.
    const int start = N() >= 5 && Gap(3) > 4 * ln.gap ? 4 : 1;
    if (MergeNarrowInner(ln, start, true)) return true;
    MergeNarrowLast(ln);
    return false;
}

// The middle box's height is left out: it is the inner 'V' of the letter.
void JoinThree(int i) {
    CharEntry& first = CharList[i - 1];
    const CharEntry& last = CharList[i + 1];
    first.box.top = static_cast<std::int16_t>(Min(first.box.top, last.box.top));
    first.box.bottom = static_cast<std::int16_t>(Max(first.box.bottom, last.box.bottom));
    first.box.right = static_cast<std::int16_t>(Max(first.box.right, last.box.right));
    first.lastBlob = last.lastBlob;
    for (int j = i + 2; j < N(); ++j) CharList[j - 2] = CharList[j];
    SetCharCount(N() - 2);
}

// A 'W' or 'M' broken into three overlapping boxes.
void JoinThreeBoxLetters(const LineSize& ln) {
    int i = 1;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i) && L(i) < R(i - 1) && R(i + 1) - L(i - 1) < 2 * ln.W + ln.gap &&
            GroupReadsAsWideLetter(i - 1, i + 1)) {
            JoinThree(i);
            i = 1;
            continue;
        }
        ++i;
    }
}

void TrimLongLine(const LineSize& ln, int Gp) {
    DropSpecksOfLongLine(ln);
    DropCrowdedNeighbours(ln, Gp, 3.4f, true);
    int i = 10;
    while (i <= N() - 2 && N() > 11) {
        if (L(i + 1) < R(i) + 2 && R(i + 1) - L(i) < 2 * ln.W) {
            Merge(i);
            continue;
        }
        ++i;
    }
}

// A long line parted by one wide gap keeps the eleven boxes on one side of it.
void CutLongLineAtWidestGap(const LineSize& ln) {
    if (N() <= 11) return;
    const int i = WidestGapBefore(N() - 1);
    if (Gap(i - 1) > MaxCodeGapAfterGroup) {
        if (i == 11) {
            SetCharCount(11);
        } else if (N() - i == 11) {
            for (int j = 0; j < 11; ++j) CharList[j] = CharList[i + j];
            SetCharCount(11);
        }
    }
    int j = 0;
    while (j <= 4 && N() > 11) {
        if (X(j) <= ln.W / 2 && R(j + 1) - L(j) < ln.W + (2 * ln.W) / 3 && IsSingleCharGroup(j, j + 1) != 0) {
            Merge(j);
            continue;
        }
        ++j;
    }
}

// The box is a row of more than three dots or dashes, or holds no blob at all.
bool IsTrailOfDots(int i, const LineSize& ln) {
    const CharEntry& e = CharList[i];
    const int blobs = e.lastBlob - e.firstBlob + 1;
    if (blobs <= 0) return true;
    if (blobs <= 3) return false;
    if (e.firstBlob < 0 || e.lastBlob >= BlobTableCapacity) return false;
    CountWork(Work::BoxTest, static_cast<std::uint64_t>(blobs));
    for (int b = e.firstBlob; b <= e.lastBlob; ++b) {
        const Box& bb = BlobTable[b].box;
        if (bb.bottom - bb.top > ln.H / 2 || bb.right - bb.left > 4) return false;
    }
    return true;
}

// The fifth box standing apart from both neighbours is no character of the line.
bool IsFifthBoxIsolated() {
    const int a = (Gap(0) + Gap(1) + Gap(2) + 3) / 3;
    return Gap(3) + 1 > 2 * a && Gap(4) + 1 > 2 * a;
}

// A ten-box line with a wide gap after its third box: one of the first three may
// hold two characters joined by a single stroke.
int CutJoinedLeadingBoxOfTen(const LineSize& ln) {
    if (!(SweepStep > 8 && Gap(2) > 2 * ln.gap)) return MEASURE_READY;
    return CutJoinedLeadingBox();
}

} // namespace

int AssembleFaceLine(int k, int charHeight, int charWidth, int centre, int gap) {
    (void)k;
    const LineSize ln{charHeight, charWidth, centre, gap};
    if (CharCount < 0) SetCharCount(0);
    if (CharCount > CharListCapacity) SetCharCount(CharListCapacity);

    if (SplitWideBoxes(ln) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeOverlaps(ln);

    int Gp = 0;
    for (;;) {
        MergeLeadingFragments(ln);
        if (MergeNarrowBoxes(ln)) continue;
        MergeOverlapsSecondPass(true);
        JoinThreeBoxLetters(ln);
        const GapVerdict verdict = JudgeGaps(ln, ScatteredLineSpan, 2, Gp);
        if (verdict == GapVerdict::Reject) return MEASURE_REJECTED;
        if (verdict == GapVerdict::Keep) break;
    }

    DropCrowdedNeighbours(ln, Gp, 5.6f, false);
    if (EraseFarLeadingBlock(Gp) == MEASURE_RETRY) return MEASURE_RETRY;
    DropThinBoxes();
    TrimLongLine(ln, Gp);
    CutLongLineAtWidestGap(ln);

    bool isolationTest = N() == 8;
    if (N() == 12) {
        if (IsTrailOfDots(11, ln)) {
            SetCharCount(11);
            return JudgeElevenBoxes(Gp, LowFaceLineRow);
        }
        isolationTest = true;
    }
    if (EraseBeforeWideGapOfCrowdedLine(Gp) == MEASURE_RETRY) return MEASURE_RETRY;
    if (isolationTest && IsFifthBoxIsolated()) {
        EraseRegion(PackPoint(T(4), L(4) - 16), PackPoint(B(4) + 100, R(4)), SCAN_HORIZONTAL, ERASE_RECTANGLE);
        return MEASURE_STOP;
    }
    if (N() == 12) return MEASURE_READY;
    if (N() == 11) return JudgeElevenBoxes(Gp, LowFaceLineRow);
    if (N() == 10) return CutJoinedLeadingBoxOfTen(ln);
    return MEASURE_READY;
}

} // namespace qenta::QENTA_GEOMETRY
