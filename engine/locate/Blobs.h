// Blobs of a candidate line region: the scans that find and trace them, the size and
// shape filters that put them into BlobTable or erase them from the working map, and
// the line extraction over every candidate of LineTable, which takes over from its
// journal what the extraction before it did.
//
// BWBuf is consumed: every traced blob leaves it. BWWorkBuf keeps every lasting
// change (rejected blobs), and a retry of the line search copies it back into BWBuf.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/locate/BlobTable.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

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

//--- Routines

// Appends the blobs of the region to BlobTable: 0 done, 1 aborted (table full, or
// in a horizontal scan a contour too long). orientation is SCAN_HORIZONTAL or
// SCAN_VERTICAL; sizeFilter 1 applies the size and shape filters, 0 keeps every blob.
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

} // namespace qenta::QENTA_GEOMETRY
