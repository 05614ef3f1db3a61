// Skeleton features.
//
//   ExtractSkeletonFeatures   the entry: units, repair, profiles, key points, holes
//   RepairSkeleton            rewires pixels with four skeleton neighbours
//     ApplyRewiring (static)  the rewiring table and the bent plus
//     CleanWindow (static)    clears free pixels in the 5 by 5 window of a repair
//   ComputeMargins, ComputeRunCounts, ComputeWideRunCounts, ComputeProjections
//                             profiles of FilledGlyphGrid
//   ComputeCrossingCounts     crossings of the skeleton
//   FindJunctions, IsFalseJunctionA, IsFalseJunctionB
//   SortHolesBySize
//   MeasureDistance
#include "engine/glyph/Features.h"

#include "engine/glyph/GridAccess.h"
#include "engine/glyph/GridWords.h"
#include "engine/meter/MemoAudit.h"
#include "engine/meter/SearchWork.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace qenta::QENTA_GEOMETRY {

KeyPoint Junctions[MaxJunctions];
std::int16_t JunctionCount;
std::uint8_t JunctionTypes[MaxJunctions];

std::int16_t LengthUnitX;
std::int16_t LengthUnitY;
std::int16_t LengthUnit;

std::uint8_t LeftMargins[ProfileLength];
std::uint8_t RightMargins[ProfileLength];
std::uint8_t TopMargins[ProfileLength];
std::uint8_t BottomMargins[ProfileLength];
std::uint8_t RowRunCounts[ProfileLength];
std::uint8_t ColRunCounts[ProfileLength];
std::uint8_t RowWideRunCounts[ProfileLength];
std::uint8_t ColWideRunCounts[ProfileLength];
std::int16_t RowProjection[ProfileLength];
std::int16_t ColProjection[ProfileLength];
std::uint8_t RowCrossings[ProfileLength];
std::uint8_t ColCrossings[ProfileLength];

using namespace grid_access;

namespace {

inline constexpr int RepairPassLimit = 8;

struct PixelChange {
    std::int8_t dr;
    std::int8_t dc;
    std::uint8_t value;
};

struct PixelOffset {
    std::int8_t dr;
    std::int8_t dc;
};

// One row of the rewiring: the changes in order, then the positions freed afterwards.
struct RewireRule {
    std::uint8_t mask;
    std::uint8_t changeCount;
    PixelChange changes[5];
    std::uint8_t freeCount;
    PixelOffset frees[4];
};

constexpr PixelChange kCenterOff{0, 0, 0};
constexpr PixelChange kNOn{-1, 0, 1};
constexpr PixelChange kEOn{0, 1, 1};
constexpr PixelChange kSOn{1, 0, 1};
constexpr PixelChange kWOn{0, -1, 1};
constexpr PixelOffset kNW{-1, -1};
constexpr PixelOffset kNE{-1, 1};
constexpr PixelOffset kSE{1, 1};
constexpr PixelOffset kSW{1, -1};

// Mask 85 (a plus) and mask 156 have rules of their own in ApplyRewiring.
constexpr RewireRule kRewireRules[] = {
    {27, 2, {kCenterOff, kNOn}, 0, {}},
    {43, 2, {{1, -1, 0}, {1, -2, 1}}, 1, {{2, -2}}},
    {45, 2, {kCenterOff, kNOn}, 1, {kNE}},
    {51, 2, {kCenterOff, kSOn}, 1, {kSW}},
    {75, 2, {kCenterOff, kEOn}, 1, {kSE}},
    {90, 2, {kCenterOff, kWOn}, 1, {kSW}},
    {102, 2, {kCenterOff, kEOn}, 1, {kNE}},
    {105, 2, {kCenterOff, kSOn}, 1, {kSE}},
    {106, 2, {{-1, 1, 0}, {-2, 1, 1}}, 1, {{-2, 2}}},
    {108, 2, {kCenterOff, kWOn}, 0, {}},
    {150, 2, {kCenterOff, kNOn}, 1, {kNW}},
    {153, 2, {kCenterOff, kSOn}, 1, {kSE}},
    {154, 2, {{1, 1, 0}, {1, 2, 1}}, 1, {{2, 2}}},
    {165, 2, {kCenterOff, kEOn}, 1, {kNE}},
    {166, 2, {{1, -1, 0}, {2, -1, 1}}, 1, {{2, -2}}},
    {169, 2, {{-1, -1, 0}, {-1, -2, 1}}, 1, {{-2, -2}}},
    {170, 5, {{0, 1, 1}, {-1, 1, 0}, {1, 1, 0}, {-1, 2, 1}, {1, 2, 1}}, 4, {{-1, 3}, {-2, 2}, {1, 3}, {2, 2}}},
    {172, 2, {{1, 1, 0}, {2, 1, 1}}, 1, {{2, 2}}},
    {177, 2, {kCenterOff, kSOn}, 0, {}},
    {178, 2, {{-1, 1, 0}, {-1, 2, 1}}, 1, {{-2, 2}}},
    {180, 2, {kCenterOff, kWOn}, 1, {kNW}},
    {198, 2, {kCenterOff, kEOn}, 0, {}},
    {202, 2, {{-1, -1, 0}, {-2, -1, 1}}, 1, {{-2, -2}}},
    {204, 2, {kCenterOff, kEOn}, 1, {kSE}},
    {210, 2, {kCenterOff, kSOn}, 1, {kSW}},
};

constexpr RewireRule kMask156Rule = {156, 4, {{1, 1, 0}, {1, 0, 0}, {1, 2, 1}, {1, -1, 1}}, 2, {{2, -1}, {2, 2}}};

void ApplyChanges(int row, int col, const RewireRule& rule) {
    for (int i = 0; i < rule.changeCount; ++i) {
        const PixelChange& ch = rule.changes[i];
        SetPixelAt(GlyphGrid, row + ch.dr, col + ch.dc, ch.value);
    }
    for (int i = 0; i < rule.freeCount; ++i) {
        const int r = row + rule.frees[i].dr;
        const int c = col + rule.frees[i].dc;
        if (PixelAt(GlyphGrid, r, c) != 0 && MaskCodeAt(r, c) == 1) SetPixelAt(GlyphGrid, r, c, 0);
    }
}

bool IsSet(int row, int col) {
    return PixelAt(GlyphGrid, row, col) != 0;
}

// A plus loses its centre and has one arm bent to a diagonal, chosen by the pixels
// two steps out.
void BendPlus(int row, int col) {
    SetPixelAt(GlyphGrid, row, col, 0);
    auto move = [row, col](int offR, int offC, int onR, int onC) {
        SetPixelAt(GlyphGrid, row + offR, col + offC, 0);
        SetPixelAt(GlyphGrid, row + onR, col + onC, 1);
    };
    const bool sw2 = IsSet(row + 2, col - 1), se2 = IsSet(row + 2, col + 1);
    if (sw2 && !se2) return move(1, 0, 1, -1);
    if (!sw2 && se2) return move(1, 0, 1, 1);
    const bool en2 = IsSet(row - 1, col + 2), es2 = IsSet(row + 1, col + 2);
    if (en2 && !es2) return move(0, 1, -1, 1);
    if (!en2 && es2) return move(0, 1, 1, 1);
    const bool nw2 = IsSet(row - 2, col - 1), ne2 = IsSet(row - 2, col + 1);
    if (nw2 && !ne2) return move(-1, 0, -1, -1);
    if (!nw2 && ne2) return move(-1, 0, -1, 1);
    const bool wn2 = IsSet(row - 1, col - 2), ws2 = IsSet(row + 1, col - 2);
    if (wn2 && !ws2) return move(0, -1, -1, -1);
    if (!wn2 && ws2) return move(0, -1, 1, -1);
    move(-1, 0, -1, 1);
}

void ApplyRewiring(int row, int col, std::uint8_t mask) {
    if (mask == 85) return BendPlus(row, col);
    if (mask == 156) {
        if (NeighbourMaskAt(row, col + 1) == 39 && NeighbourMaskAt(row + 1, col + 1) == 201 &&
            NeighbourMaskAt(row + 1, col) == 114)
            ApplyChanges(row, col, kMask156Rule);
        return;
    }
    for (const RewireRule& rule : kRewireRules) {
        if (rule.mask == mask) return ApplyChanges(row, col, rule);
    }
}

// Clears end, corner and other free pixels in the 5 by 5 window around a repair.
void CleanWindow(int row, int col, int rows, int cols) {
    const int lastRow = row + 2 < rows ? row + 2 : rows;
    const int lastCol = col + 2 < cols ? col + 2 : cols;
    for (int r = row - 2 > 1 ? row - 2 : 1; r <= lastRow; ++r) {
        for (int c = col - 2 > 1 ? col - 2 : 1; c <= lastCol; ++c) {
            if (GlyphGrid[r][c] != 0 && CountNeighboursAt(r, c) != 4 && MaskCodeAt(r, c) == 1) GlyphGrid[r][c] = 0;
        }
    }
}

// The profiles read FilledGlyphGrid as bits: by row, and as eight flags a word for
// the counts down the columns, rows 0..rows+2 and columns 0..cols+2.
using grid_words::Line;
inline constexpr int FlagWords = (GlyphGridStorage + 7) / 8;

Line FilledRows[GlyphGridStorage];
Line SkeletonRows[GlyphGridStorage];
std::uint64_t FilledFlags[GlyphGridStorage][FlagWords];

void LoadFilledRows(int rows, int cols) {
    using namespace grid_words;
    for (int r = 0; r <= rows + 2; ++r) {
        FilledRows[r] = {};
        for (int k = 0; 8 * k <= cols + 2; ++k) {
            const int c = 8 * k;
            const std::uint64_t f = NonZero(Word(FilledGlyphGrid, r, c)) & FirstBytes(cols + 3 - c);
            FilledFlags[r][k] = f;
            FilledRows[r].w[c >> 6] |= PackFlags(f) << (c & 63);
        }
    }
}

// Per column (byte c % 8 of word c / 8), how many rows first..last hold the flags that
// `at` gives for a row and a word; at most 128 rows, so no byte overflows.
template <typename Flags> void CountDownColumns(int first, int last, int cols, std::uint64_t* counts, Flags at) {
    for (int k = 0; 8 * k <= cols; ++k) counts[k] = 0;
    for (int r = first; r <= last; ++r)
        for (int k = 0; 8 * k <= cols; ++k) counts[k] += at(r, k);
}

std::uint8_t CountOf(const std::uint64_t* counts, int c) {
    return static_cast<std::uint8_t>(counts[c >> 3] >> (8 * (c & 7)));
}

} // namespace

/// Repairs the skeleton and fills the feature block.
/// \return 0 features ready; 1 reject (the repair still changed the skeleton in its
///         last pass, or a four-arm junction survived it).
/// Notes: 1. The length units come from SkeletonBox as the thinning measured it; the
///           repair can move pixels by two positions, so the skeleton may reach past it.
///        2. List overflows of the key point finders are ignored here.
std::int16_t ExtractSkeletonFeatures() {
    LengthUnitX = static_cast<std::int16_t>((SkeletonBox.width + 4) / 7);
    LengthUnitY = static_cast<std::int16_t>((SkeletonBox.height + 4) / 7);
    LengthUnit = static_cast<std::int16_t>((LengthUnitX + LengthUnitY) / 2);

    if (RepairSkeleton() != 0) return 1;

    ComputeMargins();
    ComputeRunCounts();
    ComputeProjections();
    ComputeCrossingCounts();
    ComputeWideRunCounts();

    FindEndPoints();
    FindJunctions();
    LabelHoles(0);
    SortHolesBySize();
    ClearMarks(HOLE_LABEL_BASE);

    for (int i = 0; i < JunctionCount; ++i) {
        if (JunctionTypes[i] == 1) return 1;
    }
    return 0;
}

/// Rewires every skeleton pixel with four skeleton neighbours, pass after pass.
/// \return 0 when a pass found no such pixel; 1 when the last of 8 passes still did, or
///         when the search's work is spent.
/// Notes: 1. Glyphs of 2 rows or fewer are left alone (answer 0).
///        2. Changes take effect at once; the scan goes on over the changed grid.
std::int16_t RepairSkeleton() {
    if (GlyphRows <= 2) return 0;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    for (int pass = 0; pass < RepairPassLimit; ++pass) {
        // Past the bound the skeleton is rejected between passes.
        if (SearchWorkSpent()) return 1;
        bool found = false;
        for (int r = 2; r <= rows - 1; ++r) {
            // A repair changes pixels ahead of the scan; the next one is found in the grid as it is then.
            int ink = 0, repairs = 0;
            for (int c = NextInkColumn(r, 2, cols - 1); c <= cols - 1; c = NextInkColumn(r, c + 1, cols - 1)) {
                if (GlyphGrid[r][c] != GRID_INK) continue;
                ++ink;
                if (CountNeighboursAt(r, c) != 4) continue;
                found = true;
                ++repairs;
                ApplyRewiring(r, c, NeighbourMaskAt(r, c));
                CleanWindow(r, c, rows, cols);
            }
            // Row by row: a repair rewires its pixel and looks round the 25 of its
            // window, and a row of repairs is work enough to check the bound after.
            CountWork(Work::GridCell, static_cast<std::uint64_t>(cols));
            CountWork(Work::GlyphStep, static_cast<std::uint64_t>(ink) + 26 * static_cast<std::uint64_t>(repairs));
            if (repairs > 0 && SearchWorkSpent()) return 1;
        }
        if (!found) return 0;
    }
    return 1;
}

/// Blank pixels of FilledGlyphGrid before the first and after the last ink pixel of
/// every row and column; the full width (height) for an empty row (column).
void ComputeMargins() {
    using namespace grid_words;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    LoadFilledRows(rows, cols);
    const Line inside = BitRange(1, cols);
    for (int r = 1; r <= rows; ++r) {
        const Line ink = And(FilledRows[r], inside);
        const int first = FirstBitFrom(ink, 1);
        LeftMargins[r - 1] = static_cast<std::uint8_t>(first < 0 ? cols : first - 1);
        RightMargins[r - 1] = static_cast<std::uint8_t>(first < 0 ? cols : cols - LastBit(ink));
    }
    for (int c = 1; c <= cols; ++c) {
        TopMargins[c - 1] = static_cast<std::uint8_t>(rows);
        BottomMargins[c - 1] = static_cast<std::uint8_t>(rows);
    }
    // Each column's first ink from the top, then from the bottom; columns 1..cols.
    std::uint64_t open[FlagWords];
    for (int pass = 0; pass < 2; ++pass) {
        std::uint8_t* margins = pass == 0 ? TopMargins : BottomMargins;
        for (int k = 0; 8 * k <= cols; ++k) open[k] = FirstBytes(cols + 1 - 8 * k);
        open[0] &= ~std::uint64_t{0xFF};
        for (int i = 1; i <= rows; ++i) {
            const int r = pass == 0 ? i : rows + 1 - i;
            for (int k = 0; 8 * k <= cols; ++k) {
                std::uint64_t found = FilledFlags[r][k] & open[k];
                open[k] &= ~found;
                for (; found != 0; found &= found - 1)
                    margins[8 * k + LowestByte(found) - 1] = static_cast<std::uint8_t>(i - 1);
            }
        }
    }
    // Counted as the pixels a scan from each end would pass.
    std::uint64_t passed = 0;
    for (int r = 0; r < rows; ++r) passed += static_cast<unsigned>(LeftMargins[r] + RightMargins[r] + 2);
    for (int c = 0; c < cols; ++c) passed += static_cast<unsigned>(TopMargins[c] + BottomMargins[c] + 2);
    CountWork(Work::GridCell, passed);
}

/// Ends of ink runs per row and column of FilledGlyphGrid; the blank frame ends a
/// run that reaches the last column or row.
void ComputeRunCounts() {
    using namespace grid_words;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    CountWork(Work::GridCell, 2 * static_cast<std::uint64_t>(rows) * cols);
    LoadFilledRows(rows, cols);
    const Line inside = BitRange(1, cols);
    for (int r = 1; r <= rows; ++r) {
        const Line& ink = FilledRows[r];
        RowRunCounts[r - 1] = static_cast<std::uint8_t>(CountBits(And(AndNot(ink, After(ink)), inside)));
    }
    std::uint64_t counts[FlagWords];
    CountDownColumns(1, rows, cols, counts,
                     [](int r, int k) { return FilledFlags[r][k] & (FilledFlags[r + 1][k] ^ Ones); });
    for (int c = 1; c <= cols; ++c) ColRunCounts[c - 1] = CountOf(counts, c);
}

/// Positions where two ink pixels are followed by two blank pixels, per row and column
/// of FilledGlyphGrid. Clears the column and row just past the frame first.
void ComputeWideRunCounts() {
    using namespace grid_words;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    CountWork(Work::GridCell, 2 * static_cast<std::uint64_t>(rows) * cols);
    for (int r = 0; r <= rows + 1; ++r) SetPixelAt(FilledGlyphGrid, r, cols + 2, 0);
    for (int c = 0; c <= cols + 1; ++c) SetPixelAt(FilledGlyphGrid, rows + 2, c, 0);
    LoadFilledRows(rows, cols);
    const Line inside = BitRange(1, cols);
    for (int r = 1; r <= rows; ++r) {
        const Line& ink = FilledRows[r];
        const Line after = After(ink);
        const Line wide = AndNot(AndNot(And(Before(ink), ink), after), After(after));
        RowWideRunCounts[r - 1] = static_cast<std::uint8_t>(CountBits(And(wide, inside)));
    }
    std::uint64_t counts[FlagWords];
    CountDownColumns(1, rows, cols, counts, [](int r, int k) {
        return FilledFlags[r - 1][k] & FilledFlags[r][k] & ~(FilledFlags[r + 1][k] | FilledFlags[r + 2][k]);
    });
    for (int c = 1; c <= cols; ++c) ColWideRunCounts[c - 1] = CountOf(counts, c);
}

/// Ink pixels of FilledGlyphGrid per row and per column.
void ComputeProjections() {
    using namespace grid_words;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    CountWork(Work::GridCell, 2 * static_cast<std::uint64_t>(rows) * cols);
    LoadFilledRows(rows, cols);
    const Line inside = BitRange(1, cols);
    for (int r = 1; r <= rows; ++r)
        RowProjection[r - 1] = static_cast<std::int16_t>(CountBits(And(FilledRows[r], inside)));
    std::uint64_t counts[FlagWords];
    CountDownColumns(1, rows, cols, counts, [](int r, int k) { return FilledFlags[r][k]; });
    for (int c = 1; c <= cols; ++c) ColProjection[c - 1] = CountOf(counts, c);
}

/// Skeleton pixels followed by two blank pixels to the right (below), over the rows
/// (columns) of SkeletonBox; indexed by the row (column) itself.
/// Note: positions past the frame (column GlyphCols+2, row GlyphRows+2) count as blank
///       and are not read.
void ComputeCrossingCounts() {
    using namespace grid_words;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    for (int r = 0; r <= rows && r < ProfileLength; ++r) RowCrossings[r] = 0;
    for (int c = 0; c <= cols && c < ProfileLength; ++c) ColCrossings[c] = 0;
    // The skeleton as rows of bits, blank past row rows+1 and column cols+1.
    for (int r = 0; r <= rows + 3; ++r) SkeletonRows[r] = r <= rows + 1 ? RowInkLine(GlyphGrid, r, cols + 1) : Line{};
    auto skeletonRow = [rows](int r) { return r >= 0 && r <= rows + 3 ? SkeletonRows[r] : Line{}; };
    const SkeletonBoxRecord& box = SkeletonBox;
    const Line across = BitRange(box.left, box.right);
    if (box.bottom >= box.top && box.right >= box.left)
        CountWork(Work::GridCell, 2 * static_cast<std::uint64_t>(box.bottom - box.top + 1) *
                                      static_cast<std::uint64_t>(box.right - box.left + 1));
    for (int r = box.top; r <= box.bottom; ++r) {
        if (r < 0 || r >= ProfileLength) continue;
        const Line ink = skeletonRow(r);
        const Line after = After(ink);
        RowCrossings[r] = static_cast<std::uint8_t>(CountBits(And(AndNot(AndNot(ink, after), After(after)), across)));
    }
    const Line counted = And(across, BitRange(0, ProfileLength - 1));
    for (int c = FirstBitFrom(counted, 0); c >= 0; c = FirstBitFrom(counted, c + 1)) ColCrossings[c] = 0;
    for (int r = box.top < 0 ? 0 : box.top; r <= box.bottom && r <= rows + 1; ++r) {
        const Line ends = And(AndNot(AndNot(skeletonRow(r), skeletonRow(r + 1)), skeletonRow(r + 2)), counted);
        for (int c = FirstBitFrom(ends, 0); c >= 0; c = FirstBitFrom(ends, c + 1)) ++ColCrossings[c];
    }
}

/// Lists the junctions of the skeleton in raster order with their arm counts.
/// \return 0; 1 when another junction is found with MaxJunctions listed (the list
///         keeps the first ones).
std::int16_t FindJunctions() {
    JunctionCount = 0;
    const int rows = ClampedRows();
    const int cols = ClampedCols();
    CountWork(Work::GridCell, static_cast<std::uint64_t>(rows) * cols);
    int ink = 0;
    const auto answer = [&ink](std::int16_t full) {
        CountWork(Work::GlyphStep, static_cast<std::uint64_t>(ink));
        return full;
    };
    for (int r = 1; r <= rows; ++r) {
        for (int c = NextInkColumn(r, 1, cols); c <= cols; c = NextInkColumn(r, c + 1, cols)) {
            if (GlyphGrid[r][c] != GRID_INK) continue;
            ++ink;
            const int n = CountNeighboursAt(r, c);
            if (n < 3) continue;
            if (n == 3) {
                WalkCursor = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
                if (IsFalseJunctionA() != 0 || IsFalseJunctionB() != 0) continue;
            }
            if (JunctionCount >= MaxJunctions) return answer(1);
            Junctions[JunctionCount] = {static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
            JunctionTypes[JunctionCount] = static_cast<std::uint8_t>(n - 3);
            ++JunctionCount;
        }
    }
    return answer(0);
}

/// 1 when a diagonal neighbour of WalkCursor is skeleton together with one of the two
/// 4-neighbours beside it, so the three neighbours touch and the pixel does not branch.
std::int16_t IsFalseJunctionA() {
    const int r = WalkCursor.row;
    const int c = WalkCursor.col;
    auto ink = [r, c](int dr, int dc) { return PixelAt(GlyphGrid, r + dr, c + dc) == GRID_INK; };
    const bool n = ink(-1, 0), e = ink(0, 1), s = ink(1, 0), w = ink(0, -1);
    if (ink(-1, -1) && (n || w)) return 1;
    if (ink(-1, 1) && (n || e)) return 1;
    if (ink(1, 1) && (e || s)) return 1;
    if (ink(1, -1) && (w || s)) return 1;
    return 0;
}

/// 1 when three of the four 4-neighbours of WalkCursor are skeleton.
std::int16_t IsFalseJunctionB() {
    const int r = WalkCursor.row;
    const int c = WalkCursor.col;
    auto ink = [r, c](int dr, int dc) { return PixelAt(GlyphGrid, r + dr, c + dc) == GRID_INK; };
    const bool n = ink(-1, 0), e = ink(0, 1), s = ink(1, 0), w = ink(0, -1);
    if ((n && w && e) || (e && n && s) || (s && e && w) || (w && n && s)) return 1;
    return 0;
}

/// Orders Holes (with HoleEdgeRuns) by area, largest first: each later hole larger
/// than the one at a position is exchanged with it. Not a stable sort: of equal
/// areas behind a larger one, the order may turn round.
void SortHolesBySize() {
    const int count = HoleCount < 0 ? 0 : (HoleCount > MaxHoles ? MaxHoles : HoleCount);
    for (int b = 0; b < count; ++b) {
        for (int c = b + 1; c < count; ++c) {
            if (Holes[c].area <= Holes[b].area) continue;
            const HoleRecord hole = Holes[b];
            Holes[b] = Holes[c];
            Holes[c] = hole;
            const HoleEdgeRun runs = HoleEdgeRuns[b];
            HoleEdgeRuns[b] = HoleEdgeRuns[c];
            HoleEdgeRuns[c] = runs;
        }
    }
}

/// Euclidean distance of two grid points, rounded up from .6 on.
std::int16_t MeasureDistance(std::int16_t row0, std::int16_t col0, std::int16_t row1, std::int16_t col1) {
    const int dr = row1 - row0;
    const int dc = col1 - col0;
    return static_cast<std::int16_t>(std::sqrt(static_cast<double>(dr * dr + dc * dc)) + 0.4);
}

void SpoilFeatureScratch() {
    Spoil(Junctions);
    Spoil(JunctionCount);
    Spoil(JunctionTypes);
    Spoil(LengthUnitX);
    Spoil(LengthUnitY);
    Spoil(LengthUnit);
    for (std::uint8_t* profile : {LeftMargins, RightMargins, TopMargins, BottomMargins, RowRunCounts, ColRunCounts,
                                  RowWideRunCounts, ColWideRunCounts, RowCrossings, ColCrossings})
        SpoilBytes(profile, ProfileLength);
    Spoil(RowProjection);
    Spoil(ColProjection);
    Spoil(FilledRows);
    Spoil(SkeletonRows);
    Spoil(FilledFlags);
}

} // namespace qenta::QENTA_GEOMETRY
