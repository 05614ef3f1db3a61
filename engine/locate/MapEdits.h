// Edits of the two edge maps and sums over them. BWBuf is the map the extraction
// consumes; BWWorkBuf keeps every lasting change (rejected blobs, erased regions,
// boxes binarized again) and is copied back into BWBuf for a retry. Rectangles may
// reach beyond the image; only the part inside is touched.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/locate/ImageRegion.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

inline constexpr int ERASE_RECTANGLE = 0;
inline constexpr int ERASE_TRACED_BLOB = 1;
inline constexpr int SOURCE_EDGES = 0; // BWBuf
inline constexpr int SOURCE_WORK = 1;  // BWWorkBuf

// Clears BWWorkBuf over the rectangle (ERASE_RECTANGLE) or inside the traced blob
// (ERASE_TRACED_BLOB: per column, per row for SCAN_VERTICAL, between the first and
// the last trace mark of BWBuf; lines without a mark stay).
void EraseRegion(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int mode);
// BWWorkBuf := TDBuf > threshold over the rectangle.
void RebinarizeRegion(PackedPoint topLeft, PackedPoint bottomRight, int threshold);
// Copies the rectangle of BWWorkBuf into BWBuf.
void RestoreRegion(PackedPoint topLeft, PackedPoint bottomRight);
// Spreads the trace marks over the ink they touch, 4-connected, inside the rectangle.
void GrowTracedMarks(PackedPoint topLeft, PackedPoint bottomRight);
// Removes the traced blob and the ink joined to it inside the rectangle from BWBuf.
void ClearTracedComponent(PackedPoint topLeft, PackedPoint bottomRight);
// ColumnSums: ink of BWWorkBuf per column; ProfileB: run ends per column.
void ProfileWorkColumns(int left, int right, int top, int bottom);
// ColumnSums: pixel sums per column of BWBuf (SOURCE_EDGES) or BWWorkBuf (SOURCE_WORK).
void ProjectColumns(int left, int right, int top, int bottom, int source);
std::int32_t CountPristine(PackedPoint topLeft, PackedPoint bottomRight);
std::int32_t CountWorking(PackedPoint topLeft, PackedPoint bottomRight);

//--- The same edits for the extraction, with what it needs to know of them

// The part of one column (row) that an erasure cleared: rows (columns) first..last.
struct LineSpan {
    std::int16_t line;
    std::int16_t first;
    std::int16_t last;
};

// EraseRegion's ERASE_TRACED_BLOB over the region, which lies inside the image; the
// spans cleared go into spans (room for a span per line of the region), the answer
// is their number.
int EraseBetweenMarks(const Region& g, int orientation, LineSpan* spans);
// The same from the points of the trace in hand (PointList), which lie inside the
// region: for a map holding no trace marks but those of that trace.
int EraseBetweenContourMarks(const Region& g, int orientation, LineSpan* spans);

// GrowTracedMarks over the box of the trace in hand, from its contour points: for a
// map holding no trace marks but those of that trace, whose box lies inside the
// image. The pixels grown are listed, in the order reached, in GrownPixels; the
// answer is their number. Past the search's bound on its work the growth may stop
// short.
int GrowFromContour(const Box& box);
extern std::int32_t GrownPixels[]; // row * ImageWidth + col

// Whether a pixel of the box holds unmarked ink (1). The box lies inside the image.
bool HoldsUnmarkedInk(const Box& box);

} // namespace qenta::QENTA_GEOMETRY
