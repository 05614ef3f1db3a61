#include "engine/glyph/Thinning.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/GridWords.h"
#include "engine/meter/MemoAudit.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

std::int16_t GlyphMaxSide;
std::uint8_t GlyphClipped;
float InkRatio;
float GlyphAspect;

SpurRecord PrunedSpurs[MaxPrunedSpurs];
std::uint8_t PrunedSpurCount;

KeyPoint EndPoints[MaxEndPoints];
std::int16_t EndPointCount;
KeyPoint IsolatedPoints[MaxIsolatedPoints];
std::int16_t IsolatedPointCount;

SkeletonBoxRecord SkeletonBox;

namespace {

// Points of the contours kept in the current pass, in tracing order.
struct ContourStoreData {
    std::int16_t rows[ContourStoreCapacity];
    std::int16_t cols[ContourStoreCapacity];
    int count;
};

ContourStoreData ContourStore;

inline constexpr int SpurCapacity = 20;

struct SpurCandidate {
    std::int16_t rows[SpurCapacity];
    std::int16_t cols[SpurCapacity];
    int length;
};

SpurCandidate SpurCandidates[MaxEndPoints];

// Longest contour FollowCharBoundary traces.
inline constexpr int MaxContourPoints = 768;

// Two neighbours only, a 4-neighbour and the diagonal beside it.
bool IsCornerMask(std::uint8_t m) {
    switch (m) {
    case 3:
    case 6:
    case 12:
    case 24:
    case 48:
    case 96:
    case 129:
    case 192:
        return true;
    default:
        return false;
    }
}

bool HasOneBit(std::uint8_t m) {
    return m != 0 && (m & (m - 1)) == 0;
}

void ClearContourPoints() {
    if (PointList.count > 0) CountWork(Work::GridCell, 2 * static_cast<std::uint64_t>(PointList.count));
    for (int k = 0; k < PointList.count; ++k) {
        GlyphGrid[PointList.rows[k]][PointList.cols[k]] = 0;
        FilledGlyphGrid[PointList.rows[k]][PointList.cols[k]] = 0;
    }
}

enum class EraseSide { Top, Bottom, Left, Right };

// Clears, per column (row) of the box, from the first contour mark seen from the far
// side to the box edge on the blob's side, in both grids. Answers the ink cleared.
int EraseTowards(EraseSide side, int top, int left, int bottom, int right) {
    // Lines run across the side; along a line, step d goes inwards from the side's edge.
    const bool acrossColumns = side == EraseSide::Top || side == EraseSide::Bottom;
    const bool fromLowEdge = side == EraseSide::Top || side == EraseSide::Left;
    const int inward = fromLowEdge ? 1 : -1;
    const int rowStep = acrossColumns ? inward : 0;
    const int colStep = acrossColumns ? 0 : inward;
    const int depth = acrossColumns ? bottom - top + 1 : right - left + 1;
    const int firstLine = acrossColumns ? left : top;
    const int lastLine = acrossColumns ? right : bottom;
    int cleared = 0;
    // Each line passes its whole depth: first to the mark, then clearing back to the edge.
    if (lastLine >= firstLine && depth > 0)
        CountWork(Work::GridCell,
                  static_cast<std::uint64_t>(lastLine - firstLine + 1) * static_cast<std::uint64_t>(depth));
    for (int line = firstLine; line <= lastLine; ++line) {
        const int edgeRow = acrossColumns ? (fromLowEdge ? top : bottom) : line;
        const int edgeCol = acrossColumns ? line : (fromLowEdge ? left : right);
        int d = depth - 1;
        while (d >= 0 && GlyphGrid[edgeRow + d * rowStep][edgeCol + d * colStep] <= 1) --d;
        for (; d >= 0; --d) {
            const int r = edgeRow + d * rowStep;
            const int c = edgeCol + d * colStep;
            if (GlyphGrid[r][c] != 0) ++cleared;
            GlyphGrid[r][c] = 0;
            FilledGlyphGrid[r][c] = 0;
        }
    }
    return cleared;
}

// Clockwise search from the candidate at direction f of (row, col); on success the
// candidate's position and direction are left in the arguments.
bool SearchRing(int row, int col, int& f, int& candRow, int& candCol) {
    candRow = row + DirRowSteps[f];
    candCol = col + DirColSteps[f];
    for (int turns = 0; GlyphGrid[candRow][candCol] == 0; ++turns) {
        if (turns == 8) return false;
        candRow += RingRowSteps[f];
        candCol += RingColSteps[f];
        f = f == 0 ? 7 : f - 1;
    }
    return true;
}

void AppendPoint(int row, int col) {
    PointList.rows[PointList.count] = static_cast<std::int16_t>(row);
    PointList.cols[PointList.count] = static_cast<std::int16_t>(col);
    ++PointList.count;
}

using namespace grid_words;

// Flags of the eight pixels from (row, col) that are not background and have at most
// one of their four side neighbours not background: the only pixels an isolated or
// corner mask can belong to.
std::uint64_t FewSideNeighbours(int row, int col) {
    const std::uint64_t n = NonZero(Word(GlyphGrid, row - 1, col));
    const std::uint64_t s = NonZero(Word(GlyphGrid, row + 1, col));
    const std::uint64_t w = NonZero(Word(GlyphGrid, row, col - 1));
    const std::uint64_t e = NonZero(Word(GlyphGrid, row, col + 1));
    const std::uint64_t twoOrMore = (n & s) | (w & e) | ((n | s) & (w | e));
    return NonZero(Word(GlyphGrid, row, col)) & ~twoOrMore;
}

// Per byte, the 8-neighbours of value exactly 1 (0 to 8) of the pixels from (row, col).
std::uint64_t InkNeighbourCounts(int row, int col) {
    std::uint64_t sum = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
            if (dr != 0 || dc != 0) sum += Equal(Word(GlyphGrid, row + dr, col + dc), GRID_INK);
    return sum;
}

// Whether the pixel, not background, is a one-pixel bump on a stroke's edge.
bool IsBump(int r, int c) {
    const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
    if (m == 14 || m == 56 || m == 131 || m == 224) return true;
    if ((m == 96 || m == 192) && r > 2 && GlyphGrid[r - 2][c] != 0) return true;
    if ((m == 48 || m == 24) && c < GlyphCols - 1 && GlyphGrid[r][c + 2] != 0) return true;
    if ((m == 12 || m == 6) && r < GlyphRows - 1 && GlyphGrid[r + 2][c] != 0) return true;
    if ((m == 3 || m == 129) && c > 2 && GlyphGrid[r][c - 2] != 0) return true;
    return false;
}

//--- The glyph as bits, for the thinning passes

// The glyph as lines of bits (GridWords.h), frame included. A pass's smoothing and
// its search for contours test whole lines at once; every pixel a pass clears is
// cleared in them too.
Line RowInk[GlyphGridStorage];       // by row: pixels not background
Line ColumnInk[GlyphGridStorage];    // by column: the same
Line ColumnMarked[GlyphGridStorage]; // by column: contour marks, values of 2 and more

// The lines of rows 0..GlyphRows+1 and columns 0..GlyphCols+1 from the grid.
void LoadLines() {
    for (int r = 0; r <= GlyphRows + 1; ++r) RowInk[r] = {};
    for (int c = 0; c <= GlyphCols + 1; ++c) ColumnInk[c] = ColumnMarked[c] = {};
    for (int r = 0; r <= GlyphRows + 1; ++r)
        for (int c = 0; c <= GlyphCols + 1; c += 8) {
            const std::uint64_t w = Word(GlyphGrid, r, c);
            const std::uint64_t inLine = FirstBytes(GlyphCols + 2 - c);
            const std::uint64_t ink = NonZero(w) & inLine;
            if (ink == 0) continue;
            RowInk[r].w[c >> 6] |= PackFlags(ink) << (c & 63);
            for (std::uint64_t f = ink; f != 0; f &= f - 1) SetBit(ColumnInk[c + LowestByte(f)], r);
            for (std::uint64_t f = AtLeast(w, MARK_CONTOUR) & inLine; f != 0; f &= f - 1)
                SetBit(ColumnMarked[c + LowestByte(f)], r);
        }
}

void ClearPixel(int r, int c) {
    GlyphGrid[r][c] = 0;
    ClearBit(RowInk[r], c);
    ClearBit(ColumnInk[c], r);
    ClearBit(ColumnMarked[c], r);
}

// A traced pixel holds 2 or more, unless its count of visits ran past 255.
void NoteTraced(int r, int c) {
    if (GlyphGrid[r][c] >= MARK_CONTOUR)
        SetBit(ColumnMarked[c], r);
    else if (GlyphGrid[r][c] == 0)
        ClearPixel(r, c);
    else
        ClearBit(ColumnMarked[c], r);
}

// SmoothStrokeEdges on the lines' glyph. Every bump mask has exactly one side
// neighbour, so only such pixels are tested, in the scan's order; a clearing changes
// the next pixel's side neighbours, so the row's candidates are found again after it.
void SmoothLines() {
    for (int r = 1; r <= GlyphRows; ++r) {
        const Line& n = RowInk[r - 1];
        const Line& s = RowInk[r + 1];
        const Line ns = Or(n, s);
        const Line bothNS = And(n, s);
        for (int c = 1;;) {
            const Line& h = RowInk[r];
            const Line w = Before(h);
            const Line e = After(h);
            const Line twoOrMore = Or(Or(bothNS, And(w, e)), And(ns, Or(w, e)));
            c = FirstBitFrom(AndNot(And(h, Or(ns, Or(w, e))), twoOrMore), c);
            if (c < 0 || c > GlyphCols) break;
            if (IsBump(r, c)) ClearPixel(r, c);
            ++c;
        }
    }
}

// The first pixel of column c from row `from` to GlyphRows of value 1 with a side
// neighbour of value 0, or -1.
int FirstStart(int c, int from) {
    const Line& ink = ColumnInk[c];
    const Line enclosed = And(And(Before(ink), After(ink)), And(ColumnInk[c - 1], ColumnInk[c + 1]));
    const int r = FirstBitFrom(AndNot(AndNot(ink, ColumnMarked[c]), enclosed), from);
    return r > GlyphRows ? -1 : r;
}

} // namespace

//--- Grid copies

void SaveCharGrid() {
    CountWork(Work::GridCell, WholeGridWords);
    std::memcpy(FilledGlyphGrid, GlyphGrid, sizeof GlyphGrid);
    SavedGlyphRows = GlyphRows;
    SavedGlyphCols = GlyphCols;
}

void RestoreCharGrid() {
    CountWork(Work::GridCell, WholeGridWords);
    std::memcpy(GlyphGrid, FilledGlyphGrid, sizeof GlyphGrid);
    GlyphRows = SavedGlyphRows;
    GlyphCols = SavedGlyphCols;
}

//--- Checks and clean-up before thinning

std::int16_t CheckCharPlausible() {
    CountWork(Work::GridCell, GlyphCells());
    int rightBlank = 0;
    int lowerBlank = 0;
    for (int r = 0; r <= GlyphRows - 2; ++r)
        for (int c = 0; c <= GlyphCols - 2; c += 8) {
            const std::uint64_t ink = NonZero(Word(GlyphGrid, r, c)) & FirstBytes(GlyphCols - 1 - c);
            rightBlank += CountFlags(ink & Zero(Word(GlyphGrid, r, c + 1)));
            lowerBlank += CountFlags(ink & Zero(Word(GlyphGrid, r + 1, c)));
        }
    if (rightBlank + lowerBlank > 2 * (GlyphRows + GlyphCols)) return 1;

    const std::int32_t ink = CountGridInk();
    InkRatio = static_cast<float>(ink) / static_cast<float>(GlyphRows * GlyphCols - ink + 1);
    GlyphAspect = GlyphCols == 0 ? 8.0f : static_cast<float>(GlyphRows) / static_cast<float>(GlyphCols);
    return (InkRatio > 4.4 && GlyphAspect < 2.2) ? 1 : 0;
}

std::int16_t FillSmallGaps() {
    CountWork(Work::GridCell, GlyphCells());
    auto at = [](int r, int c) { return GlyphGrid[r][c] != 0; };
    for (int r = 2; r <= GlyphRows - 1; ++r)
        for (int c = 2; c <= GlyphCols - 1;) {
            // Every gap closed below has N and W set, and S or E.
            const std::uint64_t n = NonZero(Word(GlyphGrid, r - 1, c));
            const std::uint64_t w = NonZero(Word(GlyphGrid, r, c - 1));
            const std::uint64_t se = NonZero(Word(GlyphGrid, r + 1, c)) | NonZero(Word(GlyphGrid, r, c + 1));
            const std::uint64_t gaps = Zero(Word(GlyphGrid, r, c)) & n & w & se & FirstBytes(GlyphCols - c);
            if (gaps == 0) {
                c += 8;
                continue;
            }
            // A pixel set changes its neighbours' flags: the scan goes on from the next.
            c += LowestByte(gaps);
            if (at(r - 1, c) && at(r, c + 1) && at(r + 1, c) && at(r, c - 1)) {
                GlyphGrid[r][c] = 1;
            } else if (GlyphRows > 32) {
                if (!at(r, c + 1) && at(r - 1, c) && at(r - 1, c + 1) && at(r + 1, c) && at(r + 1, c + 1) &&
                    at(r, c - 1) && at(r, c + 2)) {
                    GlyphGrid[r][c] = 1;
                    GlyphGrid[r][c + 1] = 1;
                } else if (!at(r + 1, c) && at(r, c - 1) && at(r + 1, c - 1) && at(r, c + 1) && at(r + 1, c + 1) &&
                           at(r - 1, c) && at(r + 2, c)) {
                    GlyphGrid[r][c] = 1;
                    GlyphGrid[r + 1][c] = 1;
                }
            }
            ++c;
        }

    if (GlyphRows > 48) {
        CountWork(Work::GridCell, 2 * WholeGridWords);
        std::memcpy(FilledGlyphGrid, GlyphGrid, sizeof GlyphGrid);
        if (LabelHoles(0) == 1) return 1;
        for (int h = 0; h < HoleCount; ++h) {
            if (Holes[h].area >= GlyphRows / 6) continue;
            // The hole's label lies inside the extremes it was recorded with.
            const HoleRecord& hole = Holes[h];
            if (hole.bottom >= hole.top && hole.right >= hole.left)
                CountWork(Work::GridCell, static_cast<std::uint64_t>(hole.bottom - hole.top + 1) *
                                              static_cast<std::uint64_t>(hole.right - hole.left + 1));
            for (int r = hole.top; r <= hole.bottom; ++r)
                for (int c = hole.left; c <= hole.right; ++c)
                    if (GlyphGrid[r][c] == hole.label) FilledGlyphGrid[r][c] = 1;
        }
        std::memcpy(GlyphGrid, FilledGlyphGrid, sizeof GlyphGrid);
    }
    return 0;
}

// For the meter: a pass that skips blank cells eight at a time and looks round each
// ink pixel it stops at.
void CountInkPass(int inkPixels) {
    CountWork(Work::GridCell, GlyphCells() / 8);
    CountWork(Work::GlyphStep, static_cast<std::uint64_t>(inkPixels));
}

// Isolated and corner pixels have no side neighbour or one; of eight pixels, only
// those are looked at. A pixel cleared changes the flags of the next, so the scan
// goes on from the pixel after each one looked at.
void RemoveNoisePixels() {
    int ink = 0;
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols;) {
            const std::uint64_t few = FewSideNeighbours(r, c) & FirstBytes(GlyphCols - c + 1);
            if (few == 0) {
                c += 8;
                continue;
            }
            c += LowestByte(few);
            ++ink;
            const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            if (m == 0 || IsCornerMask(m)) GlyphGrid[r][c] = 0;
            ++c;
        }
    CountInkPass(ink);

    // Tips are collected first and cleared together, so one layer goes at a time.
    PointList.count = 0;
    ink = 0;
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; c += 8) {
            const std::uint64_t inkBits = NonZero(Word(GlyphGrid, r, c)) & FirstBytes(GlyphCols - c + 1);
            if (inkBits == 0) continue;
            ink += CountFlags(inkBits);
            for (std::uint64_t tips = inkBits & Equal(InkNeighbourCounts(r, c), 1); tips != 0; tips &= tips - 1)
                if (PointList.count < PointListCapacity) AppendPoint(r, c + LowestByte(tips));
        }
    CountInkPass(ink);
    CountWork(Work::GridCell, static_cast<std::uint64_t>(PointList.count));
    for (int k = 0; k < PointList.count; ++k) GlyphGrid[PointList.rows[k]][PointList.cols[k]] = 0;
}

void SmoothStrokeEdges() {
    CountInkPass(0);
    LoadLines();
    SmoothLines();
}

//--- Contour tracing and peeling

namespace {

void FollowBoundary(std::int16_t row, std::int16_t col, std::int16_t startCode) {
    GlyphGrid[row][col] = 2;
    PointList.count = 0;
    AppendPoint(row, col);

    int f = DirRestartTable[startCode];
    int curRow = row;
    int curCol = col;
    int candRow = 0;
    int candCol = 0;
    for (;;) {
        if (!SearchRing(curRow, curCol, f, candRow, candCol)) return;
        if (candRow == row && candCol == col) {
            const int startIndex = PointList.count;
            AppendPoint(row, col);
            if (PointList.count > MaxContourPoints) return;
            f = DirRestartTable[f];
            if (!SearchRing(row, col, f, candRow, candCol)) return;
            if (candRow == PointList.rows[1] && candCol == PointList.cols[1]) {
                PointList.count = static_cast<std::int16_t>(startIndex);
                return;
            }
        }
        AppendPoint(candRow, candCol);
        ++GlyphGrid[candRow][candCol];
        if (PointList.count > MaxContourPoints) return;
        f = DirRestartTable[f];
        curRow = candRow;
        curCol = candCol;
    }
}

} // namespace

void FollowCharBoundary(std::int16_t row, std::int16_t col, std::int16_t startCode) {
    FollowBoundary(row, col, startCode);
    // A step per point, and the step that closed the contour.
    CountWork(Work::GlyphStep, static_cast<std::uint64_t>(PointList.count) + 1);
}

std::int16_t CountBoxInk(PackedPoint topLeft, PackedPoint bottomRight) {
    const int top = PointRow(topLeft);
    const int left = PointCol(topLeft);
    const int bottom = PointRow(bottomRight);
    const int right = PointCol(bottomRight);
    int ink = 0;
    if (bottom >= top && right >= left)
        CountWork(Work::GridCell,
                  static_cast<std::uint64_t>(bottom - top + 1) * static_cast<std::uint64_t>(right - left + 1));
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; c += 8)
            ink += CountFlags(NonZero(Word(GlyphGrid, r, c)) & FirstBytes(right - c + 1));
    return static_cast<std::int16_t>(ink);
}

std::int16_t PeelContours() {
    bool passCompleted = false;
    // A restart keeps the grid as it is now when a pass has already thinned it.
    auto restart = [&passCompleted](int erased) {
        if (passCompleted) SaveCharGrid();
        return static_cast<std::int16_t>(99 + erased);
    };

    LoadLines();
    for (;;) {
        // Past the bound the glyph is rejected between passes, as one that fills the store.
        if (SearchWorkSpent()) return 1;
        CountInkPass(0);
        SmoothLines();
        ContourStore.count = 0;
        // Following a contour only marks ink, so a pixel passed over in the search for
        // a start stays no start: each search goes on from the last start.
        int fromRow = 1;
        int fromCol = 1;

        for (;;) {
            // Start pixel: column by column, the first ink pixel on the glyph's edge.
            int startRow = 0;
            int startCol = 0;
            for (int c = fromCol; c <= GlyphCols; ++c) {
                const int r = FirstStart(c, c == fromCol ? fromRow : 1);
                if (r < 0) continue;
                startRow = r;
                startCol = c;
                break;
            }
            // The cells passed, column by column, from the last start to this one or to the end.
            const int endCol = startRow == 0 ? GlyphCols + 1 : startCol;
            const int endRow = startRow == 0 ? 1 : startRow;
            CountWork(Work::GridCell,
                      static_cast<std::uint64_t>(Max((endCol - fromCol) * GlyphRows + endRow - fromRow, 0)));
            if (startRow == 0) break;
            fromRow = startRow;
            fromCol = startCol;
            int startCode = 1;
            if (GlyphGrid[startRow - 1][startCol] == 0)
                startCode = 0;
            else if (GlyphGrid[startRow][startCol + 1] == 0)
                startCode = 5;
            else if (GlyphGrid[startRow + 1][startCol] == 0)
                startCode = 3;

            FollowCharBoundary(static_cast<std::int16_t>(startRow), static_cast<std::int16_t>(startCol),
                               static_cast<std::int16_t>(startCode));
            const int n = PointList.count;
            if (n < 8) {
                ClearContourPoints();
                return restart(0);
            }

            // Long contours are kept; shorter ones are judged by their box.
            if (n < GlyphRows + GlyphCols) {
                const PointListBox box = GetPointListBox();
                const int top = PointRow(box.topLeft);
                const int left = PointCol(box.topLeft);
                const int bottom = PointRow(box.bottomRight);
                const int right = PointCol(box.bottomRight);
                const int area = (right - left - 1) * (bottom - top - 1);
                const int ink = CountBoxInk(PackPoint(top + 1, left + 1), PackPoint(bottom - 1, right - 1));
                // Without ink inside, an open interior counts as sparse and a flat one as dense.
                const bool sparse = ink == 0 ? area > 0 : static_cast<double>(area) / ink >= 3.8;
                const bool dense = ink == 0 ? area <= 0 : static_cast<double>(area) / ink < 1.2;
                if (!sparse) {
                    if (top == 1 && bottom < GlyphRows / 2)
                        return restart(EraseTowards(EraseSide::Top, top, left, bottom, right));
                    if (bottom == GlyphRows && top > GlyphRows / 2)
                        return restart(EraseTowards(EraseSide::Bottom, top, left, bottom, right));
                    if (left == 1 && right < GlyphCols / 2)
                        return restart(EraseTowards(EraseSide::Left, top, left, bottom, right));
                    if (right == GlyphCols && left > GlyphCols / 2)
                        return restart(EraseTowards(EraseSide::Right, top, left, bottom, right));
                    if (dense && bottom - top < GlyphRows / 2 && right - left < GlyphCols / 2) {
                        ClearContourPoints();
                        return restart(0);
                    }
                }
            }

            CountWork(Work::GridCell, static_cast<std::uint64_t>(n));
            for (int k = 0; k < n; ++k) {
                NoteTraced(PointList.rows[k], PointList.cols[k]);
                ContourStore.rows[ContourStore.count] = PointList.rows[k];
                ContourStore.cols[ContourStore.count] = PointList.cols[k];
                if (++ContourStore.count == ContourStoreCapacity) return 1;
            }
        }

        // Deletion, in tracing order, each deletion at once.
        bool deleted = false;
        const int stored = ContourStore.count;
        CountWork(Work::GlyphStep, static_cast<std::uint64_t>(stored));
        for (int k = 0; k < stored; ++k) {
            const int r = ContourStore.rows[k];
            const int c = ContourStore.cols[k];
            if (GlyphGrid[r][c] != 2) continue;
            const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            if (ThinDeleteTable[m] != 1) continue;
            if (HasOneBit(m)) {
                // A stroke end stays while its neighbour along the contour is kept.
                bool stays = false;
                if (k + 1 < stored) {
                    const int nr = ContourStore.rows[k + 1];
                    const int nc = ContourStore.cols[k + 1];
                    stays =
                        GlyphGrid[nr][nc] == 2 && ThinDeleteTable[GetNeighbourMask(static_cast<std::int16_t>(nr),
                                                                                   static_cast<std::int16_t>(nc))] == 0;
                } else if (k > 0) {
                    stays = GlyphGrid[ContourStore.rows[k - 1]][ContourStore.cols[k - 1]] == 2;
                }
                if (stays) continue;
            }
            ClearPixel(r, c);
            deleted = true;
        }
        passCompleted = true;
        if (deleted) continue;

        ClampGrid();
        // Column by column over the skeleton's pixels, which a clearing only takes away.
        int ink = 0;
        for (int c = 1; c <= GlyphCols; ++c)
            for (int r = FirstBitFrom(ColumnInk[c], 1); r >= 1 && r <= GlyphRows;
                 r = FirstBitFrom(ColumnInk[c], r + 1)) {
                if (GlyphGrid[r][c] != 1) continue;
                ++ink;
                const std::uint8_t m = GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
                if (m == 5 || m == 20 || m == 65 || m == 80) GlyphGrid[r][c] = 0;
            }
        CountWork(Work::GridCell, GlyphCells());
        CountWork(Work::GlyphStep, static_cast<std::uint64_t>(ink));
        return 0;
    }
}

//--- After thinning

void TrimCornerPixels() {
    int ink = 0;
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = NextInkColumn(r, 1, GlyphCols); c <= GlyphCols; c = NextInkColumn(r, c + 1, GlyphCols)) {
            ++ink;
            if (IsCornerMask(GetNeighbourMask(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c))))
                GlyphGrid[r][c] = 0;
        }
    CountInkPass(ink);
}

std::int16_t FindEndPoints() {
    EndPointCount = 0;
    IsolatedPointCount = 0;
    CountWork(Work::GridCell, GlyphCells());
    int ink = 0;
    const auto answer = [&ink](std::int16_t full) {
        CountWork(Work::GlyphStep, static_cast<std::uint64_t>(ink));
        return full;
    };
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = NextInkColumn(r, 1, GlyphCols); c <= GlyphCols; c = NextInkColumn(r, c + 1, GlyphCols)) {
            if (GlyphGrid[r][c] != 1) continue;
            ++ink;
            const int n = CountNeighbours(static_cast<std::int16_t>(r), static_cast<std::int16_t>(c));
            const KeyPoint p{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
            if (n == 1) {
                if (EndPointCount == MaxEndPoints) return answer(1);
                EndPoints[EndPointCount++] = p;
            } else if (n == 0) {
                if (IsolatedPointCount == MaxIsolatedPoints) return answer(1);
                IsolatedPoints[IsolatedPointCount++] = p;
            }
        }
    return answer(0);
}

void PruneSpurs() {
    int limit = (GlyphMaxSide + 10) / 20;
    if (limit < 1) limit = 1;
    if (limit > 18) limit = 18;
    PrunedSpurCount = 0;

    for (;;) {
        // Past the bound the spurs stay: the recognition stops at its next check.
        if (SearchWorkSpent()) return;
        int best = -1;
        // Every end walks at most limit + 1 steps.
        CountWork(Work::GlyphStep, static_cast<std::uint64_t>(EndPointCount) * static_cast<std::uint64_t>(limit + 1));
        for (int e = 0; e < EndPointCount; ++e) {
            SpurCandidate& cand = SpurCandidates[e];
            cand.length = 0;
            auto append = [&cand, limit]() {
                cand.rows[cand.length] = WalkCursor.row;
                cand.cols[cand.length] = WalkCursor.col;
                ++cand.length;
                return cand.length <= limit;
            };
            WalkCursor = {EndPoints[e].row, EndPoints[e].col};
            WalkPrevious = {-1, -1};
            bool spur = false;
            for (;;) {
                if (!append()) break;
                const WalkPoint left = WalkCursor;
                StepWalker();
                WalkPrevious = left;
                const int n = CountNeighbours(WalkCursor.row, WalkCursor.col);
                if (n == 1) break;
                if (n <= 2) continue;
                // A junction: a thick joint the walk can pass through is part of the spur.
                if ((n == 3 || n == 4) && GetWalkMaskCode() == 1) {
                    if (!append()) break;
                    StepWalker();
                    if (GetWalkMaskCode() == 1) {
                        if (!append()) break;
                        StepWalker();
                    }
                }
                spur = true;
                break;
            }
            if (!spur) {
                cand.length = 0;
                continue;
            }
            // The pixel reached stays; it is kept after the spur's points.
            cand.rows[cand.length] = WalkCursor.row;
            cand.cols[cand.length] = WalkCursor.col;
            if (best < 0 || cand.length < SpurCandidates[best].length) best = e;
        }
        if (best < 0) return;

        const SpurCandidate& spur = SpurCandidates[best];
        CountWork(Work::GridCell, static_cast<std::uint64_t>(spur.length));
        for (int k = 0; k < spur.length; ++k) GlyphGrid[spur.rows[k]][spur.cols[k]] = 0;
        if (PrunedSpurCount < MaxPrunedSpurs) {
            PrunedSpurs[PrunedSpurCount++] = {static_cast<std::uint8_t>(spur.rows[0]),
                                              static_cast<std::uint8_t>(spur.cols[0]),
                                              static_cast<std::uint8_t>(spur.rows[spur.length - 1]),
                                              static_cast<std::uint8_t>(spur.cols[spur.length - 1])};
        }
        FindEndPoints();
    }
}

void ComputeSkeletonBox() {
    auto rowHasInk = [](int r) {
        for (int c = 1; c <= GlyphCols; ++c)
            if (GlyphGrid[r][c] != 0) return true;
        return false;
    };
    auto colHasInk = [](int c) {
        for (int r = 1; r <= GlyphRows; ++r)
            if (GlyphGrid[r][c] != 0) return true;
        return false;
    };
    int top = 1;
    while (top <= GlyphRows && !rowHasInk(top)) ++top;
    int bottom = GlyphRows;
    while (bottom >= 2 && !rowHasInk(bottom)) --bottom;
    if (bottom < 2) bottom = 1;
    int left = 1;
    while (left <= GlyphCols && !colHasInk(left)) ++left;
    int right = GlyphCols;
    while (right >= 2 && !colHasInk(right)) --right;
    if (right < 2) right = 1;
    // Blank lines are passed whole; the four lines with ink at most whole.
    const int blankRows = Max(top - 1, 0) + Max(GlyphRows - bottom, 0);
    const int blankCols = Max(left - 1, 0) + Max(GlyphCols - right, 0);
    CountWork(Work::GridCell, static_cast<std::uint64_t>(Max(blankRows + 2, 0)) * Max(GlyphCols, 0) +
                                  static_cast<std::uint64_t>(Max(blankCols + 2, 0)) * Max(GlyphRows, 0));
    SkeletonBox = {static_cast<std::int16_t>(top),
                   static_cast<std::int16_t>(bottom),
                   static_cast<std::int16_t>(left),
                   static_cast<std::int16_t>(right),
                   static_cast<std::int16_t>(bottom - top + 1),
                   static_cast<std::int16_t>(right - left + 1)};
}

//--- Entry

std::int16_t ThinCharacter() {
    // Reset before any early answer, so a rejection never reports the last glyph's clip.
    GlyphClipped = 0;
    if (CheckCharPlausible() != 0) return 1;
    GlyphClipped = 0;
    AddFrame();
    if (FillSmallGaps() != 0) return 1;

    for (int restarts = 0; restarts <= MaxThinRestarts; ++restarts) {
        GlyphMaxSide = GlyphRows > GlyphCols ? GlyphRows : GlyphCols;
        RemoveNoisePixels();
        SaveCharGrid();
        const std::int16_t r = PeelContours();
        if (r == 1) return 1;
        if (r == 0) {
            TrimCornerPixels();
            FindEndPoints();
            PruneSpurs();
            ComputeSkeletonBox();
            return 0;
        }
        if (r - 99 > 24) GlyphClipped = 1;
        RestoreCharGrid();
        RemoveFrame();
        CropGrid();
        AddFrame();
        if (FillSmallGaps() != 0) return 1;
    }
    return 1;
}

void SpoilThinningScratch() {
    Spoil(GlyphMaxSide);
    Spoil(InkRatio);
    Spoil(GlyphAspect);
    Spoil(PrunedSpurs);
    Spoil(PrunedSpurCount);
    Spoil(EndPoints);
    Spoil(EndPointCount);
    Spoil(IsolatedPoints);
    Spoil(IsolatedPointCount);
    Spoil(SkeletonBox);
    Spoil(ContourStore);
    Spoil(SpurCandidates);
    Spoil(RowInk);
    Spoil(ColumnInk);
    Spoil(ColumnMarked);
}

} // namespace qenta::QENTA_GEOMETRY
