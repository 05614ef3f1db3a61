// The table of accepted blobs of the line search: each blob's box and its outer
// contour, as traced. Filled by the blob extraction; the line loader reads the
// contours to find each character's own gray threshold.
#pragma once

#include "engine/geometry/Geometry.h"

#include <cstdint>

namespace qenta::QENTA_GEOMETRY {

inline constexpr int BlobTableCapacity = 800;
inline constexpr int MaxCountedBlobs = 799;
// 1999 traced points and the (-1, -1) end mark.
inline constexpr int BlobContourCapacity = 2000;

struct ContourPoint {
    std::int16_t col;
    std::int16_t row;
};

struct BlobRecord {
    Box box;
    ContourPoint contour[BlobContourCapacity]; // ended by (-1, -1)
};

extern BlobRecord BlobTable[BlobTableCapacity];
extern std::int16_t BlobCount;

} // namespace qenta::QENTA_GEOMETRY
