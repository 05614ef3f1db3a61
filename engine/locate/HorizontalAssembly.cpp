/*
 * Turns the raw row of character boxes of one candidate line into a cleaner one: it joins
 * fragments, drops specks and bars, and cuts or rejects the line by its gaps. Merges and deletions
 * edit CharList in place and shift the boxes behind them, so an index or count taken earlier is
 * stale afterwards. The steps that answer MEASURE_RETRY change the working map instead and leave
 * the list alone, so the two no longer match until the boxes are extracted again. Gp, the typical
 * gap from CountGaps, includes the same offset of 8 as Closeness, while Gap is the raw distance.
 */
#include "engine/locate/HorizontalAssembly.h"

#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/AssemblyAccess.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineMeasure.h"
#include "engine/meter/SearchWork.h"

namespace qenta::QENTA_GEOMETRY::assembly {

namespace {

// A gap this wide before a line's last box cuts that box off.
constexpr int DetachedLastGap = 64;
// Rows a column cut reaches beyond its box.
constexpr int CutMargin = 8;

// The unit of the gap histogram: overlaps of up to 8 pixels still count.
int Closeness(int i) {
    return Gap(i) + 8;
}

bool IsSpeckOrBar(int i, const LineSize& ln, float maxAspect) {
    return Aspect(i) > maxAspect || (Ht(i) < ln.H / 2 && Wd(i) < ln.W / 2);
}

// Share of the box's pixels that were edges in the first binarization.
float PristineFill(int i) {
    const Box& b = CharList[i].box;
    return static_cast<float>(CountPristine(TopLeftOf(b), BottomRightOf(b))) / static_cast<float>(Ht(i) * Wd(i));
}

// With a wide typical gap, boxes much closer than it are pieces of one character.
void MergeCloseBoxes(const LineSize& ln, int Gp) {
    if (Gp <= 24) return;
    int i = 0;
    while (i <= N() - 2) {
        // At Gp 30 the limit is 10, so only gaps of at most 1 pass. The index stays put after a
        // merge, so the joined box is tested against its new neighbour.
        if (Closeness(i) < Gp / 3 && R(i + 1) - L(i) + 1 < ln.W + ln.W / 2) {
            Merge(i);
            continue;
        }
        ++i;
    }
}

} // namespace

void Merge(int i) {
    MergeChars(i, i + 1, SCAN_HORIZONTAL);
}

// Answers 1 when last is below 2, without reading a gap.
int WidestGapBefore(int last) {
    int widest = 1;
    for (int i = 2; i <= last; ++i)
        if (Gap(i - 1) > Gap(widest - 1)) widest = i;
    return widest;
}

//--- Merges of fragments

void MergeOverlaps(const LineSize& ln) {
    int i = 0;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i)) {
            // Counts the shared columns, both borders included.
            const int v = R(i) - L(i + 1) + 1;
            if ((v > X(i) / 2 || v > X(i + 1) / 2) && R(i + 1) - L(i) < ln.W + ln.W / 5) {
                Merge(i);
                continue;
            }
        }
        ++i;
    }
}

void MergeLeadingFragments(const LineSize& ln) {
    while (N() > 1 && X(0) <= ln.W / 2 && R(1) - L(0) < ln.W + ln.W / 3) Merge(0);
}

// Makes at most one merge per call, because the spans and gaps at hand are stale after it; the
// caller repeats until false. start must be at least 1, as the box before i is read.
bool MergeNarrowInner(const LineSize& ln, int start, bool wideLetters) {
    const int limit = ln.W + ln.W / 5;
    for (int i = start; i <= N() - 2; ++i) {
        if (X(i) > ln.W / 2) continue;
        const int gp = Gap(i - 1);
        const int gn = Gap(i);
        const int mp = R(i) - L(i - 1);
        const int mn = R(i + 1) - L(i);
        // The nearer neighbour has first claim, the previous box on a tie. If that union is too
        // wide, the narrower union is tried: with W 20 the limit is 24, so gaps 2 and 5 with
        // unions 26 and 22 join the next box.
        if (gp <= gn && mp < limit) {
            Merge(i - 1);
        } else if (gn <= gp && mn < limit) {
            Merge(i);
        } else if (mn > mp && mp < limit) {
            Merge(i - 1);
        } else if (mn < mp && mn < limit) {
            Merge(i);
        } else if (wideLetters && gp < gn / 2 && gp < 6 && GroupReadsAsWideLetter(i - 1, i)) {
            Merge(i - 1);
        } else {
            continue;
        }
        return true;
    }
    return false;
}

void MergeNarrowLast(const LineSize& ln) {
    const int n = N();
    if (n >= 2 && X(n - 1) <= ln.W / 2 && R(n - 1) - L(n - 2) < ln.W + ln.W / 2) Merge(n - 2);
}

// Unlike MergeOverlaps this sets no limit on the joined width, so it suits only overlaps left
// after the fragments were joined.
void MergeOverlapsSecondPass(bool singleCharGroups) {
    int i = 0;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i)) {
            const int v = R(i) - L(i + 1) + 1;
            if ((singleCharGroups && IsSingleCharGroup(i, i + 1) != 0) || v > X(i) / 4 || v > X(i + 1) / 4) {
                Merge(i);
                continue;
            }
        }
        ++i;
    }
}

//--- Gap statistics

GapStats CountGaps() {
    CountWork(Work::HistogramBin, 256 + static_cast<std::uint64_t>(Max(N(), 0)));
    for (int b = 0; b < 256; ++b) Histogram[b] = 0;
    for (int i = 0; i <= N() - 2; ++i) {
        const int g = Closeness(i);
        // Overlaps beyond 8 pixels and gaps of 248 or more fall outside the bins and do not vote.
        // Regular gaps of 9 fall into bin 17.
        if (g >= 0 && g < 256) ++Histogram[g];
    }
    const std::uint32_t mode = FindHistogramWindowMode(5, 256, 5);
    return {WindowPosition(mode), WindowSum(mode)};
}

WideGaps FindWideGaps(int Gp, int factor) {
    WideGaps wide;
    for (int i = 0; i <= N() - 2; ++i) {
        if (Closeness(i) > factor * Gp) wide.list[wide.count++] = i;
    }
    if (wide.count > 0) {
        wide.first = wide.list[0];
        wide.last = wide.list[wide.count - 1];
    }
    return wide;
}

bool CutAfterWideGap(int first) {
    const int n = N();
    // Also turns away the -1 that stands for no wide gap.
    if (!(4 < n && n < 7 && first > 2)) return false;
    if (Gap(first) > R(first) - L(0)) {
        SetCharCount(first + 1);
        return true;
    }
    return false;
}

GapVerdict JudgeGaps(const LineSize& ln, int scatteredSpan, int wideFactor, int& Gp) {
    const GapStats g = CountGaps();
    Gp = g.Gp;
    int n = N();
    // Eleven boxes pass with five agreeing gaps; with three or four they pass only if the line
    // spans at least scatteredSpan.
    if (g.Gs < n / 2 && !(R(n - 1) - L(0) >= scatteredSpan && g.Gs >= n / 3)) return GapVerdict::Reject;

    MergeCloseBoxes(ln, Gp);

    const WideGaps wide = FindWideGaps(Gp, wideFactor);
    // A serial printed in groups of three.
    if (N() == 7 && wide.count == 2 && wide.list[0] == 2 && wide.list[1] == 5) return GapVerdict::Keep;
    if (wide.count == 0) return GapVerdict::Keep;
    if (wide.first < 2) {
        // The list closes up after each deletion, so index 0 is the next box to go.
        for (int d = 0; d <= wide.first; ++d) DeleteChar(0);
        return GapVerdict::Restart;
    }
    // A last big gap at 9 stands before a framed check digit.
    if (wide.last > 2 && wide.last != 9) {
        for (int d = N() - 1; d >= wide.last + 1; --d) {
            if (Ht(d) < ln.H - 4 && Wd(d) < ln.W / 2) {
                DeleteChar(d);
                return GapVerdict::Restart;
            }
        }
        n = N();
        // The fixed limit decides only up to Gp 12; from 13 on, 5 * Gp is already larger.
        if (wide.last == n - 2 && Gap(n - 2) > 5 * Gp && Gap(n - 2) > DetachedLastGap) {
            SetCharCount(n - 1);
            return GapVerdict::Restart;
        }
    }
    // Smaller values of wide.first have returned above, so this means a first wide gap right after
    // the third box.
    if (N() == 7 && ln.centre > LowSerialCentreRow && wide.first < 3) return GapVerdict::Reject;
    if (CutAfterWideGap(wide.first)) return GapVerdict::Restart;
    return GapVerdict::Keep;
}

//--- Deletions

void DropCrowdedNeighbours(const LineSize& ln, int Gp, float maxAspect, bool whileLong) {
    int i = 0;
    // With whileLong the pass stops at eleven boxes, even if crowded pairs remain further right.
    while (i <= N() - 2 && (!whileLong || N() > 11)) {
        if (Closeness(i) < Gp / 2) {
            if (IsSpeckOrBar(i, ln, maxAspect)) {
                DeleteChar(i);
                continue;
            }
            if (IsSpeckOrBar(i + 1, ln, maxAspect)) DeleteChar(i + 1);
        }
        ++i;
    }
}

int EraseFarLeadingBlock(int Gp) {
    const int n = N();
    if (!(n > 7 && R(n - 1) - L(0) > LongLineSpan)) return MEASURE_READY;
    const int i = WidestGapBefore(n - 1);
    int top = T(0);
    int bottom = B(0);
    // The last box is left out of the height, so a stray tall one there cannot stretch the erased
    // rectangle.
    for (int j = 1; j <= n - 2; ++j) {
        top = Min(top, T(j));
        bottom = Max(bottom, B(j));
    }
    if (!(Gap(i - 1) > 8 * Gp && i < 4)) return MEASURE_READY;
    EraseRegion(PackPoint(top, L(0)), PackPoint(bottom, R(i - 1)), SCAN_HORIZONTAL, ERASE_RECTANGLE);
    return MEASURE_RETRY;
}

void DropThinBoxes() {
    int i = 0;
    while (i < N()) {
        bool drop = Wd(i) < 5;
        if (!drop) {
            const float aspect = Aspect(i);
            const float fill = PristineFill(i);
            // The end test uses the current count, so it follows the list as it shrinks.
            drop = (i >= N() - 2 && Wd(i) < 10 && aspect > 4.8f && fill < 0.4f) || (fill < 0.1f && aspect > 2.8f);
        }
        if (drop) {
            DeleteChar(i);
            continue;
        }
        ++i;
    }
}

void DropSpecksOfLongLine(const LineSize& ln) {
    int i = 0;
    while (i < N() && N() > 11) {
        if ((Ht(i) < ln.H / 2 && Wd(i) < ln.W / 2) || (Wd(i) > Ht(i) && Ht(i) < ln.H - 4)) {
            DeleteChar(i);
            continue;
        }
        ++i;
    }
}

int EraseBeforeWideGapOfCrowdedLine(int Gp) {
    if (N() <= 17) return MEASURE_READY;
    int e = -1;
    for (int i = 0; i <= N() - 2; ++i) {
        if (Closeness(i) > 3 * Gp && (e < 0 || Closeness(i) > Closeness(e))) e = i;
    }
    // N() - e includes box e itself: with 18 boxes e may be at most 9, which leaves eight boxes
    // after the gap.
    if (e < 0 || N() - e <= 8) return MEASURE_READY;
    EraseRegion(PackPoint(T(0) - 16, L(0)), PackPoint(B(e) + 16, R(e)), SCAN_HORIZONTAL, ERASE_RECTANGLE);
    return MEASURE_RETRY;
}

//--- Eleven and ten boxes

int JudgeElevenBoxes(int Gp, int lowLineRow) {
    const int i = WidestGapBefore(10);
    const int widest = Gap(i - 1);
    if (widest > (R(10) - L(0)) / 3) return MEASURE_REJECTED;
    // Low in the window only the owner-serial gap may be wide.
    if ((T(10) + T(0)) / 2 > lowLineRow && widest > 5 * Gp && i != 4) return MEASURE_REJECTED;
    int upper = 0;
    for (int j = 0; j <= 3; ++j) upper += B(j);
    int lower = 0;
    for (int j = 4; j <= 10; ++j) lower += B(j);
    // An owner code printed above the serial's baseline: only the serial stays.
    if (lower / 7 - upper / 4 > 16 && B(4) - B(3) > 16) {
        for (int d = 0; d < 4; ++d) DeleteChar(0);
    }
    return MEASURE_READY;
}

// Needs at least three boxes.
int CutJoinedLeadingBox() {
    int w = 0;
    for (int j = 1; j <= 2; ++j)
        if (X(j) > X(w)) w = j;
    ProfileWorkColumns(L(w), R(w), T(w), B(w));
    int best = 999;
    int bestCol = -1;
    // Clamped at 0, since a negative count would turn huge as unsigned.
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(Min(R(w), ImageWidth - 1) - Max(L(w), 0) + 1, 0)));
    for (int c = Max(L(w), 0); c <= Min(R(w), ImageWidth - 1); ++c) {
        if (ProfileB[c] != 1) continue;
        if (ColumnSums[c] < best) {
            best = ColumnSums[c];
            bestCol = c;
        }
    }
    // A column sum of 5 is still cut, 6 is not; among equal columns the leftmost wins.
    if (bestCol < 0 || best >= 6) return MEASURE_READY;
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(B(w) - T(w) + 2 * CutMargin + 1, 0)));
    for (int r = T(w) - CutMargin; r <= B(w) + CutMargin; ++r) ClearWork(r, bestCol);
    return MEASURE_RETRY;
}

} // namespace qenta::QENTA_GEOMETRY::assembly
