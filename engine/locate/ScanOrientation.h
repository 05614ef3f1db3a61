// How a region is scanned for blobs, which follows how its line of characters runs.
#pragma once

#include "engine/geometry/Geometry.h"

namespace qenta::QENTA_GEOMETRY {

inline constexpr int SCAN_HORIZONTAL = 0; // column by column: blobs of a horizontal line
inline constexpr int SCAN_VERTICAL = 1;   // row by row: blobs of a vertical column

} // namespace qenta::QENTA_GEOMETRY
