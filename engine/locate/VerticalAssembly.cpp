// Assembly rules for a column of stacked characters: the horizontal rules turned
// by a quarter (overlaps and gaps run from one entry's bottom to the next one's
// top), plus the removal of a straight bar of thin boxes, the cut of too tall
// boxes at a row, the centre line through the characters and the search for a
// missing last character below the tenth.
#include "engine/geometry/IntMath.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/AssemblyAccess.h"
#include "engine/locate/Bands.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Blobs.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/LineAssembly.h"
#include "engine/locate/LineMeasure.h"
#include "engine/locate/LineTable.h"
#include "engine/meter/SearchWork.h"

#include <cstdint>
#include <cstdlib>

namespace qenta::QENTA_GEOMETRY {

using namespace assembly;

namespace {

// Room of the thin-box list of the bar rule.
constexpr int ThinListCapacity = 99;
// Entries in a column before its thin boxes are searched for a crossing bar.
constexpr int BarSearchMinEntries = 28;
// Rows of the image the bar erase leaves alone at the top and bottom.
constexpr int BarEraseMargin = 11;
// Five columns either side of the bar's line and the line itself make 11 cleared columns in a row,
// the factor the erase counts as work.
constexpr int BarHalfWidth = 5;

// The line's measured sizes, handed unchanged to the steps. H and W are the character height and
// width that the steps scale their limits by.
struct Column {
    int H, W, M, gap;
};

void Merge(int a) {
    MergeChars(a, a + 1, SCAN_VERTICAL);
}

// Negative when the boxes overlap: a bottom at 50 and a next top at 45 give -5.
int VGap(int i) {
    return T(i + 1) - B(i);
}
int CentreRow(int i) {
    return (T(i) + B(i)) / 2;
}
int CentreCol(int i) {
    return (L(i) + R(i)) / 2;
}
PackedPoint Centre(int i) {
    return PackPoint(CentreRow(i), CentreCol(i));
}

// The index stays after a merge, so the grown box is tested against its new neighbour before the
// walk goes on. The overlap need only exceed the share of one of the two boxes, so a small piece
// is taken in by a large one.
void MergeOverlaps(int divisor) {
    int i = 0;
    while (i <= N() - 2) {
        if (T(i + 1) < B(i)) {
            const int ov = B(i) - T(i + 1);
            if (ov > Y(i) / divisor || ov > Y(i + 1) / divisor) {
                Merge(i);
                continue;
            }
        }
        ++i;
    }
}

// A straight bar of thin boxes crossing the column (a door rod, a corrugation edge).
int EraseThinBar() {
    if (N() <= BarSearchMinEntries) return MEASURE_READY;
    int thin[ThinListCapacity];
    int m = 0;
    for (int i = 0; i < N() && m < ThinListCapacity; ++i)
        if (Aspect(i) > 3.2f && Wd(i) < 8) thin[m++] = i;
    // Sorted by centre row, because the steps below treat neighbours in this list as successive
    // pieces of one bar from top to bottom.
    for (int a = 0; a <= m - 2; ++a)
        for (int b = a + 1; b <= m - 1; ++b)
            if (CentreRow(thin[a]) > CentreRow(thin[b])) {
                const int t = thin[a];
                thin[a] = thin[b];
                thin[b] = t;
            }
    // Keeps the first of each three successive thin boxes whose right edges differ by less than 5
    // from one to the next. Right edges 100, 103, 106, 109 keep two boxes. A line needs two of
    // them, so fewer leave the map alone.
    int aligned[ThinListCapacity];
    int q = 0;
    for (int a = 0; a <= m - 3; ++a)
        if (std::abs(R(thin[a]) - R(thin[a + 1])) < 5 && std::abs(R(thin[a + 1]) - R(thin[a + 2])) < 5)
            aligned[q++] = thin[a];
    if (q <= 1) return MEASURE_READY;

    // Columns moved to the left per row downwards. Two centres in the same row give no slope, and
    // the rule gives up before dividing by zero.
    float slope[ThinListCapacity];
    for (int a = 0; a <= q - 2; ++a) {
        const int dr = CentreRow(aligned[a + 1]) - CentreRow(aligned[a]);
        if (dr == 0) return MEASURE_READY;
        slope[a] = static_cast<float>(CentreCol(aligned[a]) - CentreCol(aligned[a + 1])) / static_cast<float>(dr);
    }
    // A slope that drops by more than 0.25 between successive pieces means that they do not lie on
    // one line. Then only the thin boxes themselves are erased, not a line through the image.
    for (int a = 0; a <= q - 3; ++a) {
        if (slope[a] - slope[a + 1] > 0.25f) {
            for (int t = 0; t < m; ++t)
                EraseRegion(TopLeftOf(CharList[thin[t]].box), BottomRightOf(CharList[thin[t]].box), SCAN_VERTICAL,
                            ERASE_RECTANGLE);
            return MEASURE_RETRY;
        }
    }
    const int pRow = CentreRow(aligned[0]);
    const int pCol = CentreCol(aligned[0]);
    const int qRow = CentreRow(aligned[q - 1]);
    const int qCol = CentreCol(aligned[q - 1]);
    const int dy = qRow - pRow;
    if (dy == 0) return MEASURE_READY;
    // The line runs through the first and last aligned centres. From row 100, column 200 to row
    // 300, column 180 s is 0.1, and row 100 gives 180 + 200 * 0.1 = 200 again.
    const float s = static_cast<float>(pCol - qCol) / static_cast<float>(dy);
    const auto eraseRow = [&](int r) {
        const int c = static_cast<int>(static_cast<float>(qCol) + static_cast<float>(qRow - r) * s);
        for (int x = c - BarHalfWidth; x <= c + BarHalfWidth; ++x) ClearWork(r, x);
    };
    // The bar is erased down the whole image.
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(ImageHeight) * (2 * BarHalfWidth + 1));
    if (qRow >= BarEraseMargin)
        for (int r = BarEraseMargin; r <= qRow; ++r) eraseRow(r);
    for (int r = qRow + 1; r <= ImageHeight - BarEraseMargin; ++r) eraseRow(r);
    return MEASURE_RETRY;
}

// Rows mid - H/2 .. mid + H/2 of entry i, cut to the image.
void RowWindow(int i, const Column& col, int& first, int& last) {
    // The window is centred on the box's middle, where two stacked characters would join. With H
    // 40 and the middle at row 15 it is -5 to 35, cut to 0 to 35.
    const int mid = (T(i) + B(i)) / 2;
    first = mid - col.H / 2;
    last = mid + col.H / 2;
    if (first < 0) first = 0;
    if (last > ImageHeight - 1) last = ImageHeight - 1;
}

// An empty range counts as 0: the difference must not go negative into the unsigned count.
void ClearRow(int r, int from, int to) {
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(to - from + 1, 0)));
    for (int c = from; c <= to; ++c) ClearWork(r, c);
}

// A box taller than a character: two stacked characters joined by a thin stroke.
int CutTallBoxes(const Column& col) {
    // The allowance comes from the count at entry and does not shrink as boxes are deleted below.
    // With 11 or more entries it is 22, so at H 40 entry 3 is too tall from 60 on, and each later
    // entry one pixel sooner.
    const int n0 = N();
    const int n2 = 2 * (n0 < 11 ? n0 : 11);
    int i = 0;
    // Past the bound no box is looked at: the measure stops at its next check.
    while (i < N() && !SearchWorkSpent()) {
        if (!(Y(i) > col.H + n2 - i && i <= col.H / 2)) {
            ++i;
            continue;
        }
        // A thin upright stroke is no pair of characters, so it is deleted rather than cut. The
        // index stays, since the next entry moves into its place.
        if (Wd(i) > 0 && Wd(i) < 10 && Aspect(i) > 5.6f) {
            DeleteChar(i);
            continue;
        }
        int first = 0;
        int last = 0;
        RowWindow(i, col, first, last);
        // Each search below reads the window's rows across the box.
        const std::uint64_t window =
            static_cast<std::uint64_t>(Max(last - first + 1, 0)) * static_cast<std::uint64_t>(Max(R(i) - L(i) + 1, 0));
        CountWork(Work::ScanPixel, window);
        int best = 999;
        int bestRow = -1;
        for (int r = first; r <= last; ++r) {
            int count = 0;
            int ends = 0;
            for (int c = L(i); c <= R(i); ++c) {
                if (assembly::Work(r, c) == 0) continue;
                ++count;
                // Counts the right ends of runs of ink. Exactly one end means the row crosses a
                // single stroke, as at a joint. Ink that runs on past the box's right edge has no
                // end here.
                if (assembly::Work(r, c + 1) == 0) ++ends;
            }
            if (ends == 1 && count < best) {
                best = count;
                bestRow = r;
            }
        }
        // The row with the least ink wins, the topmost among equals, and is cut only if it has at
        // most 5 pixels. The measure must then be retried, because the boxes in the list no longer
        // match the map.
        if (bestRow >= 0 && best < 6) {
            ClearRow(bestRow, L(i) - 40, R(i) + 40);
            return MEASURE_RETRY;
        }
        // No joint was found, so the box goes through a threshold step first. If that asks for no
        // retry, the rows are read once more under a looser rule, which is why the window is
        // counted again.
        if (ApplyThresholdStep(CharList[i].box, EdgeLevel) == MEASURE_RETRY) return MEASURE_RETRY;
        CountWork(Work::ScanPixel, window);
        best = 999;
        bestRow = -1;
        for (int r = first; r <= last; ++r) {
            int count = 0;
            int lo = -1;
            int hi = -1;
            for (int c = L(i); c <= R(i); ++c) {
                if (assembly::Work(r, c) == 0) continue;
                ++count;
                if (lo < 0) lo = c;
                hi = c;
            }
            // The ink may now lie in several runs, as long as they span less than a third of a
            // character's width together: under 8 columns for W 24. A row without ink has extent
            // 0.
            const int extent = lo < 0 ? 0 : hi - lo + 1;
            if (extent < col.W / 3 && count < best) {
                best = count;
                bestRow = r;
            }
        }
        if (bestRow >= 0 && best < 6) {
            ClearRow(bestRow, L(i) - 8, R(i) + 8);
            return MEASURE_RETRY;
        }
        ++i;
    }
    return MEASURE_READY;
}

// Here the joined box must also stay below a height limit that tightens down the column: with H 40
// and 12 entries, entry 2 may grow to at most 49. After a merge the walk moves on without testing
// the grown box again.
void MergeBoundedOverlaps(const Column& col) {
    for (int i = 0; i <= N() - 2; ++i) {
        if (!(T(i + 1) < B(i))) continue;
        const int ov = B(i) - T(i + 1);
        if ((ov > Y(i) / 2 || ov > Y(i + 1) / 2) && B(i + 1) - T(i) < col.H - i + N()) Merge(i);
    }
}

// With H 40 a first box under 20 joins the second if both together stay under 48. True tells the
// caller to start its merges over, as every index has shifted.
bool MergeShortFirst(const Column& col) {
    if (N() >= 2 && Y(0) < col.H / 2 && B(1) - T(0) < col.H + col.H / 5) {
        Merge(0);
        return true;
    }
    return false;
}

// Joins a small inner box to the nearer neighbour. If that would grow too tall, or both are
// equally near, the neighbour giving the shorter box is taken, provided it fits. One merge at most
// is made per call, because the gaps and indices behind the choice are stale afterwards.
bool MergeSmallInner(const Column& col) {
    const int n = N();
    const int limit = col.H + col.H / 5;
    for (int i = 1; i <= n - 2; ++i) {
        // The integer division adds 6 pixels for entry 1, 3 for entry 2, 2 for entry 3, 1 up to
        // entry 6 and nothing beyond.
        if (!(Y(i) < 6 / i + col.H / 2)) continue;
        const int gp = T(i) - B(i - 1);
        const int gn = T(i + 1) - B(i);
        const int mp = B(i) - T(i - 1);
        const int mn = B(i + 1) - T(i);
        if (gn > gp && mp < limit) {
            Merge(i - 1);
        } else if (gn < gp && mn < limit) {
            Merge(i);
        } else if (mn > mp && mp < limit) {
            Merge(i - 1);
        } else if (mn < mp && mn < limit) {
            Merge(i);
        } else {
            continue;
        }
        return true;
    }
    return false;
}

void MergeShortLast(const Column& col) {
    const int n = N();
    if (n >= 2 && Y(n - 1) < col.H / 2 && B(n - 1) - T(n - 2) < col.H) Merge(n - 2);
}

// The less two boxes overlap, the more is asked. For two boxes of 40, an overlap of 14 merges at
// once, and 10 to 13 only if the joined box stays below H. Less than that merges only on a code
// line, when IsSingleCharGroup agrees.
void MergeOverlapsSecondPass(const Column& col, bool codeLine) {
    for (int i = 0; i <= N() - 2; ++i) {
        if (!(T(i + 1) < B(i))) continue;
        const int ov = B(i) - T(i + 1);
        if (ov > Y(i) / 3 || ov > Y(i + 1) / 3) {
            Merge(i);
        } else if ((ov >= Y(i) / 4 || ov >= Y(i + 1) / 4) && B(i + 1) - T(i) < col.H) {
            Merge(i);
        } else if (codeLine && B(i + 1) - T(i) < col.H - i + N() && IsSingleCharGroup(i, i + 1) != 0) {
            Merge(i);
        }
    }
}

// Gp is on the histogram's scale, a gap plus 8, and Gs is the number of gaps gathered around it.
struct GapStats {
    int Gp;
    int Gs;
};

GapStats CountGaps() {
    CountWork(Work::HistogramBin, 256 + static_cast<std::uint64_t>(Max(N(), 0)));
    for (int b = 0; b < 256; ++b) Histogram[b] = 0;
    for (int i = 0; i <= N() - 2; ++i) {
        // The shift by 8 lets slight overlaps be counted too: gaps from -8 to 247 have a bin,
        // others are left out.
        const int v = VGap(i) + 8;
        if (v >= 0 && v <= 255) ++Histogram[v];
    }
    const std::uint32_t mode = FindHistogramWindowMode(3, 256, 3);
    return {WindowPosition(mode), WindowSum(mode)};
}

// Both sides carry the shift by 8. With Gp 14 the limit is 21, so a gap of 14, shifted to 22, is
// wide. The callers ask only whether the answer is 0, that is, whether the first box stands apart.
int FirstWideGap(int Gp) {
    for (int i = 0; i <= N() - 2; ++i)
        if (VGap(i) + 8 > 3 * Gp / 2) return i;
    return -1;
}

bool IsStrayInLongList(int i, const Column& col) {
    const int n = N();
    const int w = Wd(i);
    const int h = Ht(i);
    if (h < 8 && w < 8) return true;
    if (w > h && h < col.H - 4) return true;
    // A thin box wholly left of its neighbour, give or take 4 columns, stands beside the column.
    // The upper half looks at the next entry and the lower half at the previous one, so the
    // neighbour exists; the middle entry is not tested.
    if (w < 6 && h < 16) {
        if (i < n / 2 && R(i) < L(i + 1) + 4) return true;
        if (i > n / 2 && R(i) < L(i - 1) + 4) return true;
    }
    return false;
}

// The pair of centres whose line passes closest to all other centres.
bool FitCentreLine(PackedPoint& p1, PackedPoint& p2) {
    const int n = N();
    if (n < 2) return false;
    bool any = false;
    std::int32_t best = 0;
    // Every pair against every other centre.
    CountWork(Work::BoxTest,
              static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(n - 1) / 2 * static_cast<std::uint64_t>(n));
    for (int a = 0; a <= n - 2; ++a) {
        for (int b = a + 1; b <= n - 1; ++b) {
            std::int32_t score = 0;
            for (int c = 0; c < n; ++c) {
                if (c == a || c == b) continue;
                score += ComputeDistanceToLine(Centre(a), Centre(b), Centre(c));
            }
            if (!any || score < best) {
                any = true;
                best = score;
                p1 = Centre(a);
                p2 = Centre(b);
            }
        }
    }
    return true;
}

// The check digit of a ten-box column was not extracted: look below the tenth box
// with a lower threshold.
void SearchEleventhChar(const Column& col, PackedPoint p1, PackedPoint p2) {
    // Needs ten entries. The gap between the fourth and fifth boxes stands for the missing one:
    // with the tenth's bottom at 400, a gap of 6 and H 40, the window is centred on row 426 and
    // spans 406 to 446.
    const int r = B(9) + (T(4) - B(3)) + col.H / 2;
    const int c = FindColumnOnLine(p1, p2, r);
    int left = c - col.W / 2;
    int right = c + col.W / 2;
    int top = r - col.H / 2;
    int bottom = r + col.H / 2;
    if (top < B(9) + 2) top = B(9) + 2;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > ImageWidth - 1) right = ImageWidth - 1;
    if (bottom > ImageHeight - 1) bottom = ImageHeight - 1;
    // Near the image's edge the cuts can leave no window at all; the map is then untouched.
    if (left > right || top > bottom) return;
    const PackedPoint tl = PackPoint(top, left);
    const PackedPoint br = PackPoint(bottom, right);
    RebinarizeRegion(tl, br, EdgeThreshold - 8);
    RestoreRegion(tl, br);
    if (CountWorking(tl, br) <= 24) return;
    // The blobs from this count on are the new ones, and they become the eleventh entry's. Its box
    // is the whole window, not the blobs' own extent.
    const int before = BlobCount;
    ExtractBlobs(tl, br, SCAN_VERTICAL, 0);
    if (BlobCount <= before) return;
    CharEntry& e = CharList[10];
    e.box = MakeBox(left, top, right, bottom);
    e.firstBlob = static_cast<std::int16_t>(before);
    e.lastBlob = static_cast<std::int16_t>(BlobCount - 1);
    SetCharCount(11);
}

// Expects exactly 11 entries. One box above four times H rejects the line, as does an inner box
// that towers over both neighbours. Otherwise odd sizes add up to a score, and 8 rejects: two
// boxes wider than 128, or four that are both thin and low.
bool RejectElevenBySize(const Column& col) {
    for (int i = 0; i < 11; ++i)
        if (Ht(i) > 4 * col.H) return true;
    for (int i = 1; i < 10; ++i)
        if (Ht(i) > 3 * col.H / 2 && Ht(i) > 5 * Ht(i - 1) / 3 && Ht(i) > 5 * Ht(i + 1) / 3) return true;
    int score = 0;
    for (int i = 0; i < 11; ++i) {
        if (Wd(i) < 10) score += 1;
        if (Ht(i) < 10) score += 1;
        if (Wd(i) > 128) score += 4;
    }
    return score > 7;
}

// A box wider than two characters with a narrow run of ink at either side: a
// frame edge or neighbouring text standing beside the column.
int TrimWideBoxes(const Column& col) {
    bool erased = false;
    for (int i = 0; i < N(); ++i) {
        if (!(Wd(i) > 2 * col.W)) continue;
        ProjectColumns(L(i), R(i), T(i), B(i), SOURCE_WORK);
        SplitProfileSegments(ColumnSums, L(i), R(i));
        const int s = SegmentCount;
        if (s <= 1) continue;
        const Segment* run = SegmentList.entries;
        int counted = s;
        if (run[s - 1].last - run[s - 1].first < 6 && run[s - 1].first - run[s - 2].last > 8) {
            EraseRegion(PackPoint(T(i), run[s - 1].first), PackPoint(B(i), run[s - 1].last + 2), SCAN_VERTICAL,
                        ERASE_RECTANGLE);
            counted = s - 1;
            erased = true;
        }
        // The left run goes only if what remains beside an erased right run still spans more than
        // one and a half characters: over 36 columns for W 24.
        if (counted > 1 && run[counted - 1].last - run[0].first > col.W + col.W / 2 && run[0].last - run[0].first < 6 &&
            run[1].first - run[0].last > 8) {
            EraseRegion(PackPoint(T(i), run[0].first - 2), PackPoint(B(i), run[0].last), SCAN_VERTICAL,
                        ERASE_RECTANGLE);
            erased = true;
        }
    }
    return erased ? MEASURE_RETRY : MEASURE_READY;
}

} // namespace

// Merges pieces first, then drops strays by spacing and size, and last tests against a line
// through the centres. MEASURE_RETRY means the work map was changed and the boxes are out of date.
// MEASURE_READY does not promise eleven entries: other counts pass without the size checks.
int AssembleVerticalCodeLine(int, int charHeight, int charWidth, int centre, int gap) {
    const Column col{charHeight, charWidth, centre, gap};

    MergeOverlaps(2);
    if (EraseThinBar() == MEASURE_RETRY) return MEASURE_RETRY;
    if (CutTallBoxes(col) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeBoundedOverlaps(col);

restartA:
    if (N() == 0) return MEASURE_REJECTED;
    if (MergeShortFirst(col)) goto restartA;
    if (MergeSmallInner(col)) goto restartA;
    MergeShortLast(col);
    MergeOverlapsSecondPass(col, true);

    GapStats g{};
restartB:
    g = CountGaps();
    // Fewer than half the entries sharing a common gap is no evenly spaced column: 11 entries need
    // at least 5 such gaps.
    if (g.Gs < N() / 2) return MEASURE_REJECTED;
    if (FirstWideGap(g.Gp) == 0 && (N() > 11 || (N() >= 5 && N() <= 6))) {
        DeleteChar(0);
        goto restartB;
    }

    if (N() > 11) {
        if (VGap(0) > 3 * g.Gp && VGap(0) > 5 * VGap(1) && VGap(0) > 5 * VGap(2)) DeleteChar(0);
        int i = 0;
        while (i < N()) {
            if (IsStrayInLongList(i, col)) {
                DeleteChar(i);
                continue;
            }
            ++i;
        }
    }
    if (N() > 8 && VGap(0) > 20 && VGap(1) < 10) DeleteChar(0);

    PackedPoint p1 = 0;
    PackedPoint p2 = 0;
    const bool haveLine = FitCentreLine(p1, p2);

    if (haveLine && N() > 11) {
        // Walks upwards so that a deletion does not shift entries still to be tested. The line is
        // held as two points, not indices, so it stays valid meanwhile. The first entry is not
        // tested.
        for (int i = N() - 1; i >= 1; --i) {
            if (std::abs(FindColumnOnLine(p1, p2, CentreRow(i)) - CentreCol(i)) > col.W / 2) DeleteChar(i);
        }
    }
    if (haveLine && N() == 10) {
        // A last box under three fifths of the ninth's height, below 24 against 40, ends the
        // assembly with ten entries and no search.
        if (Ht(9) < 3 * Ht(8) / 5) return MEASURE_READY;
        SearchEleventhChar(col, p1, p2);
    }
    if (N() == 12) {
        for (int i = 0; i <= N() - 2; ++i)
            if (T(i + 1) < B(i) && B(i + 1) - T(i) < 2 * col.H) Merge(i);
    }
    if (N() == 11) {
        if (RejectElevenBySize(col)) return MEASURE_REJECTED;
        if (TrimWideBoxes(col) == MEASURE_RETRY) return MEASURE_RETRY;
    }
    return MEASURE_READY;
}

// Shares the merges of the code line but skips the bar, the centre line and the checks for eleven
// boxes. A third of the entries sharing a gap is enough here.
int AssembleVerticalSizeTypeLine(int, int charHeight, int charWidth, int centre, int gap) {
    const Column col{charHeight, charWidth, centre, gap};

    MergeOverlaps(2);
    if (CutTallBoxes(col) == MEASURE_RETRY) return MEASURE_RETRY;
    MergeBoundedOverlaps(col);

restartA:
    if (N() == 0) return MEASURE_REJECTED;
    if (MergeShortFirst(col)) goto restartA;
    if (MergeSmallInner(col)) goto restartA;
    MergeShortLast(col);
    MergeOverlapsSecondPass(col, false);

    for (;;) {
        const GapStats g = CountGaps();
        if (g.Gs < N() / 3) return MEASURE_REJECTED;
        // Only lists of 5 or 6 lose a first box that stands apart, so at most two go before the
        // loop ends. The gaps are counted anew after each.
        if (FirstWideGap(g.Gp) == 0 && N() > 4 && N() < 7) {
            DeleteChar(0);
            continue;
        }
        break;
    }
    return MEASURE_READY;
}

} // namespace qenta::QENTA_GEOMETRY
