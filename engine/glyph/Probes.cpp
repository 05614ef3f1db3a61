// Path probes and walk shapes.
//
//   TraceSkeletonPath          chord, extension marks and the walk between two points
//     DrawChord (static)       the chord and its extensions to SkeletonBox
//     FindNearestMark (static) ring search for a walk point's distance and side
//   CleanWalkSides, SmoothWalkDistances   post-processing of a walk
//   IsWalkStraight, ClassifyWalkShape, GetMaxWalkDistance
//   IsInSkeletonBox, IsChordHit
//   GetWalkQuadrant, GetWalkEndQuadrant
//   WalkFromEnd, WalkFromPixel                branch walks into PointList
//   CollectJunctionArms, TraceJunctionLink    the probe between two junctions
//   GetGridCell
//   OrderEndsByColumn, OrderJunctionsByColumn
#include "engine/glyph/Probes.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/GridAccess.h"
#include "engine/image/ImageBuffers.h"
#include "engine/meter/MemoAudit.h"
#include "engine/meter/SearchWork.h"

#include <cmath>
#include <cstdlib>

namespace qenta::QENTA_GEOMETRY {

std::int16_t ChordLength;
float ChordSign;
float ChordSteepness;
std::int16_t ChordHitCount;
std::uint8_t ChordHitRows[MaxChordHits];
std::uint8_t ChordHitCols[MaxChordHits];
std::int16_t WalkLength;
std::uint8_t WalkDistances[MaxWalkPoints];
std::uint8_t WalkSides[MaxWalkPoints];
float WalkChordRatio;
std::int16_t ColumnOrder[ColumnOrderLength];
KeyPoint JunctionArms[MaxJunctions][MaxArmsPerJunction];

using namespace grid_access;

namespace {

// Ratio of a walk from one point to itself.
inline constexpr float kNoChordRatio = 999.0f;
inline constexpr float kVerticalSteepness = 999.0f;
inline constexpr std::uint8_t kSideUpper = MARK_CHORD;
inline constexpr std::uint8_t kSideLower = MARK_CHORD + SIDE_LOWER_OFFSET;

// Points of a walk between two counts of its work.
inline constexpr int WalkCountPoints = 64;

// Unsmoothed distances while SmoothWalkDistances runs.
std::uint8_t RawDistances[MaxWalkPoints];
// Columns of the end points being ordered.
std::int16_t EndColumnScratch[MaxEndPoints];

// Offset of chord step t for a slope stored in single precision; the product is
// taken in double precision.
int ChordOffset(int t, float slope) {
    return static_cast<int>(static_cast<double>(slope) * t + 0.5);
}

void MarkChordPixel(int row, int col) {
    if (!InStorage(row, col)) return;
    std::uint8_t& px = GlyphGrid[row][col];
    if (px == GRID_INK) {
        if (ChordHitCount < MaxChordHits) {
            ChordHitRows[ChordHitCount] = static_cast<std::uint8_t>(row);
            ChordHitCols[ChordHitCount] = static_cast<std::uint8_t>(col);
            ++ChordHitCount;
        }
        return;
    }
    px = MARK_CHORD;
}

void MarkExtensionPixel(int row, int col, std::uint8_t mark) {
    if (InStorage(row, col) && GlyphGrid[row][col] != GRID_INK) GlyphGrid[row][col] = mark;
}

// Draws the chord from the upper end (ur, uc) to the lower end (lr, lc) and its
// extensions beyond both ends up to SkeletonBox.
void DrawChord(int ur, int uc, int lr, int lc, bool samePixel) {
    const SkeletonBoxRecord& box = SkeletonBox;
    // The chord and its extensions run across the box, or down it: at most its width or
    // its height of pixels, a vertical one also down from row 0.
    CountWork(Work::GridCell, static_cast<std::uint64_t>(Max(box.width, 0) + Max(box.bottom, 0) + 2));
    const int dr = lr - ur;
    const int dc = lc - uc;
    if (dc > 0 && dr <= dc) {
        const float slope = static_cast<float>(dr) / static_cast<float>(dc);
        for (int c = uc + 1; c <= lc - 1; ++c) MarkChordPixel(ur + ChordOffset(c - uc, slope), c);
        for (int c = lc + 1; c <= box.right; ++c) {
            const int r = lr + ChordOffset(c - lc, slope);
            if (r > box.bottom) break;
            MarkExtensionPixel(r, c, MARK_EXT_LOWER);
        }
        for (int c = uc - 1; c >= box.left; --c) {
            const int r = ur - ChordOffset(uc - c, slope);
            if (r < box.top) break;
            MarkExtensionPixel(r, c, MARK_EXT_UPPER);
        }
    } else if (dc > 0) {
        const float slope = static_cast<float>(dc) / static_cast<float>(dr);
        for (int r = ur + 1; r <= lr - 1; ++r) MarkChordPixel(r, uc + ChordOffset(r - ur, slope));
        for (int r = lr + 1; r <= box.bottom; ++r) {
            const int c = lc + ChordOffset(r - lr, slope);
            if (c > box.right) break;
            MarkExtensionPixel(r, c, MARK_EXT_LOWER);
        }
        for (int r = ur - 1; r >= box.top; --r) {
            const int c = uc - ChordOffset(ur - r, slope);
            if (c < box.left) break;
            MarkExtensionPixel(r, c, MARK_EXT_UPPER);
        }
    } else if (dc < 0 && dr <= -dc) {
        const float slope = static_cast<float>(dr) / static_cast<float>(-dc);
        for (int c = lc + 1; c <= uc - 1; ++c) MarkChordPixel(lr - ChordOffset(c - lc, slope), c);
        for (int c = uc + 1; c <= box.right; ++c) {
            const int r = ur - ChordOffset(c - uc, slope);
            if (r < box.top) break;
            MarkExtensionPixel(r, c, MARK_EXT_UPPER);
        }
        for (int c = lc - 1; c >= box.left; --c) {
            const int r = lr + ChordOffset(lc - c, slope);
            if (r > box.bottom) break;
            MarkExtensionPixel(r, c, MARK_EXT_LOWER);
        }
    } else if (dc < 0) {
        const float slope = static_cast<float>(-dc) / static_cast<float>(dr);
        for (int r = lr - 1; r >= ur + 1; --r) MarkChordPixel(r, lc + ChordOffset(lr - r, slope));
        for (int r = ur - 1; r >= box.top; --r) {
            const int c = uc + ChordOffset(ur - r, slope);
            if (c > box.right) break;
            MarkExtensionPixel(r, c, MARK_EXT_UPPER);
        }
        for (int r = lr + 1; r <= box.bottom; ++r) {
            const int c = lc - ChordOffset(r - lr, slope);
            if (c < box.left) break;
            MarkExtensionPixel(r, c, MARK_EXT_LOWER);
        }
    } else {
        for (int r = ur + 1; r <= lr - 1; ++r) MarkChordPixel(r, uc);
        for (int r = 0; r <= ur - 1; ++r) MarkExtensionPixel(r, uc, MARK_EXT_UPPER);
        for (int r = samePixel ? ur + 2 : lr + 1; r <= box.bottom; ++r) MarkExtensionPixel(r, uc, MARK_EXT_LOWER);
    }
}

// The cells of the square rings from..to, 8 r each.
std::uint64_t RingCells(int from, int to) {
    return to < from ? 0
                     : 4 * (static_cast<std::uint64_t>(to) * (to + 1) - static_cast<std::uint64_t>(from - 1) * from);
}

// Searches square rings around a walk point for the nearest mark inside SkeletonBox,
// from ring firstRing outward; the caller knows the rings within it hold no mark.
// Per ring the four edges are tested interleaved, top, right, bottom, left, so the
// top-left corner is found last, as a left-edge pixel. The cells it looks at are added
// to looked.
bool FindNearestMark(int row, int col, int firstRing, std::uint8_t& distance, std::uint8_t& side,
                     std::uint64_t& looked) {
    const int maxSide = GlyphRows > GlyphCols ? GlyphRows : GlyphCols;
    const int radiusLimit = maxSide + 2; // every pixel of the box lies within it
    const bool signNonNegative = ChordSign >= 0.0f;
    for (int r = firstRing; r <= radiusLimit; ++r) {
        for (int j = 1; j <= 2 * r; ++j) {
            const int rows[4] = {row - r, row - r + j, row + r, row + r - j};
            const int cols[4] = {col - r + j, col + r, col + r - j, col - r};
            for (int edge = 0; edge < 4; ++edge) {
                if (IsInSkeletonBox(static_cast<std::int16_t>(rows[edge]), static_cast<std::int16_t>(cols[edge])) == 0)
                    continue;
                const int value = PixelAt(GlyphGrid, rows[edge], cols[edge]);
                if (value <= MARK_CONTOUR) continue;
                // edges: 0 top, 1 right, 2 bottom, 3 left
                const bool lower = signNonNegative ? (edge == 0 || edge == 1) : (edge == 0 || edge == 3);
                distance = static_cast<std::uint8_t>(r);
                side = static_cast<std::uint8_t>(value + (lower ? SIDE_LOWER_OFFSET : 0));
                looked += RingCells(firstRing, r - 1) + 4 * static_cast<std::uint64_t>(j - 1) + edge + 1;
                return true;
            }
        }
    }
    looked += RingCells(firstRing, radiusLimit);
    return false;
}

bool AppendPoint(int row, int col) {
    if (PointList.count >= PointListCapacity) return false;
    PointList.rows[PointList.count] = static_cast<std::int16_t>(row);
    PointList.cols[PointList.count] = static_cast<std::int16_t>(col);
    ++PointList.count;
    return true;
}

int Quadrant(int pointRow, int pointCol, int refRow, int refCol) {
    if (pointCol < refCol) return pointRow > refRow ? QUAD_DOWN_LEFT : QUAD_UP_LEFT;
    return pointRow > refRow ? QUAD_DOWN_RIGHT : QUAD_UP_RIGHT;
}

// Walks from (row, col) as WalkFromEnd does; with stopAtStart it also stops on coming
// back to the first point. Returns the neighbour count that stopped it, or 0 when
// PointList is full.
int WalkBranchPoints(int row, int col, bool stopAtStart) {
    PointList.count = 0;
    WalkCursor = {static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)};
    WalkPrevious = {-1, -1};
    for (;;) {
        if (!AppendPoint(WalkCursor.row, WalkCursor.col)) return 0;
        const WalkPoint left = WalkCursor;
        if (StepWalkerGuarded() == 0) return CountNeighboursAt(WalkCursor.row, WalkCursor.col);
        WalkPrevious = left;
        if (stopAtStart && WalkCursor.row == row && WalkCursor.col == col)
            return CountNeighboursAt(WalkCursor.row, WalkCursor.col);
        const int n = CountNeighboursAt(WalkCursor.row, WalkCursor.col);
        if (n != 2) {
            if (!AppendPoint(WalkCursor.row, WalkCursor.col)) return 0;
            return n;
        }
    }
}

int WalkBranch(int row, int col, bool stopAtStart) {
    const int stop = WalkBranchPoints(row, col, stopAtStart);
    CountWork(Work::GlyphStep, static_cast<std::uint64_t>(PointList.count) + 1);
    return stop;
}

template <class Key> void OrderByColumn(const Key* points, int capacity, std::int16_t* scratch, int first, int last) {
    if (first < 0 || last < first || last >= capacity || last - first + 1 > ColumnOrderLength) return;
    const int count = last - first + 1;
    CountWork(Work::GridCell, static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(count + 1));
    for (int i = 0; i < count; ++i) scratch[i] = points[first + i].col;
    for (int i = 0; i < count; ++i) {
        int best = 0;
        for (int j = 1; j < count; ++j) {
            if (scratch[j] < scratch[best]) best = j;
        }
        ColumnOrder[i] = static_cast<std::int16_t>(first + best);
        scratch[best] = 999;
    }
}

} // namespace

/// Probes the skeleton between A = (row0, col0) and B = (row1, col1): draws the chord
/// and its extensions as marks, then walks from A to B recording distances and sides.
/// \return 0 walk found; 1 the walk got stuck, met a junction more than 2 rows or 2
///         columns from B, found no mark around a point, or reached MaxWalkPoints;
///         1 at once, with nothing drawn, when the search's work is spent.
/// Notes: 1. The caller clears earlier marks first (ClearMarks(MARK_CHORD)).
///        2. On 1 the chord marks stay and the walk variables are partly filled.
std::int16_t TraceSkeletonPath(std::int16_t row0, std::int16_t col0, std::int16_t row1, std::int16_t col1) {
    // Past the bound no walk is made: the recognition stops at its next check.
    if (SearchWorkSpent()) return 1;
    ChordLength = MeasureDistance(row0, col0, row1, col1);
    ChordHitCount = 0;

    const bool firstIsUpper = row0 <= row1;
    const int ur = firstIsUpper ? row0 : row1, uc = firstIsUpper ? col0 : col1;
    const int lr = firstIsUpper ? row1 : row0, lc = firstIsUpper ? col1 : col0;
    const int dr = lr - ur;
    const int dc = lc - uc;
    ChordSign = dc > 0 ? 1.0f : (dc < 0 ? -1.0f : 0.0f);
    ChordSteepness = dc == 0 ? kVerticalSteepness : static_cast<float>(dr) / static_cast<float>(std::abs(dc));

    DrawChord(ur, uc, lr, lc, row0 == row1 && col0 == col1);

    WalkCursor = {row0, col0};
    WalkPrevious = {-1, -1};
    PointList.count = 0;
    AppendPoint(row0, col0);
    WalkDistances[0] = 0;
    WalkSides[0] = kSideUpper;
    WalkLength = 1;
    // The marks stay as drawn while the walk runs, and a step moves to an 8-neighbour:
    // every mark lies at most one ring nearer to a point than to the point before it.
    // The rings inside that bound are empty and are not searched again; searching them
    // from ring 1 at every point costs the cube of a large glyph's size.
    int firstRing = 1;
    // Every step looks round its point and, unless it is the target, compares it with
    // every chord hit; counted every WalkCountPoints points, so that a long walk stops
    // soon after the bound is reached.
    std::uint64_t ringCells = 0;
    int countedPoints = 0;
    const auto count = [&ringCells, &countedPoints]() {
        const auto points = static_cast<std::uint64_t>(WalkLength - countedPoints);
        CountWork(Work::GlyphStep, points);
        CountWork(Work::GridCell, points * static_cast<std::uint64_t>(ChordHitCount));
        CountWork(Work::RingCell, ringCells);
        ringCells = 0;
        countedPoints = WalkLength;
    };
    const auto walked = [&count](std::int16_t result) {
        count();
        return result;
    };
    for (;;) {
        if (WalkLength >= MaxWalkPoints) return walked(1);
        if (WalkLength - countedPoints >= WalkCountPoints) {
            count();
            if (SearchWorkSpent()) return 1;
        }
        const WalkPoint left = WalkCursor;
        if (StepWalkerGuarded() == 0) return walked(1);
        WalkPrevious = left;
        const int r = WalkCursor.row;
        const int c = WalkCursor.col;
        const bool atB = r == row1 && c == col1;
        std::uint8_t distance = 0;
        std::uint8_t side = kSideUpper;
        if (!atB && IsChordHit(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)) == 0) {
            if (!FindNearestMark(r, c, firstRing, distance, side, ringCells)) return walked(1);
            firstRing = distance;
        }
        // A chord hit or the target is not searched; its bound still holds for it.
        firstRing = firstRing > 1 ? firstRing - 1 : 1;
        AppendPoint(r, c);
        WalkDistances[WalkLength] = distance;
        WalkSides[WalkLength] = side;
        ++WalkLength;
        if (atB) break;
        if (CountNeighboursAt(r, c) > 2) {
            if (std::abs(r - row1) <= 2 && std::abs(c - col1) <= 2) break;
            return walked(1);
        }
    }
    walked(0);
    CleanWalkSides();
    SmoothWalkDistances();
    WalkChordRatio =
        ChordLength == 0 ? kNoChordRatio : static_cast<float>(WalkLength) / static_cast<float>(ChordLength);
    return 0;
}

/// Chord hits on the walk lie on the chord: distance 0 and the side of the point
/// before them; then a single point whose neighbours agree on a side takes it.
void CleanWalkSides() {
    const int n = WalkLength;
    if (n > 0)
        CountWork(Work::GridCell, 2 * static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(ChordHitCount + 1));
    for (int k = 0; k < n; ++k) {
        if (IsChordHit(PointList.rows[k], PointList.cols[k]) == 0) continue;
        WalkDistances[k] = 0;
        if (k > 0) WalkSides[k] = WalkSides[k - 1];
    }
    for (int k = 1; k <= n - 2; ++k) {
        if (WalkSides[k - 1] == WalkSides[k + 1] && WalkSides[k] != WalkSides[k - 1]) WalkSides[k] = WalkSides[k - 1];
    }
}

/// Moving average of the walk distances over 5 points (3 for walks shorter than
/// 4 LengthUnit), truncated; the points at both ends without a full window get 0.
void SmoothWalkDistances() {
    const int n = WalkLength;
    const int w = n < 4 * LengthUnit ? 3 : 5;
    const int h = (w - 1) / 2;
    if (n > 0) CountWork(Work::GridCell, static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(w + 1));
    for (int k = 0; k < n; ++k) RawDistances[k] = WalkDistances[k];
    for (int k = 0; k < n; ++k) {
        if (k < h || k >= n - h) {
            WalkDistances[k] = 0;
            continue;
        }
        int sum = 0;
        for (int i = k - h; i <= k + h; ++i) sum += RawDistances[i];
        WalkDistances[k] = static_cast<std::uint8_t>((sum + 0.5) / w);
    }
}

/// \return 1 when the last walk keeps close enough to its chord to count as straight,
///         judged by its distances, chord hits and length against the chord; else 0.
std::int16_t IsWalkStraight(std::int16_t tolerance) {
    const int n = WalkLength;
    const int unit = LengthUnit;
    if (GetMaxWalkDistance() > 3) return 0;
    // At most three passes over the walk, one of them comparing with the chord hits.
    if (n > 0) CountWork(Work::GridCell, static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(ChordHitCount + 3));
    if (n < 2 * unit) return 1;
    if (ChordHitCount > 2 * n / 5) return 1;
    if (n < 5 * unit && n - ChordLength < 2 && ChordHitCount >= unit) return 1;
    if (n - ChordLength < -1) return 1;
    if (n - ChordLength == -1) {
        bool close = true;
        for (int k = 0; k < n; ++k) close = close && WalkDistances[k] <= tolerance + 1;
        if (close) return 1;
    }
    int c3 = 0;
    int c13 = 0;
    for (int k = 1; k <= n - 2; ++k) {
        if (IsChordHit(PointList.rows[k], PointList.cols[k]) != 0) continue;
        if (WalkSides[k] == kSideUpper) ++c3;
        if (WalkSides[k] == kSideLower) ++c13;
    }
    int limit = (tolerance + 1) / 2;
    if (n >= 6 * unit) {
        limit = tolerance;
    } else if (c3 != 0 && c13 != 0) {
        const float sideRatio = static_cast<float>(c3) / static_cast<float>(c13);
        if (sideRatio >= 0.0625 && sideRatio <= 14) limit = tolerance;
    }
    if (limit == 0) limit = 1;
    int atLimit = 0;
    for (int k = 0; k < n; ++k) {
        if (WalkDistances[k] > limit) return 0;
        if (WalkDistances[k] == limit) ++atLimit;
    }
    return atLimit <= n / 2 ? 1 : 0;
}

/// Shape code of the last successful walk (SHAPE_...): straight, bowed to one side,
/// crossing the chord once or twice, bulging early or late, hooking past an end, a
/// loop, or SHAPE_NONE.
/// Notes: 1. Only walk points 0..WalkLength-1 are read; crossing confirmations and
///           extension crossings that would need points before 0 or past the end
///           are not looked for.
///        2. A walk with ChordLength 0 that reaches the loop test answers SHAPE_NONE.
std::int16_t ClassifyWalkShape(std::int16_t tolerance) {
    if (IsWalkStraight(tolerance) == 1) return SHAPE_STRAIGHT;

    const int n = WalkLength;
    const int unit = LengthUnit;
    const int unitY = LengthUnitY;
    const int half = (unit + 1) / 2;
    // Crossings, extensions, sides against the chord hits and the largest distances
    // before and after: a few passes over the walk. A crossing not confirmed by its
    // neighbours looks a unit further each way.
    std::uint64_t looked = static_cast<std::uint64_t>(Max(n, 0)) * static_cast<std::uint64_t>(ChordHitCount + 6);
    const std::uint8_t* d = WalkDistances;
    const std::uint8_t* s = WalkSides;

    // Chord crossings, confirmed by the distance next to them or by points further
    // out on each side.
    int downAt[MaxShapeCrossings];
    int upAt[MaxShapeCrossings];
    int a = 0;
    int b = 0;
    const int q = (n + 3) / 8 + 2;
    for (int k = q; k <= n - q - 2; ++k) {
        const bool down =
            s[k - 1] == kSideUpper && s[k] == kSideUpper && s[k + 1] == kSideLower && s[k + 2] == kSideLower;
        const bool up =
            s[k - 1] == kSideLower && s[k] == kSideLower && s[k + 1] == kSideUpper && s[k + 2] == kSideUpper;
        if (!down && !up) continue;
        bool confirmed = d[k - 1] != 0 || d[k + 1] != 0;
        if (!confirmed) {
            looked += static_cast<unsigned>(Max(unit, 0));
            bool before = false;
            bool after = false;
            for (int i = 2; i <= unit + 1; ++i) {
                if (k - i >= 0 && d[k - i] != 0 && s[k - i] == s[k]) before = true;
                if (k + i <= n - 1 && d[k + i] != 0 && s[k + i] == s[k + 1]) after = true;
            }
            confirmed = before && after;
        }
        if (!confirmed) continue;
        if (down && a < MaxShapeCrossings) downAt[a++] = k;
        if (up && b < MaxShapeCrossings) upAt[b++] = k;
    }
    CountWork(Work::GridCell, looked);

    // Crossings between the two sides of an extension.
    int e1 = 0, e2 = 0, e3 = 0, e4 = 0;
    const int firstK = unit > 1 ? unit : 1;
    const int lastK = n - unit - 1 < n - 3 ? n - unit - 1 : n - 3;
    for (int k = firstK; k <= lastK; ++k) {
        if (d[k - 1] == 0 && d[k + 1] == 0) continue;
        auto is = [s, k](int v0, int v1, int v2, int v3) {
            return s[k - 1] == v0 && s[k] == v1 && s[k + 1] == v2 && s[k + 2] == v3;
        };
        if (is(4, 4, 14, 14)) ++e1;
        if (is(14, 14, 4, 4)) ++e2;
        if (is(5, 5, 15, 15)) ++e3;
        if (is(15, 15, 5, 5)) ++e4;
    }

    int c3 = 0;
    int c13 = 0;
    for (int k = 0; k < n; ++k) {
        if (IsChordHit(PointList.rows[k], PointList.cols[k]) != 0) continue;
        if (s[k] == kSideUpper) ++c3;
        if (s[k] == kSideLower) ++c13;
    }

    // Largest distances before and from a single crossing at x.
    auto before = [d](int x) {
        int m = 0;
        for (int k = 0; k < x; ++k) m = d[k] > m ? d[k] : m;
        return m;
    };
    auto from = [d, n](int x) {
        int m = 0;
        for (int k = x; k < n; ++k) m = d[k] > m ? d[k] : m;
        return m;
    };

    const bool signMinus = ChordSign == -1.0f;
    const bool signPlus = ChordSign == 1.0f;
    const bool bothSidesLong = c3 > unitY && c13 > unitY;

    auto ruleR = [&]() -> std::int16_t {
        const int boxHeight = SkeletonBox.height;
        if ((e1 == 1 || e2 == 1) && n > boxHeight) return SHAPE_HOOK_UPPER_END;
        if ((e3 == 1 || e4 == 1) && n > boxHeight) return SHAPE_HOOK_LOWER_END;
        if (a != 0 || b != 0) return SHAPE_NONE;
        if (e1 == 0 && e2 == 0 && e3 == 0 && e4 == 0) {
            if (ChordLength == 0) return SHAPE_NONE;
            if (n / ChordLength > 3 && ChordLength < 5 * unit) return SHAPE_LOOP;
        }
        if (c3 + c13 > ChordLength / 2) return c3 > c13 ? SHAPE_BOW_UPPER : SHAPE_BOW_LOWER;
        return SHAPE_NONE;
    };
    auto ruleQ = [&]() -> std::int16_t {
        if (signPlus && bothSidesLong) return SHAPE_CROSS_DOWN_RIGHT;
        return ruleR();
    };
    auto ruleP = [&]() -> std::int16_t {
        if (signMinus && bothSidesLong) return SHAPE_CROSS_DOWN_LEFT;
        return ruleQ();
    };

    if (a == 1 && b == 0) {
        if (e1 > 0) return ruleR();
        if (e2 > 0) return e3 > 0 ? ruleR() : ruleP();
        if (e3 > 0) return ruleR();
        if (e4 > 0) return ruleP();
        const int m1 = before(downAt[0]);
        const int m2 = from(downAt[0]);
        if (m1 < unit && m2 < unit) return SHAPE_STRAIGHT;
        if (m1 < half && m2 >= unit) return SHAPE_LATE_BULGE_LOWER;
        if (m1 >= unit && m2 < half) return SHAPE_EARLY_BULGE_UPPER;
        if (signMinus) return SHAPE_CROSS_DOWN_LEFT;
        return ruleQ();
    }
    if (a == 0) {
        if (b == 1 && e3 == 0) {
            const int m1 = before(upAt[0]);
            const int m2 = from(upAt[0]);
            if (m1 < unit && m2 < unit) return SHAPE_STRAIGHT;
            if (m1 < half && m2 >= unit) return SHAPE_LATE_BULGE_UPPER;
            if (m1 >= unit && m2 < half) return SHAPE_EARLY_BULGE_LOWER;
            if (signPlus) return SHAPE_CROSS_DOWN_RIGHT;
            return ruleR();
        }
        return ruleR();
    }
    if (a == 1 && b == 1) return (c3 >= c13) != signMinus ? SHAPE_TWO_CROSS_RIGHT : SHAPE_TWO_CROSS_LEFT;
    if ((a == 1 && b >= 2) || (a >= 2 && b >= 1)) {
        int xm = 0;
        for (int k = 1; k < n; ++k) {
            if (d[k] > d[xm]) xm = k;
        }
        const int mx = n > 0 ? d[xm] : 0;
        bool crossingsBefore = true;
        for (int i = 0; i < a; ++i) crossingsBefore = crossingsBefore && downAt[i] < xm;
        for (int i = 0; i < b; ++i) crossingsBefore = crossingsBefore && upAt[i] < xm;
        const int z = downAt[a - 1] > upAt[b - 1] ? downAt[a - 1] : upAt[b - 1];
        bool closeBefore = true;
        for (int k = 0; k < z; ++k) closeBefore = closeBefore && d[k] <= unit;
        if (crossingsBefore && closeBefore && mx >= 2 * unit)
            return s[xm] == kSideLower ? SHAPE_LATE_BULGE_LOWER : SHAPE_LATE_BULGE_UPPER;
        return ruleR();
    }
    return ruleR(); // a >= 2, b = 0
}

/// Largest distance of the last walk, 0 for an empty walk.
std::int16_t GetMaxWalkDistance() {
    if (WalkLength > 0) CountWork(Work::GridCell, static_cast<std::uint64_t>(WalkLength));
    int m = 0;
    for (int k = 0; k < WalkLength && k < MaxWalkPoints; ++k) m = WalkDistances[k] > m ? WalkDistances[k] : m;
    return static_cast<std::int16_t>(m);
}

std::int16_t IsInSkeletonBox(std::int16_t row, std::int16_t col) {
    const SkeletonBoxRecord& box = SkeletonBox;
    return row >= box.top && row <= box.bottom && col >= box.left && col <= box.right ? 1 : 0;
}

std::int16_t IsChordHit(std::int16_t row, std::int16_t col) {
    for (int i = 0; i < ChordHitCount; ++i) {
        if (ChordHitRows[i] == row && ChordHitCols[i] == col) return 1;
    }
    return 0;
}

/// Quadrant of walk point k seen from point 0; k past the walk reads the last point,
/// k = 0 (or below) reads point 1.
std::int16_t GetWalkQuadrant(std::int16_t k) {
    int i = k >= WalkLength ? WalkLength - 1 : k;
    if (i <= 0) i = 1;
    if (i >= PointListCapacity) i = PointListCapacity - 1;
    return static_cast<std::int16_t>(
        Quadrant(PointList.rows[i], PointList.cols[i], PointList.rows[0], PointList.cols[0]));
}

/// Quadrant of walk point WalkLength - k seen from the last point; k is limited to
/// WalkLength, then raised to at least 2.
std::int16_t GetWalkEndQuadrant(std::int16_t k) {
    int i = k > WalkLength ? WalkLength : k;
    if (i < 2) i = 2;
    int point = WalkLength - i;
    if (point < 0) point = 0;
    int last = WalkLength - 1;
    if (last < 0) last = 0;
    return static_cast<std::int16_t>(
        Quadrant(PointList.rows[point], PointList.cols[point], PointList.rows[last], PointList.cols[last]));
}

/// Fills PointList with the branch from EndPoints[i] up to the first pixel without
/// exactly two skeleton neighbours, both included.
void WalkFromEnd(std::int16_t i) {
    if (i < 0 || i >= MaxEndPoints) {
        PointList.count = 0;
        return;
    }
    WalkBranch(EndPoints[i].row, EndPoints[i].col, false);
}

/// The branch walk from (row, col), stopping also on coming back to it.
/// \return the neighbour count of the pixel that stopped the walk (2 for a closed
///         loop), or 0 when PointList filled up.
std::int16_t WalkFromPixel(std::int16_t col, std::int16_t row) {
    return static_cast<std::int16_t>(WalkBranch(row, col, true));
}

/// Stores the first three skeleton neighbours of Junctions[j], in the order NW, N,
/// NE, E, SE, S, SW, W, in JunctionArms[j].
/// \return the number of skeleton neighbours (more than three are counted, not stored).
std::int16_t CollectJunctionArms(std::int16_t j) {
    if (j < 0 || j >= MaxJunctions) return 0;
    static constexpr int kArmRows[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
    static constexpr int kArmCols[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
    const int r = Junctions[j].row;
    const int c = Junctions[j].col;
    int n = 0;
    for (int d = 0; d < 8; ++d) {
        if (PixelAt(GlyphGrid, r + kArmRows[d], c + kArmCols[d]) != GRID_INK) continue;
        if (n < MaxArmsPerJunction)
            JunctionArms[j][n] = {static_cast<std::int16_t>(c + kArmCols[d]),
                                  static_cast<std::int16_t>(r + kArmRows[d])};
        ++n;
    }
    return static_cast<std::int16_t>(n);
}

/// Probes the branch that leads from junction a to junction b. With junction a and
/// its other arms hidden, each arm of a in turn is walked to its branch end; the first
/// branch that ends next to an arm of b is probed from its arm pixel to its end.
/// \return 1 when such a branch exists and its probe answered 0; else 0. Junction a
///         and its arms are restored either way.
std::int16_t TraceJunctionLink(std::int16_t a, std::int16_t b) {
    ClearMarks(MARK_CHORD);
    if (a < 0 || a >= MaxJunctions || b < 0 || b >= MaxJunctions) return 0;
    int armsA = CollectJunctionArms(a);
    int armsB = CollectJunctionArms(b);
    armsA = armsA < MaxArmsPerJunction ? armsA : MaxArmsPerJunction;
    armsB = armsB < MaxArmsPerJunction ? armsB : MaxArmsPerJunction;
    const KeyPoint* arm = JunctionArms[a];
    const KeyPoint* armOfB = JunctionArms[b];
    auto setArms = [&](std::uint8_t value) {
        for (int k = 0; k < armsA; ++k) SetPixelAt(GlyphGrid, arm[k].row, arm[k].col, value);
    };
    auto restore = [&]() {
        SetPixelAt(GlyphGrid, Junctions[a].row, Junctions[a].col, GRID_INK);
        setArms(GRID_INK);
    };
    SetPixelAt(GlyphGrid, Junctions[a].row, Junctions[a].col, 0);
    for (int i = 0; i < armsA; ++i) {
        setArms(0);
        SetPixelAt(GlyphGrid, arm[i].row, arm[i].col, GRID_INK);
        const int v = WalkFromPixel(arm[i].col, arm[i].row);
        if (v < 3 || PointList.count == 0) continue;
        const int lastRow = PointList.rows[PointList.count - 1];
        const int lastCol = PointList.cols[PointList.count - 1];
        bool reachesB = false;
        for (int m = 0; m < armsB; ++m) {
            reachesB = reachesB || (std::abs(lastRow - armOfB[m].row) <= 1 && std::abs(lastCol - armOfB[m].col) <= 1);
        }
        if (!reachesB) continue;
        const std::int16_t probe =
            TraceSkeletonPath(PointList.rows[0], PointList.cols[0], static_cast<std::int16_t>(lastRow),
                              static_cast<std::int16_t>(lastCol));
        restore();
        return probe == 0 ? 1 : 0;
    }
    restore();
    return 0;
}

/// Cell of (row, col) in an n by n grid over SkeletonBox, row-major from the top-left;
/// fractions truncate towards zero, so points just outside the box still get a cell.
/// Note: a box without height or width answers 0.
std::int16_t GetGridCell(std::int16_t n, std::int16_t col, std::int16_t row) {
    const SkeletonBoxRecord& box = SkeletonBox;
    if (n <= 0 || box.height <= 0 || box.width <= 0) return 0;
    const double cellHeight = static_cast<double>(box.height) / n;
    const double cellWidth = static_cast<double>(box.width) / n;
    const int cellRow = static_cast<int>((row - box.top) / cellHeight);
    const int cellCol = static_cast<int>((col - box.left) / cellWidth);
    return static_cast<std::int16_t>(n * cellRow + cellCol);
}

void OrderEndsByColumn(std::int16_t first, std::int16_t last) {
    OrderByColumn(EndPoints, MaxEndPoints, EndColumnScratch, first, last);
}

/// As OrderEndsByColumn, over Junctions; uses ProfileA as scratch.
void OrderJunctionsByColumn(std::int16_t first, std::int16_t last) {
    OrderByColumn(Junctions, MaxJunctions, ProfileA, first, last);
}

void SpoilProbeScratch() {
    Spoil(ChordLength);
    Spoil(ChordSign);
    Spoil(ChordSteepness);
    Spoil(ChordHitCount);
    Spoil(ChordHitRows);
    Spoil(ChordHitCols);
    Spoil(WalkLength);
    Spoil(WalkDistances);
    Spoil(WalkSides);
    Spoil(WalkChordRatio);
    Spoil(ColumnOrder);
    Spoil(JunctionArms);
    Spoil(RawDistances);
    Spoil(EndColumnScratch);
}

} // namespace qenta::QENTA_GEOMETRY
