/*
 * Builds one box per character for horizontal lines and hands vertical lines to their own rules.
 * Boxes that are too wide are dealt with first, by re-thresholding or cutting the working map,
 * because either change makes the present list obsolete. After that, fragments are merged, the
 * gaps are judged, and stray boxes are dropped or erased. RethresholdMemory and RethresholdCount
 * carry state from one retry to the next, so a box that stays wide climbs in threshold until the
 * limit is reached and the column cut takes over. Size-type lines follow a shorter path than code
 * lines.
 */
#include "engine/locate/LineAssembly.h"

#include "engine/geometry/IntMath.h"
#include "engine/locate/AssemblyAccess.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/HorizontalAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "engine/meter/SearchWork.h"

namespace qenta::QENTA_GEOMETRY {

RethresholdEntry RethresholdMemory[RethresholdMemoryCapacity];
std::uint8_t RethresholdCount;

using namespace assembly;

namespace {

// Edges are inclusive: a box ending at column 140 intersects one starting at 140, but not one
// starting at 141.
bool BoxesIntersect(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void CutList(int n) {
    SetCharCount(n);
}

} // namespace

// The first remembered box that touches this one supplies the threshold, which rises even when the
// answer is ready. With EdgeThreshold 30 and a limit of 70, successive calls give 38, 46, 54 and
// 62 with a retry each, then 70, which ends the retries.
int ApplyThresholdStep(const Box& box, int limit) {
    int threshold = -1;
    CountWork(Work::BoxTest, static_cast<std::uint64_t>(Max(RethresholdCount, 0)));
    for (int j = 0; j < RethresholdCount; ++j) {
        if (!BoxesIntersect(RethresholdMemory[j].box, box)) continue;
        // Saturates: a wrapped threshold would flood the box with every faint edge.
        const int raised = RethresholdMemory[j].threshold + RethresholdStep;
        RethresholdMemory[j].threshold = static_cast<std::uint8_t>(raised > 255 ? 255 : raised);
        threshold = RethresholdMemory[j].threshold;
        break;
    }
    if (threshold < 0) {
        const int first = EdgeThreshold + RethresholdStep;
        threshold = first > 255 ? 255 : (first < 0 ? 0 : first);
        RethresholdMemory[RethresholdCount].box = box;
        RethresholdMemory[RethresholdCount].threshold = static_cast<std::uint8_t>(threshold);
        // The count stops at 99, so the writes above stay inside the 100 slots.
        if (RethresholdCount < MaxRethresholdBoxes) ++RethresholdCount;
    }
    if (threshold >= limit) return MEASURE_READY;
    RebinarizeRegion(TopLeftOf(box), BottomRightOf(box), threshold);
    return MEASURE_RETRY;
}

int SplitCharAtColumn(int i, int charHeight, int charWidth) {
    // Past the bound nothing more is cut: the measure stops at its next check.
    if (SearchWorkSpent()) return MEASURE_READY;
    // The search covers about one character width around the middle: a box from 190 to 241 with a
    // width of 22 is scanned from column 204 to 226.
    const int cc = (L(i) + R(i)) / 2;
    int first = cc - charWidth / 2;
    int last = cc + charWidth / 2;
    if (first < 0) first = 0;
    if (last > ImageWidth - 1) last = ImageWidth - 1;
    int best = 999;
    int bestCol = -1;
    if (first <= last && T(i) <= B(i))
        CountWork(Work::ScanPixel,
                  static_cast<std::uint64_t>(last - first + 1) * static_cast<std::uint64_t>(B(i) - T(i) + 1));
    for (int c = first; c <= last; ++c) {
        int count = 0;
        int top = -1;
        int bottom = -1;
        for (int r = T(i); r <= B(i); ++r) {
            if (assembly::Work(r, c) == 0) continue;
            ++count;
            if (top < 0) top = r;
            bottom = r;
        }
        const int extent = top < 0 ? 0 : bottom - top + 1;
        // A thin column must also be compact. At a height of 36 its ink may span at most 6 rows,
        // which rules out columns that cross both the top and bottom strokes of a character. The
        // strict comparison on count keeps the leftmost of equal columns.
        if (extent < charHeight / 5 && count < best) {
            best = count;
            bestCol = c;
        }
    }
    if (bestCol < 0 || best >= 6) return MEASURE_READY;
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(B(i) - T(i) + 17, 0)));
    for (int r = T(i) - 8; r <= B(i) + 8; ++r) ClearWork(r, bestCol);
    return MEASURE_RETRY;
}

namespace {

// Wide boxes: re-threshold them higher, then cut them at a thin column.
int SplitWideBoxes(const LineSize& ln, bool codeLine) {
    // The first change to the map ends the pass, since the entries after it would describe ink
    // that may be gone.
    for (int i = 0; i < N(); ++i) {
        if (!(X(i) > ln.W + ln.W / 2)) continue;
        if (codeLine) {
            // From the fourth box on, the last two boxes get more room: with W 22 they are left
            // alone below a span of 38, while others count as wide above 33.
            if (i > 2 && i >= N() - 2 && !(X(i) >= ln.W + 3 * ln.W / 4)) continue;
            if (GroupReadsAsWideLetter(i, i)) continue;
        }
        if (ApplyThresholdStep(CharList[i].box, (EdgeLevel * 7) / 10) == MEASURE_RETRY) return MEASURE_RETRY;
        if (SplitCharAtColumn(i, ln.H, ln.W) == MEASURE_RETRY) return MEASURE_RETRY;
    }
    return MEASURE_READY;
}

// A 'W' or 'M' broken into three overlapping boxes; true when merged.
bool MergeWideLetterTriples(const LineSize& ln) {
    for (int i = 1; i <= N() - 2; ++i) {
        if (!(L(i + 1) < R(i) && L(i) < R(i - 1))) continue;
        if (!(R(i + 1) - L(i - 1) < ln.gap + 2 * ln.W)) continue;
        if (!GroupReadsAsWideLetter(i - 1, i + 1)) continue;
        Merge(i - 1);
        // Same index again: the first merge moved the third box up to i.
        Merge(i - 1);
        return true;
    }
    return false;
}

void EraseRect(int top, int left, int bottom, int right) {
    EraseRegion(PackPoint(top, left), PackPoint(bottom, right), SCAN_HORIZONTAL, ERASE_RECTANGLE);
}

// Steps after the gap statistics that only eleven- and ten-box lines see.
int JudgeElevenOrTen(const LineSize& ln, int Gp) {
    if (N() == 11) {
        const int verdict = JudgeElevenBoxes(Gp, LowCodeLineRow);
        if (verdict != MEASURE_READY) return verdict;
    }
    if (N() == 10 && SweepStep > 8 && Gap(3) > 2 * ln.gap) return CutJoinedLeadingBox();
    return MEASURE_READY;
}

int AssembleHorizontalCode(const LineSize& ln) {
    if (SplitWideBoxes(ln, true) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeOverlaps(ln);

    int Gp = 0;
restartA:
    MergeLeadingFragments(ln);
    if (MergeNarrowInner(ln, 1, true)) goto restartA;
    MergeNarrowLast(ln);
    MergeOverlapsSecondPass(true);
restartB:
    if (MergeWideLetterTriples(ln)) goto restartB;

    switch (JudgeGaps(ln, ShortLineSpan, 3, Gp)) {
    case GapVerdict::Reject:
        return MEASURE_REJECTED;
    case GapVerdict::Restart:
        goto restartA;
    case GapVerdict::Keep:
        break;
    }

    DropCrowdedNeighbours(ln, Gp, 5.6f, false);
    if (EraseFarLeadingBlock(Gp) == MEASURE_RETRY) return MEASURE_RETRY;
    DropThinBoxes();

    // Long lists: specks, close bars and touching tails go first.
    DropSpecksOfLongLine(ln);
    DropCrowdedNeighbours(ln, Gp, 3.4f, true);
    // Starting at index 10 leaves joins among the first ten boxes alone. N() is read on every
    // round, so joining stops once eleven boxes remain.
    for (int j = 10; j <= N() - 2 && N() > 11; ++j) {
        if (L(j + 1) < R(j) + 2 && R(j + 1) - L(j) < 2 * ln.W) Merge(j);
    }

    if (N() > 11) {
        const int e = WidestGapBefore(N() - 1);
        if (Gap(e - 1) > MaxCodeGapAfterGroup) {
            if (e == 11) {
                CutList(11);
            } else if (N() - e == 11) {
                // Copying upwards in index is sound here because e is above j's target, so no
                // source entry is overwritten before it is read.
                for (int j = 0; j < 11; ++j) CharList[j] = CharList[e + j];
                CutList(11);
                return JudgeElevenOrTen(ln, Gp);
            }
        }
    }

    if (N() > 11) {
        for (int i = 0; i <= 4 && i + 1 < N(); ++i) {
            // With W 22, a box spanning at most 11 is joined to its right neighbour if the pair
            // spans less than 36.
            if (X(i) <= ln.W / 2 && R(i + 1) - L(i) < ln.W + 2 * ln.W / 3 && IsSingleCharGroup(i, i + 1) != 0) Merge(i);
        }
    }

    bool isolate = N() == 8;
    if (N() == 12) {
        const CharEntry& last = CharList[11];
        const int blobs = last.lastBlob - last.firstBlob + 1;
        bool specks = blobs > 3;
        if (specks) CountWork(Work::BoxTest, static_cast<std::uint64_t>(blobs));
        for (int b = last.firstBlob; specks && b <= last.lastBlob; ++b) {
            const Box& bb = BlobTable[b].box;
            // One blob spanning more than half the height, or more than 4 columns, is enough to
            // keep the twelfth box.
            if (bb.bottom - bb.top > ln.H / 2 || bb.right - bb.left > 4) specks = false;
        }
        if (specks) {
            CutList(11);
            return JudgeElevenOrTen(ln, Gp);
        }
        isolate = true;
    }
    if (EraseBeforeWideGapOfCrowdedLine(Gp) == MEASURE_RETRY) return MEASURE_RETRY;
    // The added 1 makes an edge distance of exactly twice the gap count as isolated: with gap 9,
    // 18 gives 19 > 18, while 17 gives 18 and fails.
    if (isolate && L(4) - R(3) + 1 > 2 * ln.gap && L(5) - R(4) + 1 > 2 * ln.gap) {
        EraseRect(T(4), L(4) - 16, B(4) + 100, R(4));
        return MEASURE_STOP;
    }
    if (N() == 12) return MEASURE_READY;

    return JudgeElevenOrTen(ln, Gp);
}

int AssembleHorizontalSizeType(const LineSize& ln) {
    if (SplitWideBoxes(ln, false) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeOverlaps(ln);

    GapStats g{};
restartA:
    MergeLeadingFragments(ln);
    if (MergeNarrowInner(ln, 1, false)) goto restartA;
    MergeNarrowLast(ln);
    MergeOverlapsSecondPass(false);

    g = CountGaps();
    {
        const WideGaps wide = FindWideGaps(g.Gp, 3);
        if (wide.count > 0 && wide.first < 2) {
            // Index 0 each time, because the list closes up after a deletion.
            for (int d = 0; d <= wide.first; ++d) DeleteChar(0);
            goto restartA;
        }
        if (wide.count > 0 && CutAfterWideGap(wide.first)) goto restartA;
    }

    DropCrowdedNeighbours(ln, g.Gp, 5.6f, false);
    DropThinBoxes();
    // Six boxes are reduced to the last four.
    if (N() == 6) {
        DeleteChar(0);
        DeleteChar(0);
    }
    return MEASURE_READY;
}

} // namespace

int AssembleCodeLine(int k, int charHeight, int charWidth, int centre, int gap) {
    if (LineOrientation != 0) return AssembleVerticalCodeLine(k, charHeight, charWidth, centre, gap);
    // The braces fill LineSize by position, so height must stay ahead of width.
    return AssembleHorizontalCode({charHeight, charWidth, centre, gap});
}

int AssembleSizeTypeLine(int k, int charHeight, int charWidth, int centre, int gap) {
    if (LineOrientation != 0) return AssembleVerticalSizeTypeLine(k, charHeight, charWidth, centre, gap);
    return AssembleHorizontalSizeType({charHeight, charWidth, centre, gap});
}

} // namespace qenta::QENTA_GEOMETRY
