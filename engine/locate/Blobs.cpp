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
#include "engine/glyph/GlyphGrid.h"
#include "engine/glyph/Thinning.h"
#include "engine/locate/Bands.h"
#include "engine/locate/CharRecognition.h"
#include "engine/locate/EdgeMaps.h"
#include "engine/locate/ImageRegion.h"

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

int StartDirection(int row, int col, int orientation) {
    const StartPair* pairs = orientation == SCAN_HORIZONTAL ? ColumnScanPairs : RowScanPairs;
    for (int i = 0; i < 8; ++i) {
        const StartPair& p = pairs[i];
        if (EdgeAt(row + p.a.row, col + p.a.col) == 0 && EdgeAt(row + p.b.row, col + p.b.col) == 0) return p.direction;
    }
    return -1;
}

// Looks for ink around (row, col), starting in direction d and turning clockwise;
// on success the neighbour and its direction are returned in the arguments.
bool FindNeighbour(int row, int col, int& d, int& nextRow, int& nextCol) {
    int r = row + DirRowSteps[d];
    int c = col + DirColSteps[d];
    for (int test = 1; EdgeAt(r, c) == 0; ++test) {
        if (test == 9) return false;
        r += RingRowSteps[d];
        c += RingColSteps[d];
        d = (d + 7) % 8;
    }
    nextRow = r;
    nextCol = c;
    return true;
}

bool AppendPoint(int row, int col) {
    PointList.rows[PointList.count] = static_cast<std::int16_t>(row);
    PointList.cols[PointList.count] = static_cast<std::int16_t>(col);
    ++PointList.count;
    return PointList.count < PointListCapacity;
}

Box PointListBounds() {
    const PointListBox b = GetPointListBox();
    return {static_cast<std::int16_t>(PointCol(b.topLeft)), static_cast<std::int16_t>(PointRow(b.topLeft)),
            static_cast<std::int16_t>(PointCol(b.bottomRight)), static_cast<std::int16_t>(PointRow(b.bottomRight))};
}

bool InsideAcceptedBlob(const Box& box) {
    for (int j = 0; j < BlobCount; ++j)
        if (Contains(BlobTable[j].box, box)) return true;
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

// What the extraction does with a traced blob.
enum class BlobOutcome { Kept, Cleared, Abort };

struct Scan {
    int orientation;
    int sizeFilter;
    Region region;
    int rowLimit; // horizontal scans stop each column here
    int firstCol; // vertical scans start each row here
};

BlobOutcome HandleBlob(Scan& scan, int row, int col, int direction) {
    const int traced = TraceContour(row, col, direction);
    const Box box = PointListBounds();
    const int height = box.bottom - box.top + 1;
    const int width = box.right - box.left + 1;
    GlyphRows = static_cast<std::int16_t>(height);
    GlyphCols = static_cast<std::int16_t>(width);
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const bool horizontal = scan.orientation == SCAN_HORIZONTAL;

    if (traced == 1) {
        EraseRegion(TopLeft(box), BottomRight(box), scan.orientation, ERASE_TRACED_BLOB);
        if (horizontal) return BlobOutcome::Abort;
        ClearTracedComponent(TopLeft(box), BottomRight(box));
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
            ClearTracedComponent(TopLeft(box), BottomRight(box));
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
        ClearTracedComponent(TopLeft(box), BottomRight(box));
        return BlobOutcome::Cleared;
    }

    StoreBlob(BlobCount, box);
    if (!horizontal && box.left < scan.firstCol) scan.firstCol = Max(box.left, 0);
    if (BlobCount >= MaxCountedBlobs) {
        EraseRegion(TopLeft(box), BottomRight(box), scan.orientation, ERASE_TRACED_BLOB);
        return BlobOutcome::Abort;
    }
    ++BlobCount;
    ClearTracedComponent(TopLeft(box), BottomRight(box));
    return BlobOutcome::Cleared;
}

} // namespace

//--- Tracing and extraction

// Outer-contour following on BWBuf, 8-connected. The start pixel is set to
// TRACE_START and every later visit of a pixel adds 1. A contour may pass through
// its start more than once; it is closed when the step after the start leads to
// the second point again.
int TraceContour(int row, int col, int dir) {
    PointList.count = 0;
    AppendPoint(row, col);
    BWBuf[row][col] = TRACE_START;

    int d = dir;
    int r = row, c = col;
    int nextRow = 0, nextCol = 0;
    if (!FindNeighbour(r, c, d, nextRow, nextCol)) return 0; // an isolated pixel
    for (;;) {
        if (nextRow == row && nextCol == col) {
            if (!AppendPoint(nextRow, nextCol)) return 1;
            d = DirRestartTable[d];
            FindNeighbour(row, col, d, nextRow, nextCol);
            if (nextRow == PointList.rows[1] && nextCol == PointList.cols[1]) {
                --PointList.count;
                return 0;
            }
        }
        if (!AppendPoint(nextRow, nextCol)) return 1;
        ++BWBuf[nextRow][nextCol];
        d = DirRestartTable[d];
        r = nextRow;
        c = nextCol;
        FindNeighbour(r, c, d, nextRow, nextCol);
    }
}

// Scans the region for start pixels (value 1 with a blank pair of neighbours):
// column by column for a horizontal line, row by row for a vertical one. Every
// traced blob leaves BWBuf; after each, the column (row) is scanned again.
int ExtractBlobs(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int sizeFilter) {
    Scan scan{orientation, sizeFilter, ClipToImage(topLeft, bottomRight), 0, 0};
    const Region& g = scan.region;
    scan.rowLimit = g.bottom;
    scan.firstCol = g.left;

    if (orientation == SCAN_HORIZONTAL) {
        for (int c = g.left; c <= g.right; ++c) {
            for (int r = g.top; r <= scan.rowLimit; ++r) {
                if (BWBuf[r][c] != 1) continue;
                const int d = StartDirection(r, c, orientation);
                if (d < 0) continue;
                const BlobOutcome outcome = HandleBlob(scan, r, c, d);
                if (outcome == BlobOutcome::Abort) return 1;
                if (outcome == BlobOutcome::Cleared) r = g.top - 1;
            }
        }
    } else {
        for (int r = g.top; r <= g.bottom; ++r) {
            for (int c = scan.firstCol; c <= g.right; ++c) {
                if (BWBuf[r][c] != 1) continue;
                const int d = StartDirection(r, c, orientation);
                if (d < 0) continue;
                const BlobOutcome outcome = HandleBlob(scan, r, c, d);
                if (outcome == BlobOutcome::Abort) return 1;
                if (outcome == BlobOutcome::Cleared) c = scan.firstCol - 1;
            }
        }
    }
    return 0;
}

//--- Edits of the maps

// Mode ERASE_TRACED_BLOB clears, per column (per row for a vertical scan), the span
// between the first and the last trace mark; lines without a mark stay.
void EraseRegion(PackedPoint topLeft, PackedPoint bottomRight, int orientation, int mode) {
    const Region g = ClipToImage(topLeft, bottomRight);
    if (mode == ERASE_RECTANGLE) {
        for (int r = g.top; r <= g.bottom; ++r)
            for (int c = g.left; c <= g.right; ++c) BWWorkBuf[r][c] = 0;
        return;
    }
    if (orientation == SCAN_HORIZONTAL) {
        for (int c = g.left; c <= g.right; ++c) {
            int first = -1, last = -1;
            for (int r = g.top; r <= g.bottom; ++r) {
                if (BWBuf[r][c] < TRACE_START) continue;
                if (first < 0) first = r;
                last = r;
            }
            if (first < 0) continue;
            for (int r = first; r <= last; ++r) BWWorkBuf[r][c] = 0;
        }
    } else {
        for (int r = g.top; r <= g.bottom; ++r) {
            int first = -1, last = -1;
            for (int c = g.left; c <= g.right; ++c) {
                if (BWBuf[r][c] < TRACE_START) continue;
                if (first < 0) first = c;
                last = c;
            }
            if (first < 0) continue;
            for (int c = first; c <= last; ++c) BWWorkBuf[r][c] = 0;
        }
    }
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
    int depth = 0;
    bool stackFull = false;
    auto grow = [&](int r, int c) {
        if (r < g.top || r > g.bottom || c < g.left || c > g.right) return;
        if (BWBuf[r][c] != 1) return;
        BWBuf[r][c] = TRACE_GROWN;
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
    if (LoadGridFromGray(tl, br, polarity, static_cast<std::uint8_t>(threshold)) != 0) return 0;
    CropGrid();
    return RecognizeChar(CHAR_LETTERS) > 0 ? 1 : 0;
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
