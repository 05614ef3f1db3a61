#include "engine/glyph/GlyphGrid.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/GridWords.h"
#include "engine/image/ImageBuffers.h"
#include "engine/meter/MemoAudit.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

std::uint8_t GlyphGrid[GlyphGridStorage][GlyphGridStorage];
std::int16_t GlyphRows;
std::int16_t GlyphCols;

std::uint8_t FilledGlyphGrid[GlyphGridStorage][GlyphGridStorage];
std::int16_t SavedGlyphRows;
std::int16_t SavedGlyphCols;

WalkPoint WalkCursor;
WalkPoint WalkPrevious;

PointListData PointList;

HoleRecord Holes[MaxHoles];
std::int16_t HoleCount;
HoleEdgeRun HoleEdgeRuns[MaxHoles];

namespace {

using namespace grid_words;

// Row and column offsets of the mask bits, bit 7 (NW) first, clockwise.
constexpr int MaskRowOffsets[8] = {-1, -1, -1, 0, 1, 1, 1, 0};
constexpr int MaskColOffsets[8] = {-1, 0, 1, 1, 1, 0, -1, -1};

//--- Flood fill of a value into 0-valued pixels inside the frame

struct FillPoint {
    std::int16_t row;
    std::int16_t col;
};

FillPoint FillStack[GlyphGridSize * GlyphGridSize];

// Spreads every pixel holding v into the 4-connected 0-valued pixels of rows
// 1..GlyphRows, columns 1..GlyphCols. Answers the number of pixels it filled.
// The fill does not depend on the order, so it starts only from the pixels of v
// beside a 0: the others have nothing to give.
int SpreadValue(std::uint8_t v) {
    int top = 0;
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; c += 8) {
            const std::uint64_t here = Equal(Word(GlyphGrid, r, c), v) & FirstBytes(GlyphCols - c + 1);
            if (here == 0) continue;
            const std::uint64_t blankSide = Zero(Word(GlyphGrid, r - 1, c)) | Zero(Word(GlyphGrid, r + 1, c)) |
                                            Zero(Word(GlyphGrid, r, c - 1)) | Zero(Word(GlyphGrid, r, c + 1));
            for (std::uint64_t seeds = here & blankSide; seeds != 0; seeds &= seeds - 1)
                FillStack[top++] = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c + LowestByte(seeds))};
        }
    CountWork(Work::GridCell, GlyphCells());
    // Every pixel taken from the stack looks at its four neighbours.
    CountWork(Work::GlyphStep, static_cast<std::uint64_t>(top));
    int filled = 0;
    while (top > 0) {
        FillPoint p = FillStack[--top];
        static constexpr int dr[4] = {-1, 0, 1, 0};
        static constexpr int dc[4] = {0, 1, 0, -1};
        for (int k = 0; k < 4; ++k) {
            int r = p.row + dr[k];
            int c = p.col + dc[k];
            if (r < 1 || r > GlyphRows || c < 1 || c > GlyphCols || GlyphGrid[r][c] != 0) continue;
            GlyphGrid[r][c] = v;
            ++filled;
            // Each pixel enters at most once: it is no longer 0 afterwards.
            FillStack[top++] = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
        }
    }
    CountWork(Work::GlyphStep, static_cast<std::uint64_t>(filled));
    return filled;
}

void ReplaceInside(std::uint8_t from, std::uint8_t to) {
    CountWork(Work::GridCell, GlyphCells());
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; c += 8) {
            const std::uint64_t w = Word(GlyphGrid, r, c);
            const std::uint64_t hit = ByteMask(Equal(w, from) & FirstBytes(GlyphCols - c + 1));
            if (hit != 0) StoreWord(GlyphGrid, r, c, (w & ~hit) | (Ones * to & hit));
        }
}

// Pixels past the logical grid must read as blank for every glyph.
void ClearGridSpare() {
    CountWork(Work::GridCell, (GlyphGridSize * GlyphGridSpare + GlyphGridSpare * GlyphGridStorage) / 8);
    for (int r = 0; r < GlyphGridStorage; ++r) {
        if (r < GlyphGridSize)
            std::memset(&GlyphGrid[r][GlyphGridSize], 0, GlyphGridSpare);
        else
            std::memset(GlyphGrid[r], 0, GlyphGridStorage);
    }
}

struct BoxCorners {
    int top, left, bottom, right;
};

BoxCorners UnpackBox(PackedPoint topLeft, PackedPoint bottomRight) {
    return {PointRow(topLeft), PointCol(topLeft), PointRow(bottomRight), PointCol(bottomRight)};
}

bool BoxInsideImage(const BoxCorners& b) {
    return b.top >= 0 && b.left >= 0 && b.bottom < ImageHeight && b.right < ImageWidth;
}

} // namespace

// clang-format off
const std::uint8_t MaskCodeTable[256] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, // 0
    1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, // 16
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 32
    1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, // 48
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 64
    1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, // 80
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 96
    1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, // 112
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 128
    0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 144
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 160
    0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 176
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 192
    1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, // 208
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 224
    1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, // 240
};

const std::uint8_t ThinDeleteTable[256] = {
    0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, // 0
    1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, // 16
    1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 32
    1, 0, 0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, // 48
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 64
    1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, // 80
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 96
    1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, // 112
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 128
    0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 144
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 160
    0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 176
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 192
    1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, // 208
    1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, // 224
    1, 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 0, // 240
};
// clang-format on

//--- Frame

void SetGridFrame(std::uint8_t v) {
    const int lastRow = GlyphRows + 1;
    const int lastCol = GlyphCols + 1;
    if (lastRow >= 0 && lastCol >= 0) CountWork(Work::GridCell, 2 * static_cast<std::uint64_t>(lastRow + lastCol + 2));
    for (int c = 0; c <= lastCol; ++c) {
        GlyphGrid[0][c] = v;
        GlyphGrid[lastRow][c] = v;
    }
    for (int r = 0; r <= lastRow; ++r) {
        GlyphGrid[r][0] = v;
        GlyphGrid[r][lastCol] = v;
    }
}

void AddFrame() {
    CountWork(Work::GridCell, GlyphCells());
    for (int r = GlyphRows; r >= 1; --r)
        for (int c = GlyphCols; c >= 1; --c) GlyphGrid[r][c] = GlyphGrid[r - 1][c - 1];
    SetGridFrame(0);
}

void RemoveFrame() {
    CountWork(Work::GridCell, GlyphCells());
    for (int r = 0; r < GlyphRows; ++r)
        for (int c = 0; c < GlyphCols; ++c) GlyphGrid[r][c] = GlyphGrid[r + 1][c + 1];
}

void ClampGrid() {
    CountWork(Work::GridCell, GlyphCells());
    for (int r = 1; r <= GlyphRows; ++r)
        for (int c = 1; c <= GlyphCols; c += 8) {
            const std::uint64_t w = Word(GlyphGrid, r, c);
            const std::uint64_t marks = ByteMask(AtLeast(w, 2) & FirstBytes(GlyphCols - c + 1));
            if (marks != 0) StoreWord(GlyphGrid, r, c, (w & ~marks) | (Ones & marks));
        }
}

void ClearMarks(std::uint8_t v) {
    if (GlyphRows >= -1 && GlyphCols >= -1)
        CountWork(Work::GridCell,
                  static_cast<std::uint64_t>(GlyphRows + 2) * static_cast<std::uint64_t>(GlyphCols + 2));
    if (v > 128) {
        for (int r = 0; r <= GlyphRows + 1; ++r)
            for (int c = 0; c <= GlyphCols + 1; ++c)
                if (GlyphGrid[r][c] >= v) GlyphGrid[r][c] = 0;
        return;
    }
    // The probes mark few pixels: most words hold none.
    for (int r = 0; r <= GlyphRows + 1; ++r)
        for (int c = 0; c <= GlyphCols + 1; c += 8) {
            const std::uint64_t w = Word(GlyphGrid, r, c);
            const std::uint64_t marks = ByteMask(AtLeast(w, v) & FirstBytes(GlyphCols + 2 - c));
            if (marks != 0) StoreWord(GlyphGrid, r, c, w & ~marks);
        }
}

//--- Neighbours and the walker

std::int16_t CountNeighbours(std::int16_t row, std::int16_t col) {
    std::int16_t n = 0;
    for (int i = 0; i < 8; ++i)
        if (GlyphGrid[row + MaskRowOffsets[i]][col + MaskColOffsets[i]] == 1) ++n;
    return n;
}

std::uint8_t GetMaskCode(std::int16_t row, std::int16_t col) {
    return MaskCodeTable[GetNeighbourMask(row, col)];
}

std::uint8_t GetWalkMaskCode() {
    // Before the first step there is no previous pixel to hide.
    if (WalkPrevious.row < 0) return MaskCodeTable[GetNeighbourMask(WalkCursor.row, WalkCursor.col)];
    GlyphGrid[WalkPrevious.row][WalkPrevious.col] = 0;
    std::uint8_t mask = GetNeighbourMask(WalkCursor.row, WalkCursor.col);
    GlyphGrid[WalkPrevious.row][WalkPrevious.col] = 1;
    return MaskCodeTable[mask];
}

std::int16_t StepWalker() {
    // N, E, S, W, then NW, NE, SE, SW.
    static constexpr int dr[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
    static constexpr int dc[8] = {0, 1, 0, -1, -1, 1, 1, -1};
    for (int i = 0; i < 8; ++i) {
        int r = WalkCursor.row + dr[i];
        int c = WalkCursor.col + dc[i];
        if (GlyphGrid[r][c] != 1) continue;
        if (r == WalkPrevious.row && c == WalkPrevious.col) continue;
        WalkCursor.row = static_cast<std::int16_t>(r);
        WalkCursor.col = static_cast<std::int16_t>(c);
        return 1;
    }
    return 0;
}

//--- Outside marking and holes

namespace {

// The direction FindOutsideDirection answers for each set of neighbours equal to v,
// bit d for direction d.
struct OutsideDirections {
    std::int8_t of[256];
};

constexpr OutsideDirections MakeOutsideDirections() {
    OutsideDirections t{};
    for (int mask = 0; mask < 256; ++mask) {
        auto m = [mask](int d) { return (mask >> d & 1) != 0; };
        if (mask == 0) {
            t.of[mask] = -1;
            continue;
        }
        int f = 8;
        for (int d = 0; d < 8; ++d)
            if (!m(d)) {
                f = d;
                break;
            }
        int l = -1;
        for (int d = 7; d >= 0; --d)
            if (!m(d)) {
                l = d;
                break;
            }
        int direction = 0;
        if (m(0) && m(7)) {
            direction = (f + l) / 2 + 4;
            if (direction > 7) direction -= 8;
        } else if (m(0)) {
            direction = f / 2;
        } else if (m(7)) {
            direction = (l + 8) / 2;
        } else {
            int a = 0;
            while (!m(a)) ++a;
            int b = 7;
            while (!m(b)) --b;
            direction = (a + b) / 2;
        }
        t.of[mask] = static_cast<std::int8_t>(direction);
    }
    return t;
}

constexpr OutsideDirections OutsideDirectionOf = MakeOutsideDirections();

} // namespace

std::int16_t FindOutsideDirection(std::uint8_t v, std::int16_t row, std::int16_t col) {
    // 0 W, 1 NW, 2 N, 3 NE, 4 E, 5 SE, 6 S, 7 SW.
    const std::uint8_t* above = GlyphGrid[row - 1] + col;
    const std::uint8_t* here = GlyphGrid[row] + col;
    const std::uint8_t* below = GlyphGrid[row + 1] + col;
    const unsigned mask = static_cast<unsigned>(here[-1] == v) | static_cast<unsigned>(above[-1] == v) << 1 |
                          static_cast<unsigned>(above[0] == v) << 2 | static_cast<unsigned>(above[1] == v) << 3 |
                          static_cast<unsigned>(here[1] == v) << 4 | static_cast<unsigned>(below[1] == v) << 5 |
                          static_cast<unsigned>(below[0] == v) << 6 | static_cast<unsigned>(below[-1] == v) << 7;
    return OutsideDirectionOf.of[mask];
}

// A pixel is marked when no ink (value 1) lies between it and one of the four sides;
// the marks never touch ink, so the four directions can be marked in any order. The
// columns are marked row by row, eight at a time, from the top and from the bottom.
void MarkOutsideLines() {
    const int words = (GlyphCols + 7) / 8;
    for (int r = 1; r <= GlyphRows; ++r) {
        int first = GlyphCols + 1;
        int last = 0;
        for (int k = 0; k < words; ++k) {
            const int c = 1 + 8 * k;
            const std::uint64_t ink = Equal(Word(GlyphGrid, r, c), GRID_INK) & FirstBytes(GlyphCols - c + 1);
            if (ink == 0) continue;
            if (first > GlyphCols) first = c + LowestByte(ink);
            last = c + HighestByte(ink);
        }
        if (first > GlyphCols) {
            if (GlyphCols > 0) std::memset(&GlyphGrid[r][1], MARK_OUTSIDE, static_cast<std::size_t>(GlyphCols));
            continue;
        }
        std::memset(&GlyphGrid[r][1], MARK_OUTSIDE, static_cast<std::size_t>(first - 1));
        std::memset(&GlyphGrid[r][last + 1], MARK_OUTSIDE, static_cast<std::size_t>(GlyphCols - last));
    }
    std::uint64_t seen[(GlyphGridStorage + 7) / 8];
    auto markUnseen = [&seen](int r, int k) {
        const int c = 1 + 8 * k;
        const std::uint64_t inBox = FirstBytes(GlyphCols - c + 1);
        const std::uint64_t w = Word(GlyphGrid, r, c);
        seen[k] |= Equal(w, GRID_INK) & inBox;
        const std::uint64_t unseen = ByteMask(inBox & ~seen[k]);
        if (unseen != 0) StoreWord(GlyphGrid, r, c, (w & ~unseen) | (Ones * MARK_OUTSIDE & unseen));
    };
    for (int k = 0; k < words; ++k) seen[k] = 0;
    for (int r = 1; r <= GlyphRows; ++r)
        for (int k = 0; k < words; ++k) markUnseen(r, k);
    for (int k = 0; k < words; ++k) seen[k] = 0;
    for (int r = GlyphRows; r >= 1; --r)
        for (int k = 0; k < words; ++k) markUnseen(r, k);
    // A pass along the rows and two down the columns, eight cells a word.
    if (GlyphRows > 0) CountWork(Work::ScanPixel, 3 * static_cast<std::uint64_t>(GlyphRows) * words);
}

void SpreadOutside() {
    SpreadValue(MARK_OUTSIDE);
}

void RecordHoleExtremes(std::uint8_t label) {
    HoleRecord& hole = Holes[HoleCount];
    HoleEdgeRun& runs = HoleEdgeRuns[HoleCount];
    hole.label = label;
    // Each search counts a cell per line it passes; rows and columns are short.
    std::uint64_t passed = 0;

    // First run of the label in row r from its first column: {first, last}.
    auto rowRun = [label, &passed](int r, std::int16_t& first, std::int16_t& last) {
        int c = 1;
        while (c <= GlyphCols && GlyphGrid[r][c] != label) ++c;
        first = static_cast<std::int16_t>(c);
        while (c + 1 <= GlyphCols && GlyphGrid[r][c + 1] == label) ++c;
        last = static_cast<std::int16_t>(c);
        passed += static_cast<unsigned>(c);
    };
    auto colRun = [label, &passed](int c, std::int16_t& first, std::int16_t& last) {
        int r = 1;
        while (r <= GlyphRows && GlyphGrid[r][c] != label) ++r;
        first = static_cast<std::int16_t>(r);
        while (r + 1 <= GlyphRows && GlyphGrid[r + 1][c] == label) ++r;
        last = static_cast<std::int16_t>(r);
        passed += static_cast<unsigned>(r);
    };
    // One pass over the rows: the first and last row holding the label, and per
    // column whether any row holds it.
    const int words = (GlyphCols + 7) / 8;
    std::uint64_t columns[(GlyphGridStorage + 7) / 8];
    for (int k = 0; k < words; ++k) columns[k] = 0;
    // Without the label: top past the last row, bottom before the first (row 1 and
    // GlyphRows for an empty box), and the same for the columns.
    const int noTop = GlyphRows < 0 ? 1 : GlyphRows + 1;
    const int noBottom = GlyphRows < 0 ? GlyphRows : 0;
    int top = noTop;
    int bottom = noBottom;
    for (int r = 1; r <= GlyphRows; ++r) {
        std::uint64_t any = 0;
        for (int k = 0; k < words; ++k) {
            const int c = 1 + 8 * k;
            const std::uint64_t held = Equal(Word(GlyphGrid, r, c), label) & FirstBytes(GlyphCols - c + 1);
            columns[k] |= held;
            any |= held;
        }
        if (any == 0) continue;
        if (top == noTop) top = r;
        bottom = r;
    }
    const int noLeft = GlyphCols < 0 ? 1 : GlyphCols + 1;
    int left = noLeft;
    int right = GlyphCols < 0 ? GlyphCols : 0;
    for (int k = 0; k < words; ++k) {
        if (columns[k] == 0) continue;
        if (left == noLeft) left = 1 + 8 * k + LowestByte(columns[k]);
        right = 1 + 8 * k + HighestByte(columns[k]);
    }
    if (GlyphRows > 0) CountWork(Work::ScanPixel, static_cast<std::uint64_t>(GlyphRows) * words);

    hole.top = static_cast<std::int16_t>(top);
    hole.bottom = static_cast<std::int16_t>(bottom);
    hole.left = static_cast<std::int16_t>(left);
    hole.right = static_cast<std::int16_t>(right);
    rowRun(top, runs.topFirstCol, runs.topLastCol);
    rowRun(bottom, runs.bottomFirstCol, runs.bottomLastCol);
    colRun(left, runs.leftFirstRow, runs.leftLastRow);
    colRun(right, runs.rightFirstRow, runs.rightLastRow);
    CountWork(Work::GridCell, passed);
}

std::int16_t LabelHoles(std::uint8_t keepSmall) {
    HoleCount = 0;
    MarkOutsideLines();
    SpreadOutside();
    // Labelling never makes a 0, so each search for the next hole goes on from the
    // last one's first pixel.
    int fromRow = 1;
    int fromCol = 1;
    for (;;) {
        // Every hole or speck passes the grid again: past the bound the labelling stops
        // as when the holes are too many.
        if (SearchWorkSpent()) {
            ReplaceInside(MARK_OUTSIDE, 0);
            return 1;
        }
        int seedRow = 0;
        int seedCol = 0;
        for (int r = fromRow; r <= GlyphRows && seedRow == 0; ++r)
            for (int c = r == fromRow ? fromCol : 1; c <= GlyphCols; c += 8) {
                const std::uint64_t blank = Zero(Word(GlyphGrid, r, c)) & FirstBytes(GlyphCols - c + 1);
                if (blank == 0) continue;
                seedRow = r;
                seedCol = c + LowestByte(blank);
                break;
            }
        // The rows passed to the seed's, eight cells a word.
        const int passedRows = (seedRow == 0 ? Max(GlyphRows, fromRow - 1) + 1 : seedRow + 1) - fromRow;
        CountWork(Work::ScanPixel, static_cast<std::uint64_t>(Max(passedRows, 0)) *
                                       static_cast<std::uint64_t>(Max((GlyphCols + 7) / 8, 0)));
        if (seedRow == 0) {
            ReplaceInside(MARK_OUTSIDE, 0);
            return 0;
        }
        fromRow = seedRow;
        fromCol = seedCol;
        const auto label = static_cast<std::uint8_t>(HOLE_LABEL_BASE + HoleCount);
        GlyphGrid[seedRow][seedCol] = label;
        const int area = 1 + SpreadValue(label);
        if (area >= 3 || keepSmall != 0) {
            RecordHoleExtremes(label);
            Holes[HoleCount].area = static_cast<std::int16_t>(area);
            ++HoleCount;
            if (HoleCount == MaxHoles) {
                ReplaceInside(MARK_OUTSIDE, 0);
                return 1;
            }
        } else {
            // A speck of one or two pixels counts as outside.
            ReplaceInside(label, MARK_OUTSIDE);
        }
    }
}

//--- Loaders

std::uint8_t DetectBoxPolarity(PackedPoint topLeft, PackedPoint bottomRight) {
    const BoxCorners box = UnpackBox(topLeft, bottomRight);
    const int rows = box.bottom - box.top + 1;
    const int cols = box.right - box.left + 1;
    if (rows < 1 || cols < 1) {
        GlyphRows = 0;
        GlyphCols = 0;
        return 1;
    }
    GlyphRows = static_cast<std::int16_t>(rows);
    GlyphCols = static_cast<std::int16_t>(cols);
    if (rows > PolarityBoxMaxSide || cols > PolarityBoxMaxSide) return 1;
    if (!BoxInsideImage(box)) return 1;

    ClearGridSpare();
    for (int i = 0; i < rows; ++i) std::memcpy(&GlyphGrid[i + 1][1], &BWWorkBuf[box.top + i][box.left], cols);
    SetGridFrame(MARK_OUTSIDE);
    MarkOutsideLines();

    int agree = 0;
    int disagree = 0;
    int ink = 0;
    for (int i = 1; i <= rows + 1; ++i) {
        for (int c = 1; c <= cols + 1; c += 8) {
            std::uint64_t inkBits = Equal(Word(GlyphGrid, i, c), GRID_INK) & FirstBytes(cols + 2 - c);
            for (; inkBits != 0; inkBits &= inkBits - 1) {
                ++ink;
                const int j = c + LowestByte(inkBits);
                const int d =
                    FindOutsideDirection(MARK_OUTSIDE, static_cast<std::int16_t>(i), static_cast<std::int16_t>(j));
                if (d < 0) continue;
                const int e = GradientMap[box.top + i - 1][box.left + j - 1].direction - d;
                if (e == 0 || e == 1 || e == -7)
                    ++agree;
                else if (e == 4 || e == 5 || e == -4 || e == -3)
                    ++disagree;
            }
        }
    }
    // The copy and the scan pass every cell; every ink pixel looks round itself.
    CountWork(Work::GridCell,
              static_cast<std::uint64_t>(rows) * cols + static_cast<std::uint64_t>(rows + 1) * (cols + 1));
    CountWork(Work::GlyphStep, static_cast<std::uint64_t>(ink));
    return agree < disagree ? POLARITY_INK_DARKER : POLARITY_INK_BRIGHTER;
}

std::uint8_t LoadGridFromGray(PackedPoint topLeft, PackedPoint bottomRight, std::uint8_t polarity,
                              std::uint8_t threshold) {
    CountWork(Work::GridCell, WholeGridWords);
    std::memset(GlyphGrid, 0, sizeof GlyphGrid);
    const BoxCorners box = UnpackBox(topLeft, bottomRight);
    const int rows = box.bottom - box.top + 1;
    const int cols = box.right - box.left + 1;
    if (rows < 1 || cols < 1) {
        GlyphRows = 0;
        GlyphCols = 0;
        return 1;
    }
    GlyphRows = static_cast<std::int16_t>(rows);
    GlyphCols = static_cast<std::int16_t>(cols);
    if (rows > GrayBoxMaxSide || cols > GrayBoxMaxSide) return 1;
    if (!BoxInsideImage(box)) return 1;

    CountWork(Work::GridCell, static_cast<std::uint64_t>(rows) * cols);
    for (int i = 0; i < rows; ++i) {
        const std::uint8_t* gray = &GrayImage[box.top + i][box.left];
        for (int j = 0; j < cols; ++j) {
            if (polarity == POLARITY_INK_BRIGHTER && gray[j] > threshold) GlyphGrid[i][j] = 1;
            if (polarity == POLARITY_INK_DARKER && gray[j] < threshold) GlyphGrid[i][j] = 1;
        }
    }
    return 0;
}

//--- Cropping

namespace {

// First index a with sums a, a+1, a+2 non-zero and last index b with b-2, b-1, b
// non-zero; false when no three consecutive non-zero sums exist.
bool FindSolidExtent(const std::uint16_t* sums, int n, int& first, int& last) {
    first = -1;
    for (int i = 0; i + 2 < n; ++i)
        if (sums[i] && sums[i + 1] && sums[i + 2]) {
            first = i;
            break;
        }
    if (first < 0) return false;
    for (int i = n - 1; i >= 2; --i)
        if (sums[i] && sums[i - 1] && sums[i - 2]) {
            last = i;
            break;
        }
    return true;
}

} // namespace

void CropGrid() {
    ClearGridSpare();
    if (GlyphRows > GlyphGridSize || GlyphCols > GlyphGridSize) {
        GlyphRows = 0;
        GlyphCols = 0;
        return;
    }
    // Row and column sums in one pass, eight pixels a word: the even and the odd bytes
    // of a word are added in 16-bit lanes, which hold 128 rows of 255.
    constexpr std::uint64_t EvenBytes = 0x00FF00FF00FF00FFu;
    constexpr int Words = (GlyphGridSize + 7) / 8;
    std::uint64_t evenColumns[Words];
    std::uint64_t oddColumns[Words];
    // Past the bound the glyph is left as it is: the recognition stops at its next check.
    while (!SearchWorkSpent()) {
        const int rows = GlyphRows;
        const int cols = GlyphCols;
        // The row sums and the column sums.
        CountWork(Work::GridCell, 2 * GlyphCells());

        const int words = (cols + 7) / 8;
        for (int k = 0; k < words; ++k) evenColumns[k] = oddColumns[k] = 0;
        for (int r = 0; r < rows; ++r) {
            std::uint64_t lanes = 0;
            for (int k = 0; k < words; ++k) {
                const std::uint64_t w = Word(GlyphGrid, r, 8 * k) & ByteMask(FirstBytes(cols - 8 * k));
                const std::uint64_t even = w & EvenBytes;
                const std::uint64_t odd = w >> 8 & EvenBytes;
                evenColumns[k] += even;
                oddColumns[k] += odd;
                lanes += even + odd;
            }
            // Four lanes of at most 16 x 2 x 255 each, summed into the top lane.
            Histogram[r] = static_cast<std::uint16_t>((lanes * 0x0001000100010001u) >> 48);
        }
        int a = 0, b = 0;
        const int h = FindSolidExtent(Histogram, rows, a, b) ? b - a + 1 : 0;

        for (int c = 0; c < cols; ++c)
            Histogram[c] =
                static_cast<std::uint16_t>((c % 2 == 0 ? evenColumns : oddColumns)[c / 8] >> (16 * (c % 8 / 2)));
        int first = 0, last = 0;
        const int w = FindSolidExtent(Histogram, cols, first, last) ? last - first + 1 : 0;

        if (h == rows && w == cols) break;
        GlyphRows = static_cast<std::int16_t>(h);
        GlyphCols = static_cast<std::int16_t>(w);
        // Each row moves up and left, onto pixels already read.
        CountWork(Work::GridCell, GlyphCells());
        // Without solid columns first is -1 and nothing moves.
        for (int r = 0; r < h && w > 0; ++r)
            std::memmove(&GlyphGrid[r][0], &GlyphGrid[a + r][first], static_cast<std::size_t>(w));
    }
    for (int r = 0; r <= GlyphRows; ++r) GlyphGrid[r][GlyphCols] = 0;
    for (int c = 0; c <= GlyphCols; ++c) GlyphGrid[GlyphRows][c] = 0;
}

//--- Small measures

PointListBox GetPointListBox() {
    if (PointList.count > 0) CountWork(Work::GridCell, static_cast<std::uint64_t>(PointList.count));
    int top = 999, left = 999, bottom = 0, right = 0;
    for (int k = 0; k < PointList.count; ++k) {
        if (PointList.rows[k] < top) top = PointList.rows[k];
        if (PointList.rows[k] > bottom) bottom = PointList.rows[k];
        if (PointList.cols[k] < left) left = PointList.cols[k];
        if (PointList.cols[k] > right) right = PointList.cols[k];
    }
    return {PackPoint(top, left), PackPoint(bottom, right)};
}

std::int32_t CountGridInk() {
    CountWork(Work::GridCell, GlyphCells());
    std::int32_t ink = 0;
    for (int r = 0; r < GlyphRows; ++r)
        for (int c = 0; c < GlyphCols; c += 8)
            ink += CountFlags(NonZero(Word(GlyphGrid, r, c)) & FirstBytes(GlyphCols - c));
    return ink;
}

void SpoilGlyphGridScratch() {
    Spoil(GlyphGrid);
    Spoil(FilledGlyphGrid);
    Spoil(SavedGlyphRows);
    Spoil(SavedGlyphCols);
    Spoil(WalkCursor);
    Spoil(WalkPrevious);
    Spoil(PointList);
    Spoil(Holes);
    Spoil(HoleCount);
    Spoil(HoleEdgeRuns);
    Spoil(FillStack);
}

} // namespace qenta::QENTA_GEOMETRY
