// Blob extraction.
//
//   TraceContour, ExtractBlobs                          contours and the blob table
//   EraseRegion, RebinarizeRegion, RestoreRegion        lasting edits of BWWorkBuf
//   GrowTracedMarks, ClearTracedComponent               removing a traced blob from BWBuf
//   ProfileWorkColumns, ProjectColumns,
//   CountPristine, CountWorking                         sums over the maps
//   FindEnclosingBlob, FindTypicalCharGap,
//   IsSingleCharGroup                                   measures over blobs and boxes
//   MergeChars, DeleteChar                              edits of CharList
#include "engine/locate/Blobs.h"

#include "engine/geometry/IntMath.h"
#include "engine/glyph/Digits.h"
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/image/ImageBuffers.h"
#include "engine/letters/LetterClassifier.h"
#include "engine/locate/Bands.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/LineTable.h"
#include "engine/locate/SearchWork.h"

#include <cstring>

namespace qenta::QENTA_GEOMETRY {

CharEntry CharList[CharListCapacity];
std::int16_t CharCount;

namespace {

bool Inside(int row, int col) {
    return row >= 0 && row < ImageHeight && col >= 0 && col < ImageWidth;
}

// Pixels outside the image read as blank.
int EdgeAt(int row, int col) {
    return Inside(row, col) ? BWBuf[row][col] : 0;
}

PackedPoint TopLeft(const Box& b) {
    return PackPoint(b.top, b.left);
}
PackedPoint BottomRight(const Box& b) {
    return PackPoint(b.bottom, b.right);
}

bool Contains(const Box& outer, const Box& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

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

// Bit k is set when the neighbour in direction k holds ink. Tracing decides by
// these eight bits through the tables below rather than pixel by pixel: noisy
// walls give tens of thousands of specks, and the branches mispredicted.
unsigned NeighbourMask(int row, int col) {
    if (row > 0 && row < ImageHeight - 1 && col > 0 && col < ImageWidth - 1) {
        const std::uint8_t* p = &BWBuf[row][col];
        constexpr int W = ImageWidth;
        return static_cast<unsigned>(p[1] != 0) | static_cast<unsigned>(p[1 - W] != 0) << 1 |
               static_cast<unsigned>(p[-W] != 0) << 2 | static_cast<unsigned>(p[-1 - W] != 0) << 3 |
               static_cast<unsigned>(p[-1] != 0) << 4 | static_cast<unsigned>(p[W - 1] != 0) << 5 |
               static_cast<unsigned>(p[W] != 0) << 6 | static_cast<unsigned>(p[W + 1] != 0) << 7;
    }
    unsigned mask = 0;
    for (int k = 0; k < 8; ++k)
        if (EdgeAt(row + DirRowSteps[k], col + DirColSteps[k]) != 0) mask |= 1u << k;
    return mask;
}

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

// The first direction with ink from d on, turning clockwise; -1 for none.
struct ClockwiseTable {
    std::int8_t first[256][8];
};

constexpr ClockwiseTable MakeClockwiseTable() {
    ClockwiseTable t{};
    for (unsigned mask = 0; mask < 256; ++mask)
        for (int d = 0; d < 8; ++d) {
            t.first[mask][d] = -1;
            for (int i = 0; i < 8; ++i)
                if (mask >> ((d - i + 8) % 8) & 1) {
                    t.first[mask][d] = static_cast<std::int8_t>((d - i + 8) % 8);
                    break;
                }
        }
    return t;
}
constexpr ClockwiseTable FirstClockwise = MakeClockwiseTable();

// Looks for ink around (row, col), starting in direction d and turning clockwise;
// on success the neighbour and its direction are returned in the arguments.
bool FindNeighbour(int row, int col, int& d, int& nextRow, int& nextCol) {
    const int found = FirstClockwise.first[NeighbourMask(row, col)][d];
    if (found < 0) return false;
    d = found;
    nextRow = row + DirRowSteps[found];
    nextCol = col + DirColSteps[found];
    return true;
}

// The box of the points TraceContour put into PointList.
int TracedTop, TracedLeft, TracedBottom, TracedRight;

Box TracedBounds() {
    return {static_cast<std::int16_t>(TracedLeft), static_cast<std::int16_t>(TracedTop),
            static_cast<std::int16_t>(TracedRight), static_cast<std::int16_t>(TracedBottom)};
}

bool SameBox(const Box& a, const Box& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

//--- Counted blobs by cell of the image

// Bit j of a cell is set when the box of counted blob j covers the cell. A box that
// contains another contains its top-left pixel, so that pixel's cell holds every
// blob that may contain it. Bits of entries written over since stay set; the boxes
// themselves decide.
constexpr int CellShift = 4;
constexpr int CellRows = (ImageHeight + (1 << CellShift) - 1) >> CellShift;
constexpr int CellCols = (ImageWidth + (1 << CellShift) - 1) >> CellShift;
constexpr int CellWords = (BlobTableCapacity + 63) / 64;
std::uint64_t CellBlobs[CellRows][CellCols][CellWords];
// The boxes the cells were filled with: entries 0 .. IndexedCount - 1.
Box IndexedBoxes[BlobTableCapacity];
int IndexedCount;
int IndexedCellTop = CellRows, IndexedCellBottom = -1;

void ForgetIndexedBlobs() {
    for (int r = IndexedCellTop; r <= IndexedCellBottom; ++r) std::memset(CellBlobs[r], 0, sizeof CellBlobs[r]);
    IndexedCellTop = CellRows;
    IndexedCellBottom = -1;
    IndexedCount = 0;
}

void IndexBlob(int j) {
    const Box& b = BlobTable[j].box;
    IndexedBoxes[j] = b;
    if (j >= IndexedCount) IndexedCount = j + 1;
    const Region g = ClipToImage(b.top, b.left, b.bottom, b.right);
    if (g.top > g.bottom || g.left > g.right) return;
    const int top = g.top >> CellShift, bottom = g.bottom >> CellShift;
    IndexedCellTop = Min(IndexedCellTop, top);
    IndexedCellBottom = Max(IndexedCellBottom, bottom);
    const std::uint64_t bit = std::uint64_t{1} << (j & 63);
    for (int r = top; r <= bottom; ++r)
        for (int c = g.left >> CellShift; c <= g.right >> CellShift; ++c) CellBlobs[r][c][j >> 6] |= bit;
}

// Brings the cells up to the counted entries of BlobTable, whoever wrote them.
void SyncBlobIndex() {
    if (BlobCount <= 0) {
        ForgetIndexedBlobs();
        return;
    }
    for (int j = 0; j < BlobCount && j < BlobTableCapacity; ++j)
        if (j >= IndexedCount || !SameBox(IndexedBoxes[j], BlobTable[j].box)) IndexBlob(j);
}

bool InsideAcceptedBlob(const Box& box) {
    const int n = Min(BlobCount, BlobTableCapacity);
    if (box.top < 0 || box.left < 0 || box.top >= ImageHeight || box.left >= ImageWidth) {
        for (int j = 0; j < n; ++j)
            if (Contains(BlobTable[j].box, box)) return true;
        return false;
    }
    const std::uint64_t* bits = CellBlobs[box.top >> CellShift][box.left >> CellShift];
    std::uint64_t looked = 0;
    for (int w = 0; w * 64 < n; ++w) {
        std::uint64_t m = bits[w];
        if (n - w * 64 < 64) m &= (std::uint64_t{1} << (n - w * 64)) - 1;
        ++looked;
        while (m != 0) {
            const int j = w * 64 + __builtin_ctzll(m);
            ++looked;
            if (Contains(BlobTable[j].box, box)) {
                CountWork(Work::ScanPixel, looked);
                return true;
            }
            m &= m - 1;
        }
    }
    CountWork(Work::ScanPixel, looked);
    return false;
}

void StoreBlob(int index, const Box& box) {
    BlobRecord& blob = BlobTable[index];
    blob.box = box;
    int k = 0;
    for (; k < PointList.count && k < BlobContourCapacity - 1; ++k)
        blob.contour[k] = {PointList.cols[k], PointList.rows[k]};
    blob.contour[k] = {-1, -1};
}

//--- Clearing a traced blob

// Ink the trace marks spread over, in the order reached; a point spreads to four
// pixels at once, hence the room past the capacity.
// Room for every pixel of the image: a growth never stops short, however large the blob.
constexpr int GrownCapacity = ImageWidth * ImageHeight;
std::int32_t GrownPixels[GrownCapacity + 4];
int GrownCount;

// True while BWBuf holds no trace mark but those of the blob in hand, so that the
// blob can be cleared from its own contour points rather than by scanning its box.
bool TraceMarksOnly;

//--- Journal of a line extraction

// A line extraction is run again after it stopped at a full table (with that blob
// erased) and after every retry of a line (with the line's edit in the map). Each
// candidate's scan reads only the pixels of its steps' rectangles, and the table
// count; what it changes (cleared pixels, erasures, accepted boxes) lies inside its
// blobs' boxes. So a candidate comes out as before unless one of its steps reads a
// pixel that the map has lost since, or that a candidate scanned again before it
// may have changed, or the count it starts from changes a decision: up to that step
// it is taken from the journal of the previous run. A step is the scan from where it
// went on up to the next blob, and that blob.
struct JournalStep {
    std::int16_t candidate;
    std::int16_t outer, inner; // where the scan went on: row and column, or column and row for a horizontal scan
    std::int16_t rowLimit;
    std::int16_t firstCol;
    std::int16_t blobCount;
    std::int32_t clearedBegin; // ClearedPixels written before the step
    std::int32_t erasedBegin;  // ErasedSpans written before the step
    Box scanRect;              // pixels the scan read, with their neighbours
    Box blobRect;              // the blob's box grown by one; empty for the end of a region
    // The blob was cleared from its own marks: it read no pixel farther than one from
    // those it cleared, which the journal holds.
    bool nearCleared;
};

constexpr int JournalCapacity = 65536;
JournalStep Journal[JournalCapacity];
int JournalCount;
// Pixels of BWBuf cleared by the steps, in order, as row * ImageWidth + col.
constexpr int ClearedCapacity = ImageWidth * ImageHeight;
std::int32_t ClearedPixels[ClearedCapacity];
int ClearedCount;
bool Recording;
bool TrackingErasures;

// The candidates of the journal: regions, and where each one's entries lie.
Box JournalRegions[LineTableCapacity];
int JournalCandidates;
// Candidates whose scan began in the journal's run; the last may have stopped.
int JournalRecorded;
int JournalOrientation;

struct CandidateEntries {
    int stepBegin, stepEnd;
    int clearedBegin, clearedEnd;
    int erasedBegin, erasedEnd;
    int blobBegin, blobEnd; // its accepted blobs in BlobTable, or in the parked pool
    int startCount;         // BlobCount when its scan began
    bool complete;          // its scan went to the end of its region
    bool parked;            // its entries moved to the top of the arrays, its blobs to the pool
    bool available;         // still to be taken over by the run in progress
};
CandidateEntries Entries[LineTableCapacity];

// While a run scans a candidate for real, the entries of the later candidates of the
// previous run still wait to be taken over: the run writes below these limits, and a
// run that reaches one moves the waiting entries to the top of the arrays (their
// blobs to the pool below), or gives up the lowest that waits there.
int StepLimit, ClearedLimit, ErasedLimit, BlobLimit;
int WalkedCandidate = -1; // the candidate in hand; those after it up to PendingEnd wait
int PendingEnd;

constexpr int ParkedPointCapacity = 1 << 18;
ContourPoint ParkedPoints[ParkedPointCapacity];
int ParkedPointCount;
Box ParkedBoxes[BlobTableCapacity];
int ParkedPointBegin[BlobTableCapacity + 1];
int ParkedBlobCount;
// The journal's run started on BWBuf equal to BWWorkBuf and stopped at a full table.
bool JournalUsable;
// The map the journal's run started on, kept after a long run that ended and whose
// every cleared pixel is in the journal: any later run over the same candidates compares its map
// with it, whatever changed the map in between (a retry, a restart after an
// assembly stopped the pass).
std::uint8_t RunStartMap[ImageHeight][ImageWidth];
bool RunStartMapKept;
constexpr int MinStepsToKeepMap = 64;

constexpr int ErasedBlockShift = 4;

// 16-column blocks per row of BWWorkBuf erased by the steps of the current run that
// were run for real; at the next run they are the pixels its map lacks.
struct BlockMask {
    std::uint64_t rows[ImageHeight];
    std::int16_t first[ImageHeight]; // the first and last column marked in a row with a block set
    std::int16_t last[ImageHeight];
    int top = ImageHeight;
    int bottom = -1;
};
BlockMask Erased;
BlockMask Changed;

void ClearMask(BlockMask& m) {
    for (int r = m.top; r <= m.bottom; ++r) m.rows[r] = 0;
    m.top = ImageHeight;
    m.bottom = -1;
}

Box MakeBox(int left, int top, int right, int bottom) {
    return {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
            static_cast<std::int16_t>(bottom)};
}

std::uint64_t BlockBits(int left, int right) {
    const int first = left >> ErasedBlockShift, last = right >> ErasedBlockShift;
    const std::uint64_t upTo = last >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
    return upTo & ~((std::uint64_t{1} << first) - 1);
}

// The same erasures by row and by column: the first and last column (row) erased.
std::int16_t ErasedRowFirst[ImageHeight], ErasedRowLast[ImageHeight];
std::int16_t ErasedColFirst[ImageWidth], ErasedColLast[ImageWidth];

void ForgetErasures() {
    ClearMask(Erased);
    for (int r = 0; r < ImageHeight; ++r) {
        ErasedRowFirst[r] = ImageWidth;
        ErasedRowLast[r] = -1;
    }
    for (int c = 0; c < ImageWidth; ++c) {
        ErasedColFirst[c] = ImageHeight;
        ErasedColLast[c] = -1;
    }
}

void NoteErased(int top, int left, int bottom, int right) {
    const std::uint64_t bits = BlockBits(left, right);
    for (int r = top; r <= bottom; ++r) {
        Erased.rows[r] |= bits;
        Erased.first[r] = static_cast<std::int16_t>(Min(ErasedRowFirst[r], left));
        Erased.last[r] = static_cast<std::int16_t>(Max(ErasedRowLast[r], right));
        ErasedRowFirst[r] = static_cast<std::int16_t>(Min(ErasedRowFirst[r], left));
        ErasedRowLast[r] = static_cast<std::int16_t>(Max(ErasedRowLast[r], right));
    }
    for (int c = left; c <= right; ++c) {
        ErasedColFirst[c] = static_cast<std::int16_t>(Min(ErasedColFirst[c], top));
        ErasedColLast[c] = static_cast<std::int16_t>(Max(ErasedColLast[c], bottom));
    }
    Erased.top = Min(Erased.top, top);
    Erased.bottom = Max(Erased.bottom, bottom);
}

// Marks the blocks of the rectangle's part inside the image.
void Mark(BlockMask& m, const Box& b) {
    const int top = Max(b.top, 0), bottom = Min(b.bottom, ImageHeight - 1);
    const int left = Max(b.left, 0), right = Min(b.right, ImageWidth - 1);
    if (top > bottom || left > right) return;
    const std::uint64_t bits = BlockBits(left, right);
    for (int r = top; r <= bottom; ++r) {
        m.first[r] = static_cast<std::int16_t>(m.rows[r] == 0 ? left : Min(m.first[r], left));
        m.last[r] = static_cast<std::int16_t>(m.rows[r] == 0 ? right : Max(m.last[r], right));
        m.rows[r] |= bits;
    }
    m.top = Min(m.top, top);
    m.bottom = Max(m.bottom, bottom);
}

void MarkPixels(const std::int32_t* pixels, int count) {
    for (int i = 0; i < count; ++i) {
        const int r = pixels[i] / ImageWidth, c = pixels[i] % ImageWidth;
        Mark(Changed, MakeBox(c, r, c, r));
    }
}

bool Touches(const BlockMask& m, const Box& b) {
    const int top = Max(b.top, m.top), bottom = Min(b.bottom, m.bottom);
    const int left = Max(b.left, 0), right = Min(b.right, ImageWidth - 1);
    if (top > bottom || left > right) return false;
    const std::uint64_t bits = BlockBits(left, right);
    for (int r = top; r <= bottom; ++r)
        if ((m.rows[r] & bits) != 0 && m.first[r] <= right && m.last[r] >= left) return true;
    return false;
}

// Whether a pixel next to one of the pixels touches the mask.
bool TouchesAround(const BlockMask& m, const std::int32_t* pixels, int count) {
    for (int i = 0; i < count; ++i) {
        const int r = pixels[i] / ImageWidth, c = pixels[i] % ImageWidth;
        if (r + 1 < m.top || r - 1 > m.bottom) continue;
        if (Touches(m, MakeBox(c - 1, r - 1, c + 1, r + 1))) return true;
    }
    return false;
}

// The rectangles the steps erased from BWWorkBuf, in order.
constexpr int ErasedSpanCapacity = 262144;
Box ErasedSpans[ErasedSpanCapacity];
int ErasedSpanCount;

//--- Entries of the previous run that wait to be taken over

// A candidate given up is scanned again: what its steps changed in the previous run
// may differ now for those after it.
void GiveUp(CandidateEntries& c) {
    MarkPixels(ClearedPixels + c.clearedBegin, c.clearedEnd - c.clearedBegin);
    for (int b = c.blobBegin; b < c.blobEnd; ++b) Mark(Changed, c.parked ? ParkedBoxes[b] : BlobTable[b].box);
    c.available = false;
}

// The lowest candidate after the one in hand whose entries still wait.
int NextWaiting() {
    for (int k = WalkedCandidate + 1; k < PendingEnd; ++k)
        if (Entries[k].available) return k;
    return -1;
}

void SetLimits() {
    const int k = NextWaiting();
    if (k < 0) {
        StepLimit = JournalCapacity;
        ClearedLimit = ClearedCapacity;
        ErasedLimit = ErasedSpanCapacity;
        BlobLimit = BlobTableCapacity;
        return;
    }
    StepLimit = Entries[k].stepBegin;
    ClearedLimit = Entries[k].clearedBegin;
    ErasedLimit = Entries[k].erasedBegin;
    BlobLimit = Entries[k].parked ? BlobTableCapacity : Entries[k].blobBegin;
}

void CopyContour(ContourPoint* to, const ContourPoint* from) {
    int k = 0;
    while (k < BlobContourCapacity - 1 && from[k].col >= 0) {
        to[k] = from[k];
        ++k;
    }
    to[k] = {-1, -1};
}

int ContourLength(const ContourPoint* contour) {
    int k = 0;
    while (k < BlobContourCapacity - 1 && contour[k].col >= 0) ++k;
    return k + 1;
}

// Moves the entries of every waiting candidate that still lies where its run wrote it
// to the top of the arrays, in order, and their blobs into the pool; a candidate whose
// blobs do not fit is given up with all after it.
void ParkWaiting() {
    int first = -1, last = -1;
    for (int k = WalkedCandidate + 1; k < PendingEnd; ++k) {
        if (!Entries[k].available || Entries[k].parked) continue;
        if (first < 0) first = k;
        last = k;
    }
    if (first < 0) return;
    const int stepShift = JournalCapacity - Entries[last].stepEnd;
    const int clearedShift = ClearedCapacity - Entries[last].clearedEnd;
    const int erasedShift = ErasedSpanCapacity - Entries[last].erasedEnd;
    bool fits = true;
    for (int k = first; k <= last; ++k) {
        CandidateEntries& c = Entries[k];
        if (!c.available) continue;
        const int blobs = c.blobEnd - c.blobBegin;
        int points = 0;
        for (int b = c.blobBegin; b < c.blobEnd; ++b) points += ContourLength(BlobTable[b].contour);
        fits = fits && ParkedBlobCount + blobs <= BlobTableCapacity && ParkedPointCount + points <= ParkedPointCapacity;
        if (!fits) {
            GiveUp(c);
            continue;
        }
        for (int b = c.blobBegin; b < c.blobEnd; ++b) {
            ParkedBoxes[ParkedBlobCount] = BlobTable[b].box;
            ParkedPointBegin[ParkedBlobCount] = ParkedPointCount;
            CopyContour(ParkedPoints + ParkedPointCount, BlobTable[b].contour);
            ParkedPointCount += ContourLength(BlobTable[b].contour);
            ++ParkedBlobCount;
        }
        c.blobBegin = ParkedBlobCount - blobs;
        c.blobEnd = ParkedBlobCount;
    }
    // The steps, pixels and spans of the candidates from first to last are contiguous:
    // moved as one block each, given-up candidates with them.
    const int s0 = Entries[first].stepBegin, c0 = Entries[first].clearedBegin, e0 = Entries[first].erasedBegin;
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(Entries[last].stepEnd - s0) +
                                    (Entries[last].clearedEnd - c0) + (Entries[last].erasedEnd - e0));
    std::memmove(Journal + s0 + stepShift, Journal + s0, sizeof(JournalStep) * (Entries[last].stepEnd - s0));
    std::memmove(ClearedPixels + c0 + clearedShift, ClearedPixels + c0,
                 sizeof(std::int32_t) * (Entries[last].clearedEnd - c0));
    std::memmove(ErasedSpans + e0 + erasedShift, ErasedSpans + e0, sizeof(Box) * (Entries[last].erasedEnd - e0));
    for (int i = s0 + stepShift; i < Entries[last].stepEnd + stepShift; ++i) {
        Journal[i].clearedBegin += clearedShift;
        Journal[i].erasedBegin += erasedShift;
    }
    for (int k = first; k <= last; ++k) {
        CandidateEntries& c = Entries[k];
        c.stepBegin += stepShift;
        c.stepEnd += stepShift;
        c.clearedBegin += clearedShift;
        c.clearedEnd += clearedShift;
        c.erasedBegin += erasedShift;
        c.erasedEnd += erasedShift;
        c.parked = true;
    }
}

// Raises a limit the run in hand has reached: moves the waiting entries out of its
// way, or gives up the lowest waiting candidate. False when nothing waits.
bool MakeRoom() {
    const int k = NextWaiting();
    if (k < 0) return false;
    if (Entries[k].parked) {
        GiveUp(Entries[k]);
    } else {
        ParkWaiting();
    }
    SetLimits();
    return true;
}

// Whether count entries fit below the limit, making room if it must.
bool RoomBelow(const int& limit, int count, int capacity) {
    while (count > limit) {
        if (limit >= capacity || !MakeRoom()) return count <= limit;
    }
    return true;
}

void NoteErasedSpan(int top, int left, int bottom, int right) {
    NoteErased(top, left, bottom, right);
    if (!Recording) return;
    if (!RoomBelow(ErasedLimit, ErasedSpanCount + 1, ErasedSpanCapacity)) {
        Recording = false;
        return;
    }
    ErasedSpans[ErasedSpanCount++] = MakeBox(left, top, right, bottom);
}

void NoteCleared(int row, int col) {
    if (!Recording) return;
    if (!RoomBelow(ClearedLimit, ClearedCount + 1, ClearedCapacity)) {
        Recording = false;
        return;
    }
    ClearedPixels[ClearedCount++] = row * ImageWidth + col;
}

// Whether a pixel of the box holds unmarked ink (1), eight pixels at a time. The box
// lies inside the image and above its last row, so a word past its right side is
// still in BWBuf.
bool HoldsUnmarkedInk(const Box& box) {
    constexpr std::uint64_t Ones = 0x0101010101010101u;
    // At most a word per eight pixels.
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(box.bottom - box.top + 1) * ((box.right - box.left) / 8 + 1));
    for (int r = box.top; r <= box.bottom; ++r) {
        const std::uint8_t* row = BWBuf[r];
        for (int c = box.left; c <= box.right; c += 8) {
            std::uint64_t word;
            std::memcpy(&word, row + c, sizeof word);
            const std::uint64_t x = word ^ Ones; // a byte of 1 becomes 0
            const std::uint64_t zero = (x - Ones) & ~x & (Ones << 7);
            const int n = box.right - c + 1;
            const std::uint64_t inBox = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
            if ((zero & inBox) != 0) return true;
        }
    }
    return false;
}

// Spreads the marks of the traced contour over the ink they touch inside the box,
// as GrowTracedMarks does from every mark of the box; false when the list of grown
// pixels filled up before the end.
bool GrowFromTrace(const Box& box) {
    GrownCount = 0;
    if (box.top > 0 && box.left > 0 && box.bottom < ImageHeight - 1 && box.right < ImageWidth - 1) {
        // Most blobs of a noisy wall are specks, all contour: nothing to grow. A box
        // larger than its contour can grow from is not worth the look.
        const int words = (box.bottom - box.top + 1) * ((box.right - box.left) / 8 + 1);
        if (words <= 4 * PointList.count && !HoldsUnmarkedInk(box)) return true;
        // Every neighbour is inside the image: the test of a pixel is one expression,
        // without the branches that specks mispredict.
        std::uint8_t* map = &BWBuf[0][0];
        const unsigned height = static_cast<unsigned>(box.bottom - box.top);
        const unsigned width = static_cast<unsigned>(box.right - box.left);
        int count = 0; // GrownCount, kept in a register
        auto grow = [&](int r, int c) {
            const int i = r * ImageWidth + c;
            const bool take = (static_cast<unsigned>(r - box.top) <= height) &
                              (static_cast<unsigned>(c - box.left) <= width) & (map[i] == 1);
            map[i] = take ? TRACE_GROWN : map[i];
            GrownPixels[count] = i;
            count += take;
        };
        bool full = false;
        for (int k = 0; k < PointList.count && !full; ++k) {
            const int r = PointList.rows[k], c = PointList.cols[k];
            if (BWBuf[r][c] < TRACE_START) continue;
            grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
            full = count > GrownCapacity;
        }
        for (int i = 0; i < count && !full; ++i) {
            const int r = GrownPixels[i] / ImageWidth, c = GrownPixels[i] % ImageWidth;
            grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
            full = count > GrownCapacity;
        }
        GrownCount = count;
        return !full;
    }
    bool full = false;
    auto grow = [&](int r, int c) {
        if (r < box.top || r > box.bottom || c < box.left || c > box.right) return;
        if (BWBuf[r][c] != 1) return;
        if (GrownCount == GrownCapacity) {
            full = true;
            return;
        }
        BWBuf[r][c] = TRACE_GROWN;
        GrownPixels[GrownCount++] = r * ImageWidth + c;
    };
    for (int k = 0; k < PointList.count; ++k) {
        const int r = PointList.rows[k], c = PointList.cols[k];
        if (BWBuf[r][c] < TRACE_START) continue;
        grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
    }
    for (int i = 0; i < GrownCount; ++i) {
        const int r = GrownPixels[i] / ImageWidth, c = GrownPixels[i] % ImageWidth;
        grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
    }
    return !full;
}

// The blob in hand was cleared from its own marks.
bool ClearedFromMarks;

// ClearTracedComponent over the blob's box.
void ClearTracedBlob(const Box& box) {
    if (TraceMarksOnly && GrowFromTrace(box)) {
        CountWork(Work::TracePixel, static_cast<std::uint64_t>(GrownCount));
        ClearedFromMarks = true;
        // A contour walked there and back meets its pixels cleared already; the test of
        // that is branch-free, as it is unpredictable on tangled noise.
        std::uint8_t* map = &BWBuf[0][0];
        if (Recording && !RoomBelow(ClearedLimit, ClearedCount + PointList.count + GrownCount, ClearedCapacity))
            Recording = false;
        if (Recording) {
            std::int32_t* cleared = ClearedPixels + ClearedCount;
            int n = 0;
            for (int k = 0; k < PointList.count; ++k) {
                const int i = PointList.rows[k] * ImageWidth + PointList.cols[k];
                const bool mark = map[i] > 1;
                map[i] = mark ? 0 : map[i];
                cleared[n] = i;
                n += mark;
            }
            for (int k = 0; k < GrownCount; ++k) cleared[n++] = GrownPixels[k];
            ClearedCount += n;
        } else {
            for (int k = 0; k < PointList.count; ++k) {
                const int i = PointList.rows[k] * ImageWidth + PointList.cols[k];
                map[i] = map[i] > 1 ? 0 : map[i];
            }
        }
        for (int k = 0; k < GrownCount; ++k) map[GrownPixels[k]] = 0;
        return;
    }
    GrowTracedMarks(TopLeft(box), BottomRight(box));
    const Region g = ClipToImage(TopLeft(box), BottomRight(box));
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(g.bottom - g.top + 1) * (g.right - g.left + 1));
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c)
            if (BWBuf[r][c] > 1) {
                BWBuf[r][c] = 0;
                NoteCleared(r, c);
            }
}

// What the extraction does with a traced blob.
enum class BlobOutcome { Kept, Cleared, Abort };

struct Scan {
    int orientation;
    int sizeFilter;
    Region region;
    int rowLimit; // horizontal scans stop each column here
    int firstCol; // vertical scans start each row here
    Box box;      // of the blob in hand
};

BlobOutcome HandleBlob(Scan& scan, int row, int col, int direction) {
    ClearedFromMarks = false;
    const int traced = TraceContour(row, col, direction);
    CountWork(Work::TracePixel, static_cast<std::uint64_t>(PointList.count));
    const Box box = TracedBounds();
    scan.box = box;
    const int height = box.bottom - box.top + 1;
    const int width = box.right - box.left + 1;
    GlyphRows = static_cast<std::int16_t>(height);
    GlyphCols = static_cast<std::int16_t>(width);
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const bool horizontal = scan.orientation == SCAN_HORIZONTAL;

    if (traced == 1) {
        EraseRegion(TopLeft(box), BottomRight(box), scan.orientation, ERASE_TRACED_BLOB);
        if (horizontal) return BlobOutcome::Abort;
        ClearTracedBlob(box);
        return BlobOutcome::Cleared;
    }

    if (horizontal) {
        // A tall blob reaching up from the region's lowest quarter belongs to what
        // lies below; it is left for that and the columns are scanned above it only.
        const int rh = scan.region.bottom - scan.region.top;
        const bool tall = height > 3 * rh / 5;
        const bool lowQuarter = box.top > scan.region.bottom - rh / 4;
        if (lowQuarter && (tall || LowQuarterRuleForAllBlobs)) {
            for (int k = 0; k < PointList.count; ++k) BWBuf[PointList.rows[k]][PointList.cols[k]] = 1;
            scan.rowLimit = box.top - 1;
            return BlobOutcome::Kept;
        }
        const int middle = box.top + height / 2;
        if (tall && (middle < scan.region.top || middle > scan.region.bottom)) {
            ClearTracedBlob(box);
            return BlobOutcome::Cleared;
        }
    }

    bool accepted = !(horizontal && height > MaxBlobHeight);
    if (accepted && scan.sizeFilter == 1) {
        const bool manyBlobs = BlobCount >= ColumnScanSmallBlobCount;
        if (!(PointList.count >= MinBlobContour || (!horizontal && manyBlobs))) accepted = false;
        if (!(height >= MinBlobSide || width >= MinBlobSide)) accepted = false;
        if (horizontal && aspect < MinBlobAspect) accepted = false;
        if (!horizontal && ((aspect < 0.8f && !manyBlobs) || (aspect > 16.0f && BlobCount < 2))) accepted = false;
    }

    if (!accepted) {
        // Small parts inside an accepted character (the dot in an O) stay in the working map.
        if (!InsideAcceptedBlob(box)) EraseRegion(TopLeft(box), BottomRight(box), scan.orientation, ERASE_TRACED_BLOB);
        ClearTracedBlob(box);
        return BlobOutcome::Cleared;
    }

    // The slot may hold a blob of a later candidate that waits to be taken over.
    while (BlobCount >= BlobLimit && MakeRoom()) {
    }
    StoreBlob(BlobCount, box);
    if (!horizontal && box.left < scan.firstCol) scan.firstCol = Max(box.left, 0);
    if (BlobCount >= MaxCountedBlobs) {
        EraseRegion(TopLeft(box), BottomRight(box), scan.orientation, ERASE_TRACED_BLOB);
        return BlobOutcome::Abort;
    }
    IndexBlob(BlobCount);
    ++BlobCount;
    ClearTracedBlob(box);
    return BlobOutcome::Cleared;
}

// A start pixel without neighbours is a blob of one contour point, too small to count:
// what HandleBlob does with it, without tracing. False, and nothing done, where the
// rules for the lowest quarter of a horizontal region or a map with other marks apply.
bool ClearSpeck(Scan& scan, int row, int col) {
    if (scan.sizeFilter != 1 || !TraceMarksOnly) return false;
    if (scan.orientation == SCAN_HORIZONTAL) {
        // HandleBlob's tall-blob rules take a region of one or two rows; the lowest
        // quarter's rule for every blob keeps specks there.
        const int rh = scan.region.bottom - scan.region.top;
        const bool tall = 1 > 3 * rh / 5;
        const bool lowQuarter = row > scan.region.bottom - rh / 4;
        if (tall || (lowQuarter && LowQuarterRuleForAllBlobs)) return false;
    }
    PointList.count = 1;
    PointList.rows[0] = static_cast<std::int16_t>(row);
    PointList.cols[0] = static_cast<std::int16_t>(col);
    TracedTop = TracedBottom = row;
    TracedLeft = TracedRight = col;
    scan.box = TracedBounds();
    GlyphRows = GlyphCols = 1;
    if (!InsideAcceptedBlob(scan.box)) {
        if (TrackingErasures) NoteErasedSpan(row, col, row, col);
        BWWorkBuf[row][col] = 0;
    }
    GrownCount = 0;
    ClearedFromMarks = true;
    BWBuf[row][col] = 0;
    NoteCleared(row, col);
    CountWork(Work::TracePixel, 1);
    return true;
}

Box GrownBox(const Box& b) {
    return {static_cast<std::int16_t>(b.left - 1), static_cast<std::int16_t>(b.top - 1),
            static_cast<std::int16_t>(b.right + 1), static_cast<std::int16_t>(b.bottom + 1)};
}

void BeginStep(const Scan& scan, int candidate, int outer, int inner) {
    if (!Recording) return;
    if (!RoomBelow(StepLimit, JournalCount + 1, JournalCapacity)) {
        Recording = false;
        return;
    }
    JournalStep& s = Journal[JournalCount];
    s.candidate = static_cast<std::int16_t>(candidate);
    s.outer = static_cast<std::int16_t>(outer);
    s.inner = static_cast<std::int16_t>(inner);
    s.rowLimit = static_cast<std::int16_t>(scan.rowLimit);
    s.firstCol = static_cast<std::int16_t>(scan.firstCol);
    s.blobCount = BlobCount;
    s.clearedBegin = ClearedCount;
    s.erasedBegin = ErasedSpanCount;
}

// The step begun last ends with the scan at (outer, inner), with a blob or at the
// end of the region.
void EndStep(const Scan& scan, int outer, int inner, bool blob) {
    if (!Recording) return;
    JournalStep& s = Journal[JournalCount];
    const Region& g = scan.region;
    if (scan.orientation == SCAN_VERTICAL) {
        s.scanRect = s.outer == outer ? MakeBox(s.inner - 1, outer - 1, inner + 1, outer + 1)
                                      : MakeBox(Min(s.inner, s.firstCol) - 1, s.outer - 1, g.right + 1, outer + 1);
    } else {
        s.scanRect = s.outer == outer ? MakeBox(outer - 1, s.inner - 1, outer + 1, inner + 1)
                                      : MakeBox(s.outer - 1, g.top - 1, outer + 1, g.bottom + 1);
    }
    s.blobRect = blob ? GrownBox(scan.box) : MakeBox(1, 1, 0, 0);
    s.nearCleared = blob && ClearedFromMarks;
    ++JournalCount;
}

// The scans of ExtractBlobs, from any point of the region on: 0 done, 1 aborted. A
// row scan (vertical line) goes row by row (outer) and along each row from the first
// column (inner); a column scan column by column and down each column to the row limit.
template <bool ByRows> int ScanRegion(Scan& scan, int candidate, int outer, int inner) {
    const Region& g = scan.region;
    const int lastOuter = ByRows ? g.bottom : g.right;
    BeginStep(scan, candidate, outer, inner);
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
            if (outcome == BlobOutcome::Abort) {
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
            BeginStep(scan, candidate, outer, inner);
            from = inner;
        }
        scanned += static_cast<unsigned>(Max((ByRows ? g.right : scan.rowLimit) - from + 1, 0));
        ++outer;
        inner = ByRows ? scan.firstCol : g.top;
    }
    EndStep(scan, lastOuter, ByRows ? g.right : g.bottom, false);
    CountWork(Work::ScanPixel, scanned);
    return 0;
}

int ScanFrom(Scan& scan, int candidate, int outer, int inner) {
    return scan.orientation == SCAN_HORIZONTAL ? ScanRegion<false>(scan, candidate, outer, inner)
                                               : ScanRegion<true>(scan, candidate, outer, inner);
}

Scan StartScan(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int sizeFilter) {
    Scan scan{orientation, sizeFilter, ClipToImage(topLeft, bottomRight), 0, 0, {}};
    scan.rowLimit = scan.region.bottom;
    scan.firstCol = scan.region.left;
    return scan;
}

int RunScan(Scan& scan, int candidate) {
    const Region& g = scan.region;
    return scan.orientation == SCAN_HORIZONTAL ? ScanFrom(scan, candidate, g.left, g.top)
                                               : ScanFrom(scan, candidate, g.top, scan.firstCol);
}

// BWBuf equal to BWWorkBuf, which holds no marks.
bool EdgeMapsAgree() {
    CountWork(Work::MapPass, 1);
    const std::uint8_t* a = &BWBuf[0][0];
    const std::uint8_t* b = &BWWorkBuf[0][0];
    std::uint8_t differ = 0;
    for (int i = 0; i < ImageWidth * ImageHeight; ++i)
        differ |= static_cast<std::uint8_t>((a[i] ^ b[i]) | (a[i] & 0xFE));
    return differ == 0;
}

void KeepRunStartMap() {
    CountWork(Work::MapPass, 1);
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(ClearedCount));
    std::memcpy(RunStartMap, BWBuf, sizeof RunStartMap);
    std::uint8_t* map = &RunStartMap[0][0];
    for (int i = 0; i < ClearedCount; ++i) map[ClearedPixels[i]] = 1;
    // The marks a stopped run leaves are those of its last trace.
    for (int k = 0; k < PointList.count; ++k) {
        std::uint8_t& p = RunStartMap[PointList.rows[k]][PointList.cols[k]];
        if (p > 1) p = 1;
    }
    RunStartMapKept = true;
}

// Changed: the 16-column blocks in which BWBuf differs from the kept map.
void CompareWithRunStartMap() {
    CountWork(Work::MapPass, 1);
    for (int r = 0; r < ImageHeight; ++r) {
        if (std::memcmp(RunStartMap[r], BWBuf[r], ImageWidth) == 0) continue;
        std::uint64_t bits = 0;
        for (int b = 0; b << ErasedBlockShift < ImageWidth; ++b) {
            const int c = b << ErasedBlockShift;
            const int n = Min(1 << ErasedBlockShift, ImageWidth - c);
            if (std::memcmp(RunStartMap[r] + c, BWBuf[r] + c, n) != 0) bits |= std::uint64_t{1} << b;
        }
        int first = 0, last = ImageWidth - 1;
        while (RunStartMap[r][first] == BWBuf[r][first]) ++first;
        while (RunStartMap[r][last] == BWBuf[r][last]) --last;
        Changed.rows[r] = bits;
        Changed.first[r] = static_cast<std::int16_t>(first);
        Changed.last[r] = static_cast<std::int16_t>(last);
        Changed.top = Min(Changed.top, r);
        Changed.bottom = Max(Changed.bottom, r);
    }
}

// How many candidates from the first on have the regions of the journal's.
int SameCandidates(int orientation) {
    if (orientation != JournalOrientation) return 0;
    int same = 0;
    while (same < LineCount && same < JournalCandidates && same < JournalRecorded &&
           SameBox(LineTable[same].region, JournalRegions[same]))
        ++same;
    return same;
}

bool HasBlob(const JournalStep& step) {
    return step.blobRect.left <= step.blobRect.right;
}

// The first step of the candidate's entries that reads a pixel the map has lost
// since, or that a candidate scanned again before it may have changed; its end when
// there is none.
int FirstChangedStep(const CandidateEntries& c) {
    for (int i = c.stepBegin; i < c.stepEnd; ++i) {
        const JournalStep& step = Journal[i];
        if (Touches(Changed, step.scanRect)) return i;
        if (Touches(Changed, step.blobRect)) {
            if (!step.nearCleared) return i;
            const int end = i + 1 < c.stepEnd ? Journal[i + 1].clearedBegin : c.clearedEnd;
            if (TouchesAround(Changed, ClearedPixels + step.clearedBegin, end - step.clearedBegin)) return i;
        }
    }
    return c.stepEnd;
}

// The steps before e that come out as before from the count this run reaches the
// candidate with: all of them when the count is the same; a horizontal scan only
// stops at a full table; a vertical one also decides by whether the count is below 2
// and 10, alike for any two counts from 10 on.
int StepsAtCount(const CandidateEntries& c, int e, int orientation) {
    const int shift = BlobCount - c.startCount;
    if (shift == 0) return e;
    if (orientation == SCAN_VERTICAL &&
        (BlobCount < ColumnScanSmallBlobCount || c.startCount < ColumnScanSmallBlobCount))
        return c.stepBegin;
    for (int i = c.stepBegin; i < e; ++i)
        if (Journal[i].blobCount + shift >= MaxCountedBlobs) return i;
    return e;
}

void CloseRecord(CandidateLine& rec, int firstBlob) {
    rec.firstBlob = static_cast<std::int16_t>(firstBlob);
    rec.lastBlob = static_cast<std::int16_t>(BlobCount - 1);
    if (rec.lastBlob < rec.firstBlob) rec.status = LINE_REJECTED;
}

// The cells of the accepted blobs lag behind the table after a take-over.
bool BlobIndexStale;

// Takes the candidate's steps before e as the previous run did them: their cleared
// pixels leave BWBuf, their erasures are made again where the map was reloaded since
// (an assembly may have set erased pixels again), their blobs move to the table's
// count and their entries down to where this run writes.
void TakeOver(const CandidateEntries& c, int e, bool repeatErasures) {
    const bool whole = e == c.stepEnd;
    const int clearedEnd = whole ? c.clearedEnd : Journal[e].clearedBegin;
    const int erasedEnd = whole ? c.erasedEnd : Journal[e].erasedBegin;
    const int blobs = whole ? c.blobEnd - c.blobBegin : Journal[e].blobCount - c.startCount;
    // The scans leave the size of the last blob they handled in GlyphRows and GlyphCols.
    for (int i = e - 1; i >= c.stepBegin; --i) {
        const Box& b = Journal[i].blobRect;
        if (!HasBlob(Journal[i])) continue;
        GlyphRows = static_cast<std::int16_t>(b.bottom - b.top - 1);
        GlyphCols = static_cast<std::int16_t>(b.right - b.left - 1);
        break;
    }
    std::uint8_t* map = &BWBuf[0][0];
    for (int i = c.clearedBegin; i < clearedEnd; ++i) map[ClearedPixels[i]] = 0;
    for (int i = c.erasedBegin; i < erasedEnd && repeatErasures; ++i) {
        const Box& b = ErasedSpans[i];
        NoteErased(b.top, b.left, b.bottom, b.right);
        for (int r = b.top; r <= b.bottom; ++r)
            for (int col = b.left; col <= b.right; ++col) BWWorkBuf[r][col] = 0;
    }
    for (int b = 0; b < blobs; ++b) {
        BlobRecord& to = BlobTable[BlobCount + b];
        if (c.parked) {
            to.box = ParkedBoxes[c.blobBegin + b];
            CopyContour(to.contour, ParkedPoints + ParkedPointBegin[c.blobBegin + b]);
        } else if (BlobCount != c.blobBegin) {
            to.box = BlobTable[c.blobBegin + b].box;
            CopyContour(to.contour, BlobTable[c.blobBegin + b].contour);
        }
    }
    if (Recording) {
        const int steps = e - c.stepBegin;
        const int clearedShift = ClearedCount - c.clearedBegin;
        const int erasedShift = ErasedSpanCount - c.erasedBegin;
        const int countShift = BlobCount - c.startCount;
        if (JournalCount != c.stepBegin)
            std::memmove(Journal + JournalCount, Journal + c.stepBegin, sizeof(JournalStep) * steps);
        if (clearedShift != 0 || erasedShift != 0 || countShift != 0) {
            for (int i = JournalCount; i < JournalCount + steps; ++i) {
                Journal[i].clearedBegin += clearedShift;
                Journal[i].erasedBegin += erasedShift;
                Journal[i].blobCount = static_cast<std::int16_t>(Journal[i].blobCount + countShift);
            }
        }
        if (clearedShift != 0)
            std::memmove(ClearedPixels + ClearedCount, ClearedPixels + c.clearedBegin,
                         sizeof(std::int32_t) * (clearedEnd - c.clearedBegin));
        if (erasedShift != 0)
            std::memmove(ErasedSpans + ErasedSpanCount, ErasedSpans + c.erasedBegin,
                         sizeof(Box) * (erasedEnd - c.erasedBegin));
        JournalCount += steps;
        ClearedCount += clearedEnd - c.clearedBegin;
        ErasedSpanCount += erasedEnd - c.erasedBegin;
    }
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(e - c.stepBegin) + (clearedEnd - c.clearedBegin) +
                                    (erasedEnd - c.erasedBegin) + blobs);
    BlobCount = static_cast<std::int16_t>(BlobCount + blobs);
    BlobIndexStale = BlobIndexStale || blobs > 0;
}

// What a candidate scanned again changes for the candidates after it that wait: the
// pixels it cleared in one run but not in the other, and the boxes it accepted in one
// run but not in the other. The old side is taken before the scan writes over it.
std::uint8_t ClearedOnce[ImageHeight * ImageWidth];
struct PixelBounds {
    int top = ImageHeight, left = ImageWidth, bottom = -1, right = -1;
};
PixelBounds OnceBounds;
Box OldBoxes[BlobTableCapacity];
int OldBoxCount;

void ToggleCleared(const std::int32_t* pixels, int count) {
    CountWork(Work::TakenEntry, static_cast<std::uint64_t>(count));
    for (int i = 0; i < count; ++i) {
        const int p = pixels[i];
        ClearedOnce[p] ^= 1;
        const int r = p / ImageWidth, c = p % ImageWidth;
        OnceBounds.top = Min(OnceBounds.top, r);
        OnceBounds.bottom = Max(OnceBounds.bottom, r);
        OnceBounds.left = Min(OnceBounds.left, c);
        OnceBounds.right = Max(OnceBounds.right, c);
    }
}

void TakeOldSide(const CandidateEntries& c, int e) {
    OnceBounds = {};
    OldBoxCount = 0;
    if (e >= c.stepEnd) return;
    ToggleCleared(ClearedPixels + Journal[e].clearedBegin, c.clearedEnd - Journal[e].clearedBegin);
    for (int b = c.blobBegin + Journal[e].blobCount - c.startCount; b < c.blobEnd; ++b)
        OldBoxes[OldBoxCount++] = c.parked ? ParkedBoxes[b] : BlobTable[b].box;
}

// Clears ClearedOnce again, marking what it held when asked to.
void SettleClearedOnce(bool mark) {
    if (OnceBounds.bottom >= OnceBounds.top)
        CountWork(Work::ScanPixel, static_cast<std::uint64_t>(OnceBounds.bottom - OnceBounds.top + 1) *
                                       (OnceBounds.right - OnceBounds.left + 1));
    for (int r = OnceBounds.top; r <= OnceBounds.bottom; ++r)
        for (int c = OnceBounds.left; c <= OnceBounds.right; ++c) {
            std::uint8_t& once = ClearedOnce[r * ImageWidth + c];
            if (once != 0 && mark) Mark(Changed, MakeBox(c, r, c, r));
            once = 0;
        }
    OnceBounds = {};
}

void MarkDifferences(int clearedFrom, int blobFrom) {
    ToggleCleared(ClearedPixels + clearedFrom, ClearedCount - clearedFrom);
    SettleClearedOnce(true);
    auto inTable = [blobFrom](const Box& b) {
        for (int k = blobFrom; k < BlobCount; ++k)
            if (SameBox(BlobTable[k].box, b)) return true;
        return false;
    };
    auto inOld = [](const Box& b) {
        for (int k = 0; k < OldBoxCount; ++k)
            if (SameBox(OldBoxes[k], b)) return true;
        return false;
    };
    for (int i = 0; i < OldBoxCount; ++i)
        if (!inTable(OldBoxes[i])) Mark(Changed, OldBoxes[i]);
    for (int k = blobFrom; k < BlobCount; ++k)
        if (!inOld(BlobTable[k].box)) Mark(Changed, BlobTable[k].box);
}

Scan CandidateScan(const CandidateLine& rec, int orientation) {
    return StartScan(TopLeft(rec.region), BottomRight(rec.region), orientation, 1);
}

} // namespace

//--- Tracing and extraction

// Outer-contour following on BWBuf, 8-connected. The start pixel is set to
// TRACE_START and every later visit of a pixel adds 1. A contour may pass through
// its start more than once; it is closed when the step after the start leads to
// the second point again.
int TraceContour(int row, int col, int dir) {
    // The list and its box are kept in locals and stored at the end: stores to the
    // list would otherwise make the compiler write the globals back at every point.
    std::int16_t* const rows = PointList.rows;
    std::int16_t* const cols = PointList.cols;
    int n = 0;
    int top = row, left = col, bottom = row, right = col;
    auto append = [&](int r, int c) {
        rows[n] = static_cast<std::int16_t>(r);
        cols[n] = static_cast<std::int16_t>(c);
        ++n;
        top = Min(top, r);
        bottom = Max(bottom, r);
        left = Min(left, c);
        right = Max(right, c);
        return n < PointListCapacity;
    };
    auto finish = [&](int result) {
        PointList.count = static_cast<std::int16_t>(n);
        TracedTop = top;
        TracedLeft = left;
        TracedBottom = bottom;
        TracedRight = right;
        return result;
    };
    append(row, col);
    BWBuf[row][col] = TRACE_START;

    int d = dir;
    int nextRow = 0, nextCol = 0;
    if (!FindNeighbour(row, col, d, nextRow, nextCol)) return finish(0); // an isolated pixel
    for (;;) {
        if (nextRow == row && nextCol == col) {
            if (!append(nextRow, nextCol)) return finish(1);
            d = DirRestartTable[d];
            FindNeighbour(row, col, d, nextRow, nextCol);
            if (nextRow == rows[1] && nextCol == cols[1]) {
                --n;
                return finish(0);
            }
        }
        if (!append(nextRow, nextCol)) return finish(1);
        ++BWBuf[nextRow][nextCol];
        d = DirRestartTable[d];
        FindNeighbour(nextRow, nextCol, d, nextRow, nextCol);
    }
}

// Scans the region for start pixels (value 1 with a blank pair of neighbours):
// column by column for a horizontal line, row by row for a vertical one. Every
// traced blob leaves BWBuf; after each, the column (row) is scanned again.
int ExtractBlobs(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int sizeFilter) {
    SyncBlobIndex();
    Scan scan = StartScan(topLeft, bottomRight, orientation, sizeFilter);
    return RunScan(scan, 0);
}

void ForgetExtractionJournal() {
    JournalUsable = false;
    RunStartMapKept = false;
    JournalRecorded = 0;
}

bool ErasedInRow(int row, int& first, int& last) {
    if (row < 0 || row >= ImageHeight || ErasedRowFirst[row] > ErasedRowLast[row]) return false;
    first = ErasedRowFirst[row];
    last = ErasedRowLast[row];
    return true;
}

bool ErasedInColumn(int col, int& first, int& last) {
    if (col < 0 || col >= ImageWidth || ErasedColFirst[col] > ErasedColLast[col]) return false;
    first = ErasedColFirst[col];
    last = ErasedColLast[col];
    return true;
}

int ExtractLineBlobs(int orientation, bool resume) {
    // What the map lost since the journal's run: its own erasures after a full table,
    // else whatever differs from the map that run started on.
    const bool fromErasures = resume && JournalUsable;
    const bool clean = fromErasures || EdgeMapsAgree();
    const bool fromMap = !fromErasures && clean && RunStartMapKept;
    const int same = fromErasures || fromMap ? SameCandidates(orientation) : 0;
    JournalUsable = false;
    ClearMask(Changed);
    if (same > 0 && fromErasures) {
        for (int r = Erased.top; r <= Erased.bottom; ++r) {
            Changed.rows[r] = Erased.rows[r];
            Changed.first[r] = Erased.first[r];
            Changed.last[r] = Erased.last[r];
        }
        Changed.top = Erased.top;
        Changed.bottom = Erased.bottom;
    }
    if (same > 0 && fromMap) CompareWithRunStartMap();
    RunStartMapKept = false;
    ForgetErasures();

    // The journal's last blob is handled for real, so that the run leaves the trace of
    // its last blob behind as a run from the start does.
    int lastBlobCandidate = -1, lastBlobStep = 0;
    for (int k = same - 1; k >= 0 && lastBlobCandidate < 0; --k)
        for (int i = Entries[k].stepEnd - 1; i >= Entries[k].stepBegin; --i)
            if (HasBlob(Journal[i])) {
                lastBlobCandidate = k;
                lastBlobStep = i - Entries[k].stepBegin;
                break;
            }
    for (int k = 0; k < same; ++k) {
        Entries[k].available = true;
        Entries[k].parked = false;
    }
    PendingEnd = same;
    ParkedBlobCount = 0;
    ParkedPointCount = 0;
    TraceMarksOnly = clean;
    Recording = clean;
    TrackingErasures = true;
    JournalCount = 0;
    ClearedCount = 0;
    ErasedSpanCount = 0;
    BlobCount = 0;
    BlobIndexStale = true;
    JournalOrientation = orientation;
    JournalCandidates = LineCount;
    JournalRecorded = 0;
    for (int j = 0; j < LineCount; ++j) JournalRegions[j] = LineTable[j].region;

    int result = 0;
    for (int j = 0; j < LineCount; ++j) {
        WalkedCandidate = j;
        SetLimits();
        CandidateLine& rec = LineTable[j];
        const bool recorded = Recording;
        const int stepBegin = JournalCount, clearedBegin = ClearedCount, erasedBegin = ErasedSpanCount;
        const int firstBlob = BlobCount;
        rec.firstBlob = static_cast<std::int16_t>(firstBlob);
        Scan scan = CandidateScan(rec, orientation);
        bool scanned = true; // for real, from where the journal's steps end or from the start
        int outer = -1, inner = -1;
        if (j < same && Entries[j].available) {
            const CandidateEntries old = Entries[j];
            int e = FirstChangedStep(old);
            // A candidate whose run or whose entries stopped is scanned again from its last step.
            if (!old.complete) e = Min(e, old.stepEnd - 1);
            if (j == lastBlobCandidate) e = Min(e, old.stepBegin + lastBlobStep);
            e = StepsAtCount(old, Max(e, old.stepBegin), orientation);
            if (e < old.stepEnd) {
                const JournalStep& from = Journal[e];
                outer = from.outer;
                inner = from.inner;
                scan.rowLimit = from.rowLimit;
                scan.firstCol = from.firstCol;
            }
            scanned = !(old.complete && e == old.stepEnd);
            if (scanned && j + 1 < same) TakeOldSide(old, e);
            if (e > old.stepBegin) TakeOver(old, e, fromMap);
        }
        int scanResult = 0;
        if (scanned) {
            if (BlobIndexStale) SyncBlobIndex();
            BlobIndexStale = false;
            const int clearedFrom = ClearedCount, blobFrom = BlobCount;
            scanResult = outer < 0 ? RunScan(scan, j) : ScanFrom(scan, j, outer, inner);
            // Without the pixels it cleared, nothing after it can be taken over.
            if (NextWaiting() >= 0 && !Recording) {
                for (int k = j + 1; k < same; ++k) Entries[k].available = false;
            } else if (NextWaiting() >= 0) {
                MarkDifferences(clearedFrom, blobFrom);
            }
            SettleClearedOnce(false);
            OldBoxCount = 0;
        }
        Entries[j] = {stepBegin,       JournalCount, clearedBegin, ClearedCount, erasedBegin,
                      ErasedSpanCount, firstBlob,    BlobCount,    firstBlob,    scanResult == 0 && Recording,
                      false,           false};
        if (recorded) JournalRecorded = j + 1;
        if (scanResult == 1) {
            JournalUsable = TraceMarksOnly;
            result = 1;
            break;
        }
        CloseRecord(rec, firstBlob);
    }
    WalkedCandidate = -1;
    PendingEnd = 0;
    SetLimits();
    // A run stopped at a full table is followed by its own erasures alone.
    if (result == 0 && TraceMarksOnly && Recording && JournalCount >= MinStepsToKeepMap) KeepRunStartMap();
    TraceMarksOnly = false;
    Recording = false;
    TrackingErasures = false;
    return result;
}
//--- Edits of the maps

namespace {

// Per column (per row), the span of BWWorkBuf between the first and the last trace
// mark in BWBuf; found without branches, as a speck's marks are too irregular to predict.
template <bool ByColumns> void EraseMarkedSpans(const Region& g) {
    const int firstLine = ByColumns ? g.left : g.top, lastLine = ByColumns ? g.right : g.bottom;
    const int low = ByColumns ? g.top : g.left, high = ByColumns ? g.bottom : g.right;
    for (int line = firstLine; line <= lastLine; ++line) {
        auto at = [line](int p) { return ByColumns ? p * ImageWidth + line : line * ImageWidth + p; };
        int first = high + 1, last = -1;
        for (int p = high; p >= low; --p) {
            const bool mark = (&BWBuf[0][0])[at(p)] >= TRACE_START;
            first = mark ? p : first;
            last = mark && last < 0 ? p : last;
        }
        if (last < 0) continue;
        if (TrackingErasures) {
            if (ByColumns)
                NoteErasedSpan(first, line, last, line);
            else
                NoteErasedSpan(line, first, line, last);
        }
        for (int p = first; p <= last; ++p) (&BWWorkBuf[0][0])[at(p)] = 0;
    }
}

// The same spans taken from the contour points, when the only marks in BWBuf are those
// of the trace in hand: its marked contour points are all of them, inside its box.
std::int16_t SpanFirst[ImageMaxSide], SpanLast[ImageMaxSide];

template <bool ByColumns> void EraseContourSpans(const Region& g) {
    const int firstLine = ByColumns ? g.left : g.top, lastLine = ByColumns ? g.right : g.bottom;
    for (int line = firstLine; line <= lastLine; ++line) {
        SpanFirst[line] = ImageMaxSide;
        SpanLast[line] = -1;
    }
    for (int k = 0; k < PointList.count; ++k) {
        // A trace stopped at a full list has not marked its last point.
        if (BWBuf[PointList.rows[k]][PointList.cols[k]] < TRACE_START) continue;
        const int line = ByColumns ? PointList.cols[k] : PointList.rows[k];
        const int p = ByColumns ? PointList.rows[k] : PointList.cols[k];
        SpanFirst[line] = static_cast<std::int16_t>(Min(SpanFirst[line], p));
        SpanLast[line] = static_cast<std::int16_t>(Max(SpanLast[line], p));
    }
    for (int line = firstLine; line <= lastLine; ++line) {
        const int first = SpanFirst[line], last = SpanLast[line];
        if (last < 0) continue;
        if (TrackingErasures) {
            if (ByColumns)
                NoteErasedSpan(first, line, last, line);
            else
                NoteErasedSpan(line, first, line, last);
        }
        for (int p = first; p <= last; ++p) (ByColumns ? BWWorkBuf[p][line] : BWWorkBuf[line][p]) = 0;
    }
}

} // namespace

// Mode ERASE_TRACED_BLOB clears, per column (per row for a vertical scan), the span
// between the first and the last trace mark; lines without a mark stay.
void EraseRegion(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int mode) {
    const Region g = ClipToImage(topLeft, bottomRight);
    if (mode == ERASE_RECTANGLE) {
        if (TrackingErasures && g.top <= g.bottom && g.left <= g.right)
            NoteErasedSpan(g.top, g.left, g.bottom, g.right);
        for (int r = g.top; r <= g.bottom; ++r)
            for (int c = g.left; c <= g.right; ++c) BWWorkBuf[r][c] = 0;
        return;
    }
    if (TraceMarksOnly) {
        CountWork(Work::TracePixel, static_cast<std::uint64_t>(PointList.count));
        if (orientation == SCAN_HORIZONTAL)
            EraseContourSpans<true>(g);
        else
            EraseContourSpans<false>(g);
        return;
    }
    if (g.top <= g.bottom && g.left <= g.right)
        CountWork(Work::ScanPixel, static_cast<std::uint64_t>(g.bottom - g.top + 1) * (g.right - g.left + 1));
    if (orientation == SCAN_HORIZONTAL)
        EraseMarkedSpans<true>(g);
    else
        EraseMarkedSpans<false>(g);
}

void RebinarizeRegion(PackedPoint topLeft, PackedPoint bottomRight, int threshold) {
    const Region g = ClipToImage(topLeft, bottomRight);
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c) BWWorkBuf[r][c] = TDBuf[r][c] > threshold ? 1 : 0;
}

void RestoreRegion(PackedPoint topLeft, PackedPoint bottomRight) {
    const Region g = ClipToImage(topLeft, bottomRight);
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c) BWBuf[r][c] = BWWorkBuf[r][c];
}

namespace {

// Ink pixels grown but not yet spread from. A blob with more grows through the sweeps
// below, which reach the same pixels from any partial growth.
constexpr int GrowStackCapacity = 16384;
std::int32_t GrowStack[GrowStackCapacity];

} // namespace

// Every marked pixel turns its unmarked ink neighbours (4-connected) into TRACE_GROWN,
// inside the rectangle, until nothing more is reached. The grown set does not depend
// on the order, so it is grown from a stack, and only when that fills by the four
// sweeps (one per pair of directions, repeated until nothing changes).
void GrowTracedMarks(PackedPoint topLeft, PackedPoint bottomRight) {
    const Region g = ClipToImage(topLeft, bottomRight);
    if (g.top > g.bottom || g.left > g.right) return;
    const std::uint64_t area = static_cast<std::uint64_t>(g.bottom - g.top + 1) * (g.right - g.left + 1);
    CountWork(Work::ScanPixel, area);
    int depth = 0;
    bool stackFull = false;
    std::uint64_t grown = 0;
    auto grow = [&](int r, int c) {
        if (r < g.top || r > g.bottom || c < g.left || c > g.right) return;
        if (BWBuf[r][c] != 1) return;
        BWBuf[r][c] = TRACE_GROWN;
        ++grown;
        if (depth < GrowStackCapacity)
            GrowStack[depth++] = r * ImageWidth + c;
        else
            stackFull = true;
    };
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c) {
            if (BWBuf[r][c] < TRACE_START) continue;
            grow(r, c + 1), grow(r + 1, c), grow(r, c - 1), grow(r - 1, c);
            while (depth > 0) {
                const int p = GrowStack[--depth];
                const int pr = p / ImageWidth, pc = p % ImageWidth;
                grow(pr, pc + 1), grow(pr + 1, pc), grow(pr, pc - 1), grow(pr - 1, pc);
            }
        }
    CountWork(Work::TracePixel, grown);
    if (!stackFull) return;

    bool changed = true;
    auto spread = [&](int r, int c) {
        if (r < g.top || r > g.bottom || c < g.left || c > g.right) return;
        if (BWBuf[r][c] != 1) return;
        BWBuf[r][c] = TRACE_GROWN;
        changed = true;
    };
    while (changed) {
        changed = false;
        CountWork(Work::ScanPixel, 4 * area);
        for (int r = g.top; r <= g.bottom; ++r)
            for (int c = g.left; c <= g.right; ++c)
                if (BWBuf[r][c] >= TRACE_START) spread(r, c + 1), spread(r + 1, c);
        for (int r = g.top; r <= g.bottom; ++r)
            for (int c = g.right; c >= g.left; --c)
                if (BWBuf[r][c] >= TRACE_START) spread(r, c - 1), spread(r + 1, c);
        for (int r = g.bottom; r >= g.top; --r)
            for (int c = g.left; c <= g.right; ++c)
                if (BWBuf[r][c] >= TRACE_START) spread(r, c + 1), spread(r - 1, c);
        for (int r = g.bottom; r >= g.top; --r)
            for (int c = g.right; c >= g.left; --c)
                if (BWBuf[r][c] >= TRACE_START) spread(r, c - 1), spread(r - 1, c);
    }
}

void ClearTracedComponent(PackedPoint topLeft, PackedPoint bottomRight) {
    GrowTracedMarks(topLeft, bottomRight);
    const Region g = ClipToImage(topLeft, bottomRight);
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c)
            if (BWBuf[r][c] > 1) BWBuf[r][c] = 0;
}

//--- Sums over the maps

void ProfileWorkColumns(int left, int right, int top, int bottom) {
    const Region g = ClipToImage(top, left, bottom, right);
    for (int c = g.left; c <= g.right; ++c) {
        int ink = 0, ends = 0;
        for (int r = g.top; r <= g.bottom; ++r) {
            if (BWWorkBuf[r][c] == 0) continue;
            ++ink;
            if (r + 1 >= ImageHeight || BWWorkBuf[r + 1][c] == 0) ++ends;
        }
        ColumnSums[c] = static_cast<std::int16_t>(ink);
        ProfileB[c] = static_cast<std::int16_t>(ends);
    }
}

void ProjectColumns(int left, int right, int top, int bottom, int source) {
    for (int c = 0; c < ImageWidth; ++c) ColumnSums[c] = 0;
    const Region g = ClipToImage(top, left, bottom, right);
    const std::uint8_t(*map)[ImageWidth] = source == SOURCE_EDGES ? BWBuf : BWWorkBuf;
    for (int c = g.left; c <= g.right; ++c) {
        int sum = 0;
        for (int r = g.top; r <= g.bottom; ++r) sum += map[r][c];
        ColumnSums[c] = static_cast<std::int16_t>(sum);
    }
}

namespace {

std::int32_t SumMap(const std::uint8_t (*map)[ImageWidth], PackedPoint topLeft, PackedPoint bottomRight) {
    const Region g = ClipToImage(topLeft, bottomRight);
    std::int32_t sum = 0;
    for (int r = g.top; r <= g.bottom; ++r)
        for (int c = g.left; c <= g.right; ++c) sum += map[r][c];
    return sum;
}

} // namespace

std::int32_t CountPristine(PackedPoint topLeft, PackedPoint bottomRight) {
    return SumMap(BWPristineBuf, topLeft, bottomRight);
}

std::int32_t CountWorking(PackedPoint topLeft, PackedPoint bottomRight) {
    return SumMap(BWWorkBuf, topLeft, bottomRight);
}

//--- Measures over blobs and boxes

int FindEnclosingBlob(int self, int from, int to) {
    if (self < 0 || self >= BlobTableCapacity) return -1;
    const Box& inner = BlobTable[self].box;
    for (int j = Max(from, 0); j <= to && j < BlobTableCapacity; ++j)
        if (j != self && Contains(BlobTable[j].box, inner)) return j;
    return -1;
}

// The gaps between neighbouring boxes are counted 8 up, so that overlaps of up to 8
// pixels still vote; the mode of the 11-bin window, shifted back.
int FindTypicalCharGap(int orientation) {
    for (int i = 0; i < 256; ++i) Histogram[i] = 0;
    for (int k = 1; k < CharCount; ++k) {
        const Box& a = CharList[k - 1].box;
        const Box& b = CharList[k].box;
        const int g = orientation == SCAN_VERTICAL ? b.top - a.bottom : b.left - a.right;
        if (g + 8 >= 0 && g + 8 < 256) ++Histogram[g + 8];
    }
    const int gap = static_cast<int>(FindHistogramWindowMode(5, 256, 5) & 0xFFFF) - 7;
    return gap < 0 ? 1 : gap;
}

namespace {

// A group read for letters is a function of its box, polarity and threshold alone (the
// gray image stays while a finder runs), and the retries of a candidate pass read the
// same groups again and again: within one finder, a group read before is answered as
// it was, with what the reading leaves for its caller (the glyph's size, the clipped
// flag, the candidates).
struct GroupReading {
    std::uint32_t generation;
    PackedPoint topLeft, bottomRight;
    std::uint8_t polarity, threshold;
    bool loaded;     // LoadGridFromGray took the box
    bool recognized; // and RecognizeChar got as far as classifying
    int answer;
    std::int16_t rows, cols;
    std::uint8_t clipped;
    char text[CandidateTextSize];
    std::uint8_t candidateCount;
    std::int16_t letters[LetterTestCount];
    std::int16_t letterCount;
};
constexpr int GroupReadingSlots = 2048;
GroupReading GroupReadings[GroupReadingSlots];
// Slots of another generation are empty; outside a finder nothing is kept or taken.
std::uint32_t GroupReadingGeneration = 1;
bool GroupReadingsKept = false;

GroupReading& GroupReadingSlot(PackedPoint topLeft, PackedPoint bottomRight, int polarity, int threshold) {
    std::uint64_t h =
        (std::uint64_t{topLeft} * 0x9E3779B97F4A7C15u) ^ (std::uint64_t{bottomRight} * 0xC2B2AE3D27D4EB4Fu);
    h ^= static_cast<std::uint64_t>(polarity << 8 | threshold) * 0x165667B19E3779F9u;
    return GroupReadings[(h >> 40) % GroupReadingSlots];
}

} // namespace

void BeginGroupReadings() {
    if (++GroupReadingGeneration == 0) {
        for (GroupReading& slot : GroupReadings) slot.generation = 0;
        GroupReadingGeneration = 1;
    }
    GroupReadingsKept = true;
}

void EndGroupReadings() {
    GroupReadingsKept = false;
}

// The union of the characters is thresholded from the gray image at the commonest
// gray level of its contours and read for letters.
int IsSingleCharGroup(int first, int last) {
    int top = ImageHeight, left = ImageWidth, bottom = 0, right = 0;
    for (int i = 0; i < 256; ++i) Histogram[i] = 0;
    for (int e = Max(first, 0); e <= last && e < CharCount; ++e) {
        for (int b = Max(CharList[e].firstBlob, 0); b <= CharList[e].lastBlob && b < BlobTableCapacity; ++b) {
            const BlobRecord& blob = BlobTable[b];
            top = Min(top, blob.box.top);
            left = Min(left, blob.box.left);
            bottom = Max(bottom, blob.box.bottom);
            right = Max(right, blob.box.right);
            for (int k = 0; k < BlobContourCapacity && blob.contour[k].col >= 0; ++k) {
                const ContourPoint& p = blob.contour[k];
                if (Inside(p.row, p.col)) ++Histogram[GrayImage[p.row][p.col]];
            }
        }
    }
    const int threshold = static_cast<int>(FindHistogramWindowMode(4, 256, 3) & 0xFFFF);
    const PackedPoint tl = PackPoint(top, left);
    const PackedPoint br = PackPoint(bottom, right);
    const std::uint8_t polarity = DetectBoxPolarity(tl, br);
    GroupReading& slot = GroupReadingSlot(tl, br, polarity, threshold);
    if (GroupReadingsKept && slot.generation == GroupReadingGeneration && slot.topLeft == tl &&
        slot.bottomRight == br && slot.polarity == polarity && slot.threshold == threshold) {
        GlyphRows = slot.rows;
        GlyphCols = slot.cols;
        if (slot.recognized) {
            GlyphClipped = slot.clipped;
            DigitCandidateCount = 0;
            LetterCandidateCount = slot.letterCount;
            std::memcpy(LetterCandidates, slot.letters, sizeof(std::int16_t) * Max(slot.letterCount, 0));
            std::memcpy(CandidateText, slot.text, std::strlen(slot.text) + 1);
            CandidateCount = slot.candidateCount;
        } else if (slot.loaded) {
            GlyphClipped = slot.clipped;
        }
        return slot.answer;
    }
    int answer = 0;
    const bool loaded = LoadGridFromGray(tl, br, polarity, static_cast<std::uint8_t>(threshold)) == 0;
    bool recognized = false;
    if (loaded) {
        CropGrid();
        const int count = RecognizeChar(CHAR_LETTERS);
        recognized = count >= 0;
        answer = count > 0 ? 1 : 0;
    }
    if (GroupReadingsKept) {
        slot.generation = GroupReadingGeneration;
        slot.topLeft = tl;
        slot.bottomRight = br;
        slot.polarity = polarity;
        slot.threshold = static_cast<std::uint8_t>(threshold);
        slot.loaded = loaded;
        slot.recognized = recognized;
        slot.answer = answer;
        slot.rows = GlyphRows;
        slot.cols = GlyphCols;
        slot.clipped = GlyphClipped;
        if (recognized) {
            std::memcpy(slot.text, CandidateText, std::strlen(CandidateText) + 1);
            slot.candidateCount = CandidateCount;
            slot.letterCount = LetterCandidateCount;
            std::memcpy(slot.letters, LetterCandidates, sizeof(std::int16_t) * Max(LetterCandidateCount, 0));
        }
    }
    return answer;
}

//--- Edits of CharList

void MergeChars(int a, int b, int orientation) {
    if (a < 0 || b != a + 1 || b >= CharCount) return;
    if (MergeCharsSideBySideOnly) orientation = SCAN_HORIZONTAL;
    const Box& x = CharList[a].box;
    Box& y = CharList[b].box;
    if (orientation == SCAN_HORIZONTAL) {
        y.top = static_cast<std::int16_t>(Min(x.top, y.top));
        y.bottom = static_cast<std::int16_t>(Max(x.bottom, y.bottom));
        y.left = x.left;
        y.right = static_cast<std::int16_t>(Max(x.right, y.right));
    } else {
        y.left = static_cast<std::int16_t>(Min(x.left, y.left));
        y.right = static_cast<std::int16_t>(Max(x.right, y.right));
        y.top = x.top;
        y.bottom = static_cast<std::int16_t>(Max(x.bottom, y.bottom));
    }
    CharList[b].firstBlob = CharList[a].firstBlob;
    DeleteChar(a);
}

void DeleteChar(int k) {
    if (k < 0 || k >= CharCount) return;
    for (int i = k; i + 1 < CharCount; ++i) CharList[i] = CharList[i + 1];
    --CharCount;
}

} // namespace qenta::QENTA_GEOMETRY
