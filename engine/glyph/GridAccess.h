// Bounds-checked pixel access for the glyph analysis routines whose look-ahead can
// leave the grid's storage (two or three pixels past a skeleton pixel, or row and
// column -1 next to the frame). Outside storage a pixel reads as blank and a write
// is dropped.
#pragma once

#include "engine/glyph/GlyphGrid.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY::grid_access {

using GridStorage = std::uint8_t[GlyphGridStorage][GlyphGridStorage];

inline bool InStorage(int row, int col) {
    return row >= 0 && col >= 0 && row < GlyphGridStorage && col < GlyphGridStorage;
}

inline int PixelAt(const GridStorage& grid, int row, int col) {
    return InStorage(row, col) ? grid[row][col] : 0;
}

inline void SetPixelAt(GridStorage& grid, int row, int col, std::uint8_t value) {
    if (InStorage(row, col)) grid[row][col] = value;
}

// Neighbour mask of GlyphGrid as GetNeighbourMask gives it, for any position.
inline std::uint8_t NeighbourMaskAt(int row, int col) {
    const GridStorage& g = GlyphGrid;
    return static_cast<std::uint8_t>(
        (PixelAt(g, row - 1, col - 1) != 0 ? NB_NW : 0) | (PixelAt(g, row - 1, col) != 0 ? NB_N : 0) |
        (PixelAt(g, row - 1, col + 1) != 0 ? NB_NE : 0) | (PixelAt(g, row, col + 1) != 0 ? NB_E : 0) |
        (PixelAt(g, row + 1, col + 1) != 0 ? NB_SE : 0) | (PixelAt(g, row + 1, col) != 0 ? NB_S : 0) |
        (PixelAt(g, row + 1, col - 1) != 0 ? NB_SW : 0) | (PixelAt(g, row, col - 1) != 0 ? NB_W : 0));
}

// GetMaskCode for any position.
inline std::uint8_t MaskCodeAt(int row, int col) {
    return MaskCodeTable[NeighbourMaskAt(row, col)];
}

// Number of 8-neighbours of value exactly 1, for any position.
inline int CountNeighboursAt(int row, int col) {
    const GridStorage& g = GlyphGrid;
    int n = 0;
    for (int dr = -1; dr <= 1; ++dr) {
        for (int dc = -1; dc <= 1; ++dc) {
            if ((dr != 0 || dc != 0) && PixelAt(g, row + dr, col + dc) == GRID_INK) ++n;
        }
    }
    return n;
}

// StepWalker for a cursor anywhere in storage: the repair of a skeleton can put
// pixels into the frame, and a walk that reaches row or column 0 must not look
// past the storage's edge. Same order as StepWalker: N, E, S, W, NW, NE, SE, SW.
inline std::int16_t StepWalkerGuarded() {
    const int row = WalkCursor.row;
    const int col = WalkCursor.col;
    if (row >= 1 && col >= 1 && row < GlyphGridStorage - 1 && col < GlyphGridStorage - 1) return StepWalker();
    static constexpr int kRows[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
    static constexpr int kCols[8] = {0, 1, 0, -1, -1, 1, 1, -1};
    for (int i = 0; i < 8; ++i) {
        const int r = row + kRows[i];
        const int c = col + kCols[i];
        if (PixelAt(GlyphGrid, r, c) != GRID_INK) continue;
        if (r == WalkPrevious.row && c == WalkPrevious.col) continue;
        WalkCursor = {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)};
        return 1;
    }
    return 0;
}

// Loop bounds over the grid's logical size, whatever GlyphRows and GlyphCols hold.
inline int ClampedRows() {
    return GlyphRows < 0 ? 0 : (GlyphRows > GlyphGridSize ? GlyphGridSize : GlyphRows);
}
inline int ClampedCols() {
    return GlyphCols < 0 ? 0 : (GlyphCols > GlyphGridSize ? GlyphGridSize : GlyphCols);
}

} // namespace qenta::QENTA_GEOMETRY::grid_access
