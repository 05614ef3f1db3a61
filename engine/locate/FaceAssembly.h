// Line assembly of the rear recognizer: one routine for the code line and the
// size-type line of a container's face; CodeFound tells the two searches apart.
//
// Like the side assembly it merges, deletes and cuts entries of CharList, and where
// the list cannot be mended in place it changes the working map BWWorkBuf and asks
// for a retry.
//
// Results: 0 assembled, 1 rejected, 2 retry (BWWorkBuf changed), 3 stop the pass
// and restart the finder.
#pragma once

#include "engine/geometry/Geometry.h"

namespace qenta::QENTA_GEOMETRY {

// k: the line's index in LineTable; charHeight, charWidth and centre as measured;
// gap: the typical gap of the raw list.
int AssembleFaceLine(int k, int charHeight, int charWidth, int centre, int gap);

} // namespace qenta::QENTA_GEOMETRY
