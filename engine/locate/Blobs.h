// Blobs of a candidate line region: the scans that find and trace them, the filters
// (BlobFilter.h) that put them into BlobTable or erase them from the working map,
// and the line extraction over every candidate of LineTable, which takes over from
// its journal (ExtractionJournal.h) what the extraction before it did.
//
// BWBuf is consumed: every traced blob leaves it. BWWorkBuf keeps every lasting
// change (rejected blobs), and a retry of the line search loads it back into BWBuf.
#pragma once

#include "engine/geometry/Geometry.h"

namespace qenta::QENTA_GEOMETRY {

enum class ExtractionOf : int; // ExtractionJournal.h
struct LineErasures;

// Appends the blobs of the region to BlobTable: 0 done, 1 aborted (table full, or
// in a horizontal scan a contour too long). orientation is SCAN_HORIZONTAL or
// SCAN_VERTICAL; sizeFilter 1 applies the size and shape filters, 0 keeps every blob.
int ExtractBlobs(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int sizeFilter);
// The extraction of a candidate pass: the blobs of every LineTable record in order,
// each record's firstBlob and lastBlob set and a record without blobs rejected.
// 0 done, 1 aborted as ExtractBlobs. What the journal can tell has not changed
// since the extraction before is taken over rather than scanned again.
int ExtractLineBlobs(int orientation, ExtractionOf kind);
// Loads BWBuf from BWWorkBuf: every retry and restart of a line search does.
void LoadEdgesFromWork();
// Around the line search of one finder over one binarized map: an extraction takes
// over from one that stopped at a full table in the same search only.
void BeginLineSearch();
void EndLineSearch();
// Where the extraction that stopped at a full table as the first of its candidate
// pass erased pixels, when the maps' owner tells that BWBuf was loaded from BWWorkBuf
// once since and nothing else wrote them; null otherwise. The bands and the column
// sums of the search before stay valid elsewhere.
const LineErasures* ErasuresSinceFullTable();
// A new photograph: no later extraction takes anything from the runs before, so that
// what a photograph costs does not depend on the photographs before it.
void ForgetExtractionJournal();

} // namespace qenta::QENTA_GEOMETRY
