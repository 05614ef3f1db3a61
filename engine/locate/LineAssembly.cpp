#include "engine/locate/LineAssembly.h"

#include "engine/locate/AssemblyAccess.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/LineMeasure.h"

namespace qenta::QENTA_GEOMETRY {

RethresholdEntry RethresholdMemory[RethresholdMemoryCapacity];
std::uint8_t RethresholdCount;

using namespace assembly;

namespace {

bool BoxesIntersect(const Box& a, const Box& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void Merge(int a) {
    MergeChars(a, a + 1, SCAN_HORIZONTAL);
}

void CutList(int n) {
    SetCharCount(n);
}

} // namespace

int ApplyThresholdStep(const Box& box, int limit) {
    int threshold = -1;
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
        if (RethresholdCount < MaxRethresholdBoxes) ++RethresholdCount;
    }
    if (threshold >= limit) return MEASURE_READY;
    RebinarizeRegion(TopLeft(box), BottomRight(box), threshold);
    return MEASURE_RETRY;
}

int SplitCharAtColumn(int i, int charHeight, int charWidth) {
    const int cc = (L(i) + R(i)) / 2;
    int first = cc - charWidth / 2;
    int last = cc + charWidth / 2;
    if (first < 0) first = 0;
    if (last > ImageWidth - 1) last = ImageWidth - 1;
    int best = 999;
    int bestCol = -1;
    for (int c = first; c <= last; ++c) {
        int count = 0;
        int top = -1;
        int bottom = -1;
        for (int r = T(i); r <= B(i); ++r) {
            if (Work(r, c) == 0) continue;
            ++count;
            if (top < 0) top = r;
            bottom = r;
        }
        const int extent = top < 0 ? 0 : bottom - top + 1;
        if (extent < charHeight / 5 && count < best) {
            best = count;
            bestCol = c;
        }
    }
    if (bestCol < 0 || best >= 6) return MEASURE_READY;
    for (int r = T(i) - 8; r <= B(i) + 8; ++r) ClearWork(r, bestCol);
    return MEASURE_RETRY;
}

namespace {

struct Line {
    int H, W, M, gap;
};

// Wide boxes: re-threshold them higher, then cut them at a thin column.
int SplitWideBoxes(const Line& ln, bool codeLine) {
    for (int i = 0; i < N(); ++i) {
        if (!(X(i) > ln.W + ln.W / 2)) continue;
        if (codeLine) {
            if (i > 2 && i >= N() - 2 && !(X(i) >= ln.W + 3 * ln.W / 4)) continue;
            if (GroupReadsAsWideLetter(i, i)) continue;
        }
        if (ApplyThresholdStep(CharList[i].box, (EdgeLevel * 7) / 10) == MEASURE_RETRY) return MEASURE_RETRY;
        if (SplitCharAtColumn(i, ln.H, ln.W) == MEASURE_RETRY) return MEASURE_RETRY;
    }
    return MEASURE_READY;
}

void MergeOverlaps(const Line& ln) {
    int i = 0;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i)) {
            const int ov = R(i) - L(i + 1) + 1;
            if ((ov > X(i) / 2 || ov > X(i + 1) / 2) && R(i + 1) - L(i) < ln.W + ln.W / 5) {
                Merge(i);
                continue;
            }
        }
        ++i;
    }
}

bool MergeNarrowFirst(const Line& ln) {
    if (N() > 1 && X(0) <= ln.W / 2 && R(1) - L(0) < ln.W + ln.W / 3) {
        Merge(0);
        return true;
    }
    return false;
}

// A narrow inner box joins the neighbour it fits best; true when one was merged.
bool MergeNarrowInner(const Line& ln, bool codeLine) {
    const int limit = ln.W + ln.W / 5;
    for (int i = 1; i <= N() - 2; ++i) {
        if (!(X(i) <= ln.W / 2)) continue;
        const int gp = L(i) - R(i - 1);
        const int gn = L(i + 1) - R(i);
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
        } else if (codeLine && gp < gn / 2 && gp < 6 && GroupReadsAsWideLetter(i - 1, i)) {
            Merge(i - 1);
        } else {
            continue;
        }
        return true;
    }
    return false;
}

void MergeNarrowLast(const Line& ln) {
    const int n = N();
    if (n >= 2 && X(n - 1) <= ln.W / 2 && R(n - 1) - L(n - 2) < ln.W + ln.W / 2) Merge(n - 2);
}

void MergeOverlapsSecondPass(bool codeLine) {
    int i = 0;
    while (i <= N() - 2) {
        if (L(i + 1) < R(i)) {
            const int ov = R(i) - L(i + 1) + 1;
            if ((codeLine && IsSingleCharGroup(i, i + 1) != 0) || ov > X(i) / 4 || ov > X(i + 1) / 4) {
                Merge(i);
                continue;
            }
        }
        ++i;
    }
}

// A 'W' or 'M' broken into three overlapping boxes; true when merged.
bool MergeWideLetterTriples(const Line& ln) {
    for (int i = 1; i <= N() - 2; ++i) {
        if (!(L(i + 1) < R(i) && L(i) < R(i - 1))) continue;
        if (!(R(i + 1) - L(i - 1) < ln.gap + 2 * ln.W)) continue;
        if (!GroupReadsAsWideLetter(i - 1, i + 1)) continue;
        Merge(i - 1);
        Merge(i - 1);
        return true;
    }
    return false;
}

int Gap(int i) {
    return L(i + 1) - R(i);
}

struct GapStats {
    int Gp;
    int Gs;
};

GapStats CountGaps() {
    for (int b = 0; b < 256; ++b) Histogram[b] = 0;
    for (int i = 0; i <= N() - 2; ++i) {
        const int v = Gap(i) + 8;
        if (v >= 0 && v <= 255) ++Histogram[v];
    }
    const std::uint32_t mode = FindHistogramWindowMode(5, 256, 5);
    return {WindowPosition(mode), WindowSum(mode)};
}

struct WideGaps {
    int count = 0;
    int first = -1;
    int last = -1;
    int list[CharListCapacity];
};

WideGaps FindWideGaps(int Gp) {
    WideGaps wide;
    for (int i = 0; i <= N() - 2; ++i) {
        if (Gap(i) + 8 > 3 * Gp) wide.list[wide.count++] = i;
    }
    if (wide.count > 0) {
        wide.first = wide.list[0];
        wide.last = wide.list[wide.count - 1];
    }
    return wide;
}

bool IsSmallSpeck(int i, const Line& ln, float maxAspect) {
    return Aspect(i) > maxAspect || (Ht(i) < ln.H / 2 && Wd(i) < ln.W / 2);
}

// Of two boxes closer than half the typical gap, a bar or speck goes.
void DropClosePairs(const Line& ln, int Gp, float maxAspect, bool whileLong) {
    int i = 0;
    while (i <= N() - 2 && (!whileLong || N() > 11)) {
        if (Gap(i) + 8 < Gp / 2) {
            if (IsSmallSpeck(i, ln, maxAspect)) {
                DeleteChar(i);
                continue;
            }
            if (IsSmallSpeck(i + 1, ln, maxAspect)) DeleteChar(i + 1);
        }
        ++i;
    }
}

void FilterEntries() {
    int i = 0;
    while (i < N()) {
        const int w = Wd(i);
        const int h = Ht(i);
        const float aspect = Aspect(i);
        const float density =
            static_cast<float>(CountPristine(TopLeft(CharList[i].box), BottomRight(CharList[i].box))) /
            static_cast<float>(w * h);
        const bool lastTwo = i >= N() - 2;
        if (w < 5 || (lastTwo && w < 10 && aspect > 4.8f && density < 0.4f) || (density < 0.1f && aspect > 2.8f)) {
            DeleteChar(i);
            continue;
        }
        ++i;
    }
}

// Cut of a short line after its first wide gap, when that gap is wider than the part before it.
bool CutAfterWideGap(int first) {
    const int n = N();
    if (!(4 < n && n < 7 && first > 2)) return false;
    const int e = first + 1;
    if (L(e) - R(e - 1) > R(e - 1) - L(0)) {
        CutList(e);
        return true;
    }
    return false;
}

void EraseRect(int top, int left, int bottom, int right) {
    EraseRegion(PackPoint(top, left), PackPoint(bottom, right), SCAN_HORIZONTAL, ERASE_RECTANGLE);
}

int LargestGapIndex() {
    int best = 0;
    for (int i = 1; i <= N() - 2; ++i)
        if (Gap(i) > Gap(best)) best = i;
    return best;
}

// Steps after the gap statistics that only eleven- and ten-box lines see.
int JudgeElevenOrTen(const Line& ln, int Gp) {
    if (N() == 11) {
        const int g = Gap(LargestGapIndex());
        const int e = LargestGapIndex() + 1;
        if (g > (R(10) - L(0)) / 3) return MEASURE_REJECTED;
        if ((T(10) + T(0)) / 2 > LowCodeLineRow && g > 5 * Gp && e != 4) return MEASURE_REJECTED;
        int lower = 0;
        for (int i = 4; i <= 10; ++i) lower += B(i);
        int upper = 0;
        for (int i = 0; i <= 3; ++i) upper += B(i);
        // An owner code printed above the serial's baseline: only the serial stays.
        if (lower / 7 - upper / 4 > 16 && B(4) - B(3) > 16) {
            for (int d = 0; d < 4; ++d) DeleteChar(0);
        }
    }
    if (N() == 10 && SweepStep > 8 && L(4) - R(3) > 2 * ln.gap) {
        int widest = 0;
        for (int i = 1; i <= 2; ++i)
            if (X(i) > X(widest)) widest = i;
        ProfileWorkColumns(L(widest), R(widest), T(widest), B(widest));
        int best = 999;
        int bestCol = -1;
        for (int c = L(widest); c <= R(widest); ++c) {
            if (c < 0 || c >= ImageWidth || ProfileB[c] != 1) continue;
            if (ColumnSums[c] < best) {
                best = ColumnSums[c];
                bestCol = c;
            }
        }
        if (bestCol >= 0 && best < 6) {
            for (int r = T(widest) - 8; r <= B(widest) + 8; ++r) ClearWork(r, bestCol);
            return MEASURE_RETRY;
        }
    }
    return MEASURE_READY;
}

int AssembleHorizontalCode(const Line& ln) {
    if (SplitWideBoxes(ln, true) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeOverlaps(ln);

    GapStats g{};
restartA:
    if (MergeNarrowFirst(ln)) goto restartA;
    if (MergeNarrowInner(ln, true)) goto restartA;
    MergeNarrowLast(ln);
    MergeOverlapsSecondPass(true);
restartB:
    if (MergeWideLetterTriples(ln)) goto restartB;

    {
        g = CountGaps();
        const int n = N();
        if (g.Gs < n / 2 && (R(n - 1) - L(0) < ShortLineSpan || g.Gs < n / 3)) return MEASURE_REJECTED;
        if (g.Gp > 24) {
            int i = 0;
            while (i <= N() - 2) {
                if (Gap(i) + 8 < g.Gp / 3 && R(i + 1) - L(i) + 1 < ln.W + ln.W / 2) {
                    Merge(i);
                    continue;
                }
                ++i;
            }
        }
        const WideGaps wide = FindWideGaps(g.Gp);
        const bool serialInGroups = N() == 7 && wide.count == 2 && wide.list[0] == 2 && wide.list[1] == 5;
        if (!serialInGroups && wide.count > 0) {
            if (wide.first < 2) {
                for (int d = 0; d <= wide.first; ++d) DeleteChar(0);
                goto restartA;
            }
            if (wide.last > 2 && wide.last != 9) {
                for (int j = N() - 1; j >= wide.last + 1; --j) {
                    if (Ht(j) < ln.H - 4 && Wd(j) < ln.W / 2) {
                        DeleteChar(j);
                        goto restartA;
                    }
                }
                const int m = N();
                if (wide.last == m - 2 && Gap(m - 2) > 5 * g.Gp && Gap(m - 2) > 64) {
                    CutList(m - 1);
                    goto restartA;
                }
            }
            if (N() == 7 && ln.M > LowSerialCentreRow && wide.first < 3) return MEASURE_REJECTED;
            if (CutAfterWideGap(wide.first)) goto restartA;
        }
    }

    DropClosePairs(ln, g.Gp, 5.6f, false);

    if (N() > 7 && R(N() - 1) - L(0) > LongLineSpan) {
        const int gi = LargestGapIndex();
        const int e = gi + 1;
        int top = ImageHeight;
        int bottom = 0;
        for (int i = 0; i <= N() - 2; ++i) {
            if (T(i) < top) top = T(i);
            if (B(i) > bottom) bottom = B(i);
        }
        if (Gap(gi) > 8 * g.Gp && e < 4) {
            EraseRect(top, L(0), bottom, R(e - 1));
            return MEASURE_RETRY;
        }
    }

    FilterEntries();

    // Long lists: specks, close bars and touching tails go first.
    {
        int i = 0;
        while (i < N() && N() > 11) {
            if ((Ht(i) < ln.H / 2 && Wd(i) < ln.W / 2) || (Wd(i) > Ht(i) && Ht(i) < ln.H - 4)) {
                DeleteChar(i);
                continue;
            }
            ++i;
        }
        DropClosePairs(ln, g.Gp, 3.4f, true);
        for (int j = 10; j <= N() - 2 && N() > 11; ++j) {
            if (L(j + 1) < R(j) + 2 && R(j + 1) - L(j) < 2 * ln.W) Merge(j);
        }
    }

    if (N() > 11) {
        int e = 1;
        for (int j = 2; j <= N() - 1; ++j)
            if (L(j) - R(j - 1) > L(e) - R(e - 1)) e = j;
        if (L(e) - R(e - 1) > MaxCodeGapAfterGroup) {
            if (e == 11) {
                CutList(11);
            } else if (N() - e == 11) {
                for (int j = 0; j < 11; ++j) CharList[j] = CharList[e + j];
                CutList(11);
                return JudgeElevenOrTen(ln, g.Gp);
            }
        }
    }

    if (N() > 11) {
        for (int i = 0; i <= 4 && i + 1 < N(); ++i) {
            if (X(i) <= ln.W / 2 && R(i + 1) - L(i) < ln.W + 2 * ln.W / 3 && IsSingleCharGroup(i, i + 1) != 0) Merge(i);
        }
    }

    bool isolate = N() == 8;
    if (N() == 12) {
        const CharEntry& last = CharList[11];
        const int blobs = last.lastBlob - last.firstBlob + 1;
        bool specks = blobs > 3;
        for (int b = last.firstBlob; specks && b <= last.lastBlob; ++b) {
            const Box& bb = BlobTable[b].box;
            if (bb.bottom - bb.top > ln.H / 2 || bb.right - bb.left > 4) specks = false;
        }
        if (specks) {
            CutList(11);
            return JudgeElevenOrTen(ln, g.Gp);
        }
        isolate = true;
    }
    if (N() > 17) {
        int e = -1;
        for (int i = 0; i <= N() - 2; ++i) {
            const int v = Gap(i) + 8;
            if (v > 3 * g.Gp && (e < 0 || v > Gap(e) + 8)) e = i;
        }
        if (e >= 0 && N() - e > 8) {
            EraseRect(T(0) - 16, L(0), B(e) + 16, R(e));
            return MEASURE_RETRY;
        }
    }
    if (isolate && L(4) - R(3) + 1 > 2 * ln.gap && L(5) - R(4) + 1 > 2 * ln.gap) {
        EraseRect(T(4), L(4) - 16, B(4) + 100, R(4));
        return MEASURE_STOP;
    }
    if (N() == 12) return MEASURE_READY;

    return JudgeElevenOrTen(ln, g.Gp);
}

int AssembleHorizontalSizeType(const Line& ln) {
    if (SplitWideBoxes(ln, false) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeOverlaps(ln);

    GapStats g{};
restartA:
    if (MergeNarrowFirst(ln)) goto restartA;
    if (MergeNarrowInner(ln, false)) goto restartA;
    MergeNarrowLast(ln);
    MergeOverlapsSecondPass(false);

    g = CountGaps();
    {
        const WideGaps wide = FindWideGaps(g.Gp);
        if (wide.count > 0 && wide.first < 2) {
            for (int d = 0; d <= wide.first; ++d) DeleteChar(0);
            goto restartA;
        }
        if (wide.count > 0 && CutAfterWideGap(wide.first)) goto restartA;
    }

    DropClosePairs(ln, g.Gp, 5.6f, false);
    FilterEntries();
    if (N() == 6) {
        DeleteChar(0);
        DeleteChar(0);
    }
    return MEASURE_READY;
}

} // namespace

int AssembleCodeLine(int k, int charHeight, int charWidth, int centre, int gap) {
    if (LineOrientation != 0) return AssembleVerticalCodeLine(k, charHeight, charWidth, centre, gap);
    return AssembleHorizontalCode({charHeight, charWidth, centre, gap});
}

int AssembleSizeTypeLine(int k, int charHeight, int charWidth, int centre, int gap) {
    if (LineOrientation != 0) return AssembleVerticalSizeTypeLine(k, charHeight, charWidth, centre, gap);
    return AssembleHorizontalSizeType({charHeight, charWidth, centre, gap});
}

} // namespace qenta::QENTA_GEOMETRY
