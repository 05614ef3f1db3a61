// The boxes of the counted blobs of BlobTable, indexed by cells of the image, so
// that the extraction can tell at once whether a rejected blob lies inside the box
// of an accepted one (the dot inside an O stays in the working map).
#pragma once

#include "engine/geometry/Geometry.h"

namespace qenta::QENTA_GEOMETRY {

// Clears the index of an earlier photograph, before its work is counted: what the clearing
// costs depends on that photograph, and the count of a photograph must not.
void ForgetAcceptedBoxes();
// Brings the index up to the counted entries of BlobTable, whoever wrote them.
void SyncAcceptedBoxes();
// Entry j of BlobTable was just written and is counted now.
void IndexAcceptedBox(int j);
// Whether the box lies inside the box of a counted blob, borders included. The box
// must have its top-left pixel inside the image, as every traced box has.
bool InsideAcceptedBlob(const Box& box);

} // namespace qenta::QENTA_GEOMETRY
