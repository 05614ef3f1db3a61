// Blobs of a candidate line region: contour tracing, extraction with its size and
// shape filters into BlobTable, the character list of the line being assembled, and
// the small edits of the two edge maps that the line assembly makes.
//
// BWBuf is consumed: every traced blob leaves it. BWWorkBuf keeps every lasting
// change (rejected blobs and erased regions), and a retry of the line search copies
// it back into BWBuf. Rectangles may reach beyond the image; only the part inside
// is touched, and pixels read outside count as blank.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/locate/BlobTable.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

//--- Marks in BWBuf while tracing

inline constexpr std::uint8_t TRACE_START = 2; // the start pixel; every later visit adds 1
inline constexpr std::uint8_t TRACE_GROWN = 5; // ink reached by GrowTracedMarks

//--- Character list of the line being assembled

struct CharEntry {
    Box box;
    std::int16_t firstBlob; // range of BlobTable entries forming the character
    std::int16_t lastBlob;
};

inline constexpr int CharListCapacity = 64;

// In reading order: left to right, or top to bottom for a vertical line.
extern CharEntry CharList[CharListCapacity];
extern std::int16_t CharCount;

//--- Extraction limits

// In a horizontal line a blob taller than this is not a character.
inline constexpr int MaxBlobHeight = 128;
// The size filter: fewest contour points, and a side at least this long.
inline constexpr int MinBlobContour = 8;
inline constexpr int MinBlobSide = 6;
inline constexpr float MinBlobAspect = 0.3f;
// Column scans keep small blobs once this many are in the table.
inline constexpr int ColumnScanSmallBlobCount = 10;
// The lowest-quarter rule of a horizontal scan holds for blobs of any height in the rear build.
inline constexpr bool LowQuarterRuleForAllBlobs = RearCamera;
// The rear build merges characters side by side whatever the line's orientation.
inline constexpr bool MergeCharsSideBySideOnly = RearCamera;

// Scan orientations and sources.
inline constexpr int SCAN_HORIZONTAL = 0; // column by column: blobs of a horizontal line
inline constexpr int SCAN_VERTICAL = 1;   // row by row: blobs of a vertical column
inline constexpr int ERASE_RECTANGLE = 0;
inline constexpr int ERASE_TRACED_BLOB = 1;
inline constexpr int SOURCE_EDGES = 0; // BWBuf
inline constexpr int SOURCE_WORK = 1;  // BWWorkBuf

//--- Routines

// Follows the outer contour from (row, col), first looking in direction dir:
// 0 done, 1 PointList full. Marks the visited pixels of BWBuf.
int TraceContour(int row, int col, int dir);
// Appends the blobs of the region to BlobTable: 0 done, 1 aborted (table full, or
// in a horizontal scan a contour too long).
int ExtractBlobs(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int sizeFilter);
// The extraction of a candidate pass: the blobs of every LineTable record in order,
// each record's firstBlob and lastBlob set and a record without blobs rejected.
// 0 done, 1 aborted as ExtractBlobs. resume tells that the previous call was aborted
// and that since then BWBuf was only loaded from BWWorkBuf: what that call did
// before it could meet a pixel erased since is then not done again. Without it, a
// call after a long one that ended compares BWBuf with the map that one started on
// and takes over its steps before the first that reads a changed pixel.
int ExtractLineBlobs(int orientation, bool resume);
// A new photograph: no later extraction takes anything from the runs before, so that
// what a photograph costs does not depend on the photographs before it.
void ForgetExtractionJournal();
// Where the last ExtractLineBlobs erased pixels of BWWorkBuf: false when it erased
// none in the row (column), else the first and last column (row) of its erasures there.
bool ErasedInRow(int row, int& first, int& last);
bool ErasedInColumn(int col, int& first, int& last);
// Clears BWWorkBuf over the rectangle (ERASE_RECTANGLE) or inside the traced blob
// (ERASE_TRACED_BLOB, by the trace marks of BWBuf).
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
// First blob of from..to other than self whose box contains self's box; -1 when none.
int FindEnclosingBlob(int self, int from, int to);
// Typical gap between neighbouring CharList boxes (at least 1).
int FindTypicalCharGap(int orientation);
// 1 when the union of entries first..last reads as at least one letter (the
// candidates stay in CandidateText), else 0.
int IsSingleCharGroup(int first, int last);
// Between these (a finder's run, over which the gray image stays), a group read
// before is answered from what its first reading left.
void BeginGroupReadings();
void EndGroupReadings();
// Merges entry a into b = a + 1 and closes the gap.
void MergeChars(int a, int b, int orientation);
void DeleteChar(int k);

} // namespace qenta::QENTA_GEOMETRY
