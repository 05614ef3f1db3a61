// Edge maps drawn as rectangles and noise, for the tests of the tracing, the
// extraction and the map edits.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/CharList.h"
#include "engine/locate/EdgeMaps.h"
#include "tests/support/CharBoxFixtures.h"
#include "tests/support/TestMaps.h"

#include <cstdint>
#include <cstring>

namespace qenta::QENTA_GEOMETRY::fixtures {

// Blank maps, an empty blob table and character list.
inline void ResetMaps() {
    FillEdgesMap(0);
    FillWorkMap(0);
    BlobCount = 0;
    CharCount = 0;
}

// Filled rectangle of ink in BWBuf and its working copy.
inline void DrawRect(int top, int left, int bottom, int right) {
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) edit.EdgesMap()[r][c] = edit.WorkMap()[r][c] = 1;
}

// A rectangle outline `thickness` pixels wide.
inline void DrawRing(int top, int left, int bottom, int right, int thickness) {
    DrawRect(top, left, top + thickness - 1, right);
    DrawRect(bottom - thickness + 1, left, bottom, right);
    DrawRect(top, left, bottom, left + thickness - 1);
    DrawRect(top, right - thickness + 1, bottom, right);
}

// A comb whose outline runs over 2000 points, and a square right of it.
inline void DrawCombAndSquare() {
    ResetMaps();
    for (int c = 60; c < ImageWidth - 60; c += 4) DrawRect(150, c, 160, c + 1);
    DrawRect(161, 60, 162, ImageWidth - 60);
    DrawRect(150, ImageWidth - 40, 159, ImageWidth - 31);
}

// Edge noise in both maps: a pixel of the rectangle is ink with the given chance in 256.
inline void DrawNoise(std::uint32_t seed, int top, int left, int bottom, int right, std::uint32_t chance) {
    std::uint32_t x = seed * 2654435761u + 1;
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            if ((x & 0xFF) < chance) edit.EdgesMap()[r][c] = edit.WorkMap()[r][c] = 1;
        }
}

inline std::int32_t InkIn(const std::uint8_t (*map)[ImageWidth], int top, int left, int bottom, int right) {
    std::int32_t n = 0;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) n += map[r][c] != 0;
    return n;
}

} // namespace qenta::QENTA_GEOMETRY::fixtures
