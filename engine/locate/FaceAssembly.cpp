#include "engine/locate/FaceAssembly.h"

#include "engine/locate/AssemblyAccess.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"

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
// A gap this wide before a line's last box cuts that box off.
constexpr int DetachedLastGap = 64;
// Rows a column cut reaches beyond its box.
constexpr int CutMargin = 8;

struct Line {
    int H, W, Mc, G0;
};

int Gap(int i) {
    return L(i + 1) - R(i);
}

// The unit of the gap histogram: overlaps of up to 8 pixels still count.
int Closeness(int i) {
    return Gap(i) + 8;
}

void Merge(int a) {
    MergeChars(a, a + 1, SCAN_HORIZONTAL);
}

int Min(int a, int b) {
    return a < b ? a : b;
}
int Max(int a, int b) {
    return a > b ? a : b;
}

// Index i of the widest gap before box i over i = 1 .. last (the first of equal ones).
int WidestGapBefore(int last) {
    int widest = 1;
    for (int i = 2; i <= last; ++i)
        if (Gap(i - 1) > Gap(widest - 1)) widest = i;
    return widest;
}

void ClearWorkColumn(int col, int top, int bottom) {
    for (int r = top; r <= bottom; ++r) ClearWork(r, col);
}

//--- Wide boxes

bool IsSplitCandidate(int i, const Line& ln) {
    // The size-type search cuts every box at least as wide as it is tall.
    if (CodeFound != 0) return Y(i) <= X(i);
    if (X(i) < ln.W + ln.W / 2) return false;
    // Near the end of a code stands the check digit, often framed: wider boxes only.
    if (i > 2 && i >= N() - 2 && X(i) < ln.W + (3 * ln.W) / 4) return false;
    return !GroupReadsAsWideLetter(i, i);
}

int SplitWideBoxes(const Line& ln) {
    for (int i = 0; i < N(); ++i) {
        if (!IsSplitCandidate(i, ln)) continue;
        if (ApplyThresholdStep(CharList[i].box, EdgeLevel - ThresholdHeadroom) == MEASURE_RETRY) return MEASURE_RETRY;
        if (SplitCharAtColumn(i, ln.H, ln.W) == MEASURE_RETRY) return MEASURE_RETRY;
    }
    return MEASURE_READY;
}

//--- Merges of fragments

void MergeOverlaps(const Line& ln) {
    int i = 0;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i)) {
            const int v = R(i) - L(i + 1) + 1;
            if ((v > X(i) / 2 || v > X(i + 1) / 2) && R(i + 1) - L(i) < ln.W + ln.W / 5) {
                Merge(i);
                continue;
            }
        }
        ++i;
    }
}

void MergeLeadingFragments(const Line& ln) {
    while (N() > 1 && X(0) <= ln.W / 2 && R(1) - L(0) < ln.W + ln.W / 3) Merge(0);
}

// A narrow box joins the neighbour it fits best; true when one was merged.
bool MergeNarrowBoxes(const Line& ln) {
    if (!(N() > 4 || CodeFound != 0)) return false;
    // A wide gap after the fourth box parts owner code and serial: the owner code
    // keeps its narrow 'I's.
    const int start = N() >= 5 && Gap(3) > 4 * ln.G0 ? 4 : 1;
    const int limit = ln.W + ln.W / 5;
    for (int i = start; i <= N() - 2; ++i) {
        if (X(i) > ln.W / 2) continue;
        const int gp = Gap(i - 1);
        const int gn = Gap(i);
        const int mp = R(i) - L(i - 1);
        const int mn = R(i + 1) - L(i);
        if (gp <= gn && mp < limit) {
            Merge(i - 1);
        } else if (gn <= gp && mn < limit) {
            Merge(i);
        } else if (mn > mp && mp < limit) {
            Merge(i - 1);
        } else if (mn < mp && mn < limit) {
            Merge(i);
        } else if (gp < gn / 2 && gp < 6 && GroupReadsAsWideLetter(i - 1, i)) {
            Merge(i - 1);
        } else {
            continue;
        }
        return true;
    }
    const int n = N();
    if (n >= 2 && X(n - 1) <= ln.W / 2 && R(n - 1) - L(n - 2) < ln.W + ln.W / 2) Merge(n - 2);
    return false;
}

void MergeOverlapsAgain() {
    int i = 0;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i)) {
            const int v = R(i) - L(i + 1) + 1;
            if (IsSingleCharGroup(i, i + 1) != 0 || v > X(i) / 4 || v > X(i + 1) / 4) {
                Merge(i);
                continue;
            }
        }
        ++i;
    }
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
void JoinThreeBoxLetters(const Line& ln) {
    int i = 1;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i) && L(i) < R(i - 1) && R(i + 1) - L(i - 1) < 2 * ln.W + ln.G0 &&
            GroupReadsAsWideLetter(i - 1, i + 1)) {
            JoinThree(i);
            i = 1;
            continue;
        }
        ++i;
    }
}

//--- Gap statistics

enum class GapVerdict { Keep, Restart, Reject };

GapVerdict JudgeGaps(const Line& ln, int& Gp) {
    for (int b = 0; b < 256; ++b) Histogram[b] = 0;
    for (int i = 0; i <= N() - 2; ++i) {
        const int g = Closeness(i);
        if (g >= 0 && g < 256) ++Histogram[g];
    }
    const std::uint32_t mode = FindHistogramWindowMode(5, 256, 5);
    Gp = WindowPosition(mode);
    const int Gs = WindowSum(mode);

    int n = N();
    if (Gs < n / 2 && !(R(n - 1) - L(0) >= ScatteredLineSpan && Gs >= n / 3)) return GapVerdict::Reject;

    if (Gp > 24) {
        int i = 0;
        while (i <= N() - 2) {
            if (Closeness(i) < Gp / 3 && R(i + 1) - L(i) + 1 < ln.W + ln.W / 2) {
                Merge(i);
                continue;
            }
            ++i;
        }
    }

    int m = 0;
    int first = -1;
    int second = -1;
    int last = -1;
    for (int i = 0; i <= N() - 2; ++i) {
        if (Closeness(i) <= 2 * Gp) continue;
        if (m == 0) first = i;
        if (m == 1) second = i;
        last = i;
        ++m;
    }
    // A serial printed in groups of three.
    if (N() == 7 && m == 2 && first == 2 && second == 5) return GapVerdict::Keep;
    if (m == 0) return GapVerdict::Keep;
    if (first < 2) {
        for (int d = 0; d <= first; ++d) DeleteChar(0);
        return GapVerdict::Restart;
    }
    // A last big gap at 9 stands before a framed check digit.
    if (last > 2 && last != 9) {
        for (int d = N() - 1; d >= last + 1; --d) {
            if (Ht(d) < ln.H - 4 && Wd(d) < ln.W / 2) {
                DeleteChar(d);
                return GapVerdict::Restart;
            }
        }
        n = N();
        if (last == n - 2 && Gap(n - 2) > 5 * Gp && Gap(n - 2) > DetachedLastGap) {
            SetCharCount(n - 1);
            return GapVerdict::Restart;
        }
    }
    n = N();
    if (n == 7) {
        if (ln.Mc > LowSerialCentreRow && first < 3) return GapVerdict::Reject;
    } else if ((n == 5 || n == 6) && first >= 3) {
        if (Gap(first) > R(first) - L(0)) {
            SetCharCount(first + 1);
            return GapVerdict::Restart;
        }
    }
    return GapVerdict::Keep;
}

//--- Deletions

bool IsSpeckOrBar(int i, const Line& ln, float maxAspect) {
    return Aspect(i) > maxAspect || (Ht(i) < ln.H / 2 && Wd(i) < ln.W / 2);
}

// Of two boxes much closer than the typical gap, a bar or speck goes.
void DropCrowdedNeighbours(const Line& ln, int Gp, float maxAspect, bool whileLong) {
    int i = 0;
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

// A leading group far left of the rest is another text: erased from the working map.
int EraseFarLeadingBlock(int Gp) {
    const int n = N();
    if (!(n > 7 && R(n - 1) - L(0) > LongLineSpan)) return MEASURE_READY;
    const int i = WidestGapBefore(n - 1);
    int top = T(0);
    int bottom = B(0);
    for (int j = 1; j <= n - 2; ++j) {
        top = Min(top, T(j));
        bottom = Max(bottom, B(j));
    }
    if (!(Gap(i - 1) > 8 * Gp && i < 4)) return MEASURE_READY;
    EraseRegion(PackPoint(top, L(0)), PackPoint(bottom, R(i - 1)), SCAN_HORIZONTAL, ERASE_RECTANGLE);
    return MEASURE_RETRY;
}

// Share of the box's pixels that were edges in the first binarization.
float PristineFill(int i) {
    const Box& b = CharList[i].box;
    return static_cast<float>(CountPristine(TopLeft(b), BottomRight(b))) / static_cast<float>(Ht(i) * Wd(i));
}

void DropThinBoxes() {
    int i = 0;
    while (i < N()) {
        bool drop = Wd(i) < 5;
        if (!drop) {
            const float aspect = Aspect(i);
            const float fill = PristineFill(i);
            drop = (i >= N() - 2 && Wd(i) < 10 && aspect > 4.8f && fill < 0.4f) || (fill < 0.1f && aspect > 2.8f);
        }
        if (drop) {
            DeleteChar(i);
            continue;
        }
        ++i;
    }
}

void TrimLongLine(const Line& ln, int Gp) {
    int i = 0;
    while (i < N() && N() > 11) {
        if ((Ht(i) < ln.H / 2 && Wd(i) < ln.W / 2) || (Wd(i) > Ht(i) && Ht(i) < ln.H - 4)) {
            DeleteChar(i);
            continue;
        }
        ++i;
    }
    DropCrowdedNeighbours(ln, Gp, 3.4f, true);
    i = 10;
    while (i <= N() - 2 && N() > 11) {
        if (L(i + 1) < R(i) + 2 && R(i + 1) - L(i) < 2 * ln.W) {
            Merge(i);
            continue;
        }
        ++i;
    }
}

// A long line parted by one wide gap keeps the eleven boxes on one side of it.
void CutLongLineAtWidestGap(const Line& ln) {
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
bool IsTrailOfDots(int i, const Line& ln) {
    const CharEntry& e = CharList[i];
    const int blobs = e.lastBlob - e.firstBlob + 1;
    if (blobs <= 0) return true;
    if (blobs <= 3) return false;
    if (e.firstBlob < 0 || e.lastBlob >= BlobTableCapacity) return false;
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

int JudgeElevenBoxes(int Gp) {
    const int i = WidestGapBefore(10);
    const int widest = Gap(i - 1);
    if (widest > (R(10) - L(0)) / 3) return MEASURE_REJECTED;
    // Low in the window only the owner-serial gap may be wide.
    if ((T(10) + T(0)) / 2 > LowFaceLineRow && widest > 5 * Gp && i != 4) return MEASURE_REJECTED;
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

// A ten-box line with a wide gap after its third box: one of the first three may
// hold two characters joined by a single stroke.
int CutJoinedLeadingBox(const Line& ln) {
    if (!(SweepStep > 8 && Gap(2) > 2 * ln.G0)) return MEASURE_READY;
    int w = 0;
    for (int j = 1; j <= 2; ++j)
        if (X(j) > X(w)) w = j;
    ProfileWorkColumns(L(w), R(w), T(w), B(w));
    int best = 999;
    int bestCol = -1;
    for (int c = Max(L(w), 0); c <= Min(R(w), ImageWidth - 1); ++c) {
        if (ProfileB[c] != 1) continue;
        if (ColumnSums[c] < best) {
            best = ColumnSums[c];
            bestCol = c;
        }
    }
    if (bestCol < 0 || best >= 6) return MEASURE_READY;
    ClearWorkColumn(bestCol, T(w) - CutMargin, B(w) + CutMargin);
    return MEASURE_RETRY;
}

} // namespace

int AssembleFaceLine(int k, int charHeight, int charWidth, int centre, int gap) {
    (void)k;
    const Line ln{charHeight, charWidth, centre, gap};
    if (CharCount < 0) SetCharCount(0);
    if (CharCount > CharListCapacity) SetCharCount(CharListCapacity);

    if (SplitWideBoxes(ln) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeOverlaps(ln);

    int Gp = 0;
    for (;;) {
        MergeLeadingFragments(ln);
        if (MergeNarrowBoxes(ln)) continue;
        MergeOverlapsAgain();
        JoinThreeBoxLetters(ln);
        const GapVerdict verdict = JudgeGaps(ln, Gp);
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
            return JudgeElevenBoxes(Gp);
        }
        isolationTest = true;
    }
    if (N() > 17) {
        int e = -1;
        for (int i = 0; i <= N() - 2; ++i) {
            if (Closeness(i) > 3 * Gp && (e < 0 || Closeness(i) > Closeness(e))) e = i;
        }
        if (e >= 0 && N() - e > 8) {
            EraseRegion(PackPoint(T(0) - 16, L(0)), PackPoint(B(e) + 16, R(e)), SCAN_HORIZONTAL, ERASE_RECTANGLE);
            return MEASURE_RETRY;
        }
    }
    if (isolationTest && IsFifthBoxIsolated()) {
        EraseRegion(PackPoint(T(4), L(4) - 16), PackPoint(B(4) + 100, R(4)), SCAN_HORIZONTAL, ERASE_RECTANGLE);
        return MEASURE_STOP;
    }
    if (N() == 12) return MEASURE_READY;
    if (N() == 11) return JudgeElevenBoxes(Gp);
    if (N() == 10) return CutJoinedLeadingBox(ln);
    return MEASURE_READY;
}

} // namespace qenta::QENTA_GEOMETRY
