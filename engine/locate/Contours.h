// Outer contours of the blobs of the edge map BWBuf, 8-connected, and the marks the
// tracing leaves in BWBuf: 0 blank, 1 ink not yet traced, TRACE_START and more a
// pixel of the current trace, TRACE_GROWN ink reached from the marks afterwards.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

inline constexpr std::uint8_t TRACE_START = 2; // the start pixel; every later visit adds 1
inline constexpr std::uint8_t TRACE_GROWN = 5; // ink reached by GrowTracedMarks

// Follows the outer contour from (row, col), first looking in direction dir:
// 0 done, 1 PointList full. Marks the visited pixels of BWBuf.
int TraceContour(int row, int col, int dir);
// The bounding box of the points the last TraceContour put into PointList.
Box TracedBox();

// Bit k is set when the neighbour of (row, col) in direction k holds ink; pixels
// outside the image read as blank. The tracing and the search for start pixels
// decide by these eight bits through tables rather than pixel by pixel: noisy walls
// give tens of thousands of specks, and the branches mispredicted.
unsigned NeighbourMask(int row, int col);

} // namespace qenta::QENTA_GEOMETRY
