// Thinning of the loaded glyph to a one-pixel-wide, 8-connected skeleton in the
// framed placement, with the plausibility checks, gap and hole filling, noise and
// spur removal around it. The cleaned, unthinned glyph stays in FilledGlyphGrid.
#pragma once

#include "engine/glyph/GlyphGrid.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Freeman directions: 0 east, 1 north-east, 2 north, ... counter-clockwise, row 0 at the top

inline constexpr std::int16_t DirColSteps[8] = {1, 1, 0, -1, -1, -1, 0, 1};
inline constexpr std::int16_t DirRowSteps[8] = {0, -1, -1, -1, 0, 1, 1, 1};
// First direction to try from a pixel entered by a step in direction d.
inline constexpr std::int16_t DirRestartTable[8] = {1, 3, 3, 5, 5, 7, 7, 1};
// Turns the candidate at direction d into the candidate at direction d-1 (clockwise).
inline constexpr std::int16_t RingColSteps[8] = {0, 0, 1, 1, 0, 0, -1, -1};
inline constexpr std::int16_t RingRowSteps[8] = {1, 1, 0, 0, -1, -1, 0, 0};

//--- State of the last thinning

extern std::int16_t GlyphMaxSide;
// 1 once a restart erased more than 24 pixels of a blob at the glyph's border.
extern std::uint8_t GlyphClipped;
// ink / (GlyphRows * GlyphCols - ink + 1).
extern float InkRatio;
// GlyphRows / GlyphCols, 8.0 when GlyphCols is 0.
extern float GlyphAspect;

struct SpurRecord {
    std::uint8_t tipRow; // the former end point
    std::uint8_t tipCol;
    std::uint8_t baseRow; // the last removed pixel, next to the junction
    std::uint8_t baseCol;
};

inline constexpr int MaxPrunedSpurs = 32;

// In removal order; spurs beyond MaxPrunedSpurs are removed but not recorded.
extern SpurRecord PrunedSpurs[MaxPrunedSpurs];
extern std::uint8_t PrunedSpurCount;

struct KeyPoint {
    std::int16_t col;
    std::int16_t row;
};

inline constexpr int MaxEndPoints = 128;
inline constexpr int MaxIsolatedPoints = 24;

// Skeleton pixels with exactly one (EndPoints) or no (IsolatedPoints) 8-neighbour
// of value 1, in raster order.
extern KeyPoint EndPoints[MaxEndPoints];
extern std::int16_t EndPointCount;
extern KeyPoint IsolatedPoints[MaxIsolatedPoints];
extern std::int16_t IsolatedPointCount;

struct SkeletonBoxRecord {
    std::int16_t top;
    std::int16_t bottom;
    std::int16_t left;
    std::int16_t right;
    std::int16_t height;
    std::int16_t width;
};

extern SkeletonBoxRecord SkeletonBox;

// Restarts after which a glyph is given up; each restart erases ink but the gap
// filling may add some back.
inline constexpr int MaxThinRestarts = 64;
inline constexpr int ContourStoreCapacity = 1024;

//--- Routines

// 0 skeleton ready, 1 glyph rejected.
std::int16_t ThinCharacter();
// Transition and ink tests on the unframed glyph; sets InkRatio and GlyphAspect. 0, or 1 reject.
std::int16_t CheckCharPlausible();
// Closes one- and two-pixel gaps and fills small holes of tall glyphs. 0, or 1 reject.
std::int16_t FillSmallGaps();
// Removes isolated pixels, corner pixels and one layer of stroke tips.
void RemoveNoisePixels();
void SaveCharGrid();
void RestoreCharGrid();
// The thinning passes: 0 thinned, 1 contour store full or the search's work spent, 99 + n restart
// after erasing n pixels.
std::int16_t PeelContours();
void SmoothStrokeEdges();
// Traces the contour through a start pixel of value 1 into PointList and marks it.
void FollowCharBoundary(std::int16_t row, std::int16_t col, std::int16_t startCode);
// Non-zero pixels of GlyphGrid in the rectangle; 0 when bottom < top.
std::int16_t CountBoxInk(PackedPoint topLeft, PackedPoint bottomRight);
void TrimCornerPixels();
// Fills EndPoints and IsolatedPoints: 0, or 1 when a list is full.
std::int16_t FindEndPoints();
void PruneSpurs();
void ComputeSkeletonBox();

// For the memos' audits: spoils all the thinning's state, all but the clipped flag.
void SpoilThinningScratch();

} // namespace qenta::QENTA_GEOMETRY
