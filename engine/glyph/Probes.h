// Probes along the skeleton: walks between key points and what they look like.
//
// Takes the skeleton and feature block of ExtractSkeletonFeatures. TraceSkeletonPath
// draws the chord between two skeleton points with its extensions to SkeletonBox as
// marks into GlyphGrid, walks the skeleton from the first point to the second and
// records per walk point its distance from the chord and its side; ClassifyWalkShape
// turns that record into a shape code. Results stay in the variables below until the
// next probe; marks stay until ClearMarks(MARK_CHORD).
//
// Calling order of a probe: ClearMarks(MARK_CHORD), TraceSkeletonPath, then, only
// after it answered 0, ClassifyWalkShape, GetWalkQuadrant, GetWalkEndQuadrant and the
// probe variables.
#pragma once

#include "engine/glyph/Features.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Shape codes (ClassifyWalkShape)

inline constexpr std::int16_t SHAPE_STRAIGHT = 0;
inline constexpr std::int16_t SHAPE_BOW_UPPER = 1;
inline constexpr std::int16_t SHAPE_BOW_LOWER = 2;
inline constexpr std::int16_t SHAPE_CROSS_DOWN_LEFT = 3;
inline constexpr std::int16_t SHAPE_CROSS_DOWN_RIGHT = 4;
inline constexpr std::int16_t SHAPE_LATE_BULGE_UPPER = 5;
inline constexpr std::int16_t SHAPE_LATE_BULGE_LOWER = 6;
inline constexpr std::int16_t SHAPE_TWO_CROSS_RIGHT = 7;
inline constexpr std::int16_t SHAPE_TWO_CROSS_LEFT = 8;
inline constexpr std::int16_t SHAPE_HOOK_UPPER_END = 9;
inline constexpr std::int16_t SHAPE_HOOK_LOWER_END = 10;
inline constexpr std::int16_t SHAPE_EARLY_BULGE_UPPER = 11;
inline constexpr std::int16_t SHAPE_EARLY_BULGE_LOWER = 12;
inline constexpr std::int16_t SHAPE_LOOP = 15;
inline constexpr std::int16_t SHAPE_NONE = 999;

//--- Quadrant codes: where a point lies seen from a reference point (left = smaller
// column, below = larger row)

inline constexpr std::int16_t QUAD_UP_LEFT = 1;    // left, not below
inline constexpr std::int16_t QUAD_UP_RIGHT = 2;   // not left, not below
inline constexpr std::int16_t QUAD_DOWN_RIGHT = 3; // not left, below
inline constexpr std::int16_t QUAD_DOWN_LEFT = 4;  // left, below

// Added to a walk point's side when it lies on the lower side of the chord.
inline constexpr std::uint8_t SIDE_LOWER_OFFSET = 10;

//--- Limits

inline constexpr int MaxChordHits = 256;
inline constexpr int MaxWalkPoints = 1024;
inline constexpr int MaxArmsPerJunction = 3;
inline constexpr int MaxShapeCrossings = 100; // per kind, in ClassifyWalkShape
inline constexpr int ColumnOrderLength = 128;

//--- Probe results

extern std::int16_t ChordLength;   // MeasureDistance between the two probe ends
extern float ChordSign;            // +1 lower end right of the upper end, -1 left, 0 same column
extern float ChordSteepness;       // row difference / |column difference|, 999 when vertical
extern std::int16_t ChordHitCount; // chord pixels strictly between the ends that fell on skeleton ink
extern std::uint8_t ChordHitRows[MaxChordHits];
extern std::uint8_t ChordHitCols[MaxChordHits];
extern std::int16_t WalkLength; // walk points in PointList, point 0 = the first probe end
// Per walk point: distance to the nearest chord mark (0 on the chord), smoothed.
extern std::uint8_t WalkDistances[MaxWalkPoints];
// Per walk point: the nearest mark's value, plus SIDE_LOWER_OFFSET on the lower side.
extern std::uint8_t WalkSides[MaxWalkPoints];
extern float WalkChordRatio; // WalkLength / ChordLength
// Indices of end points or junctions in ascending column order (last sort run).
extern std::int16_t ColumnOrder[ColumnOrderLength];
// Skeleton neighbours of each junction, in the order NW, N, NE, E, SE, S, SW, W.
extern KeyPoint JunctionArms[MaxJunctions][MaxArmsPerJunction];

//--- Routines

// Chord, marks and walk from (row0, col0) to (row1, col1): 0 walk found, 1 failed.
std::int16_t TraceSkeletonPath(std::int16_t row0, std::int16_t col0, std::int16_t row1, std::int16_t col1);
// Shape code of the last successful walk; tests pass LengthUnit as tolerance.
std::int16_t ClassifyWalkShape(std::int16_t tolerance);
// 1 when the last walk is straight within the tolerance, else 0.
std::int16_t IsWalkStraight(std::int16_t tolerance);
// Largest WalkDistances entry of the walk (0 for an empty walk).
std::int16_t GetMaxWalkDistance();
void CleanWalkSides();
void SmoothWalkDistances();
// 1 inside SkeletonBox, edges included, else 0.
std::int16_t IsInSkeletonBox(std::int16_t row, std::int16_t col);
// 1 when the pixel is in the chord-hit lists, else 0.
std::int16_t IsChordHit(std::int16_t row, std::int16_t col);
// Quadrant code of walk point k seen from point 0.
std::int16_t GetWalkQuadrant(std::int16_t k);
// Quadrant code of walk point WalkLength - k seen from the last walk point.
std::int16_t GetWalkEndQuadrant(std::int16_t k);
// Fills PointList with the branch from EndPoints[i] to the first pixel on it that
// has not exactly two skeleton neighbours, both included.
void WalkFromEnd(std::int16_t i);
// The same from a pixel; also stops on coming back to it. Returns the neighbour
// count of the last pixel, 2 for a closed loop.
std::int16_t WalkFromPixel(std::int16_t col, std::int16_t row);
// Stores up to three arms of Junctions[j] in JunctionArms[j]; returns the number of
// skeleton neighbours found.
std::int16_t CollectJunctionArms(std::int16_t j);
// 1 when a branch leads from junction a to junction b and the probe along it succeeded.
std::int16_t TraceJunctionLink(std::int16_t a, std::int16_t b);
// Cell 0..n*n-1 of the point in an n by n grid over SkeletonBox, row-major.
std::int16_t GetGridCell(std::int16_t n, std::int16_t col, std::int16_t row);
// Fill ColumnOrder[0..last-first] with the indices first..last in ascending column
// order, lower index first among equal columns.
void OrderEndsByColumn(std::int16_t first, std::int16_t last);
void OrderJunctionsByColumn(std::int16_t first, std::int16_t last);

// For the memos' audits: spoils all the probes' results and scratch.
void SpoilProbeScratch();

} // namespace qenta::QENTA_GEOMETRY
