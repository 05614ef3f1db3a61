// Outer-contour following on BWBuf.
#include "engine/locate/Contours.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ImageRegion.h"

namespace qenta::QENTA_GEOMETRY {

unsigned NeighbourMask(int row, int col) {
    if (row > 0 && row < ImageHeight - 1 && col > 0 && col < ImageWidth - 1) {
        const std::uint8_t* p = &BWBuf[row][col];
        constexpr int W = ImageWidth;
        return static_cast<unsigned>(p[1] != 0) | static_cast<unsigned>(p[1 - W] != 0) << 1 |
               static_cast<unsigned>(p[-W] != 0) << 2 | static_cast<unsigned>(p[-1 - W] != 0) << 3 |
               static_cast<unsigned>(p[-1] != 0) << 4 | static_cast<unsigned>(p[W - 1] != 0) << 5 |
               static_cast<unsigned>(p[W] != 0) << 6 | static_cast<unsigned>(p[W + 1] != 0) << 7;
    }
    unsigned mask = 0;
    for (int k = 0; k < 8; ++k) {
        const int r = row + DirRowSteps[k], c = col + DirColSteps[k];
        if (r >= 0 && r < ImageHeight && c >= 0 && c < ImageWidth && BWBuf[r][c] != 0) mask |= 1u << k;
    }
    return mask;
}

namespace {

// The first direction with ink from d on, turning clockwise; -1 for none.
struct ClockwiseTable {
    std::int8_t first[256][8];
};

constexpr ClockwiseTable MakeClockwiseTable() {
    ClockwiseTable t{};
    for (unsigned mask = 0; mask < 256; ++mask)
        for (int d = 0; d < 8; ++d) {
            t.first[mask][d] = -1;
            for (int i = 0; i < 8; ++i)
                if (mask >> ((d - i + 8) % 8) & 1) {
                    t.first[mask][d] = static_cast<std::int8_t>((d - i + 8) % 8);
                    break;
                }
        }
    return t;
}
constexpr ClockwiseTable FirstClockwise = MakeClockwiseTable();

// Looks for ink around (row, col), starting in direction d and turning clockwise;
// on success the neighbour and its direction are returned in the arguments.
bool FindNeighbour(int row, int col, int& d, int& nextRow, int& nextCol) {
    const int found = FirstClockwise.first[NeighbourMask(row, col)][d];
    if (found < 0) return false;
    d = found;
    nextRow = row + DirRowSteps[found];
    nextCol = col + DirColSteps[found];
    return true;
}

Box Traced;

} // namespace

// The start pixel is set to TRACE_START and every later visit of a pixel adds 1. A
// contour may pass through its start more than once; it is closed when the step
// after the start leads to the second point again.
int TraceContour(int row, int col, int dir) {
    // The list and its box are kept in locals and stored at the end: stores to the
    // list would otherwise make the compiler write the globals back at every point.
    std::int16_t* const rows = PointList.rows;
    std::int16_t* const cols = PointList.cols;
    int n = 0;
    int top = row, left = col, bottom = row, right = col;
    auto append = [&](int r, int c) {
        rows[n] = static_cast<std::int16_t>(r);
        cols[n] = static_cast<std::int16_t>(c);
        ++n;
        top = Min(top, r);
        bottom = Max(bottom, r);
        left = Min(left, c);
        right = Max(right, c);
        return n < PointListCapacity;
    };
    auto finish = [&](int result) {
        PointList.count = static_cast<std::int16_t>(n);
        Traced = MakeBox(left, top, right, bottom);
        return result;
    };
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    EdgeMap& map = edit.EdgesMap();
    append(row, col);
    map[row][col] = TRACE_START;

    int d = dir;
    int nextRow = 0, nextCol = 0;
    if (!FindNeighbour(row, col, d, nextRow, nextCol)) return finish(0); // an isolated pixel
    for (;;) {
        if (nextRow == row && nextCol == col) {
            if (!append(nextRow, nextCol)) return finish(1);
            d = DirRestartTable[d];
            FindNeighbour(row, col, d, nextRow, nextCol);
            if (nextRow == rows[1] && nextCol == cols[1]) {
                --n;
                return finish(0);
            }
        }
        if (!append(nextRow, nextCol)) return finish(1);
        ++map[nextRow][nextCol];
        d = DirRestartTable[d];
        FindNeighbour(nextRow, nextCol, d, nextRow, nextCol);
    }
}

Box TracedBox() {
    return Traced;
}

} // namespace qenta::QENTA_GEOMETRY
