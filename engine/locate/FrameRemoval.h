// Erasing the printed frame around a check digit from the glyph grid.
//
// The last character of a code or serial line comes into the grid with the
// rectangle printed around it, which would defeat the digit tests. The frame's
// sides are found row by row, its top and bottom lines from their corners, and all
// of it is erased; a series of row and column rules then trims what is left of it.
#pragma once

#include "engine/geometry/Geometry.h"

namespace qenta::QENTA_GEOMETRY {

// Works on GlyphGrid in the unframed placement, W columns by H rows, as a loader
// and CropGrid leave it. The digit may move to the left; GlyphRows and GlyphCols
// are not changed (the caller crops again).
void RemoveCheckDigitFrame(int W, int H);

} // namespace qenta::QENTA_GEOMETRY
