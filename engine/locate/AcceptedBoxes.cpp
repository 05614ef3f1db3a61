// Counted blobs by cell of the image.
//
// Bit j of a cell is set when the box of counted blob j covers the cell. A box that
// contains another contains its top-left pixel, so that pixel's cell holds every
// blob that may contain it. Bits of entries written over since stay set; the boxes
// themselves decide.
#include "engine/locate/AcceptedBoxes.h"

#include "engine/geometry/IntMath.h"
#include "engine/locate/BlobTable.h"
#include "engine/locate/ImageRegion.h"
#include "engine/meter/SearchWork.h"

#include <cstdint>
#include <cstring>

namespace qenta::QENTA_GEOMETRY {

namespace {

constexpr int CellShift = 4;
constexpr int CellRows = (ImageHeight + (1 << CellShift) - 1) >> CellShift;
constexpr int CellCols = (ImageWidth + (1 << CellShift) - 1) >> CellShift;
constexpr int CellWords = (BlobTableCapacity + 63) / 64;
std::uint64_t CellBlobs[CellRows][CellCols][CellWords];
// The boxes the cells were filled with: entries 0 .. IndexedCount - 1.
Box IndexedBoxes[BlobTableCapacity];
int IndexedCount;
// Rows of cells with a bit set.
int IndexedCellTop = CellRows, IndexedCellBottom = -1;

void ForgetIndexedBlobs() {
    if (IndexedCellBottom >= IndexedCellTop)
        CountWork(Work::ScanPixel,
                  static_cast<std::uint64_t>(IndexedCellBottom - IndexedCellTop + 1) * CellCols * CellWords);
    for (int r = IndexedCellTop; r <= IndexedCellBottom; ++r) std::memset(CellBlobs[r], 0, sizeof CellBlobs[r]);
    IndexedCellTop = CellRows;
    IndexedCellBottom = -1;
    IndexedCount = 0;
}

} // namespace

void ForgetAcceptedBoxes() {
    for (int r = IndexedCellTop; r <= IndexedCellBottom; ++r) std::memset(CellBlobs[r], 0, sizeof CellBlobs[r]);
    IndexedCellTop = CellRows;
    IndexedCellBottom = -1;
    IndexedCount = 0;
}

void IndexAcceptedBox(int j) {
    const Box& b = BlobTable[j].box;
    IndexedBoxes[j] = b;
    if (j >= IndexedCount) IndexedCount = j + 1;
    const Region g = ClipToImage(b.top, b.left, b.bottom, b.right);
    if (g.top > g.bottom || g.left > g.right) return;
    const int top = g.top >> CellShift, bottom = g.bottom >> CellShift;
    IndexedCellTop = Min(IndexedCellTop, top);
    IndexedCellBottom = Max(IndexedCellBottom, bottom);
    const std::uint64_t bit = std::uint64_t{1} << (j & 63);
    CountWork(Work::ScanPixel, static_cast<std::uint64_t>(bottom - top + 1) *
                                   static_cast<std::uint64_t>((g.right >> CellShift) - (g.left >> CellShift) + 1));
    for (int r = top; r <= bottom; ++r)
        for (int c = g.left >> CellShift; c <= g.right >> CellShift; ++c) CellBlobs[r][c][j >> 6] |= bit;
}

void SyncAcceptedBoxes() {
    if (BlobCount <= 0) {
        ForgetIndexedBlobs();
        return;
    }
    CountWork(Work::BoxTest, static_cast<std::uint64_t>(Min(BlobCount, BlobTableCapacity)));
    for (int j = 0; j < BlobCount && j < BlobTableCapacity; ++j)
        if (j >= IndexedCount || !SameBox(IndexedBoxes[j], BlobTable[j].box)) IndexAcceptedBox(j);
}

bool InsideAcceptedBlob(const Box& box) {
    const int n = Min(BlobCount, BlobTableCapacity);
    const std::uint64_t* bits = CellBlobs[box.top >> CellShift][box.left >> CellShift];
    std::uint64_t looked = 0;
    for (int w = 0; w * 64 < n; ++w) {
        std::uint64_t m = bits[w];
        if (n - w * 64 < 64) m &= (std::uint64_t{1} << (n - w * 64)) - 1;
        ++looked;
        while (m != 0) {
            const int j = w * 64 + __builtin_ctzll(m);
            ++looked;
            if (BoxContains(BlobTable[j].box, box)) {
                CountWork(Work::BoxTest, looked);
                return true;
            }
            m &= m - 1;
        }
    }
    CountWork(Work::BoxTest, looked);
    return false;
}

} // namespace qenta::QENTA_GEOMETRY
