// Blob extraction.
//
//   ExtractBlobs            the blobs of one region
//   ExtractLineBlobs        the blobs of every candidate of LineTable, with the journal
//   ScanRegion              start pixels, column by column or row by row
//   HandleBlob, ClearSpeck  a traced blob by its verdict: kept, erased, cleared
//   LoadEdgesFromWork       BWBuf loaded from BWWorkBuf, counted
#include "engine/locate/Blobs.h"

#include "engine/geometry/EngineChecks.h"
#include "engine/geometry/IntMath.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/locate/AcceptedBoxes.h"
#include "engine/locate/BlobFilter.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/Contours.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ExtractionJournal.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/MapEdits.h"
#include "engine/meter/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

namespace {

// Neighbour offsets by compass point.
struct Offset {
    int row, col;
};
constexpr Offset N{-1, 0}, NE{-1, 1}, E{0, 1}, SE{1, 1}, S{1, 0}, SW{1, -1}, W{0, -1}, NW{-1, -1};

struct StartPair {
    Offset a, b;
    int direction;
};

// A pixel starts a trace where it has two blank neighbours side by side; the first
// pair found tells where the trace looks first.
constexpr StartPair ColumnScanPairs[8] = {
    {NW, W, 2}, {N, NW, 1}, {NE, N, 0}, {E, NE, 7}, {SE, E, 6}, {S, SE, 5}, {SW, S, 4}, {W, SW, 3},
};
constexpr StartPair RowScanPairs[8] = {
    {NE, N, 0}, {N, NW, 1}, {NW, W, 2}, {W, SW, 3}, {SW, S, 4}, {S, SE, 5}, {SE, E, 6}, {E, NE, 7},
};

constexpr int DirectionOf(Offset o) {
    for (int k = 0; k < 8; ++k)
        if (DirRowSteps[k] == o.row && DirColSteps[k] == o.col) return k;
    return -1;
}

struct StartTable {
    std::int8_t direction[256];
};

constexpr StartTable MakeStartTable(const StartPair (&pairs)[8]) {
    StartTable t{};
    for (unsigned mask = 0; mask < 256; ++mask) {
        t.direction[mask] = -1;
        for (const StartPair& p : pairs) {
            if ((mask >> DirectionOf(p.a) & 1) == 0 && (mask >> DirectionOf(p.b) & 1) == 0) {
                t.direction[mask] = static_cast<std::int8_t>(p.direction);
                break;
            }
        }
    }
    return t;
}
constexpr StartTable ColumnScanStarts = MakeStartTable(ColumnScanPairs);
constexpr StartTable RowScanStarts = MakeStartTable(RowScanPairs);

// A scan of one region, and how its caller wants traced blobs removed.
struct Scan {
    int orientation;
    int sizeFilter;
    Region region;
    int rowLimit; // horizontal scans stop each column here
    int firstCol; // vertical scans start each row here
    // The journal of a line extraction, which notes every erasure and records the
    // steps while it can; null for a region extracted on its own.
    ExtractionJournal* journal;
    // BWBuf holds no trace marks but those of the blob in hand: a blob is cleared and
    // erased from its own contour points rather than by scanning its box.
    bool fromMarks;
    Box box;               // of the blob in hand
    bool clearedFromMarks; // the blob in hand was
};

// The blob a full table stops at is stored after the counted ones before it is erased.
static_assert(MaxCountedBlobs < BlobTableCapacity, "a slot for the blob after the last counted one");

void StoreBlob(int index, const Box& box) {
    BlobRecord& blob = BlobTable[index];
    blob.box = box;
    int k = 0;
    for (; k < PointList.count && k < BlobContourCapacity - 1; ++k)
        blob.contour[k] = {PointList.cols[k], PointList.rows[k]};
    blob.contour[k] = {-1, -1};
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(k) + 1);
}

//--- Removing the blob in hand

// ClearTracedComponent over the blob's box, from the contour's marks and the ink they
// reach: what it clears is recorded while the journal records.
void ClearFromContour(Scan& scan) {
    const int grown = GrowFromContour(scan.box);
    scan.clearedFromMarks = true;
    // A contour walked there and back meets its pixels cleared already; the test of
    // that is branch-free, as it is unpredictable on tangled noise.
    const EdgeMapEdit edit(EdgeMapEdit::Edges);
    std::uint8_t* map = &edit.EdgesMap()[0][0];
    std::int32_t* cleared = scan.journal->ReserveCleared(PointList.count + grown);
    if (cleared != nullptr) {
        int n = 0;
        for (int k = 0; k < PointList.count; ++k) {
            const int i = PointList.rows[k] * ImageWidth + PointList.cols[k];
            const bool mark = map[i] > 1;
            map[i] = mark ? 0 : map[i];
            cleared[n] = i;
            n += mark;
        }
        for (int k = 0; k < grown; ++k) cleared[n++] = GrownPixels[k];
        scan.journal->CommitCleared(n);
    } else {
        for (int k = 0; k < PointList.count; ++k) {
            const int i = PointList.rows[k] * ImageWidth + PointList.cols[k];
            map[i] = map[i] > 1 ? 0 : map[i];
        }
    }
    for (int k = 0; k < grown; ++k) map[GrownPixels[k]] = 0;
}

// ClearTracedComponent over the blob's box, for a map that may hold other marks.
void ClearByBox(const Box& box) {
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(box.bottom - box.top + 1) *
                                   static_cast<std::uint64_t>(box.right - box.left + 1));
    ClearTracedComponent(TopLeftOf(box), BottomRightOf(box));
}

void ClearBlob(Scan& scan) {
    if (scan.fromMarks)
        ClearFromContour(scan);
    else
        ClearByBox(scan.box);
}

// EraseRegion's ERASE_TRACED_BLOB over the blob's box; a line extraction's journal
// notes the spans.
LineSpan BlobSpans[ImageMaxSide];

void EraseBlob(const Scan& scan) {
    const Region g = ClipToImage(TopLeftOf(scan.box), BottomRightOf(scan.box));
    int n = 0;
    if (scan.fromMarks) {
        CountWork(Work::TracePixel, static_cast<std::uint64_t>(PointList.count));
        n = EraseBetweenContourMarks(g, scan.orientation, BlobSpans);
    } else {
        CountWork(Work::ScanPixel, static_cast<std::uint64_t>(g.bottom - g.top + 1) * (g.right - g.left + 1));
        n = EraseBetweenMarks(g, scan.orientation, BlobSpans);
    }
    if (scan.journal == nullptr) return;
    for (int k = 0; k < n; ++k) {
        const LineSpan& s = BlobSpans[k];
        if (scan.orientation == SCAN_HORIZONTAL)
            scan.journal->NoteErasedSpan(s.first, s.line, s.last, s.line);
        else
            scan.journal->NoteErasedSpan(s.line, s.first, s.line, s.last);
    }
}

//--- Traced blobs

// What the scan does after a traced blob.
enum class BlobOutcome { Kept, Cleared, Abort };

BlobOutcome HandleBlob(Scan& scan, int row, int col, int direction) {
    scan.clearedFromMarks = false;
    const int traced = TraceContour(row, col, direction);
    CountWork(Work::TracePixel, static_cast<std::uint64_t>(PointList.count));
    const Box box = TracedBox();
    scan.box = box;

    if (traced == 1) {
        EraseBlob(scan);
        if (scan.orientation == SCAN_HORIZONTAL) return BlobOutcome::Abort;
        ClearBlob(scan);
        return BlobOutcome::Cleared;
    }

    switch (JudgeBlob(box, PointList.count, scan.orientation, scan.sizeFilter, scan.region, BlobCount)) {
    case BlobVerdict::LeaveForBelow: {
        const EdgeMapEdit edit(EdgeMapEdit::Edges);
        for (int k = 0; k < PointList.count; ++k) edit.EdgesMap()[PointList.rows[k]][PointList.cols[k]] = 1;
        scan.rowLimit = box.top - 1;
        return BlobOutcome::Kept;
    }
    case BlobVerdict::Drop:
        ClearBlob(scan);
        return BlobOutcome::Cleared;
    case BlobVerdict::Reject:
        // Small parts inside an accepted character (the dot in an O) stay in the working map.
        if (!InsideAcceptedBlob(box)) EraseBlob(scan);
        // Past the bound the scan stops here, as at a full table.
        if (SearchWorkSpent()) return BlobOutcome::Abort;
        ClearBlob(scan);
        return BlobOutcome::Cleared;
    case BlobVerdict::Accept:
        break;
    }

    // The slot may hold a blob of a later candidate that waits to be taken over.
    if (scan.journal != nullptr) scan.journal->FreeBlobSlot();
    StoreBlob(BlobCount, box);
    if (scan.orientation == SCAN_VERTICAL && box.left < scan.firstCol) scan.firstCol = Max(box.left, 0);
    if (BlobCount >= MaxCountedBlobs) {
        EraseBlob(scan);
        return BlobOutcome::Abort;
    }
    IndexAcceptedBox(BlobCount);
    ++BlobCount;
    ClearBlob(scan);
    return BlobOutcome::Cleared;
}

// A start pixel without neighbours is a blob of one contour point: when the filter
// rejects it, what HandleBlob does with it, without tracing. False, and nothing done,
// for any other verdict or on a map with other marks.
bool ClearSpeck(Scan& scan, int row, int col) {
    const Box speck = MakeBox(col, row, col, row);
    if (!scan.fromMarks ||
        JudgeBlob(speck, 1, scan.orientation, scan.sizeFilter, scan.region, BlobCount) != BlobVerdict::Reject)
        return false;
    PointList.count = 1;
    PointList.rows[0] = static_cast<std::int16_t>(row);
    PointList.cols[0] = static_cast<std::int16_t>(col);
    scan.box = speck;
    const EdgeMapEdit edit(EdgeMapEdit::Both);
    if (!InsideAcceptedBlob(speck)) {
        scan.journal->NoteErasedSpan(row, col, row, col);
        edit.WorkMap()[row][col] = 0;
    }
    scan.clearedFromMarks = true;
    edit.EdgesMap()[row][col] = 0;
    scan.journal->NoteCleared(row, col);
    CountWork(Work::TracePixel, 1);
    return true;
}

//--- Scans

void BeginStep(const Scan& scan, int outer, int inner) {
    if (scan.journal != nullptr) scan.journal->BeginStep(outer, inner, scan.rowLimit, scan.firstCol);
}

// The step begun last ends with the scan at (outer, inner), with a blob or at the
// end of the region.
void EndStep(const Scan& scan, int outer, int inner, bool blob) {
    if (scan.journal != nullptr)
        scan.journal->EndStep(scan.orientation, scan.region, outer, inner, blob ? &scan.box : nullptr,
                              scan.clearedFromMarks);
}

// The scans of ExtractBlobs, from any point of the region on: 0 done, 1 aborted. A
// row scan (vertical line) goes row by row (outer) and along each row from the first
// column (inner); a column scan column by column and down each column to the row limit.
template <bool ByRows> int ScanRegion(Scan& scan, int outer, int inner) {
    const Region& g = scan.region;
    const int lastOuter = ByRows ? g.bottom : g.right;
    BeginStep(scan, outer, inner);
    // The pixels the scan passes, counted from where it goes on to where it stops.
    std::uint64_t scanned = 0;
    while (outer <= lastOuter) {
        int from = inner;
        while (inner <= (ByRows ? g.right : scan.rowLimit)) {
            if constexpr (ByRows) {
                // Start pixels are few along a row: the library's search skips to the next 1.
                const std::uint8_t* row = BWBuf[outer];
                const void* one = std::memchr(row + inner, 1, static_cast<std::size_t>(g.right - inner + 1));
                if (one == nullptr) break;
                inner = static_cast<int>(static_cast<const std::uint8_t*>(one) - row);
            }
            const int r = ByRows ? outer : inner, c = ByRows ? inner : outer;
            if (BWBuf[r][c] != 1) {
                ++inner;
                continue;
            }
            const unsigned mask = NeighbourMask(r, c);
            const int d = (scan.orientation == SCAN_HORIZONTAL ? ColumnScanStarts : RowScanStarts).direction[mask];
            if (d < 0) {
                ++inner;
                continue;
            }
            const int firstCol = scan.firstCol;
            scanned += static_cast<unsigned>(inner - from + 1);
            const BlobOutcome outcome =
                mask == 0 && ClearSpeck(scan, r, c) ? BlobOutcome::Cleared : HandleBlob(scan, r, c, d);
            EndStep(scan, outer, inner, true);
            // Past the bound the scan stops as at a full table: nothing more is found.
            if (outcome == BlobOutcome::Abort || SearchWorkSpent()) {
                CountWork(Work::ScanPixel, scanned);
                return 1;
            }
            if (outcome == BlobOutcome::Kept) {
                ++inner;
            } else if (ByRows) {
                // The line was clear up to here, and a blob changes only pixels of its box:
                // the scan goes back to the pixel before the box, or to a first column moved left.
                inner = scan.firstCol == firstCol ? Max(scan.firstCol, scan.box.left - 1) : scan.firstCol;
            } else {
                inner = Max(g.top, scan.box.top - 1);
            }
            BeginStep(scan, outer, inner);
            from = inner;
        }
        scanned += static_cast<unsigned>(Max((ByRows ? g.right : scan.rowLimit) - from + 1, 0));
        // Counted line by line: past the bound the scan stops as at a full table.
        CountWork(Work::ScanPixel, scanned);
        scanned = 0;
        if (SearchWorkSpent() && outer < lastOuter) {
            EndStep(scan, outer, ByRows ? g.right : g.bottom, false);
            return 1;
        }
        ++outer;
        inner = ByRows ? scan.firstCol : g.top;
    }
    EndStep(scan, lastOuter, ByRows ? g.right : g.bottom, false);
    return 0;
}

int ScanFrom(Scan& scan, int outer, int inner) {
    return scan.orientation == SCAN_HORIZONTAL ? ScanRegion<false>(scan, outer, inner)
                                               : ScanRegion<true>(scan, outer, inner);
}

int ScanWhole(Scan& scan) {
    const Region& g = scan.region;
    return scan.orientation == SCAN_HORIZONTAL ? ScanFrom(scan, g.left, g.top) : ScanFrom(scan, g.top, scan.firstCol);
}

Scan StartScan(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int sizeFilter,
               ExtractionJournal* journal, bool fromMarks) {
    Scan scan{orientation, sizeFilter, ClipToImage(topLeft, bottomRight), 0, 0, journal, fromMarks, {}, false};
    scan.rowLimit = scan.region.bottom;
    scan.firstCol = scan.region.left;
    return scan;
}

void CloseRecord(CandidateLine& rec, int firstBlob) {
    rec.firstBlob = static_cast<std::int16_t>(firstBlob);
    rec.lastBlob = static_cast<std::int16_t>(BlobCount - 1);
    if (rec.lastBlob < rec.firstBlob) rec.status = LINE_REJECTED;
}

} // namespace

// Scans the region for start pixels (value 1 with a blank pair of neighbours):
// column by column for a horizontal line, row by row for a vertical one. Every
// traced blob leaves BWBuf; after each, the column (row) is scanned again.
int ExtractBlobs(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int sizeFilter) {
    SyncAcceptedBoxes();
    Scan scan = StartScan(topLeft, bottomRight, orientation, sizeFilter, nullptr, false);
    return ScanWhole(scan);
}

int ExtractLineBlobs(int orientation, ExtractionOf kind) {
    ExtractionJournal& journal = LineJournal();
    const bool fromMarks = journal.BeginRun(orientation, kind);
    BlobCount = 0;
    int result = 0;
    for (int j = 0; j < LineCount; ++j) {
        // Past the bound no candidate is taken over or scanned.
        if (SearchWorkSpent()) {
            result = 1;
            break;
        }
        CandidateLine& rec = LineTable[j];
        const int firstBlob = BlobCount;
        rec.firstBlob = static_cast<std::int16_t>(firstBlob);
        Scan scan = StartScan(TopLeftOf(rec.region), BottomRightOf(rec.region), orientation, 1, &journal, fromMarks);
        const ExtractionJournal::CandidateStart start = journal.BeginCandidate(j);
        QENTA_CHECK(journal.JudgesAsRecorded(scan.region, scan.orientation, scan.sizeFilter),
                    "a candidate's blobs are judged with the inputs the journal keeps of its run");
        int scanResult = 0;
        if (start.scan) {
            if (SearchWorkSpent()) {
                scanResult = 1;
            } else if (start.outer < 0) {
                scanResult = ScanWhole(scan);
            } else {
                scan.rowLimit = start.rowLimit;
                scan.firstCol = start.firstCol;
                scanResult = ScanFrom(scan, start.outer, start.inner);
            }
            journal.EndScan();
        }
        journal.EndCandidate(scanResult);
        if (scanResult == 1) {
            result = 1;
            break;
        }
        CloseRecord(rec, firstBlob);
    }
    journal.EndRun(result);
    return result;
}

void LoadEdgesFromWork() {
    CountWork(Work::MapPass, 1);
    EdgeMapEdit::LoadEdgesFromWork();
}

void BeginLineSearch() {
    LineJournal().BeginSearch();
}

void EndLineSearch() {
    LineJournal().EndSearch();
}

const LineErasures* ErasuresSinceFullTable() {
    return LineJournal().ErasuresSinceStop();
}

void ForgetExtractionJournal() {
    LineJournal().Forget();
}

} // namespace qenta::QENTA_GEOMETRY
