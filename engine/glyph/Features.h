// The feature block: what every digit and letter test reads about the current glyph.
//
// Takes the framed skeleton in GlyphGrid and the cleaned glyph in FilledGlyphGrid, as
// ThinCharacter leaves them; repairs skeleton pixels with four skeleton neighbours,
// then measures the length units, the margin, run, projection and crossing profiles,
// the end points, junctions and holes once. The tests only read the block.
// Coordinates are framed grid rows and columns, row 1 at the top.
#pragma once

#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Junctions

inline constexpr int MaxJunctions = 128;

// Junction pixels in raster order.
extern KeyPoint Junctions[MaxJunctions];
extern std::int16_t JunctionCount;
// Per junction its neighbour count minus 3 (0 three arms, 1 four, ...).
extern std::uint8_t JunctionTypes[MaxJunctions];

//--- Length units, from SkeletonBox as measured by the thinning

extern std::int16_t LengthUnitX; // (width + 4) / 7
extern std::int16_t LengthUnitY; // (height + 4) / 7
extern std::int16_t LengthUnit;  // (LengthUnitX + LengthUnitY) / 2

//--- Profiles of FilledGlyphGrid (ink = non-zero), indexed by row - 1 or column - 1

inline constexpr int ProfileLength = GlyphGridSize;

// Blank pixels before the first ink pixel from the left (right); GlyphCols for an empty row.
extern std::uint8_t LeftMargins[ProfileLength];
extern std::uint8_t RightMargins[ProfileLength];
// Blank pixels above the first (below the last) ink pixel; GlyphRows for an empty column.
extern std::uint8_t TopMargins[ProfileLength];
extern std::uint8_t BottomMargins[ProfileLength];
// Ink pixels followed by a blank pixel along the row (column).
extern std::uint8_t RowRunCounts[ProfileLength];
extern std::uint8_t ColRunCounts[ProfileLength];
// Positions where two ink pixels are followed by two blank pixels.
extern std::uint8_t RowWideRunCounts[ProfileLength];
extern std::uint8_t ColWideRunCounts[ProfileLength];
// Ink pixels per row (column).
extern std::int16_t RowProjection[ProfileLength];
extern std::int16_t ColProjection[ProfileLength];

//--- Crossings of the skeleton in GlyphGrid, indexed by the row (column) itself

// Skeleton pixels followed by two blank pixels to the right (below), over the rows
// (columns) of SkeletonBox; every other entry up to GlyphRows (GlyphCols) is 0.
extern std::uint8_t RowCrossings[ProfileLength];
extern std::uint8_t ColCrossings[ProfileLength];

//--- Routines

// Repairs the skeleton and fills the feature block: 0 ready, 1 reject (still changing
// after the repair passes, or a four-arm junction left).
std::int16_t ExtractSkeletonFeatures();
// Rewires pixels with four skeleton neighbours: 0, or 1 still changing after 8 passes.
std::int16_t RepairSkeleton();
void ComputeMargins();
void ComputeRunCounts();
void ComputeWideRunCounts();
void ComputeProjections();
void ComputeCrossingCounts();
// Fills Junctions and JunctionTypes: 0, or 1 when the list is full.
std::int16_t FindJunctions();
// Tests of a three-neighbour pixel at WalkCursor: 1 when it does not branch, else 0.
std::int16_t IsFalseJunctionA();
std::int16_t IsFalseJunctionB();
// Orders Holes, with HoleEdgeRuns, by area, largest first.
void SortHolesBySize();
// trunc(sqrt((row1-row0)^2 + (col1-col0)^2) + 0.4).
std::int16_t MeasureDistance(std::int16_t row0, std::int16_t col0, std::int16_t row1, std::int16_t col1);

// For the memos' audits: spoils the whole feature block and the rows it is measured on.
void SpoilFeatureScratch();

} // namespace qenta::QENTA_GEOMETRY
