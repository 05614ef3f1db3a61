// The size and shape filters of the extraction: what becomes of a traced blob, by its
// box and contour, the scan it was found by and the blobs already in the table.
#pragma once

#include "engine/geometry/Geometry.h"
#include "engine/locate/ImageRegion.h"
#include "engine/locate/ScanOrientation.h"

namespace qenta::QENTA_GEOMETRY {

// In a horizontal line a blob taller than this is not a character.
inline constexpr int MaxBlobHeight = 128;
// The size filter: fewest contour points, and a side at least this long.
inline constexpr int MinBlobContour = 8;
inline constexpr int MinBlobSide = 6;
inline constexpr float MinBlobAspect = 0.3f;
// Column scans keep small blobs once this many are in the table, flat ones (height
// below 0.8 of the width) too, and very thin ones (16 times higher than wide) from two on.
inline constexpr int ColumnScanSmallBlobCount = 10;
inline constexpr float ColumnScanMinAspect = 0.8f;
inline constexpr float ColumnScanMaxAspect = 16.0f;
inline constexpr int ColumnScanThinBlobCount = 2;
// The lowest-quarter rule of a horizontal scan holds for blobs of any height in the rear build.
inline constexpr bool LowQuarterRuleForAllBlobs = RearCamera;

enum class BlobVerdict {
    LeaveForBelow, // reaches up from a horizontal region's lowest quarter: left in BWBuf, the columns scanned above it
    Drop,          // tall and centred outside the horizontal region: cleared from BWBuf only
    Reject,        // cleared, and erased from BWWorkBuf unless it lies inside an accepted blob
    Accept,
};

// orientation SCAN_HORIZONTAL or SCAN_VERTICAL; sizeFilter 1 applies the size and
// shape filters; blobCount counts the blobs in the table, those of earlier candidates too.
inline BlobVerdict JudgeBlob(const Box& box, int contourPoints, int orientation, int sizeFilter, const Region& region,
                             int blobCount) {
    const int height = box.bottom - box.top + 1;
    const int width = box.right - box.left + 1;
    const bool horizontal = orientation == SCAN_HORIZONTAL;
    if (horizontal) {
        const int rh = region.bottom - region.top;
        const bool tall = height > 3 * rh / 5;
        const bool lowQuarter = box.top > region.bottom - rh / 4;
        if (lowQuarter && (tall || LowQuarterRuleForAllBlobs)) return BlobVerdict::LeaveForBelow;
        const int middle = box.top + height / 2;
        if (tall && (middle < region.top || middle > region.bottom)) return BlobVerdict::Drop;
        if (height > MaxBlobHeight) return BlobVerdict::Reject;
    }
    if (sizeFilter != 1) return BlobVerdict::Accept;
    const float aspect = static_cast<float>(height) / static_cast<float>(width);
    const bool manyBlobs = blobCount >= ColumnScanSmallBlobCount;
    if (!(contourPoints >= MinBlobContour || (!horizontal && manyBlobs))) return BlobVerdict::Reject;
    if (!(height >= MinBlobSide || width >= MinBlobSide)) return BlobVerdict::Reject;
    if (horizontal && aspect < MinBlobAspect) return BlobVerdict::Reject;
    if (!horizontal && ((aspect < ColumnScanMinAspect && !manyBlobs) ||
                        (aspect > ColumnScanMaxAspect && blobCount < ColumnScanThinBlobCount)))
        return BlobVerdict::Reject;
    return BlobVerdict::Accept;
}

} // namespace qenta::QENTA_GEOMETRY
